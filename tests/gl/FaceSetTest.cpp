// IndexedFaceSet arrays: the four variants, the cursors, fan tessellation, vertex sharing
// per X3D coordinate, the X3D-to-GL index, normal generation, and hostile index values.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gl/GLTestSupport.h"
#include "orvex/gl/Geometry3D.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/NURBS.h"
#include "orvex/x3d/Rendering.h"
#include "support/TestSupport.h"

using namespace Orvex;
using OrvexTest::findFirst;

namespace {

/// A scene loaded from the XML text with its first face set updated into a GL one.
struct Built {
    explicit Built(std::string const& faceSet) {
        scene = OrvexTest::loadString("<X3D><Scene><Shape>" + faceSet + "</Shape></Scene></X3D>");
        x3d = findFirst<X3D::IndexedFaceSet>(scene);
        gl.setX3DReference(x3d);
        gl.update();
    }
    ~Built() { OrvexTest::release(scene); }
    X3D::Scene* scene = nullptr;
    X3D::IndexedFaceSet* x3d = nullptr;
    GL::IndexedFaceSet gl;
};

char const* const quadPoints = "<Coordinate point='0 0 0, 1 0 0, 1 1 0, 0 1 0'/>";

std::vector<int> ints(MFInt32 const& v) { return std::vector<int>(v.begin(), v.end()); }

void expectVec(SFVec3f const& got, float x, float y, float z) {
    EXPECT_NEAR(got.x, x, 1e-6);
    EXPECT_NEAR(got.y, y, 1e-6);
    EXPECT_NEAR(got.z, z, 1e-6);
}

TEST(FaceSet, UnitQuadGeneratesUnitNormals) {
    for (bool ccw : {true, false}) {
        SCOPED_TRACE(ccw);
        Built b(std::string("<IndexedFaceSet coordIndex='0 1 2 3 -1' ccw='") +
                (ccw ? "true" : "false") + "'>" + quadPoints + "</IndexedFaceSet>");
        EXPECT_EQ(b.gl.getVertexFormat(), static_cast<unsigned>(GL_N3F_V3F));
        EXPECT_FALSE(b.gl.getColor());
        EXPECT_FALSE(b.gl.getTexCoord());
        EXPECT_EQ(b.gl.getCcw(), ccw);
        GL::N3F_V3F_Array const& v = b.gl.N3F_V3F_vertexArray();
        ASSERT_EQ(v.size(), 4u);
        EXPECT_EQ(ints(b.gl.indexArray()), (std::vector<int>{0, 1, 2, 0, 2, 3}));
        for (std::size_t i = 0; i < 4; ++i) {
            expectVec(v[i].normal, 0, 0, ccw ? 1.0f : -1.0f);
            ASSERT_EQ(b.gl.getX3DToGLIndex()[i].size(), 1u);
            EXPECT_EQ(b.gl.getX3DToGLIndex()[i][0], static_cast<int>(i));
        }
        expectVec(v[2].vertex, 1, 1, 0);
        EXPECT_TRUE(b.gl.C4F_N3F_V3F_vertexArray().empty());
    }
}

TEST(FaceSet, NormalsPerFaceKeepTheirSums) {
    Built b(std::string("<IndexedFaceSet coordIndex='0 1 2 3' normalPerVertex='false'>") +
            quadPoints + "</IndexedFaceSet>");
    GL::N3F_V3F_Array const& v = b.gl.N3F_V3F_vertexArray();
    ASSERT_EQ(v.size(), 4u);
    float const r2 = std::sqrt(2.0f);
    expectVec(v[0].normal, 0, 0, r2);
    expectVec(v[1].normal, 0, 0, r2 / 2);
    expectVec(v[2].normal, 0, 0, r2);
    expectVec(v[3].normal, 0, 0, r2 / 2);

    // computeNormals adds onto what is stored.
    b.gl.computeNormals();
    expectVec(b.gl.N3F_V3F_vertexArray()[1].normal, 0, 0, r2);

    // The X3D node, not the flag copied at the last update, says whether sums are averaged.
    b.x3d->setNormalPerVertex(true);
    for (GL::N3F_V3F& x : b.gl.N3F_V3F_vertexArray()) x.normal = SFVec3f(0, 0, 0);
    b.gl.computeNormals();
    for (GL::N3F_V3F const& x : b.gl.N3F_V3F_vertexArray()) expectVec(x.normal, 0, 0, 1);
}

TEST(FaceSet, Tessellation) {
    struct Case {
        char const* coordIndex;
        std::vector<int> indices;
    };
    Case const cases[] = {
        {"0 1 2 3 4", {0, 1, 2, 0, 2, 3, 0, 3, 4}},  // a pentagon: a fan from its first corner
        {"0 1 -1 2 3 4", {0, 1, 2}},  // two corners make nothing; GL numbers its own vertices
        {"0 1 2 -1 -1 2 3 4 -1", {0, 1, 2, 2, 3, 4}},
        {"-1 -1", {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.coordIndex);
        Built b(std::string("<IndexedFaceSet coordIndex='") + c.coordIndex +
                "'><Coordinate point='0 0 0, 1 0 0, 2 1 0, 1 2 0, 0 1 0'/></IndexedFaceSet>");
        EXPECT_EQ(ints(b.gl.indexArray()), c.indices);
    }
}

TEST(FaceSet, EmptyFaceConsumesAPerFaceColour) {
    Built b(
        "<IndexedFaceSet coordIndex='0 1 2 -1 -1 3 4 5' colorPerVertex='false'>"
        "<Coordinate point='0 0 0, 1 0 0, 0 1 0, 2 0 0, 3 0 0, 2 1 0'/>"
        "<Color color='1 0 0, 0 1 0, 0 0 1'/></IndexedFaceSet>");
    EXPECT_EQ(b.gl.getVertexFormat(), static_cast<unsigned>(GL_C4F_N3F_V3F));
    GL::C4F_N3F_V3F_Array const& v = b.gl.C4F_N3F_V3F_vertexArray();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0].color, SFColorRGBA(1, 0, 0, 1));
    EXPECT_EQ(v[3].color, SFColorRGBA(0, 0, 1, 1));  // colour 1 went to the empty face
}

TEST(FaceSet, CubeWithColouredFaces) {
    char const* const cube =
        "<IndexedFaceSet colorPerVertex='false' coordIndex='0 3 2 1 -1 4 5 6 7 -1 0 1 5 4 -1 "
        "1 2 6 5 -1 2 3 7 6 -1 3 0 4 7 -1'>"
        "<Coordinate point='0 0 0, 1 0 0, 1 1 0, 0 1 0, 0 0 1, 1 0 1, 1 1 1, 0 1 1'/>"
        "<Color color='1 0 0, 0 1 0, 0 0 1, 1 1 0, 0 1 1, 1 0 1'/></IndexedFaceSet>";
    Built b(cube);
    GL::C4F_N3F_V3F_Array const& v = b.gl.C4F_N3F_V3F_vertexArray();
    ASSERT_EQ(v.size(), 24u);
    EXPECT_EQ(b.gl.indexArray().size(), 36u);
    for (MFInt32 const& made : b.gl.getX3DToGLIndex()) {
        ASSERT_EQ(made.size(), 3u);
        SFVec3f const& n = v[static_cast<std::size_t>(made[0])].normal;
        EXPECT_NEAR(n.norm(), 1.0f, 1e-5);
        for (int i : made) {
            EXPECT_EQ(v[static_cast<std::size_t>(i)].normal, n);
            EXPECT_EQ(v[static_cast<std::size_t>(i)].vertex,
                      v[static_cast<std::size_t>(made[0])].vertex);
        }
        // The corner's normal points away from the cube's centre.
        SFVec3f const out = v[static_cast<std::size_t>(made[0])].vertex - SFVec3f(0.5f, 0.5f, 0.5f);
        EXPECT_GT(out * n, 0.0f);
    }
    // Every vertex is listed exactly once, under the coordinate it was made from.
    std::vector<int> seen(v.size(), 0);
    for (std::size_t c = 0; c < b.gl.getX3DToGLIndex().size(); ++c)
        for (int i : b.gl.getX3DToGLIndex()[c]) ++seen[static_cast<std::size_t>(i)];
    EXPECT_EQ(seen, std::vector<int>(24, 1));
}

TEST(FaceSet, ColourSources) {
    {
        Built b(std::string("<IndexedFaceSet coordIndex='0 1 2'>") + quadPoints +
                "<ColorRGBA color='1 0 0 0.5, 0 1 0 0.25, 0 0 1 0, 1 1 1 1'/></IndexedFaceSet>");
        GL::C4F_N3F_V3F_Array const& v = b.gl.C4F_N3F_V3F_vertexArray();
        ASSERT_EQ(v.size(), 3u);
        EXPECT_EQ(v[1].color, SFColorRGBA(0, 1, 0, 0.25f));
    }
    {
        Built b(std::string("<IndexedFaceSet coordIndex='0 1 2' colorIndex='3 2 1'>") + quadPoints +
                "<Color color='1 0 0, 0 1 0, 0 0 1, 1 1 0'/></IndexedFaceSet>");
        GL::C4F_N3F_V3F_Array const& v = b.gl.C4F_N3F_V3F_vertexArray();
        ASSERT_EQ(v.size(), 3u);
        EXPECT_EQ(v[0].color, SFColorRGBA(1, 1, 0, 1));
        EXPECT_EQ(v[2].color, SFColorRGBA(0, 1, 0, 1));
    }
}

TEST(FaceSet, GivenNormalsAreUsedAsTheyAre) {
    Built b(std::string("<IndexedFaceSet coordIndex='0 1 2 3' normalPerVertex='false'>") +
            quadPoints + "<Normal vector='0 0 2'/></IndexedFaceSet>");
    for (GL::N3F_V3F const& v : b.gl.N3F_V3F_vertexArray()) expectVec(v.normal, 0, 0, 2);
}

TEST(FaceSet, TextureCoordinatesAndIndices) {
    Built b(std::string("<IndexedFaceSet coordIndex='0 1 2 3' texCoordIndex='3 2 1 0'>") +
            quadPoints + "<TextureCoordinate point='0 0, 1 0, 1 1, 0 1'/></IndexedFaceSet>");
    EXPECT_EQ(b.gl.getVertexFormat(), static_cast<unsigned>(GL_T2F_N3F_V3F));
    GL::T2F_N3F_V3F_Array const& v = b.gl.T2F_N3F_V3F_vertexArray();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].texCoord, SFVec2f(0, 1));
    EXPECT_EQ(v[1].texCoord, SFVec2f(1, 1));

    Built both(std::string("<IndexedFaceSet coordIndex='0 1 2 3'>") + quadPoints +
               "<Color color='1 0 0, 0 1 0, 0 0 1, 1 1 1'/>"
               "<TextureCoordinate point='0 0, 1 0, 1 1, 0 1'/></IndexedFaceSet>");
    EXPECT_EQ(both.gl.getVertexFormat(), static_cast<unsigned>(GL_T2F_C4F_N3F_V3F));
    ASSERT_EQ(both.gl.T2F_C4F_N3F_V3F_vertexArray().size(), 4u);
    EXPECT_EQ(both.gl.T2F_C4F_N3F_V3F_vertexArray()[2].texCoord, SFVec2f(1, 1));
    EXPECT_EQ(both.gl.T2F_C4F_N3F_V3F_vertexArray()[2].color, SFColorRGBA(0, 0, 1, 1));
}

TEST(FaceSet, SameCoordinateSplitsOnDifferentTexCoords) {
    // Coordinate 0 is used with two texture coordinates: two GL vertices in its entry.
    Built b(std::string("<IndexedFaceSet coordIndex='0 1 2 -1 0 2 3' texCoordIndex='0 1 2 -1 "
                        "3 2 1'>") +
            quadPoints + "<TextureCoordinate point='0 0, 1 0, 1 1, 0 1'/></IndexedFaceSet>");
    ASSERT_EQ(b.gl.getX3DToGLIndex().size(), 4u);
    EXPECT_EQ(b.gl.getX3DToGLIndex()[0].size(), 2u);
    EXPECT_EQ(b.gl.getX3DToGLIndex()[2].size(), 1u);  // (1, 1) both times
    EXPECT_EQ(b.gl.T2F_N3F_V3F_vertexArray().size(), 5u);
}

TEST(FaceSet, EarlyStopsLeaveArraysEmpty) {
    Built b(std::string("<IndexedFaceSet coordIndex='0 1 2'>") + quadPoints + "</IndexedFaceSet>");
    ASSERT_EQ(b.gl.N3F_V3F_vertexArray().size(), 3u);

    // A texture-coordinate node of another class: nothing to draw.
    X3D::NurbsTextureSurface other;
    b.x3d->setTexCoord(&other);
    b.gl.update();
    EXPECT_TRUE(b.gl.T2F_N3F_V3F_vertexArray().empty());
    EXPECT_TRUE(b.gl.N3F_V3F_vertexArray().empty());
    EXPECT_TRUE(b.gl.indexArray().empty());
    // The index still has one (empty) entry per coordinate.
    ASSERT_EQ(b.gl.getX3DToGLIndex().size(), 4u);
    for (MFInt32 const& made : b.gl.getX3DToGLIndex()) EXPECT_TRUE(made.empty());
    b.x3d->setTexCoord(nullptr);

    // No coordinate node: empty arrays, the vertex format kept.
    X3D::X3DNode* coord = b.x3d->getCoord();
    b.x3d->setCoord(nullptr);
    b.gl.update();
    EXPECT_TRUE(b.gl.N3F_V3F_vertexArray().empty());
    EXPECT_EQ(b.gl.getVertexFormat(), static_cast<unsigned>(GL_T2F_N3F_V3F));
    b.x3d->setCoord(static_cast<X3D::Coordinate*>(coord));

    // Idempotent for an unchanged node.
    b.gl.update();
    GL::N3F_V3F_Array const first = b.gl.N3F_V3F_vertexArray();
    b.gl.update();
    ASSERT_EQ(b.gl.N3F_V3F_vertexArray().size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_TRUE(b.gl.N3F_V3F_vertexArray()[i] == first[i]);

    // A copy carries the arrays.
    std::unique_ptr<X3DAbstractNode> copy(b.gl.clone());
    auto* c = static_cast<GL::IndexedFaceSet*>(copy.get());
    EXPECT_EQ(c->N3F_V3F_vertexArray().size(), 3u);
    EXPECT_EQ(ints(c->indexArray()), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(c->getX3DToGLIndex().size(), 4u);
}

TEST(FaceSet, ManyFacesOnOnePointShareEntriesAsAPlainSearchDoes) {
    // Two fans of n triangles around points 0 and 1, which lie at the same place: each
    // face takes a normal through normalIndex, two faces in turn the same one, and normal 1
    // is normal 0 with -0, which is equal. The centres' lists grow far past the short
    // ones searched in place.
    int const n = 300;
    std::string points = "0 0 0, 0 0 0", normals, coordIndex, normalIndex;
    for (int k = 0; k < n; ++k) {
        double const a = 6.283185307179586 * k / n;
        points += ", " + std::to_string(std::cos(a)) + " " + std::to_string(std::sin(a)) + " 0";
    }
    for (int j = 0; j < n / 2; ++j)
        normals += j == 0   ? "0 0 1"
                   : j == 1 ? ", -0 0 1"
                            : ", " + std::to_string(0.001 * j) + " 0 1";
    for (int centre : {0, 1})
        for (int k = 0; k < n; ++k) {
            coordIndex += std::to_string(centre) + " " + std::to_string(2 + k) + " " +
                          std::to_string(2 + (k + 1) % n) + " -1 ";
            normalIndex += std::to_string(k / 2) + " ";
        }
    Built b("<IndexedFaceSet normalPerVertex='false' coordIndex='" + coordIndex +
            "' normalIndex='" + normalIndex + "'><Coordinate point='" + points +
            "'/><Normal vector='" + normals + "'/></IndexedFaceSet>");

    // The reference: every corner searched for among its coordinate's entries in turn.
    MFVec3f const& coords = static_cast<X3D::Coordinate*>(b.x3d->getCoord())->getPoint();
    MFVec3f const& vectors = static_cast<X3D::Normal*>(b.x3d->getNormal())->getVector();
    std::vector<GL::N3F_V3F> vertices;
    std::vector<std::vector<int>> made(coords.size());
    std::vector<int> indices;
    MFInt32 const& ci = b.x3d->getCoordIndex();
    MFInt32 const& ni = b.x3d->getNormalIndex();
    for (std::size_t i = 0, face = 0; i < ci.size(); i += 4, ++face) {
        for (std::size_t k = 0; k < 3; ++k) {
            std::size_t const c = static_cast<std::size_t>(ci[i + k]);
            GL::N3F_V3F const v{vectors[static_cast<std::size_t>(ni[face])], coords[c]};
            int found = -1;
            for (int index : made[c])
                if (vertices[static_cast<std::size_t>(index)] == v) found = index;
            if (found < 0) {
                found = static_cast<int>(vertices.size());
                made[c].push_back(found);
                vertices.push_back(v);
            }
            indices.push_back(found);
        }
    }
    ASSERT_EQ(made[0].size(), static_cast<std::size_t>(n / 2 - 1));  // -0 shares with 0

    GL::N3F_V3F_Array const& got = b.gl.N3F_V3F_vertexArray();
    ASSERT_EQ(got.size(), vertices.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(got[i] == vertices[i]) << i;
    EXPECT_EQ(ints(b.gl.indexArray()), indices);
    ASSERT_EQ(b.gl.getX3DToGLIndex().size(), made.size());
    for (std::size_t c = 0; c < made.size(); ++c)
        EXPECT_EQ(ints(b.gl.getX3DToGLIndex()[c]), made[c]) << c;
}

/// The invariants that make the arrays safe to draw.
void expectDrawable(GL::IndexedFaceSet& f, std::size_t coordinates) {
    std::size_t vertices = 0;
    switch (f.getVertexFormat()) {
        case GL_N3F_V3F:
            vertices = f.N3F_V3F_vertexArray().size();
            break;
        case GL_C4F_N3F_V3F:
            vertices = f.C4F_N3F_V3F_vertexArray().size();
            break;
        case GL_T2F_N3F_V3F:
            vertices = f.T2F_N3F_V3F_vertexArray().size();
            break;
        case GL_T2F_C4F_N3F_V3F:
            vertices = f.T2F_C4F_N3F_V3F_vertexArray().size();
            break;
        default:
            break;
    }
    EXPECT_EQ(f.indexArray().size() % 3, 0u);
    for (int i : f.indexArray()) {
        EXPECT_GE(i, 0);
        EXPECT_LT(static_cast<std::size_t>(i), vertices);
    }
    if (!f.getX3DToGLIndex().empty()) {
        EXPECT_EQ(f.getX3DToGLIndex().size(), coordinates);
    }
}

TEST(FaceSet, HostileIndicesAreNeverReadOutside) {
    // Out-of-range coordinate, normal, colour and texture indices, and index lists shorter
    // than the cursors that walk them.
    Built b(
        "<IndexedFaceSet coordIndex='0 1 2 -1 2147483647 -2147483648 3 -1 -7 99 1 -1 0 1 2 3 "
        "4 -1 0 2 1' normalIndex='0 5 -9 -1 2147483647' colorIndex='-3 0 1 1000000'"
        " texCoordIndex='0 1 2 -1 -5 2147483647 0' normalPerVertex='true'>"
        "<Coordinate point='0 0 0, 1 0 0, 0 1 0, 1 1 0'/><Normal vector='0 0 1, 0 0 1'/>"
        "<Color color='1 0 0, 0 1 0'/><TextureCoordinate point='0 0, 1 0, 0 1'/>"
        "</IndexedFaceSet>");
    EXPECT_EQ(b.gl.getVertexFormat(), static_cast<unsigned>(GL_T2F_C4F_N3F_V3F));
    expectDrawable(b.gl, 4);
    // Face 0: normal 0 for corner 0, the others stand in; colour -3 stands in as white.
    GL::T2F_C4F_N3F_V3F_Array const& v = b.gl.T2F_C4F_N3F_V3F_vertexArray();
    ASSERT_GE(v.size(), 3u);
    expectVec(v[0].normal, 0, 0, 1);
    expectVec(v[1].normal, 0, 0, 0);
    EXPECT_EQ(v[0].color, SFColorRGBA(1, 1, 1, 1));
    EXPECT_EQ(v[1].color, SFColorRGBA(1, 0, 0, 1));
    // The corners 4 of face 3 has no coordinate: the quad 0 1 2 3 is left.
    EXPECT_GT(b.gl.indexArray().size(), 3u);
}

}  // namespace
