// Every geometry of the hostile fixtures and of the real-world corpus becomes arrays
// that index nothing outside themselves, and draws (under the sanitizers in CI).

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gl/GLTestSupport.h"
#include "orvex/gl/Geometry3D.h"
#include "orvex/gl/Rendering.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/Rendering.h"
#include "orvex/x3d/io/Loader.h"
#include "support/TestSupport.h"

using namespace Orvex;

namespace {

template <class G, class X>
std::unique_ptr<GL::X3DGeometryNode> make(X3D::X3DNode* x) {
    if (!dynamic_cast<X*>(x)) return nullptr;
    auto g = std::make_unique<G>();
    g->setX3DReference(x);
    return g;
}

/// The GL counterpart of an X3D geometry node, or null for other nodes.
std::unique_ptr<GL::X3DGeometryNode> glGeometryOf(X3D::X3DNode* x) {
    using F = std::unique_ptr<GL::X3DGeometryNode> (*)(X3D::X3DNode*);
    F const makers[] = {make<GL::IndexedFaceSet, X3D::IndexedFaceSet>,
                        make<GL::IndexedLineSet, X3D::IndexedLineSet>,
                        make<GL::PointSet, X3D::PointSet>,
                        make<GL::TriangleSet, X3D::TriangleSet>,
                        make<GL::TriangleFanSet, X3D::TriangleFanSet>,
                        make<GL::TriangleStripSet, X3D::TriangleStripSet>,
                        make<GL::Box, X3D::Box>,
                        make<GL::Cone, X3D::Cone>,
                        make<GL::Cylinder, X3D::Cylinder>,
                        make<GL::Sphere, X3D::Sphere>};
    for (F f : makers)
        if (auto g = f(x)) return g;
    return nullptr;
}

std::size_t vertexCount(GL::IndexedFaceSet& f) {
    switch (f.getVertexFormat()) {
        case GL_N3F_V3F:
            return f.N3F_V3F_vertexArray().size();
        case GL_C4F_N3F_V3F:
            return f.C4F_N3F_V3F_vertexArray().size();
        case GL_T2F_N3F_V3F:
            return f.T2F_N3F_V3F_vertexArray().size();
        case GL_T2F_C4F_N3F_V3F:
            return f.T2F_C4F_N3F_V3F_vertexArray().size();
        default:
            return 0;
    }
}

/// The index arrays stay inside the vertex arrays they index.
void expectInside(GL::X3DGeometryNode& g) {
    if (auto* f = dynamic_cast<GL::IndexedFaceSet*>(&g)) {
        std::size_t const n = vertexCount(*f);
        EXPECT_EQ(f->indexArray().size() % 3, 0u);
        for (int i : f->indexArray()) ASSERT_TRUE(i >= 0 && static_cast<std::size_t>(i) < n) << i;
        for (MFInt32 const& made : f->getX3DToGLIndex())
            for (int i : made) ASSERT_TRUE(i >= 0 && static_cast<std::size_t>(i) < n) << i;
    }
    if (auto* l = dynamic_cast<GL::IndexedLineSet*>(&g)) {
        std::size_t const n =
            l->getColor() ? l->C4UB_V3F_vertexArray().size() : l->V3F_vertexArray().size();
        for (MFInt32 const& polyline : l->indexArrayArray())
            for (int i : polyline) ASSERT_TRUE(i >= 0 && static_cast<std::size_t>(i) < n) << i;
    }
}

/// Builds, checks and draws every geometry below `node`; returns how many.
int throughArrays(X3DAbstractNode* node, std::set<X3DAbstractNode*>& seen) {
    if (!node || !seen.insert(node).second) return 0;
    int count = 0;
    if (auto* x = dynamic_cast<X3D::X3DNode*>(node)) {
        if (auto g = glGeometryOf(x)) {
            g->update();
            expectInside(*g);
            g->update();  // updating again must not leak or grow anything
            expectInside(*g);
            if (OrvexTest::glContext()) {
                OrvexTest::beginFrame();
                g->draw();
                glFinish();
            }
            ++count;
        }
    }
    for (X3DAbstractNode* child : node->getChildList()) count += throughArrays(child, seen);
    return count;
}

std::vector<std::string> x3dFilesBelow(std::string const& dir) {
    std::vector<std::string> files;
    std::error_code ec;
    for (auto const& e : std::filesystem::recursive_directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".x3d") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

int runFiles(std::vector<std::string> const& files) {
    int geometries = 0;
    for (std::string const& file : files) {
        SCOPED_TRACE(file);
        X3D::Loader loader;
        X3D::Scene* scene = loader.load(file.c_str(), false);
        if (!scene) continue;
        std::set<X3DAbstractNode*> seen;
        geometries += throughArrays(scene, seen);
        OrvexTest::release(scene);
    }
    return geometries;
}

TEST(FilesThroughArrays, Fixtures) {
    std::vector<std::string> const files = x3dFilesBelow(ORVEX_TEST_DATA_DIR);
    ASSERT_FALSE(files.empty());
    EXPECT_GT(runFiles(files), 0);
}

TEST(FilesThroughArrays, Corpus) {
    ORVEX_REQUIRE_CORPUS();
    std::vector<std::string> const files = x3dFilesBelow(ORVEX_CORPUS_DIR);
    ASSERT_FALSE(files.empty());
    EXPECT_GT(runFiles(files), 10);
}

}  // namespace
