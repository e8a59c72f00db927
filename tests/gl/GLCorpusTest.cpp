// Every loadable file of the shared corpus through the whole GL road under the headless
// context: build, render, select, update, release. No crash or sanitizer report, every
// GL node refers to the X3D node it was made from, the working directory is the same
// afterwards, and every texture whose file is there and readable got a texture object.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gl/SceneSupport.h"
#include "orvex/gl/Core.h"
#include "orvex/gl/GLBuilder.h"
#include "orvex/gl/Renderer.h"
#include "orvex/gl/Texturing.h"
#include "orvex/gl/Updater.h"
#include "orvex/image/Image.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/Texturing.h"
#include "orvex/x3d/io/Loader.h"
#include "support/TestSupport.h"

using namespace Orvex;

namespace {

class GLOnCorpus : public testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(GLOnCorpus, BuildsDrawsPicksAndUpdates) {
    ORVEX_REQUIRE_CORPUS();
    ASSERT_TRUE(OrvexTest::glReady());
    std::string const path = std::string(ORVEX_CORPUS_DIR) + "/" + GetParam();
    X3D::Scene* scene = X3D::Loader().load(path.c_str(), false);
    if (!scene) GTEST_SKIP() << "does not load";
    std::string const start = OrvexTest::currentDirectory();
    GL::Scene* gl = X3D::GLBuilder().build(scene);
    ASSERT_NE(gl, nullptr);
    EXPECT_EQ(OrvexTest::currentDirectory(), start);

    std::string const directory = path.substr(0, path.rfind('/') + 1);
    for (X3DAbstractNode* n : OrvexTest::nodesOf(gl)) {
        auto* node = dynamic_cast<GL::X3DNode*>(n);
        ASSERT_NE(node, nullptr);
        EXPECT_NE(node->getX3DReference(), nullptr) << node->getTypeName();
        auto* texture = dynamic_cast<GL::ImageTexture*>(node);
        if (!texture) continue;
        auto* x3dTexture = dynamic_cast<X3D::ImageTexture*>(texture->getX3DReference());
        ASSERT_NE(x3dTexture, nullptr);
        if (x3dTexture->getUrl().empty()) continue;
        std::string const file = x3dTexture->getUrl().front();
        Image probe;
        bool const readable =
            !file.empty() && probe.load((file[0] == '/' ? file : directory + file).c_str());
        EXPECT_EQ(texture->getTexName() != 0, readable) << file;
    }

    OrvexTest::resetView();
    GL::Renderer renderer;
    renderer.render(gl);
    OrvexTest::captureStdout([&] { renderer.select(gl, 32, 32); });
    GL::Updater().update(gl);
    EXPECT_EQ(OrvexTest::currentDirectory(), start);
    OrvexTest::release(gl);
    OrvexTest::release(scene);
}

INSTANTIATE_TEST_SUITE_P(Files, GLOnCorpus, testing::ValuesIn(OrvexTest::corpusFiles()),
                         [](testing::TestParamInfo<std::string> const& file) {
                             return OrvexTest::corpusTestName(file.param);
                         });
