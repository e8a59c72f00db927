// The scene's surfaces as world-space meshes, and the OBJ, PLY and STL files made of them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "orvex/orvex.h"
#include "support/TestSupport.h"

namespace {

using namespace Orvex;
using namespace Orvex::X3D;

// Owns one scene for the length of a test: the constructor writes the body to scene.x3d and loads
// it, the destructor releases it. The pointer is null if the load fails. The file name is fixed,
// so each new object overwrites the file of the one before.
struct Loaded {
    Scene* scene;
    // With every node class, as the tool loads.
    explicit Loaded(std::string const& body) : scene(nullptr) {
        OrvexTest::writeFile("scene.x3d", OrvexTest::scene(body));
        Loader loader;
        loader.setProfile(Profile::full());
        scene = loader.load("scene.x3d", false);
    }
    ~Loaded() { OrvexTest::release(scene); }
    // A copy would hold the same pointer, and the scene would be released twice.
    Loaded(Loaded const&) = delete;
    Loaded& operator=(Loaded const&) = delete;
};

// The scene is released when this returns, so a test that calls this reads the meshes after their
// scene has gone. The checks are EXPECT because gtest's ASSERT needs a function that returns void.
SceneMeshes extract(std::string const& body) {
    Loaded l(body);
    EXPECT_NE(l.scene, nullptr);
    SceneMeshes m;
    EXPECT_TRUE(extractSceneMeshes(l.scene, m));
    return m;
}

// A right triangle with legs of 1 and area 0.5, counter-clockwise seen from +z. Tests refer to it
// by USE='S' and one replaces the text DEF='S', so the name and its quotes have to stay as they
// are.
char const* const triangle =
    "<Shape DEF='S'><IndexedFaceSet coordIndex='0 1 2 -1'>"
    "<Coordinate point='0 0 0 1 0 0 0 1 0'/></IndexedFaceSet></Shape>";

std::string within(std::string const& open, std::string const& body, std::string const& close) {
    return open + body + close;
}

void expectNear(SFVec3f const& a, SFVec3f const& b, char const* what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

// Half the z of the cross product of two edges, summed over the triangles. For the triangle above,
// u is (1, 0) and v is (0, 1), giving 0.5. The z of the corners is ignored, so the result is a
// true area only for a mesh that lies in an xy plane.
float area(ExportMesh const& m) {
    float sum = 0;
    for (auto const& t : m.triangles) {
        SFVec3f const &a = m.positions[t[0]], &b = m.positions[t[1]], &c = m.positions[t[2]];
        float const ux = b.x - a.x, uy = b.y - a.y, vx = c.x - a.x, vy = c.y - a.y;
        sum += (ux * vy - uy * vx) / 2;  // signed: a wrong winding or an overlap shows
    }
    return sum;
}

TEST(SceneMeshes, TransformsPlaceTheVerticesInTheWorld) {
    SceneMeshes m =
        extract(within("<Transform translation='1 0 0'><Transform rotation='0 0 1 1.5707963'>"
                       "<Transform scale='2 2 2'>",
                       triangle, "</Transform></Transform></Transform>"));
    ASSERT_EQ(m.meshes.size(), 1u);
    ExportMesh const& mesh = m.meshes[0];
    ASSERT_EQ(mesh.positions.size(), 3u);
    expectNear(mesh.positions[0], SFVec3f(1, 0, 0), "origin");
    // The innermost transform applies first: (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2,
    // 0), then moved to (1, 2, 0). Any other order ends elsewhere.
    expectNear(mesh.positions[1], SFVec3f(1, 2, 0), "x turned to y");
    expectNear(mesh.positions[2], SFVec3f(-1, 0, 0), "y turned to -x");
    // The normal turns with the shape but takes neither the translation nor the scale of 2: it
    // stays of unit length.
    for (SFVec3f const& n : mesh.normals) expectNear(n, SFVec3f(0, 0, 1), "normal");
    EXPECT_GT(area(mesh), 0.0f);
}

TEST(SceneMeshes, MirroringKeepsTheFacesOutward) {
    SceneMeshes m = extract(within("<Transform scale='-1 1 1'>", triangle, "</Transform>"));
    ASSERT_EQ(m.meshes.size(), 1u);
    // Mirrored in x, the triangle still turns counter-clockwise around its normal.
    expectNear(m.meshes[0].normals[0], SFVec3f(0, 0, 1), "normal");
    // Mirroring alone moves the second corner to (-1, 0, 0), and the area would come out as -0.5.
    // It is positive only if the order of the corners is turned round as well.
    EXPECT_GT(area(m.meshes[0]), 0.0f);
}

TEST(SceneMeshes, EachUseOfASharedShapeIsItsOwnMesh) {
    SceneMeshes m =
        extract(std::string("<Transform DEF='A'>") + triangle +
                "</Transform><Transform DEF='B' translation='5 0 0'><Shape USE='S'/></Transform>");
    ASSERT_EQ(m.meshes.size(), 2u);
    expectNear(m.meshes[0].positions[1], SFVec3f(1, 0, 0), "first use");
    expectNear(m.meshes[1].positions[1], SFVec3f(6, 0, 0), "second use");
    // The name joins the DEF of the enclosing Transform and that of the shape, which tells two
    // uses of S apart. The "x" passed in shows in neither name.
    EXPECT_EQ(exportName(m.meshes[0].names, "x"), "A_S");
    EXPECT_EQ(exportName(m.meshes[1].names, "x"), "B_S");
}

TEST(SceneMeshes, OnlyTheDrawnChildrenCount) {
    // Each % in a body stands for one triangle. The children have different translations, so the x
    // of a corner tells which child was taken.
    struct Case {
        char const* body;
        std::size_t meshes;
        float x;  // the second corner's x in the first mesh
    } const cases[] = {
        {"<Switch whichChoice='1'><Transform translation='7 0 0'>%</Transform>"
         "<Transform translation='3 0 0'>%</Transform></Switch>",
         1, 4},
        {"<Switch>%</Switch>", 0, 0},
        {"<Switch whichChoice='5'>%</Switch>", 0, 0},
        {"<LOD range='10'><Transform translation='2 0 0'>%</Transform><Group>%</Group></LOD>", 1,
         3},
        {"<Collision><Group>%</Group><Transform containerField='proxy' translation='9 0 0'>%"
         "</Transform></Collision>",
         1, 1},
    };
    for (Case const& c : cases) {
        std::string body = c.body;
        // Each use of the triangle gets a name of its own.
        int k = 0;
        // The search starts from the beginning each time and still ends, because the inserted
        // shape holds no % itself. The 7 is the length of DEF='S', which becomes DEF='S0',
        // DEF='S1' and so on: a DEF name should occur once in a file.
        for (std::size_t at = body.find('%'); at != std::string::npos; at = body.find('%')) {
            std::string shape = triangle;
            shape.replace(shape.find("DEF='S'"), 7, "DEF='S" + std::to_string(k++) + "'");
            body.replace(at, 1, shape);
        }
        SceneMeshes m = extract(body);
        ASSERT_EQ(m.meshes.size(), c.meshes) << c.body;
        if (c.meshes) {
            // The corner is at x = 1 before the translation. The Switch gives 1 + 3 = 4 for its
            // second child (choices count from 0), the LOD 1 + 2 = 3 for its first level, and the
            // Collision 1 for its child, where the proxy would give 10.
            EXPECT_NEAR(m.meshes[0].positions[1].x, c.x, 1e-5f) << c.body;
        }
    }
}

TEST(SceneMeshes, PolygonsAreSplitIntoTriangles) {
    // An L of area 3 whose first corner is the inner one: fanning from any other corner
    // would overlap.
    char const* const l = "<Coordinate point='1 1 0 1 2 0 0 2 0 0 0 0 2 0 0 2 1 0'/>";
    // A polygon of n corners gives n - 2 triangles, so the L gives 4. The third row is a quad of
    // area 1.5 and a triangle of 0.5. In the last row the face of two corners and the one with
    // index 99, beyond the six points, are dropped, which leaves the triangle 2 3 4 of area 2.
    struct Case {
        char const* faceSet;
        std::size_t triangles;
        float area;
    } const cases[] = {
        {"<IndexedFaceSet convex='false' coordIndex='0 1 2 3 4 5'>", 4, 3},
        {"<IndexedFaceSet convex='false' coordIndex='1 2 3 4 5 0 -1'>", 4, 3},
        {"<IndexedFaceSet coordIndex='0 1 2 3 -1 0 4 5'>", 3, 2},
        {"<IndexedFaceSet ccw='false' coordIndex='0 2 1'>", 1, 0.5f},
        {"<IndexedFaceSet coordIndex='0 1 -1 2 3 4 -1 0 99 2'>", 1, 2},
    };
    for (Case const& c : cases) {
        SceneMeshes m =
            extract(std::string("<Shape>") + c.faceSet + l + "</IndexedFaceSet></Shape>");
        ASSERT_EQ(m.meshes.size(), 1u) << c.faceSet;
        EXPECT_EQ(m.meshes[0].triangles.size(), c.triangles) << c.faceSet;
        // The sign is dropped, so these rows check the size of the area and not the winding, which
        // matters for the row with ccw='false'.
        EXPECT_NEAR(std::fabs(area(m.meshes[0])), c.area, 1e-5f) << c.faceSet;
    }
}

TEST(SceneMeshes, NormalsAreGivenOrGenerated) {
    // Two faces folded at x = 0, one up, one facing +x.
    std::string const coords = "<Coordinate point='0 0 0 0 0 1 -1 0 1 -1 0 0 0 -1 1 0 -1 0'/>";
    SceneMeshes flat = extract("<Shape><IndexedFaceSet coordIndex='3 2 1 0 -1 1 4 5 0'>" + coords +
                               "</IndexedFaceSet></Shape>");
    ASSERT_EQ(flat.meshes.size(), 1u);
    expectNear(flat.meshes[0].normals[0], SFVec3f(0, 1, 0), "first face");
    // The mesh has its vertices in the order of the face corners here: 0 to 3 belong to the first
    // face, and 4 is the first corner of the second.
    expectNear(flat.meshes[0].normals[4], SFVec3f(1, 0, 0), "second face");
    // The faces meet at 90 degrees, about 1.57 radians. A crease angle of 2 is larger, so the edge
    // is smoothed; without the field it stays sharp, as in the mesh above.
    SceneMeshes smooth =
        extract("<Shape><IndexedFaceSet creaseAngle='2' coordIndex='3 2 1 0 -1 1 4 5 0'>" + coords +
                "</IndexedFaceSet></Shape>");
    float const h = std::sqrt(0.5f);
    // Vertex 3 is point 0, on the fold: (0, 1, 0) and (1, 0, 0) add up to (1, 1, 0), which has
    // both parts equal to the root of 0.5 once made unit. Vertex 0 is point 3, which only the
    // first face uses, so it keeps that face's normal.
    expectNear(smooth.meshes[0].normals[3], SFVec3f(h, h, 0), "shared edge");
    expectNear(smooth.meshes[0].normals[0], SFVec3f(0, 1, 0), "own corner");
    // The corners alone would give (0, -1, 0), so the result shows that the Normal node wins over
    // the generated one. With normalPerVertex false, its single vector serves all four corners of
    // the face.
    SceneMeshes given =
        extract("<Shape><IndexedFaceSet normalPerVertex='false' coordIndex='0 1 2 3'>" + coords +
                "<Normal vector='0 0 -2'/></IndexedFaceSet></Shape>");
    expectNear(given.meshes[0].normals[3], SFVec3f(0, 0, -1), "given, made unit");
}

TEST(SceneMeshes, PrimitivesAreTessellated) {
    // The counts follow from 32 segments around. A cylinder has 2 * 32 triangles on its side and
    // 32 in each cap, 128 in all; a cone has 32 on its side and 32 in its base. A sphere has 16
    // rows of 32 quads, less one triangle for each quad that touches a pole: 1024 - 64 = 960.
    struct Case {
        char const* geometry;
        std::size_t triangles;
        SFVec3f high;  // the upper corner of the box around the vertices
    } const cases[] = {
        {"<Box size='2 4 6'/>", 12, {1, 2, 3}},
        {"<Cylinder radius='2' height='4'/>", 32 * 4, {2, 2, 2}},
        {"<Cylinder top='false' bottom='false'/>", 64, {1, 1, 1}},
        {"<Cone bottomRadius='1' height='2'/>", 64, {1, 1, 1}},
        {"<Sphere radius='3'/>", 32 * 16 * 2 - 64, {3, 3, 3}},
    };
    for (Case const& c : cases) {
        SceneMeshes m = extract(std::string("<Shape>") + c.geometry + "</Shape>");
        ASSERT_EQ(m.meshes.size(), 1u) << c.geometry;
        ExportMesh const& mesh = m.meshes[0];
        EXPECT_EQ(mesh.triangles.size(), c.triangles) << c.geometry;
        SFVec3f high(-1e9f, -1e9f, -1e9f);
        for (SFVec3f const& p : mesh.positions)
            high = SFVec3f(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        expectNear(high, c.high, c.geometry);
        EXPECT_EQ(mesh.texCoords.size(), mesh.positions.size()) << c.geometry;
        // Every face looks away from the centre.
        for (auto const& t : mesh.triangles) {
            SFVec3f const &a = mesh.positions[t[0]], &b = mesh.positions[t[1]],
                          &d = mesh.positions[t[2]];
            SFVec3f const u(b.x - a.x, b.y - a.y, b.z - a.z), v(d.x - a.x, d.y - a.y, d.z - a.z);
            SFVec3f const n(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
            SFVec3f const centre((a.x + b.x + d.x) / 3, (a.y + b.y + d.y) / 3,
                                 (a.z + b.z + d.z) / 3);
            // These shapes are convex and centred on the origin, so the cross product of an
            // outward face has a positive dot product with the face's centre. A triangle without
            // area gives 0 and fails too.
            ASSERT_GT(n.x * centre.x + n.y * centre.y + n.z * centre.z, 0.0f) << c.geometry;
        }
    }
}

TEST(SceneMeshes, OtherGeometryComesThroughItsStandardForm) {
    // A grid of 3 by 3 heights has 4 cells of 2 triangles each, hence 8. The last number counts
    // line sets and not polylines: the LineSet holds two lines and still gives one entry.
    struct Case {
        char const* geometry;
        std::size_t triangles;
        std::size_t lines;
    } const cases[] = {
        {"<ElevationGrid xDimension='3' zDimension='3' height='0 0 0 0 1 0 0 0 0'/>", 8, 0},
        {"<IndexedTriangleSet index='0 1 2 0 2 3'><Coordinate point='0 0 0 1 0 0 1 1 0 0 1 0'/>"
         "</IndexedTriangleSet>",
         2, 0},
        {"<Rectangle2D/>", 2, 0},
        {"<LineSet vertexCount='2 2'><Coordinate point='0 0 0 1 0 0 1 1 0 0 1 0'/></LineSet>", 0,
         1},
    };
    for (Case const& c : cases) {
        SceneMeshes m = extract(std::string("<Shape>") + c.geometry + "</Shape>");
        EXPECT_EQ(m.triangleCount(), c.triangles) << c.geometry;
        EXPECT_EQ(m.lines.size(), c.lines) << c.geometry;
    }
}

TEST(SceneMeshes, LinesPointsAndMaterialsAreCollected) {
    SceneMeshes m = extract(
        "<Shape><Appearance><Material diffuseColor='1 0 0' transparency='0.25'/>"
        "<ImageTexture url='\"a.png\" \"b.png\"'/></Appearance>"
        "<IndexedLineSet coordIndex='0 1 2 -1 2 0'><Coordinate point='0 0 0 1 0 0 1 1 "
        "0'/></IndexedLineSet>"
        "</Shape><Shape><PointSet><Coordinate point='0 0 0 1 1 1'/></PointSet></Shape>"
        "<Shape><Appearance><Material diffuseColor='0 1 0'/><ImageTexture "
        "url='\"a.png\"'/></Appearance>"
        "<Box/></Shape>");
    ASSERT_EQ(m.lines.size(), 2u);
    EXPECT_FALSE(m.lines[0].isPoints);
    // The -1 parts the indices into 0 1 2 and 2 0. The last strip needs no -1 to end it.
    EXPECT_EQ(m.lines[0].strips.size(), 2u);
    EXPECT_EQ(m.lines[0].material.transparency, 0.25f);
    EXPECT_TRUE(m.lines[1].isPoints);
    // Each of the two points is a strip of its own.
    EXPECT_EQ(m.lines[1].strips.size(), 2u);
    ASSERT_EQ(m.meshes.size(), 1u);
    EXPECT_EQ(m.meshes[0].material.diffuse.green, 1.0f);
    EXPECT_EQ(m.meshes[0].textureUrl, "a.png");
}

TEST(SceneMeshes, ATexturedFaceSetWithoutCoordinatesGetsTheDefaultOnes) {
    // The text closes a Shape that it does not open, so that each caller can put its own
    // Appearance in front, or none.
    std::string const quad =
        "<IndexedFaceSet coordIndex='0 1 2 3'><Coordinate point='0 0 0 4 0 0 4 2 0 0 2 0'/>"
        "</IndexedFaceSet></Shape>";
    SceneMeshes textured =
        extract("<Shape><Appearance><ImageTexture url='\"t.png\"'/></Appearance>" + quad);
    ASSERT_EQ(textured.meshes.size(), 1u);
    ASSERT_EQ(textured.meshes[0].texCoords.size(), 4u);
    // S along the longer side, T from 0 to the ratio of the sides.
    EXPECT_EQ(textured.meshes[0].texCoords[2].x, 1.0f);
    // The quad is 4 by 2. Both coordinates are divided by the longer side, so its far corner (4,
    // 2) gets (1, 0.5).
    EXPECT_EQ(textured.meshes[0].texCoords[2].y, 0.5f);
    // Without a texture nothing needs the coordinates, and the list stays empty.
    EXPECT_TRUE(extract("<Shape>" + quad).meshes[0].texCoords.empty());
}

TEST(SceneMeshes, NoSceneIsRefusedWithOneLine) {
    OrvexTest::clearLog();
    SceneMeshes m;
    EXPECT_FALSE(extractSceneMeshes(nullptr, m));
    EXPECT_FALSE(OBJExporter().write(nullptr, "none.obj"));
    // One line for each of the two refused calls above.
    EXPECT_EQ(OrvexTest::logLines().size(), 2u);
    EXPECT_FALSE(OrvexTest::fileExists("none.obj"));
}

// The file formats.

char const* const texturedQuad =
    "<Shape DEF='Quad'><Appearance><Material diffuseColor='1 0.5 0' shininess='0.5'/>"
    "<ImageTexture url='\"tex.png\"'/></Appearance>"
    "<IndexedFaceSet coordIndex='0 1 2 3' texCoordIndex='0 1 2 3'>"
    "<Coordinate point='0 0 0 2 0 0 2 2 0 0 2 0'/>"
    "<TextureCoordinate point='0 0 1 0 1 1 0 1'/></IndexedFaceSet></Shape>";

// Reads four bytes with the lowest first, whatever the byte order of the machine: 02 01 00 00
// gives 258. The cast matters where char is signed, as a byte of 0xff would otherwise extend to
// set all the higher bits. The caller must see to it that four bytes are there.
std::uint32_t u32(std::string const& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}
float f32(std::string const& b, std::size_t at) {
    std::uint32_t const v = u32(b, at);
    float f = 0;
    // Copies the bits as they are; a cast would convert the integer's value instead.
    std::memcpy(&f, &v, sizeof f);
    return f;
}

TEST(MeshExport, OBJKeepsTextureCoordinatesNamesAndMaterials) {
    Loaded l(texturedQuad);
    ASSERT_TRUE(OBJExporter().write(l.scene, "quad.obj"));
    // Indices count from 1 and read position/texture/normal. The four corners share the single
    // normal, and the quad is cut from its first corner into 1 2 3 and 1 3 4.
    EXPECT_EQ(OrvexTest::readFile("quad.obj"),
              "# Orvex OBJ export\nmtllib quad.mtl\no Quad\n"
              "v 0 0 0\nv 2 0 0\nv 2 2 0\nv 0 2 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\n"
              "usemtl material1\nf 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1\n");
    // Ns is the shininess times 128, here 0.5 * 128 = 64. The d of 1 is full opacity, as the
    // material gives no transparency.
    EXPECT_EQ(OrvexTest::readFile("quad.mtl"),
              "# Orvex OBJ export\nnewmtl material1\nKd 1 0.5 0\nKs 0 0 0\nKe 0 0 0\nNs 64\nd 1\n"
              "map_Kd tex.png\n");
}

TEST(MeshExport, OBJNumbersVerticesThroughTheFileAndKeepsLines) {
    Loaded l(
        std::string(triangle) +
        "<Shape><IndexedLineSet coordIndex='0 1 2'><Coordinate point='0 0 0 1 0 0 1 1 0'/>"
        "</IndexedLineSet></Shape><Transform translation='0 0 1'><Shape USE='S'/></Transform>");
    // With these options the file has no mtllib or usemtl line and no .mtl beside it, but the line
    // set stays. The two triangles take positions 1 to 6, so the one new point of the line, (1, 1,
    // 0), becomes 7.
    ASSERT_TRUE(OBJExporter(OBJExporter::Options{false, true}).write(l.scene, "lines.obj"));
    // The second use has its own positions but the normal of the first; the line's first
    // two points are the triangle's.
    EXPECT_EQ(OrvexTest::readFile("lines.obj"),
              "# Orvex OBJ export\no S\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//1\n"
              "o S\nv 0 0 1\nv 1 0 1\nv 0 1 1\nf 4//1 5//1 6//1\n"
              "o lines1\nv 1 1 0\nl 1 2 7\n");
    EXPECT_FALSE(OrvexTest::fileExists("lines.mtl"));
}

TEST(MeshExport, PLYIsBinaryWithTheColumnsInUse) {
    Loaded l(texturedQuad);
    OrvexTest::clearLog();
    ASSERT_TRUE(PLYExporter().write(l.scene, "quad.ply"));
    std::string const b = OrvexTest::readFile("quad.ply");
    std::string const header =
        "ply\nformat binary_little_endian 1.0\ncomment Orvex PLY export\nelement vertex 4\n"
        "property float x\nproperty float y\nproperty float z\n"
        "property float nx\nproperty float ny\nproperty float nz\n"
        "property float s\nproperty float t\nelement face 2\n"
        "property list uchar int vertex_indices\nend_header\n";
    ASSERT_EQ(b.substr(0, header.size()), header);
    // Eight floats: position, normal, then s and t, which puts s at byte 24. Each face takes 13
    // bytes, one for the number of corners and three indices of 4 bytes.
    std::size_t const vertex = 8 * 4;
    ASSERT_EQ(b.size(), header.size() + 4 * vertex + 2 * 13);
    std::size_t const third = header.size() + 2 * vertex;
    EXPECT_EQ(f32(b, third), 2.0f);
    EXPECT_EQ(f32(b, third + 4), 2.0f);
    EXPECT_EQ(f32(b, third + 24), 1.0f);  // s
    EXPECT_EQ(f32(b, third + 28), 1.0f);  // t
    std::size_t const faces = header.size() + 4 * vertex;
    EXPECT_EQ(b[faces], 3);
    // The second face starts 13 bytes on, and its indices one byte later, after the count. They
    // are 0 2 3, the other half of the quad.
    EXPECT_EQ(u32(b, faces + 1 + 13), 0u);
    EXPECT_EQ(u32(b, faces + 5 + 13), 2u);
    EXPECT_EQ(u32(b, faces + 9 + 13), 3u);
    std::vector<std::string> const log = OrvexTest::logLines();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("materials, textures"), std::string::npos) << log[0];
}

TEST(MeshExport, PLYColoursComeFromTheColourNodeOrTheMaterial) {
    Loaded l(
        "<Shape><IndexedFaceSet colorPerVertex='false' coordIndex='0 1 2'>"
        "<Coordinate point='0 0 0 1 0 0 0 1 0'/><Color color='1 0 0'/></IndexedFaceSet></Shape>"
        "<Shape><Appearance><Material diffuseColor='0 0 1'/></Appearance><IndexedFaceSet "
        "coordIndex='0 1 2'>"
        "<Coordinate point='0 0 0 1 0 0 0 1 0'/></IndexedFaceSet></Shape>");
    ASSERT_TRUE(PLYExporter().write(l.scene, "colours.ply"));
    std::string const b = OrvexTest::readFile("colours.ply");
    // The 11 is the length of "end_header" and its line feed; the binary data starts right after
    // it.
    std::size_t const body = b.find("end_header\n") + 11;
    // The "element face" straight after blue shows that no s and t columns follow for a scene
    // without texture coordinates.
    ASSERT_NE(b.find("property uchar red\nproperty uchar green\nproperty uchar blue\nelement face"),
              std::string::npos);
    std::size_t const vertex = 6 * 4 + 3;
    // The length is given because the bytes hold zeros, where a plain C string would end.
    EXPECT_EQ(b.substr(body + 24, 3), std::string("\xff\x00\x00", 3));
    // The fourth vertex is the first of the second shape. It has no Color node, so it takes the
    // blue of its material.
    EXPECT_EQ(b.substr(body + 3 * vertex + 24, 3), std::string("\x00\x00\xff", 3));
}

// A triangle corner as a file gives it back.
struct Corner {
    SFVec3f p, n;
    SFVec2f t;
    // Compares without tolerance, so even the decimal text of an OBJ file has to read back as the
    // very same float.
    bool operator==(Corner const& o) const {
        return p == o.p && n == o.n && t.x == o.t.x && t.y == o.t.y;
    }
};

// Lists the corners by mesh, triangle and corner, the order in which the two readers below list
// theirs. Comparing such lists leaves out how a file numbers its vertices. Missing texture
// coordinates count as (0, 0), as in the readers.
std::vector<Corner> extractedCorners(SceneMeshes const& m) {
    std::vector<Corner> corners;
    for (ExportMesh const& mesh : m.meshes)
        for (auto const& t : mesh.triangles)
            for (std::uint32_t c : t)
                corners.push_back({mesh.positions[c], mesh.normals[c],
                                   mesh.texCoords.empty() ? SFVec2f(0, 0) : mesh.texCoords[c]});
    return corners;
}

// The OBJ file's v, vt and vn lines, and its triangles' corners through them.
struct OBJRead {
    std::size_t v = 0, vt = 0, vn = 0;
    std::vector<Corner> corners;
};
OBJRead readOBJ(std::string const& text) {
    OBJRead r;
    std::vector<SFVec3f> v, vn;
    std::vector<SFVec2f> vt;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::string tag;
        in >> tag;
        float x = 0, y = 0, z = 0;
        // Only three numbers are read, so a colour after the position is passed over.
        if (tag == "v" && in >> x >> y >> z) v.emplace_back(x, y, z);
        if (tag == "vt" && in >> x >> y) vt.emplace_back(x, y);
        if (tag == "vn" && in >> x >> y >> z) vn.emplace_back(x, y, z);
        if (tag != "f") continue;
        for (std::string corner; in >> corner;) {
            // Takes both forms, 1/2/3 and 1//3. In the second the slashes are neighbours, the text
            // between them is empty, and the corner keeps (0, 0).
            std::size_t const a = corner.find('/'), b = corner.rfind('/');
            std::size_t const iv = std::stoul(corner.substr(0, a)),
                              ivn = std::stoul(corner.substr(b + 1));
            std::string const t = corner.substr(a + 1, b - a - 1);
            // File indices count from 1. at() throws on one beyond the lines read so far, and on
            // 0, which wraps round to a huge number, so a bad index fails the test.
            Corner c{v.at(iv - 1), vn.at(ivn - 1), SFVec2f(0, 0)};
            if (!t.empty()) c.t = vt.at(std::stoul(t) - 1);
            r.corners.push_back(c);
        }
    }
    r.v = v.size();
    r.vt = vt.size();
    r.vn = vn.size();
    return r;
}

// The PLY file's vertex count, and its triangles' corners (x y z nx ny nz, then red green
// blue as bytes and s t when there).
struct PLYRead {
    std::size_t vertices = 0;
    std::vector<Corner> corners;
};
PLYRead readPLY(std::string const& b) {
    PLYRead r;
    std::size_t const body = b.find("end_header\n") + 11;
    std::istringstream header(b.substr(0, body));
    std::size_t faces = 0, stride = 0, st = 0;
    for (std::string line; std::getline(header, line);) {
        if (line.rfind("element vertex ", 0) == 0) r.vertices = std::stoul(line.substr(15));
        if (line.rfind("element face ", 0) == 0) faces = std::stoul(line.substr(13));
        // Must come before the stride grows by this column, so that st is where s begins: 24 after
        // six floats, 27 if three colour bytes come between. The value 0 can mean "no texture"
        // because the position comes first.
        if (line == "property float s") st = stride;
        // The list of the faces starts with "property list", which neither test matches, so it
        // adds nothing to the size of a vertex.
        if (line.rfind("property float", 0) == 0) stride += 4;
        if (line.rfind("property uchar", 0) == 0) stride += 1;
    }
    auto corner = [&](std::size_t k) {
        std::size_t const at = body + k * stride;
        Corner c{SFVec3f(f32(b, at), f32(b, at + 4), f32(b, at + 8)),
                 SFVec3f(f32(b, at + 12), f32(b, at + 16), f32(b, at + 20)), SFVec2f(0, 0)};
        if (st) c.t = SFVec2f(f32(b, at + st), f32(b, at + st + 4));
        return c;
    };
    std::size_t const list = body + r.vertices * stride;
    for (std::size_t f = 0; f < faces; ++f)
        for (std::size_t k = 0; k < 3; ++k)
            r.corners.push_back(corner(u32(b, list + 13 * f + 1 + 4 * k)));
    // The faces must end the file, with nothing missing and nothing left over.
    EXPECT_EQ(b.size(), list + 13 * faces);
    return r;
}

TEST(MeshExport, CornersWithEqualValuesShareOneVertex) {
    // Two triangles in one plane, or folded by 90 degrees at the edge from 0 to 2.
    std::string const quad = "<Coordinate point='0 0 0 1 0 0 1 1 0 0 1 0'/>";
    std::string const fold = "<Coordinate point='0 0 0 1 0 0 1 1 0 0 1 -1'/>";
    std::string const flat = "<Shape DEF='Q'><IndexedFaceSet coordIndex='0 1 2 -1 0 2 3'>" + quad +
                             "</IndexedFaceSet></Shape>";
    struct Case {
        std::string body;
        // The vertices expected in the PLY file, then the v, vt and vn lines expected in the OBJ
        // file. The two differ because PLY has one index for a whole vertex, while OBJ indexes
        // position, texture and normal apart. The sharp fold shows it: points 0 and 2 need two
        // normals each, so PLY has 4 + 2 = 6 vertices and OBJ 4 positions with 2 normals.
        std::size_t ply, v, vt, vn;
        std::string colors = {};  // lines the OBJ file holds
    } const cases[] = {
        {flat, 4, 4, 0, 1},
        // A crease keeps both normals at the edge's ends; smoothed, they are one.
        {"<Shape><IndexedFaceSet coordIndex='0 1 2 -1 0 2 3'>" + fold + "</IndexedFaceSet></Shape>",
         6, 4, 0, 2},
        {"<Shape><IndexedFaceSet creaseAngle='2' coordIndex='0 1 2 -1 0 2 3'>" + fold +
             "</IndexedFaceSet></Shape>",
         4, 4, 0, 3},
        // A seam: the two faces give corner 0 different texture coordinates.
        {"<Shape><IndexedFaceSet coordIndex='0 1 2 -1 0 2 3' texCoordIndex='0 1 2 -1 4 2 3'>" +
             quad + "<TextureCoordinate point='0 0 1 0 1 1 0 1 0.5 0.5'/></IndexedFaceSet></Shape>",
         5, 4, 5, 1},
        // A colour per face parts the edge's ends, in OBJ too (it is part of `v`).
        {"<Shape><IndexedFaceSet colorPerVertex='false' coordIndex='0 1 2 -1 0 2 3'>" + quad +
             "<Color color='1 0 0 0 0 1'/></IndexedFaceSet></Shape>",
         6, 6, 0, 1, "v 0 0 0 1 0 0\nv 1 0 0 1 0 0\nv 1 1 0 1 0 0\nv 0 0 0 0 0 1\nv 1 1 0 0 0 1\n"},
        // A shape used twice: PLY numbers each mesh apart, OBJ the whole file (one normal).
        {flat + "<Transform translation='0 0 1'><Shape USE='Q'/></Transform>", 8, 8, 0, 1},
    };
    for (Case const& c : cases) {
        Loaded l(c.body);
        SceneMeshes m;
        ASSERT_TRUE(extractSceneMeshes(l.scene, m));
        // Both files are held against the same corners: sharing may change the numbering but not
        // what a triangle looks like.
        std::vector<Corner> const expected = extractedCorners(m);
        ASSERT_TRUE(OBJExporter().write(l.scene, "shared.obj"));
        ASSERT_TRUE(PLYExporter().write(l.scene, "shared.ply"));
        OBJRead const obj = readOBJ(OrvexTest::readFile("shared.obj"));
        EXPECT_EQ(obj.v, c.v) << c.body;
        EXPECT_EQ(obj.vt, c.vt) << c.body;
        EXPECT_EQ(obj.vn, c.vn) << c.body;
        EXPECT_TRUE(obj.corners == expected) << c.body;
        if (!c.colors.empty()) {
            EXPECT_NE(OrvexTest::readFile("shared.obj").find(c.colors), std::string::npos)
                << c.body;
        }
        PLYRead const ply = readPLY(OrvexTest::readFile("shared.ply"));
        EXPECT_EQ(ply.vertices, c.ply) << c.body;
        EXPECT_TRUE(ply.corners == expected) << c.body;
    }
}

TEST(MeshExport, PLYDataNeverStartsWithALineFeed) {
    // 0.02 as a float starts with the byte 0x0a, which some readers skip after the header.
    struct Case {
        char const* points;
        float slack;  // on the values read back
    } const cases[] = {
        // Another vertex goes first.
        {"0.02 0 0 1 0 0 1 1 0 0.02 1 0", 0},
        // Every x starts so: the first moves by one unit in its last place.
        {"-0.02 0 0 0.02 0 0 0.02 1 0 -0.02 1 0", 2e-9f},
    };
    for (Case const& c : cases) {
        Loaded l(std::string("<Shape><IndexedFaceSet coordIndex='0 1 2 -1 0 2 3'><Coordinate "
                             "point='") +
                 c.points + "'/></IndexedFaceSet></Shape>");
        ASSERT_TRUE(PLYExporter().write(l.scene, "feed.ply"));
        std::string const b = OrvexTest::readFile("feed.ply");
        EXPECT_NE(b[b.find("end_header\n") + 11], '\n') << c.points;
        SceneMeshes m;
        ASSERT_TRUE(extractSceneMeshes(l.scene, m));
        std::vector<Corner> const expected = extractedCorners(m);
        PLYRead const ply = readPLY(b);
        EXPECT_EQ(ply.vertices, 4u) << c.points;
        ASSERT_EQ(ply.corners.size(), expected.size()) << c.points;
        // Going by corners and not by vertices lets the file store its vertices in another order.
        // Only x has a slack; y and the normal must come back exactly.
        for (std::size_t k = 0; k < expected.size(); ++k) {
            EXPECT_NEAR(ply.corners[k].p.x, expected[k].p.x, c.slack) << c.points << " " << k;
            EXPECT_EQ(ply.corners[k].p.y, expected[k].p.y) << c.points << " " << k;
            EXPECT_EQ(ply.corners[k].n, expected[k].n) << c.points << " " << k;
        }
    }
}

TEST(MeshExport, STLHoldsTrianglesAndLeavesLinesOutWithOneWarning) {
    Loaded l(std::string("<Transform translation='0 0 2'>") + triangle +
             "</Transform><Shape><IndexedLineSet coordIndex='0 1'><Coordinate point='0 0 0 1 0 0'/>"
             "</IndexedLineSet></Shape>");
    OrvexTest::clearLog();
    ASSERT_TRUE(STLExporter().write(l.scene, "tri.stl"));
    std::string const b = OrvexTest::readFile("tri.stl");
    // A header of 80 bytes, a count of 4, and 50 bytes for the one triangle: twelve floats and two
    // bytes at the end.
    ASSERT_EQ(b.size(), 84u + 50u);
    EXPECT_EQ(b.substr(0, 16), "Orvex binary STL");
    EXPECT_EQ(u32(b, 80), 1u);
    // The normal, then the three corners, each raised to z = 2 by the translation.
    float const expected[] = {0, 0, 1, 0, 0, 2, 1, 0, 2, 0, 1, 2};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(f32(b, 84 + 4 * static_cast<std::size_t>(i)), expected[i]) << i;
    std::vector<std::string> const log = OrvexTest::logLines();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("1 line sets"), std::string::npos) << log[0];
}

TEST(MeshExport, AFileThatCannotBeWrittenGivesOneLine) {
    Loaded l(triangle);
    for (int format = 0; format < 3; ++format) {
        // Cleared for each format, so that the count below belongs to that format alone.
        OrvexTest::clearLog();
        std::string const path = "no/such/folder/out";
        bool const ok = format == 0   ? OBJExporter().write(l.scene, path + ".obj")
                        : format == 1 ? PLYExporter().write(l.scene, path + ".ply")
                                      : STLExporter().write(l.scene, path + ".stl");
        EXPECT_FALSE(ok) << format;
        // OBJ also has a .mtl file to write in the same folder, and still may report only once.
        EXPECT_EQ(OrvexTest::logLines().size(), 1u) << format;
    }
}

}  // namespace
