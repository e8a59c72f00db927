// glTF files written from small scenes, read back with tinygltf's loader.
#include <gtest/gtest.h>
#include <meshoptimizer.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "orvex/orvex.h"
#include "support/TestSupport.h"

namespace {

using namespace Orvex;
using namespace Orvex::X3D;

// Owns one loaded scene for the length of a test: the constructor writes the body to disk and
// loads it, the destructor releases it. Nodes taken from the scene must therefore not be used
// after this object goes out of scope.
struct Loaded {
    Scene* scene = nullptr;
    // With every node class, as the tool loads.
    explicit Loaded(std::string const& body, std::string const& file = "scene.x3d") {
        // Tests that keep the default name overwrite the same scene.x3d. That works because the
        // load has finished before the constructor returns, so a later Loaded may rewrite the
        // file.
        OrvexTest::writeFile(file, OrvexTest::scene(body));
        Loader loader;
        loader.setProfile(Profile::full());
        // A null result does not stop here. The tests that need a scene check the pointer
        // themselves.
        scene = loader.load(file.c_str(), false);
    }
    ~Loaded() { OrvexTest::release(scene); }
    // A copy would hold the same pointer and release the scene a second time.
    Loaded(Loaded const&) = delete;
    Loaded& operator=(Loaded const&) = delete;
};

// The images are kept as the file holds them (not decoded).
bool keepImage(tinygltf::Image*, int, std::string*, std::string*, int, int, unsigned char const*,
               int, void*) {
    // True tells tinygltf that the image was accepted, as false would make the loader treat it as
    // a failed decode. The mimeType, uri and bufferView fields that the tests look at come from
    // the JSON, not from this callback.
    return true;
}

// Picks the binary or the text loader by the file's ending. A failed load is recorded as a test
// failure, but the model is still returned, perhaps half filled, so callers should expect missing
// parts in that case.
tinygltf::Model readBack(std::string const& file) {
    tinygltf::Model model;
    tinygltf::TinyGLTF gltf;
    gltf.SetImageLoader(keepImage, nullptr);
    std::string err, warn;
    // The length test comes first because size() - 4 would wrap round for a shorter name and
    // substr would throw.
    bool const binary = file.size() > 4 && file.substr(file.size() - 4) == ".glb";
    bool const ok = binary ? gltf.LoadBinaryFromFile(&model, &err, &warn, file)
                           : gltf.LoadASCIIFromFile(&model, &err, &warn, file);
    EXPECT_TRUE(ok) << file << ": " << err;
    return model;
}

// Runs the whole path from X3D text to file to parsed model. The scene is released on return,
// which does no harm since the model was built from the file alone. The checks are EXPECTs because
// gtest's ASSERT macros need a function that returns void; if loading fails, write gets a null
// scene and refuses it.
tinygltf::Model exportAndRead(std::string const& body, std::string const& file,
                              GLTFExporter::Options const& options = {}) {
    Loaded l(body);
    EXPECT_NE(l.scene, nullptr);
    EXPECT_TRUE(GLTFExporter(options).write(l.scene, file));
    return readBack(file);
}

// Copies an accessor out as one flat run of numbers, count times components long: four VEC2
// texture coordinates give eight floats. T must match the stored component type, and the elements
// must lie without gaps, since the view's byteStride is not looked at.
template <class T>
std::vector<T> values(tinygltf::Model const& m, int accessor) {
    tinygltf::Accessor const& a = m.accessors.at(static_cast<std::size_t>(accessor));
    tinygltf::BufferView const& v = m.bufferViews.at(static_cast<std::size_t>(a.bufferView));
    tinygltf::Buffer const& b = m.buffers.at(static_cast<std::size_t>(v.buffer));
    std::size_t const width = static_cast<std::size_t>(
        tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type)));
    std::vector<T> out(a.count * width);
    // Both offsets count: the view's start within the buffer and the accessor's start within the
    // view.
    std::memcpy(out.data(), b.data.data() + v.byteOffset + a.byteOffset, out.size() * sizeof(T));
    return out;
}

// Widens 16-bit indices so that callers deal with one type; any other component type is read as
// 32-bit. The primitive must have indices: the -1 of an unindexed one becomes a huge position and
// at() throws.
std::vector<std::uint32_t> indicesOf(tinygltf::Model const& m, tinygltf::Primitive const& p) {
    if (m.accessors.at(static_cast<std::size_t>(p.indices)).componentType ==
        TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
        auto const s = values<std::uint16_t>(m, p.indices);
        return std::vector<std::uint32_t>(s.begin(), s.end());
    }
    return values<std::uint32_t>(m, p.indices);
}

using Matrix = std::array<double, 16>;  // column-major

// Returns a times b for column vectors, so b acts first and a second. Element (row, c) sits at c *
// 4 + row, and r has to start at zero because the products are summed into it.
Matrix multiply(Matrix const& a, Matrix const& b) {
    Matrix r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k) r[c * 4 + row] += a[k * 4 + row] * b[c * 4 + k];
    return r;
}

// Gives a node's own transform in either form glTF allows: a full matrix, or translation, rotation
// and scale, with a missing part standing for no change. The parts combine as T * R * S, so scale
// acts first.
Matrix localMatrix(tinygltf::Node const& n) {
    if (n.matrix.size() == 16) {
        Matrix m{};
        std::copy(n.matrix.begin(), n.matrix.end(), m.begin());
        return m;
    }
    std::vector<double> const t =
        n.translation.empty() ? std::vector<double>{0, 0, 0} : n.translation;
    // glTF stores a quaternion as x, y, z, w, so the identity has its 1 last.
    std::vector<double> const q = n.rotation.empty() ? std::vector<double>{0, 0, 0, 1} : n.rotation;
    std::vector<double> const s = n.scale.empty() ? std::vector<double>{1, 1, 1} : n.scale;
    double const x = q[0], y = q[1], z = q[2], w = q[3];
    // Written column by column. A quarter turn about z has z = w = 0.7071, so the first column is
    // (1 - 2 * 0.5, 2 * 0.5, 0) = (0, 1, 0): the x axis lands on y.
    double const r[9] = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),
                         2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),
                         2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y)};
    Matrix m{};
    // Scaling whole columns puts the scale before the rotation; scaling rows would stretch along
    // the parent's axes instead.
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) m[c * 4 + row] = r[c * 3 + row] * s[c];
    m[12] = t[0], m[13] = t[1], m[14] = t[2], m[15] = 1;
    return m;
}

// Every triangle corner of the scene in world coordinates, rounded, as drawn.
void worldCorners(tinygltf::Model const& m, int node, Matrix const& parent,
                  std::multiset<std::array<long, 3>>& out, std::size_t& triangles) {
    tinygltf::Node const& n = m.nodes.at(static_cast<std::size_t>(node));
    // The parent stands on the left, so a point goes through the node's own transform first and
    // then outwards to the root.
    Matrix const world = multiply(parent, localMatrix(n));
    // A node without a mesh holds -1. A mesh shared by several nodes is visited once for each of
    // them, at that node's place.
    if (n.mesh >= 0)
        for (tinygltf::Primitive const& p :
             m.meshes.at(static_cast<std::size_t>(n.mesh)).primitives) {
            // Lines and points are left out of both the corners and the count, as the triangle
            // meshes they are compared with hold triangles only.
            if (p.mode != TINYGLTF_MODE_TRIANGLES) continue;
            auto const pos = values<float>(m, p.attributes.at("POSITION"));
            auto const idx = indicesOf(m, p);
            triangles += idx.size() / 3;
            // Walks the indices, not the vertices, so a vertex shared by two triangles is put in
            // twice. The count then does not depend on how vertices were merged.
            for (std::uint32_t i : idx) {
                double const v[3] = {pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]};
                std::array<long, 3> w{};
                // Rounds to steps of 0.0001, so 0.5 becomes 5000. Elements 12 to 14 of the matrix
                // are the translation.
                for (int r = 0; r < 3; ++r)
                    w[static_cast<std::size_t>(r)] =
                        std::lround(1e4 * (world[r] * v[0] + world[4 + r] * v[1] +
                                           world[8 + r] * v[2] + world[12 + r]));
                out.insert(w);
            }
        }
    // The node's world matrix becomes the parent of its children, while out and triangles keep
    // adding up over the whole walk.
    for (int c : n.children) worldCorners(m, c, world, out, triangles);
}

// The DEF name lets later markup repeat the shape with USE='S', so this text has to come before
// such a use in the body.
char const* const box = "<Shape DEF='S'><Appearance><Material/></Appearance><Box/></Shape>";

// One DEF and two USEs of a shape must give a single mesh and a single material, with three nodes
// pointing at that mesh. Both containers are checked with the same body.
TEST(GLTFExport, SharedShapeIsOneMeshForEachUse) {
    for (char const* file : {"shared.glb", "shared.gltf"}) {
        tinygltf::Model const m = exportAndRead(
            std::string("<Transform DEF='A' translation='2 0 0'>") + box +
                "</Transform><Transform DEF='B'><Shape USE='S'/></Transform>"
                "<Group><Transform translation='0 3 0'><Shape USE='S'/></Transform></Group>",
            file);
        // ASSERT, since the next line reads element 0.
        ASSERT_EQ(m.meshes.size(), 1u) << file;
        EXPECT_EQ(m.meshes[0].name, "S");
        EXPECT_EQ(m.materials.size(), 1u);
        int uses = 0;
        // Adds 1 for each node whose mesh index is 0, the one mesh there is; nodes without a mesh
        // hold -1.
        for (tinygltf::Node const& n : m.nodes) uses += n.mesh == 0;
        EXPECT_EQ(uses, 3) << file;
        ASSERT_EQ(m.scenes.size(), 1u);
        EXPECT_EQ(m.scenes[0].nodes.size(), 3u) << "one root node per top-level child";
        bool named = false;
        for (tinygltf::Node const& n : m.nodes) named = named || n.name == "A";
        EXPECT_TRUE(named) << "DEF names become node names";
    }
}

// The sets that number their points in order are triangulated like their indexed kin.
TEST(GLTFExport, UnindexedTriangleSetsAreMeshed) {
    // The geometry to load and the number of triangles it must give. A fan or strip of n points
    // gives n - 2.
    struct Case {
        std::string geometry;
        std::size_t triangles;
    };
    // Two counter-clockwise triangles seen from +z, then two quads as fans, then a zigzag
    // strip of eight points.
    std::string const triangles = "<Coordinate point='0 0 0 1 0 0 1 1 0 0 2 0 1 2 0 1 3 0'/>";
    std::string const fans =
        "<Coordinate point='0 0 0 1 0 0 1 1 0 0 1 0 0 2 0 1 2 0 1 3 0 0 3 0'/>";
    // Points 0 1 2 run counter-clockwise, but 1 2 3 run clockwise: the edges (-1, 1) and (0, 1)
    // have the cross product -1. Every second triangle must therefore have two corners swapped for
    // its normal to point to +z.
    std::string const zigzag =
        "<Coordinate point='0 0 0 1 0 0 0 1 0 1 1 0 0 2 0 1 2 0 0 3 0 1 3 0'/>";
    // Fans of 4 and 4 give 2 + 2 = 4 triangles. Counts of 4 and 9 ask for 13 points where there
    // are 8, so the fan that does not fit is dropped and 2 remain. One strip of 8 gives 6, while
    // two strips of 4 give 2 + 2 = 4.
    for (Case const& c :
         {Case{"<TriangleSet>" + triangles + "</TriangleSet>", 2},
          Case{"<TriangleFanSet fanCount='4 4'>" + fans + "</TriangleFanSet>", 4},
          Case{"<TriangleFanSet fanCount='4 9'>" + fans + "</TriangleFanSet>", 2},
          Case{"<TriangleStripSet stripCount='8'>" + zigzag + "</TriangleStripSet>", 6},
          Case{"<TriangleStripSet stripCount='4 4'>" + zigzag + "</TriangleStripSet>", 4}}) {
        Loaded l("<Shape><Appearance><Material/></Appearance>" + c.geometry + "</Shape>");
        SceneMeshes meshes;
        ASSERT_TRUE(extractSceneMeshes(l.scene, meshes)) << c.geometry;
        EXPECT_EQ(meshes.triangleCount(), c.triangles) << c.geometry;
        // Every triangle fronts +z, every second strip triangle included.
        for (ExportMesh const& m : meshes.meshes)
            for (SFVec3f const& n : m.normals) EXPECT_GT(n.z, 0.99f) << c.geometry;
    }
}

// Checks the node hierarchy in the file against extractSceneMeshes, whose positions are already in
// world space. Both start from the same loaded scene, so a difference points to the transforms or
// the mesh data in the file. The first face has a dent at its fourth corner, which makes the
// choice of diagonal matter, and whichChoice='1' selects the second child of the Switch.
TEST(GLTFExport, HierarchyPlacesTheSameTrianglesAsTheWorldMeshes) {
    // Nested transforms with a centre, a turned non-uniform scale (a shear) and a mirror.
    std::string const body =
        "<Transform translation='1 2 3' rotation='0 1 0 0.7'>"
        "<Transform center='1 0 0' rotation='0 0 1 0.5' scale='2 1 1'>"
        "<Transform scale='3 1 0.5' scaleOrientation='1 1 0 0.6' center='0 1 0'>"
        "<Shape><IndexedFaceSet coordIndex='0 1 2 3 -1 0 3 4 -1' convex='false'>"
        "<Coordinate point='0 0 0 1 0 0 1 1 0 0.5 0.3 0 0 1 0.2'/></IndexedFaceSet></Shape>"
        "</Transform></Transform><Transform scale='-1 1 1'>" +
        std::string(box) +
        "</Transform></Transform><Switch whichChoice='1'><Shape USE='S'/>"
        "<Transform translation='0 0 5'><Shape USE='S'/></Transform></Switch>";
    Loaded l(body);
    ASSERT_NE(l.scene, nullptr);
    SceneMeshes meshes;
    ASSERT_TRUE(extractSceneMeshes(l.scene, meshes));
    // A multiset keeps corners that several triangles share, and its sorted order makes the order
    // of triangles in the file irrelevant.
    std::multiset<std::array<long, 3>> expected;
    for (ExportMesh const& mesh : meshes.meshes)
        for (auto const& t : mesh.triangles)
            for (std::uint32_t i : t) {
                SFVec3f const& p = mesh.positions[i];
                // Must use the same factor of 1e4 as worldCorners, or the two sets would not be
                // comparable.
                expected.insert(
                    {std::lround(1e4 * p.x), std::lround(1e4 * p.y), std::lround(1e4 * p.z)});
            }
    ASSERT_TRUE(GLTFExporter().write(l.scene, "hierarchy.glb"));
    tinygltf::Model const m = readBack("hierarchy.glb");
    std::multiset<std::array<long, 3>> got;
    std::size_t triangles = 0;
    Matrix identity{};
    identity[0] = identity[5] = identity[10] = identity[15] = 1;
    // Starts at each root with the identity as parent and collects into the same set.
    for (int root : m.scenes.at(0).nodes) worldCorners(m, root, identity, got, triangles);
    EXPECT_EQ(triangles, meshes.triangleCount());
    // Rounding may split a corner between neighbours: compare with a little slack.
    ASSERT_EQ(got.size(), expected.size());
    auto g = got.begin();
    // Pairs the corners in sorted order. A difference of 2 is 0.0002 in world units.
    for (auto e = expected.begin(); e != expected.end(); ++e, ++g)
        for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR((*g)[k], (*e)[k], 2);
    // The centred transform is one matrix; the shearing one is split into two nodes.
    bool matrix = false;
    for (tinygltf::Node const& n : m.nodes) matrix = matrix || n.matrix.size() == 16;
    EXPECT_TRUE(matrix);
}

// Follows a textured quad into both containers: the coordinates with v flipped, the picture's
// bytes unchanged, and the sampler and alpha mode. The first url does not exist, so the exporter
// has to go on to the second.
TEST(GLTFExport, TexturedQuadKeepsItsCoordinatesAndImageBytes) {
    std::string const image = std::string(ORVEX_TEST_DATA_DIR) + "/valid/rgba.png";
    std::string const bytes = OrvexTest::readFile(image);
    // With an empty file the byte comparisons below would prove nothing.
    ASSERT_FALSE(bytes.empty());
    // The .gltf export puts a copy of the picture beside itself, so it gets a folder of its own.
    std::string const dir = OrvexTest::makeTempDir("gltf-textures");
    std::string const body =
        "<Shape><Appearance><Material transparency='0'/><ImageTexture url='\"missing.png\" \"" +
        image +
        "\"' repeatS='false'/></Appearance>"
        "<IndexedFaceSet coordIndex='0 1 2 3 -1' texCoordIndex='0 1 2 3 -1'>"
        "<Coordinate point='0 0 0 1 0 0 1 1 0 0 1 0'/>"
        "<TextureCoordinate point='0 0 1 0 1 1 0 0.25'/></IndexedFaceSet></Shape>";
    for (std::string const& file : {dir + "/quad.glb", dir + "/quad.gltf"}) {
        tinygltf::Model const m = exportAndRead(body, file);
        ASSERT_EQ(m.meshes.size(), 1u) << file;
        tinygltf::Primitive const& p = m.meshes[0].primitives.at(0);
        auto const pos = values<float>(m, p.attributes.at("POSITION"));
        auto const uv = values<float>(m, p.attributes.at("TEXCOORD_0"));
        // Four vertices of two floats each.
        ASSERT_EQ(uv.size(), 8u);
        // The corner at (0, 1) had t = 0.25: glTF's v is 0.75.
        bool seen = false;
        // Looks for the corner by its position, so the test does not rely on the order in which
        // the exporter writes vertices. Comparing with == works because 0 and 1 are exact as
        // floats.
        for (std::size_t i = 0; i < 4; ++i)
            if (pos[i * 3] == 0 && pos[i * 3 + 1] == 1) {
                EXPECT_FLOAT_EQ(uv[i * 2], 0.0f);
                EXPECT_FLOAT_EQ(uv[i * 2 + 1], 0.75f);
                seen = true;
            }
        EXPECT_TRUE(seen) << file;
        ASSERT_EQ(m.images.size(), 1u);
        tinygltf::Image const& img = m.images[0];
        // The last letter tells .glb from .gltf. The binary file carries the picture in a buffer
        // view, the text file names a separate file.
        if (file.back() == 'b') {
            EXPECT_EQ(img.mimeType, "image/png");
            tinygltf::BufferView const& v =
                m.bufferViews.at(static_cast<std::size_t>(img.bufferView));
            std::string const stored(
                reinterpret_cast<char const*>(m.buffers.at(0).data.data() + v.byteOffset),
                v.byteLength);
            EXPECT_EQ(stored, bytes) << "the original bytes";
        } else {
            EXPECT_EQ(img.uri, "rgba.png");
            EXPECT_EQ(OrvexTest::readFile(dir + "/rgba.png"), bytes) << "copied beside";
            EXPECT_TRUE(OrvexTest::fileExists(dir + "/quad.bin"));
        }
        // repeatS='false' clamps s, and t keeps its default of repeating.
        ASSERT_EQ(m.samplers.size(), 1u);
        EXPECT_EQ(m.samplers[0].wrapS, TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE);
        EXPECT_EQ(m.samplers[0].wrapT, TINYGLTF_TEXTURE_WRAP_REPEAT);
        EXPECT_EQ(m.materials.at(0).pbrMetallicRoughness.baseColorTexture.index, 0);
        // The material has transparency 0, so blending can only come from the picture.
        EXPECT_EQ(m.materials.at(0).alphaMode, "BLEND") << "the picture has alpha";
    }
}

// The shape is used twice, yet its one material must lead to one warning. The export itself still
// succeeds, without a texture.
TEST(GLTFExport, MissingTextureWarnsOnceAndLeavesTheMaterialPlain) {
    // Drops lines logged by earlier tests, which would upset the count.
    OrvexTest::clearLog();
    tinygltf::Model const m = exportAndRead(
        "<Shape DEF='T'><Appearance><ImageTexture url='\"nowhere.png\"'/></Appearance><Box/>"
        "</Shape><Shape USE='T'/>",
        "missing.glb");
    EXPECT_TRUE(m.textures.empty());
    EXPECT_TRUE(m.images.empty());
    ASSERT_EQ(m.materials.size(), 1u);
    // tinygltf leaves the index at -1 when a material has no texture.
    EXPECT_EQ(m.materials[0].pbrMetallicRoughness.baseColorTexture.index, -1);
    int warnings = 0;
    for (std::string const& line : OrvexTest::logLines())
        warnings += line.find("nowhere.png") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST(GLTFExport, MaterialsAndShading) {
    // What one shape must become in the file. Without a Material node the shape is unlit; alpha
    // from either the transparency or the colours turns on BLEND; solid='false' makes the material
    // double-sided.
    struct Case {
        char const* shape;
        char const* alphaMode;
        bool unlit;
        bool doubleSided;
        bool normals;
        std::size_t vertices;  // 0: not checked
    } const cases[] = {
        {"<Shape><Box/></Shape>", "OPAQUE", true, false, true, 0},
        {"<Shape><Appearance><Material transparency='0.25' shininess='0.75'/></Appearance>"
         "<Sphere/></Shape>",
         "BLEND", false, false, true, 0},
        {"<Shape><Appearance><Material/></Appearance><IndexedFaceSet solid='false' "
         "colorPerVertex='false' coordIndex='0 1 2 -1'><ColorRGBA color='1 0 0 0.5'/>"
         "<Coordinate point='0 0 0 1 0 0 0 1 0'/></IndexedFaceSet></Shape>",
         "BLEND", false, true, false, 3},
        // A flat-shaded box of 8 points: no normals, each point one vertex.
        {"<Shape><Appearance><Material/></Appearance><IndexedFaceSet creaseAngle='0' "
         "coordIndex='0 1 2 3 -1 4 7 6 5 -1 0 4 5 1 -1 1 5 6 2 -1 2 6 7 3 -1 3 7 4 0 -1'>"
         "<Coordinate point='0 0 0 1 0 0 1 1 0 0 1 0 0 0 1 1 0 1 1 1 1 0 1 1'/>"
         "</IndexedFaceSet></Shape>",
         "OPAQUE", false, false, false, 8},
    };
    for (Case const& c : cases) {
        tinygltf::Model const m = exportAndRead(c.shape, "material.glb");
        ASSERT_EQ(m.materials.size(), 1u) << c.shape;
        tinygltf::Material const& mat = m.materials[0];
        EXPECT_EQ(mat.alphaMode, c.alphaMode) << c.shape;
        EXPECT_EQ(mat.extensions.count("KHR_materials_unlit") == 1, c.unlit) << c.shape;
        EXPECT_EQ(mat.doubleSided, c.doubleSided) << c.shape;
        // glTF takes a missing metallicFactor as 1, so the exporter has to write the 0 out.
        EXPECT_EQ(mat.pbrMetallicRoughness.metallicFactor, 0.0);
        // Using the extension on a material is not enough: glTF wants it named in extensionsUsed
        // as well, and here exactly once.
        bool const listed = std::count(m.extensionsUsed.begin(), m.extensionsUsed.end(),
                                       "KHR_materials_unlit") == 1;
        EXPECT_EQ(listed, c.unlit) << c.shape;
        tinygltf::Primitive const& p = m.meshes.at(0).primitives.at(0);
        EXPECT_EQ(p.attributes.count("NORMAL") == 1, c.normals) << c.shape;
        if (c.vertices) {
            EXPECT_EQ(m.accessors.at(p.attributes.at("POSITION")).count, c.vertices) << c.shape;
        }
    }
    // The factors go over one by one: alpha is 1 - 0.25 = 0.75 and roughness 1 - 0.75 = 0.25. The
    // values are sums of powers of two, exact in float and double, which is why they can be
    // compared with ==. The coordIndex has no closing -1, and the face must still be written.
    tinygltf::Model const m = exportAndRead(
        "<Shape><Appearance><Material diffuseColor='0.5 0.25 1' emissiveColor='0 0.5 0' "
        "transparency='0.25' shininess='0.75'/></Appearance><IndexedFaceSet coordIndex='0 1 2'>"
        "<ColorRGBA color='1 0 0 1 0 1 0 1 0 0 1 1'/><Coordinate point='0 0 0 1 0 0 0 1 0'/>"
        "</IndexedFaceSet></Shape>",
        "factors.glb");
    auto const& pbr = m.materials.at(0).pbrMetallicRoughness;
    std::vector<double> const base = {0.5, 0.25, 1, 0.75};
    EXPECT_EQ(pbr.baseColorFactor, base);
    EXPECT_DOUBLE_EQ(pbr.roughnessFactor, 0.25);
    EXPECT_EQ(m.materials[0].emissiveFactor, (std::vector<double>{0, 0.5, 0}));
    tinygltf::Primitive const& p = m.meshes.at(0).primitives.at(0);
    // Colours with alpha need four components.
    EXPECT_EQ(m.accessors.at(p.attributes.at("COLOR_0")).type, TINYGLTF_TYPE_VEC4);
}

// A polyline through 0 1 2 is written as separate segments, 0-1 and 1-2, hence the indices 0 1 1
// 2. Points are drawn in order and need no indices, which tinygltf shows as -1.
TEST(GLTFExport, LinesAndPointsArePrimitivesOfTheirOwn) {
    tinygltf::Model const m = exportAndRead(
        "<Shape><IndexedLineSet coordIndex='0 1 2 -1'><Coordinate point='0 0 0 1 "
        "0 0 1 1 0'/></IndexedLineSet></Shape><Shape><PointSet><Coordinate "
        "point='0 0 0 2 2 2'/></PointSet></Shape>",
        "lines.glb");
    ASSERT_EQ(m.meshes.size(), 2u);
    tinygltf::Primitive const& lines = m.meshes[0].primitives.at(0);
    EXPECT_EQ(lines.mode, TINYGLTF_MODE_LINE);
    EXPECT_EQ(indicesOf(m, lines), (std::vector<std::uint32_t>{0, 1, 1, 2}));
    tinygltf::Primitive const& points = m.meshes[1].primitives.at(0);
    EXPECT_EQ(points.mode, TINYGLTF_MODE_POINTS);
    EXPECT_EQ(points.indices, -1);
    // glTF requires the bounds on a POSITION accessor, for points too.
    EXPECT_EQ(m.accessors.at(points.attributes.at("POSITION")).maxValues,
              (std::vector<double>{2, 2, 2}));
}

// Checks the values carried over and the node each camera or light sits on. The near plane is half
// the avatar's first size, 0.5 / 2 = 0.25, and the far plane is the visibility limit.
TEST(GLTFExport, CamerasAndLights) {
    tinygltf::Model const m = exportAndRead(
        "<NavigationInfo avatarSize='0.5 1.6 0.75' visibilityLimit='200'/>"
        "<Transform translation='0 0 -10'>"
        "<Viewpoint DEF='V' position='0 1 5' fieldOfView='0.5'/>"
        "<OrthoViewpoint fieldOfView='-2 -1 2 1'/>"
        "<DirectionalLight direction='1 0 0' color='1 0.5 0' intensity='0.5'/>"
        "<PointLight location='1 2 3' radius='7'/>"
        "<SpotLight direction='0 0 1' beamWidth='0.3' cutOffAngle='0.6'/>"
        "<PointLight on='false'/></Transform>",
        "view.glb");
    ASSERT_EQ(m.cameras.size(), 2u);
    EXPECT_EQ(m.cameras[0].type, "perspective");
    EXPECT_DOUBLE_EQ(m.cameras[0].perspective.yfov, 0.5f);
    EXPECT_DOUBLE_EQ(m.cameras[0].perspective.znear, 0.25);
    EXPECT_DOUBLE_EQ(m.cameras[0].perspective.zfar, 200);
    EXPECT_EQ(m.cameras[1].type, "orthographic");
    // The view from -2 to 2 and from -1 to 1 is 4 wide and 2 high; glTF stores half of each.
    EXPECT_DOUBLE_EQ(m.cameras[1].orthographic.xmag, 2);
    EXPECT_DOUBLE_EQ(m.cameras[1].orthographic.ymag, 1);
    ASSERT_EQ(m.lights.size(), 3u) << "a light that is off is left out";
    EXPECT_EQ(m.lights[0].type, "directional");
    EXPECT_EQ(m.lights[0].color, (std::vector<double>{1, 0.5, 0}));
    EXPECT_EQ(m.lights[1].type, "point");
    EXPECT_DOUBLE_EQ(m.lights[1].range, 7);
    EXPECT_EQ(m.lights[2].type, "spot");
    // Compared with a tolerance because 0.3 held as a float is not quite the double 0.3.
    EXPECT_NEAR(m.lights[2].spot.innerConeAngle, 0.3, 1e-6);
    EXPECT_NEAR(m.lights[2].spot.outerConeAngle, 0.6, 1e-6);
    // Each under the transform, placed and turned by its own node.
    tinygltf::Node const* camera = nullptr;
    tinygltf::Node const* parent = nullptr;
    // The parent is known by its five children: two cameras and the three lights that are on. The
    // pointers stay valid because the model is const and its node list cannot grow.
    for (tinygltf::Node const& n : m.nodes) {
        if (n.camera == 0) camera = &n;
        if (n.children.size() == 5) parent = &n;
    }
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(camera->name, "V");
    EXPECT_EQ(camera->translation, (std::vector<double>{0, 1, 5}));
    for (tinygltf::Node const& n : m.nodes) {
        // The index in the node's extension selects the entry in m.lights, so i follows the order
        // checked above.
        auto const light = n.extensions.find("KHR_lights_punctual");
        if (light == n.extensions.end()) continue;
        int const i = light->second.Get("light").GetNumberAsInt();
        // glTF lights shine along their node's -z. The third column of the matrix is where +z
        // goes, so its negative is the direction.
        Matrix const r = localMatrix(n);
        // Where -z ends up: the light's direction.
        std::array<double, 3> const d = {-r[8], -r[9], -r[10]};
        if (i == 0) {
            EXPECT_NEAR(d[0], 1, 1e-6);
        }
        if (i == 1) {
            EXPECT_EQ(n.translation, (std::vector<double>{1, 2, 3}));
        }
        // This direction is the exact opposite of -z. The cross product of the two is zero and
        // gives no axis to turn about, which makes the half turn a case of its own.
        if (i == 2) {
            EXPECT_NEAR(d[2], 1, 1e-6) << "turned right round";
        }
    }
}

TEST(GLTFExport, TextureTransformMatchesX3DWithVFlipped) {
    // X3D maps st to S·R·(st + T + C) - C; glTF maps uv to offset + R(-rotation)·scale·uv,
    // with v = 1 - t on both sides.
    struct Case {
        // The X3D fields of one transform, and whether glTF can state it exactly. X3D scales after
        // rotating and glTF before; the two orders agree when there is no rotation or the scale is
        // uniform. Scale (2, 1) with a rotation of 0.5 is neither, so false is expected.
        SFVec2f center, scale, translation;
        float rotation;
        bool exact;
    } const cases[] = {
        {{0, 0}, {1, 1}, {0, 0}, 0, true},
        {{0, 0}, {2, 3}, {0.5f, 0.25f}, 0, true},
        {{0.5f, 0.5f}, {2, 2}, {0.1f, 0}, 0.7f, true},
        {{0.3f, 0.2f}, {1, 1}, {0, 0}, -1.2f, true},
        {{0, 0}, {2, 1}, {0, 0}, 0.5f, false},
    };
    for (Case const& c : cases) {
        GLTFTextureTransform g;
        ASSERT_EQ(gltfTextureTransform(c.center, c.rotation, c.scale, c.translation, g), c.exact);
        // Without an exact match there is nothing in g to compare.
        if (!c.exact) continue;
        // Three points that are not on one line fix an affine map, so agreement here means
        // agreement everywhere.
        for (SFVec2f const st : {SFVec2f(0, 0), SFVec2f(1, 0), SFVec2f(0.3f, 0.8f)}) {
            float const cs = std::cos(c.rotation), sn = std::sin(c.rotation);
            // Translation and centre are added before the turn, and the centre is taken off after
            // the scale. In the second case st = (1, 0) gives p = (1.5, 0.25) and the result (3,
            // 0.75), so glTF must arrive at (3, 0.25).
            float const px = st.x + c.translation.x + c.center.x;
            float const py = st.y + c.translation.y + c.center.y;
            SFVec2f const x3d(c.scale.x * (cs * px - sn * py) - c.center.x,
                              c.scale.y * (sn * px + cs * py) - c.center.y);
            // The input v is flipped here and the result is flipped back in the check of y below.
            float const u = g.scale.x * st.x, v = g.scale.y * (1 - st.y);
            float const gc = std::cos(g.rotation), gs = std::sin(g.rotation);
            SFVec2f const gltf(g.offset.x + gc * u + gs * v, g.offset.y - gs * u + gc * v);
            EXPECT_NEAR(gltf.x, x3d.x, 1e-5f);
            EXPECT_NEAR(gltf.y, 1 - x3d.y, 1e-5f);
        }
    }
    // In a file: the extension on the texture, and listed.
    std::string const image = std::string(ORVEX_TEST_DATA_DIR) + "/valid/rgb.jpg";
    tinygltf::Model const m =
        exportAndRead("<Shape><Appearance><ImageTexture url='\"" + image +
                          "\"'/><TextureTransform scale='2 2'/></Appearance><Box/></Shape>",
                      "transform.glb");
    ASSERT_EQ(m.materials.size(), 1u);
    EXPECT_EQ(m.materials[0].pbrMetallicRoughness.baseColorTexture.extensions.count(
                  "KHR_texture_transform"),
              1u);
    EXPECT_EQ(m.images.at(0).mimeType, "image/jpeg");
    // A JPEG has no alpha channel, so nothing asks for blending.
    EXPECT_EQ(m.materials[0].alphaMode, "OPAQUE");
    // A transform glTF cannot state is applied to the coordinates: (1, 0) turned by a
    // quarter and scaled by (2, 1) is (0, 1), so v = 0.
    tinygltf::Model const baked = exportAndRead(
        "<Shape><Appearance><ImageTexture url='\"" + image +
            "\"'/><TextureTransform scale='2 1' rotation='1.5707963'/></Appearance>"
            "<IndexedFaceSet coordIndex='0 1 2'><Coordinate point='0 0 0 1 0 0 0 1 0'/>"
            "<TextureCoordinate point='0 0 1 0 0 1'/></IndexedFaceSet></Shape>",
        "baked.glb");
    // Once the coordinates are transformed, an extension on top would apply the transform twice.
    EXPECT_TRUE(baked.materials.at(0).pbrMetallicRoughness.baseColorTexture.extensions.empty());
    tinygltf::Primitive const& p = baked.meshes.at(0).primitives.at(0);
    auto const uv = values<float>(baked, p.attributes.at("TEXCOORD_0"));
    auto const pos = values<float>(baked, p.attributes.at("POSITION"));
    // Finds the vertex at x = 1, whose texture coordinate was (1, 0), wherever it stands in the
    // file.
    for (std::size_t i = 0; i < 3; ++i)
        if (pos[i * 3] == 1) {
            EXPECT_NEAR(uv[i * 2], 0, 1e-6);
            EXPECT_NEAR(uv[i * 2 + 1], 0, 1e-6);
        }
}

// The triangle codec may start a triangle at another corner (keeping its winding): each
// triangle is turned to start at its smallest index.
void rotateTriangles(std::string& indices, std::size_t stride) {
    std::size_t const n = indices.size() / stride;
    auto at = [&](std::size_t i) {
        // Must start at zero: with a stride of 2 the copy fills just the low two bytes. Strides
        // above 4 would not fit.
        std::uint32_t v = 0;
        std::memcpy(&v, &indices[i * stride], stride);  // little-endian
        return v;
    };
    std::string out(indices.size(), '\0');
    for (std::size_t t = 0; t + 2 < n; t += 3) {
        std::uint32_t const tri[3] = {at(t), at(t + 1), at(t + 2)};
        // For 7 3 5 the smallest is at place 1, so the triangle is written as 3 5 7. Going round
        // in a circle keeps the winding, which sorting would not.
        std::size_t const first = static_cast<std::size_t>(std::min_element(tri, tri + 3) - tri);
        for (std::size_t k = 0; k < 3; ++k)
            std::memcpy(&out[(t + k) * stride], &tri[(first + k) % 3], stride);
    }
    indices = out;
}

// The bytes of a buffer view, decompressed when the view is.
std::string viewBytes(nlohmann::json const& gltf, std::string const& bin, std::size_t view,
                      bool triangles = false, std::size_t plainStride = 0) {
    nlohmann::json const& v = gltf["bufferViews"][view];
    auto const length = v["byteLength"].get<std::size_t>();
    // A plain view does not say what it holds, so the caller passes triangles and plainStride for
    // it. A compressed view states its mode and stride itself, and the two arguments are not used.
    if (!v.contains("extensions")) {
        std::string plain = bin.substr(v.value("byteOffset", 0u), length);
        if (triangles) rotateTriangles(plain, plainStride);
        return plain;
    }
    nlohmann::json const& e = v["extensions"]["EXT_meshopt_compression"];
    // The compressed bytes are in buffer 0, the real .bin file, whatever buffer the view itself
    // names.
    EXPECT_EQ(e["buffer"].get<int>(), 0);
    auto const* data =
        reinterpret_cast<unsigned char const*>(bin.data()) + e.value("byteOffset", 0u);
    auto const size = e["byteLength"].get<std::size_t>();
    auto const count = e["count"].get<std::size_t>(), stride = e["byteStride"].get<std::size_t>();
    // The decoders write exactly count elements of stride bytes, so the output has to have its
    // full size beforehand.
    std::string out(count * stride, '\0');
    std::string const mode = e["mode"];
    // Any mode other than the first two goes to the index sequence decoder, which serves the line
    // indices. The decoders return 0 on success.
    int const rc =
        mode == "ATTRIBUTES"  ? meshopt_decodeVertexBuffer(&out[0], count, stride, data, size)
        : mode == "TRIANGLES" ? meshopt_decodeIndexBuffer(&out[0], count, stride, data, size)
                              : meshopt_decodeIndexSequence(&out[0], count, stride, data, size);
    EXPECT_EQ(rc, 0) << mode;
    if (mode == "TRIANGLES") rotateTriangles(out, stride);
    return out;
}

// Writes the same scene with and without compression and compares view by view. The sphere brings
// triangles and vertex attributes, the polyline brings indices that are no triangles, and the last
// shape adds colours.
TEST(GLTFExport, MeshoptOutputDecodesToTheSameData) {
    std::string const body =
        "<Shape><Appearance><Material/></Appearance><Sphere/></Shape>"
        "<Shape><IndexedLineSet coordIndex='0 1 2 -1'><Coordinate point='0 0 0 1 0 0 1 1 0'/>"
        "</IndexedLineSet></Shape><Shape><IndexedFaceSet coordIndex='0 1 2 -1'>"
        "<Color color='1 0 0 0 1 0 0 0 1'/><Coordinate point='0 0 0 1 0 0 0 1 0'/>"
        "</IndexedFaceSet></Shape>";
    Loaded l(body);
    ASSERT_NE(l.scene, nullptr);
    GLTFExporter::Options packed;
    packed.meshopt = true;
    ASSERT_TRUE(GLTFExporter().write(l.scene, "plain.gltf"));
    ASSERT_TRUE(GLTFExporter(packed).write(l.scene, "packed.gltf"));
    // Parsed as raw JSON because the test needs the extension objects as they were written.
    auto const plain = nlohmann::json::parse(OrvexTest::readFile("plain.gltf"));
    auto const compressed = nlohmann::json::parse(OrvexTest::readFile("packed.gltf"));
    std::string const plainBin = OrvexTest::readFile("plain.bin");
    std::string const packedBin = OrvexTest::readFile("packed.bin");
    EXPECT_LT(packedBin.size(), plainBin.size());
    EXPECT_EQ(compressed["extensionsRequired"][0], "EXT_meshopt_compression");
    // Buffer 0 holds the compressed data. Buffer 1 is the fallback that the views name, with their
    // uncompressed offsets and lengths.
    ASSERT_EQ(compressed["buffers"].size(), 2u);
    EXPECT_TRUE(compressed["buffers"][1]["extensions"]["EXT_meshopt_compression"]["fallback"]);
    ASSERT_EQ(plain["bufferViews"].size(), compressed["bufferViews"].size());
    for (std::size_t i = 0; i < plain["bufferViews"].size(); ++i) {
        EXPECT_EQ(compressed["bufferViews"][i]["buffer"], 1);
        // Compared whole, not printed: the bytes would fill the log.
        auto const& e = compressed["bufferViews"][i]["extensions"]["EXT_meshopt_compression"];
        // Taken from the compressed view and handed to its plain partner, so that both sides have
        // their triangles turned the same way before the comparison.
        bool const triangles = e["mode"] == "TRIANGLES";
        EXPECT_TRUE(viewBytes(compressed, packedBin, i) ==
                    viewBytes(plain, plainBin, i, triangles, e["byteStride"].get<std::size_t>()))
            << i;
    }
    // The accessors describe the unpacked data, so compression must leave them untouched.
    EXPECT_EQ(plain["accessors"], compressed["accessors"]);
}

// Refuses a null scene, an ending it does not know, and a missing folder in both containers. Each
// refusal returns false and logs one line, four in all.
TEST(GLTFExport, RefusesWhatItCannotWrite) {
    Loaded l("<Shape><Box/></Shape>");
    // Cleared after the load, so that messages from loading are not counted with the refusals.
    OrvexTest::clearLog();
    EXPECT_FALSE(GLTFExporter().write(nullptr, "none.glb"));
    EXPECT_FALSE(GLTFExporter().write(l.scene, "scene.dae"));
    EXPECT_FALSE(GLTFExporter().write(l.scene, "no-such-folder/scene.glb"));
    EXPECT_FALSE(GLTFExporter().write(l.scene, "no-such-folder/scene.gltf"));
    EXPECT_EQ(OrvexTest::logLines().size(), 4u);
    // An empty scene is still a valid file with one scene.
    tinygltf::Model const m = exportAndRead("", "empty.glb");
    EXPECT_EQ(m.scenes.size(), 1u);
    EXPECT_TRUE(m.meshes.empty());
}

}  // namespace
