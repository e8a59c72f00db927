/*
 * Turns the drawn part of an X3D scene graph into a glTF 2.0 file, as one binary .glb or as a
 * .gltf with a .bin and copied pictures beside it. The graph is walked depth first: children
 * become glTF nodes before their parents, and a node index of -1 means that nothing was produced.
 * Shapes lead to meshes, meshes to materials, and materials to textures, with maps along the way
 * so that shared X3D nodes are written once. Array bytes go into a sink during the walk, so the
 * JSON, which states the buffer lengths, can be made only after the walk is finished. The JSON is
 * then tidied, given its buffer list and written out, and the .bin is committed before the .gltf.
 */
#include "orvex/export/GLTFExporter.h"

#include <meshoptimizer.h>
#include <tiny_gltf.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <tuple>
#include <utility>
#include <vector>

#include "orvex/core/SFMatrix34f.h"
#include "orvex/core/X3DOfstream.h"
#include "orvex/core/detail/AtomicFile.h"
#include "orvex/export/SceneMeshes.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/Grouping.h"
#include "orvex/x3d/Lighting.h"
#include "orvex/x3d/Navigation.h"
#include "orvex/x3d/Shape.h"
#include "orvex/x3d/Texturing.h"

namespace Orvex {
namespace X3D {

// Returns false, with `out` untouched, when glTF's offset, rotation and scale cannot express the
// X3D transform; the caller must then apply it to the coordinates. A turn combined with unequal
// scales fails, while a half turn passes because its sine is about zero.
bool gltfTextureTransform(SFVec2f const& center, float rotation, SFVec2f const& scale,
                          SFVec2f const& translation, GLTFTextureTransform& out) {
    float const c = std::cos(rotation), s = std::sin(rotation);
    // Flipping v on both sides turns S·R(a) into S·R(-a); glTF's form is R(-a)·S, the same
    // only when S and R commute.
    if (scale.x != scale.y && std::fabs(s) > 1e-6f) return false;
    // The angle keeps its sign: flipping v on input and output has already reversed the sense of
    // the turn.
    out.rotation = rotation;
    out.scale = scale;
    // The offset is where glTF's origin goes: X3D's (0, 1), transformed, flipped back.
    float const px = 0 + translation.x + center.x, py = 1 + translation.y + center.y;
    // With scale (2, 2) and nothing else set, the point (0, 1) goes to (0, 2) and the offset
    // becomes (0, -1). Check: glTF's v = 1 is X3D's t = 0, which stays 0, and 2 · 1 - 1 is 1
    // again.
    float const x = scale.x * (c * px - s * py) - center.x;
    float const y = scale.y * (s * px + c * py) - center.y;
    out.offset = SFVec2f(x, 1 - y);
    return true;
}

namespace {

// The buffer view targets as glTF numbers them: the first for vertex attributes, the second for
// indices.
constexpr int arrayBuffer = 34962, elementArrayBuffer = 34963;

// One vertex of a glTF primitive; the normal is left zero where the normals are left out.
struct Vertex {
    // Slots 0-2 hold the position, 3-5 the normal, 6-9 the colour with alpha and 10-11 the texture
    // coordinate. Slots not in use must stay zero, since the hash runs over all twelve.
    float v[12];
};

// Bit for bit, as the hash sees them (so -0 and 0 stay apart and a NaN finds itself).
bool sameBits(float const* a, float const* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        // Comparing as integers matters for NaN: compared as floats it would differ from itself,
        // and equal corners holding one would never merge.
        std::uint32_t x = 0, y = 0;
        std::memcpy(&x, a + i, 4);
        std::memcpy(&y, b + i, 4);
        if (x != y) return false;
    }
    return true;
}
// Mixes the twelve words of a vertex one by one with xor and multiply. It must agree with
// sameBits: vertices that compare equal there have to hash alike, which holds because both look at
// raw bits.
struct VertexHash {
    std::size_t operator()(Vertex const& x) const {
        std::uint64_t h = 1469598103934665603ull;
        std::uint32_t bits[12];
        std::memcpy(bits, x.v, sizeof bits);
        for (std::uint32_t b : bits) h = (h ^ b) * 1099511628211ull;
        // The table takes its slot from the low bits, and a multiplication carries only upwards.
        // Floats such as 1 and 2 differ only in their high bits, so without folding those down
        // they would crowd into the same slots.
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

// The binary buffer as it is made: kept in memory for a .glb, written straight to the
// .bin file for a .gltf, so the big arrays are never held twice.
class BinSink {
  public:
    // A null `file` selects memory. The stream is not owned and has to outlive the sink.
    explicit BinSink(std::ostream* file) : file_(file) {}
    // Bytes put so far in either mode, which makes it the offset of whatever is put next.
    std::size_t size() const { return size_; }
    // Stays empty when the sink writes to a file.
    std::string& memory() { return memory_; }
    void put(void const* data, std::size_t n) {
        if (file_)
            file_->write(static_cast<char const*>(data), static_cast<std::streamsize>(n));
        else
            memory_.append(static_cast<char const*>(data), n);
        size_ += n;
    }
    // Pads with zeros to a multiple of four: at size 6 two bytes are added, at size 8 none. Call
    // it before reading size() as an offset, or the offset will point at the padding.
    void align4() {
        static char const zeros[4] = {0, 0, 0, 0};
        if (size_ % 4) put(zeros, 4 - size_ % 4);
    }

  private:
    std::ostream* file_;
    std::string memory_;
    std::size_t size_ = 0;
};

// Gives the zero vector when there is no usable direction: a zero length, a NaN, or components so
// large that their squares overflow a float. Callers test for that zero result.
SFVec3f unit3(SFVec3f const& v) {
    float const n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return n > 0.0f && std::isfinite(n) ? SFVec3f(v.x / n, v.y / n, v.z / n) : SFVec3f(0, 0, 0);
}

// x y z w of a rotation about an axis; the identity for a zero axis or angle.
std::vector<double> quaternion(SFRotation const& r) {
    // A non-finite angle also gives the identity. Otherwise the half angle is used: a quarter turn
    // about z becomes (0, 0, 0.7071, 0.7071).
    SFVec3f const a = unit3(SFVec3f(r.x, r.y, r.z));
    if ((a.x == 0 && a.y == 0 && a.z == 0) || !std::isfinite(r.angle)) return {0, 0, 0, 1};
    double const s = std::sin(r.angle / 2.0);
    return {a.x * s, a.y * s, a.z * s, std::cos(r.angle / 2.0)};
}

// The tests are exact, with one allowance: an angle so small that the cosine of its half rounds to
// 1 counts as no rotation.
bool isIdentityRotation(SFRotation const& r) {
    auto const q = quaternion(r);
    return q[3] == 1.0 || (q[0] == 0 && q[1] == 0 && q[2] == 0);
}

// The rotation that turns -z (where glTF's lights shine) to `d`.
std::vector<double> rotationFromMinusZ(SFVec3f const& direction) {
    // An empty result means that no rotation is needed, and can be assigned straight to a node's
    // rotation, where empty stands for "not given". For d = (1, 0, 0) the sums below give (0, -1,
    // 0, 1), normalised to (0, -0.7071, 0, 0.7071), a quarter turn that takes -z to +x.
    SFVec3f const d = unit3(direction);
    if (d.x == 0 && d.y == 0 && d.z == 0) return {};
    // -z × d and 1 + (-z · d), normalised: half the angle between them.
    double x = d.y, y = -d.x, z = 0, w = 1.0 - d.z;
    // Opposite directions have a zero cross product as well, so there is no axis to normalise and
    // one has to be picked.
    if (w < 1e-9) return {0, 1, 0, 0};  // d is +z: a half turn about y
    double const n = std::sqrt(x * x + y * y + z * z + w * w);
    x /= n, y /= n, w /= n;
    if (std::fabs(w - 1.0) < 1e-12) return {};
    return {x, y, z, w};
}

// Returns the extension with its dot in lower case, ".glb" for "scene.GLB".
std::string lowerExtension(std::string const& path) {
    std::size_t const dot = path.find_last_of('.');
    std::size_t const slash = path.find_last_of('/');
    // A dot in a directory name is no extension: "a.b/scene" gives "".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string e = path.substr(dot);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes above 127 can be in a plain char.
    for (char& ch : e) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return e;
}

// The final slash is kept so that a file name can be appended directly. A path without a slash
// gives "", which leaves the name relative to the working directory.
std::string directoryOf(std::string const& path) {
    std::size_t const slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string baseNameOf(std::string const& path) {
    std::size_t const slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An empty file counts as read and gives empty bytes; the texture code then turns it down because
// it has no known signature.
bool readFile(std::string const& path, std::string& bytes) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::ostringstream s;
    s << f.rdbuf();
    bytes = s.str();
    return static_cast<bool>(f) || f.eof();
}

// "image/png" or "image/jpeg" from the first bytes, "" for anything else.
std::string mimeTypeOf(std::string const& bytes) {
    // The type is judged by content alone, so a JPEG named .png is still labelled correctly. The
    // size tests come first because fewer bytes cannot hold the signature.
    if (bytes.size() >= 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) return "image/png";
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xff &&
        static_cast<unsigned char>(bytes[1]) == 0xd8 &&
        static_cast<unsigned char>(bytes[2]) == 0xff)
        return "image/jpeg";
    return "";
}

// Whether a PNG keeps an alpha channel (grey-alpha or RGBA, or a transparency chunk).
bool pngHasAlpha(std::string const& bytes) {
    // The colour type is byte 25: 8 bytes of signature, 8 of chunk length and name, 4 each for
    // width and height, and 1 for the bit depth come before it.
    if (bytes.size() < 26) return false;
    unsigned char const colorType = static_cast<unsigned char>(bytes[25]);
    return colorType == 4 || colorType == 6 || bytes.find("tRNS") != std::string::npos;
}

// The X3D values of a shape's material, with X3D's defaults without one.
double clamp01(double v) { return std::isfinite(v) ? std::min(1.0, std::max(0.0, v)) : 0.0; }

// Builds the glTF model for one scene and one output file. Call build() once; after it the model,
// the fallback size and the compressed views belong together and go to modelJson. Each node
// function appends to the model's arrays and returns an index into them, so entries must not be
// reordered, and only the last one may be removed, while nothing refers to it.
class Writer {
  public:
    // The scene, the options and the sink are kept by pointer or reference, and must live as long
    // as the writer.
    Writer(Scene* scene, GLTFExporter::Options const& options, std::string const& path, bool binary,
           BinSink& bin)
        : scene_(scene), options_(options), path_(path), binary_(binary), bin_(bin) {}

    bool build();
    // Not const because modelJson strips the writer's private marks from the images before the
    // model is serialised.
    tinygltf::Model& model() { return model_; }
    /// The size of the uncompressed data that the compressed views stand for.
    std::size_t fallbackSize() const { return fallback_; }
    /// The compressed form of each compressed buffer view (tinygltf writes no extensions of
    /// buffer views), by view.
    std::vector<std::pair<int, nlohmann::json>> const& compressedViews() const {
        return compressed_;
    }

  private:
    Scene* scene_;
    GLTFExporter::Options const& options_;
    // The output path, needed to find the directory that pictures are copied to.
    std::string path_;
    // Decides where pictures go: into the buffer for a .glb, beside the file for a .gltf.
    bool binary_;
    BinSink& bin_;
    tinygltf::Model model_;
    GeometryMesher mesher_;
    // Length so far of the fallback buffer, which exists only as a number: offsets are handed out
    // in it but no bytes are stored.
    std::size_t fallback_ = 0;
    std::vector<std::pair<int, nlohmann::json>> compressed_;
    // Has to be set before the walk, since the viewpoints take their clipping planes from it. Null
    // when the drawn scene has none.
    NavigationInfo const* navigation_ = nullptr;

    using MeshKey = std::pair<X3DNode const*, X3DNode const*>;
    // Keyed by geometry and appearance together, because the appearance decides both the material
    // and whether the texture coordinates are altered. Two shapes sharing both nodes share one
    // mesh.
    std::map<MeshKey, int> meshes_;  // -1: draws nothing
    using MaterialKey =
        std::tuple<X3DNode const*, X3DNode const*, X3DNode const*, bool, bool, bool>;
    // The node pointers alone are not enough: the same X3D material gives different glTF materials
    // for solid and open geometry, for translucent vertex colours, and for lines or points.
    std::map<MaterialKey, int> materials_;
    std::map<X3DNode const*, int> textures_;  // -1: none could be made
    // By the path of the file read, so that several texture nodes naming one picture share it.
    std::map<std::string, int> images_;
    // By the wrap modes in s and t, the only sampler settings that vary.
    std::map<std::pair<int, int>, int> samplers_;
    // The picture names already used beside a .gltf; unused for a .glb.
    std::set<std::string> imageNames_;
    // A set, so that a kind of node met many times is named once in the warning.
    std::set<std::string> leftOut_;
    std::set<std::string> extensions_;

    std::vector<int> walkAll(MFNode const& nodes);
    // Returns the index of the glTF node made for `node`, or -1 when nothing came of it.
    int walk(X3DAbstractNode* node);
    // Appending may move the node array, so no reference to a node may be held across this call.
    int addNode(tinygltf::Node node) {
        model_.nodes.push_back(std::move(node));
        return static_cast<int>(model_.nodes.size() - 1);
    }
    int group(X3DAbstractNode* node, std::vector<int> children);
    int transform(Transform* t);
    int shape(X3DShapeNode* s);
    int viewpoint(X3DViewpointNode* v);
    int light(X3DLightNode* l);
    int mesh(X3DShapeNode* s);
    // Returns the index of a material, and there is always one. `bakedTransform` is set when the
    // caller must apply the texture transform to the coordinates itself.
    int material(X3DShapeNode* s, LocalGeometry const& g, bool lines, bool& bakedTransform);
    // Returns -1 when no picture can be used. `alpha` is not written when the first attempt at a
    // texture fails, so the caller has to initialise it.
    int texture(ImageTexture* t, bool& alpha);
    void findNavigation(X3DAbstractNode* node);

    // `mode` names the meshopt encoding; with null the data is stored as it is. `stride` and
    // `count` matter only to the encoders, while `bytes` is always the uncompressed length.
    int bufferView(void const* data, std::size_t bytes, int target, int stride, char const* mode,
                   std::size_t count);
    int accessor(int view, int componentType, int type, std::size_t count) {
        // No byte offset is set: each accessor starts at the beginning of a view of its own.
        tinygltf::Accessor a;
        a.bufferView = view;
        a.componentType = componentType;
        a.type = type;
        a.count = count;
        model_.accessors.push_back(std::move(a));
        return static_cast<int>(model_.accessors.size() - 1);
    }
    void warnLeftOut() const;
};

// The children of a node as the scene draws them: the chosen Switch child, the first LOD
// level, no Collision proxy.
MFNode drawnChildren(X3DAbstractNode* node) {
    MFNode out;
    // Switch, LOD and Collision are grouping nodes in X3D too, so they must be tested before the
    // general case, which would return all of their children.
    if (auto* s = dynamic_cast<Switch*>(node)) {
        MFNode const children = s->getChildren();
        int const w = s->getWhichChoice();
        // A choice of -1, or one past the last child, draws nothing.
        if (w >= 0 && static_cast<std::size_t>(w) < children.size())
            out.push_back(children[static_cast<std::size_t>(w)]);
    } else if (auto* lod = dynamic_cast<LOD*>(node)) {
        MFNode const children = lod->getChildren();
        // The levels of an LOD run from the nearest to the farthest, so the first is the most
        // detailed.
        if (!children.empty()) out.push_back(children.front());
    } else if (auto* c = dynamic_cast<Collision*>(node)) {
        for (X3DNode* child : c->getChildren())
            if (!c->isProxyOnly(child)) out.push_back(child);
    } else if (auto* g = dynamic_cast<X3DGroupingNode*>(node)) {
        out = g->getChildren();
    } else if (auto* sg = dynamic_cast<StaticGroup*>(node)) {
        out = sg->getChildren();
    }
    return out;
}

void Writer::findNavigation(X3DAbstractNode* node) {
    // The first NavigationInfo in depth-first order wins, and the search ends there. One under an
    // unchosen Switch child is not found, because the search follows drawn children only.
    if (!node || navigation_) return;
    if (auto const* n = dynamic_cast<NavigationInfo const*>(node)) {
        navigation_ = n;
        return;
    }
    for (X3DNode* child : drawnChildren(node)) findNavigation(child);
}

// The order matters: navigation before the walk, and the walk before the extension list, which is
// filled as lights, materials and textures are met.
bool Writer::build() {
    model_.asset.version = "2.0";
    model_.asset.generator = "Orvex";
    findNavigation(scene_);
    tinygltf::Scene root;
    root.nodes = walkAll(scene_->getChildren());
    // A scene with nothing in it is still an object, not an empty one left out as null.
    if (root.nodes.empty()) root.name = "empty";
    model_.scenes.push_back(std::move(root));
    model_.defaultScene = 0;
    // The extension is required, not merely used, because the fallback buffer holds no data: a
    // reader that does not know it could not get at the geometry.
    if (options_.meshopt && !model_.bufferViews.empty()) {
        extensions_.insert("EXT_meshopt_compression");
        model_.extensionsRequired.push_back("EXT_meshopt_compression");
    }
    for (std::string const& e : extensions_) model_.extensionsUsed.push_back(e);
    warnLeftOut();
    return true;
}

std::vector<int> Writer::walkAll(MFNode const& nodes) {
    std::vector<int> out;
    for (X3DNode* n : nodes) {
        int const i = walk(n);
        if (i >= 0) out.push_back(i);
    }
    return out;
}

int Writer::walk(X3DAbstractNode* node) {
    if (!node) return -1;
    // A Transform is a grouping node as well; tested later, it would be written as a plain group
    // and lose its placement.
    if (auto* t = dynamic_cast<Transform*>(node)) return transform(t);
    if (auto* s = dynamic_cast<X3DShapeNode*>(node)) return shape(s);
    if (auto* v = dynamic_cast<X3DViewpointNode*>(node)) return viewpoint(v);
    if (auto* l = dynamic_cast<X3DLightNode*>(node)) return light(l);
    if (dynamic_cast<X3DGroupingNode*>(node) || dynamic_cast<StaticGroup*>(node))
        return group(node, walkAll(drawnChildren(node)));
    // Other nodes give nothing and no warning. The warnings come from the viewpoint, light and
    // material code, which know what was lost.
    return -1;
}

int Writer::group(X3DAbstractNode* node, std::vector<int> children) {
    // A group that holds nothing drawable is left out rather than kept empty.
    if (children.empty()) return -1;
    // Since an empty group returns -1, a parent holding only empty groups ends up empty too and
    // disappears in turn.
    tinygltf::Node n;
    n.name = node->getName();
    n.children = std::move(children);
    return addNode(std::move(n));
}

// Writes X3D's T·C·R·SR·S·-SR·-C in the simplest form that holds it: translation, rotation and
// scale when there is no centre, a matrix when there is one, and two nested nodes when the scale
// has turned axes of its own.
int Writer::transform(Transform* t) {
    std::vector<int> children = walkAll(t->getChildren());
    if (children.empty()) return -1;
    tinygltf::Node n;
    n.name = t->getName();
    SFVec3f const& tr = t->getTranslation();
    SFVec3f const& c = t->getCenter();
    SFVec3f const& s = t->getScale();
    // An equal scale is the same along any axes, so SR and -SR cancel out and the scale
    // orientation can be ignored.
    bool const uniform = s.x == s.y && s.y == s.z;
    bool const noCenter = c.x == 0 && c.y == 0 && c.z == 0;
    bool const noScaleOrientation = isIdentityRotation(t->getScaleOrientation()) || uniform;
    // Leaves out the parts that are at glTF's defaults. `rotation` must have its four values,
    // since its last one is read.
    auto setTRS = [](tinygltf::Node& node, SFVec3f const& translation,
                     std::vector<double> const& rotation, SFVec3f const& scale) {
        if (translation.x != 0 || translation.y != 0 || translation.z != 0)
            node.translation = {translation.x, translation.y, translation.z};
        if (rotation[3] != 1.0) node.rotation = rotation;
        if (scale.x != 1 || scale.y != 1 || scale.z != 1) node.scale = {scale.x, scale.y, scale.z};
    };
    if (noCenter && noScaleOrientation) {
        setTRS(n, tr, quaternion(t->getRotation()), s);
    } else if (noScaleOrientation) {
        // With a centre the transform is still a rotation and scale, given as one matrix.
        SFMatrix34f const m(tr, c, t->getRotation(), t->getScaleOrientation(), s);
        // glTF lists matrices column by column. Each group of three values from `m` is a column,
        // completed with 0 for the axes and 1 for the translation.
        n.matrix = {m.m[0], m.m[1], m.m[2], 0, m.m[3], m.m[4],  m.m[5],  0,
                    m.m[6], m.m[7], m.m[8], 0, m.m[9], m.m[10], m.m[11], 1};
    } else {
        // A scale along turned axes shears, which a glTF matrix may not: the outer node
        // takes T·C·R·SR·S, an inner one -SR·-C.
        std::vector<double> const r = quaternion(t->getRotation());
        // The product of the two quaternions, R·SR, turns by the scale orientation first and by
        // the rotation after it.
        std::vector<double> const so = quaternion(t->getScaleOrientation());
        std::vector<double> const rso = {r[3] * so[0] + r[0] * so[3] + r[1] * so[2] - r[2] * so[1],
                                         r[3] * so[1] - r[0] * so[2] + r[1] * so[3] + r[2] * so[0],
                                         r[3] * so[2] + r[0] * so[1] - r[1] * so[0] + r[2] * so[3],
                                         r[3] * so[3] - r[0] * so[0] - r[1] * so[1] - r[2] * so[2]};
        // T and C are both translations with nothing between them, so they add up.
        setTRS(n, SFVec3f(tr.x + c.x, tr.y + c.y, tr.z + c.z), rso, s);
        tinygltf::Node inner;
        SFRotation const& sr = t->getScaleOrientation();
        // A glTF node rotates before it translates, while -SR·-C moves first. The shift is
        // therefore turned as well: with a quarter turn about z and the centre (1, 0, 0), the
        // inner translation is (0, 1, 0).
        SFMatrix34f const back = SFMatrix34f::rotation(-sr.angle, SFVec3f(sr.x, sr.y, sr.z));
        SFPoint3f const moved = back * SFPoint3f(SFVec3f(-c.x, -c.y, -c.z));
        // For a unit quaternion the inverse is the one with its vector part negated.
        std::vector<double> const inverse = {-so[0], -so[1], -so[2], so[3]};
        setTRS(inner, SFVec3f(moved), inverse, SFVec3f(1, 1, 1));
        inner.children = std::move(children);
        children = {addNode(std::move(inner))};
    }
    // A transform around one shape alone carries the shape's mesh itself: one node, not two.
    if (children.size() == 1) {
        tinygltf::Node const& only = model_.nodes[static_cast<std::size_t>(children[0])];
        // The child is folded in only if it is a bare mesh node and the last one made. Being last,
        // it can be popped without shifting the index of any other node.
        if (only.mesh >= 0 && only.children.empty() && only.camera < 0 && only.extensions.empty() &&
            only.translation.empty() && only.rotation.empty() && only.scale.empty() &&
            only.matrix.empty() &&
            static_cast<std::size_t>(children[0]) + 1 == model_.nodes.size()) {
            // The mesh and the name are taken before pop_back, which ends the life of the node
            // that `only` refers to.
            n.mesh = only.mesh;
            if (n.name.empty()) n.name = only.name;
            model_.nodes.pop_back();
            return addNode(std::move(n));
        }
    }
    n.children = std::move(children);
    return addNode(std::move(n));
}

int Writer::shape(X3DShapeNode* s) {
    // Each use of a shape gets a node of its own, even when the mesh behind it is shared.
    int const m = mesh(s);
    if (m < 0) return -1;
    tinygltf::Node n;
    n.name = s->getName();
    n.mesh = m;
    return addNode(std::move(n));
}

int Writer::viewpoint(X3DViewpointNode* v) {
    tinygltf::Camera camera;
    camera.name = v->getName();
    // A `zfar` of 0 means not known yet.
    double znear = 0.1, zfar = 0;
    if (navigation_) {
        MFFloat const& avatar = navigation_->getAvatarSize();
        // The avatar's collision distance keeps the near plane off the viewer, as browsers do.
        if (!avatar.empty() && avatar[0] > 0) znear = avatar[0] / 2.0;
        // In X3D a visibility limit of 0 means no limit, so it must not be taken as a distance.
        if (navigation_->getVisibilityLimit() > 0) zfar = navigation_->getVisibilityLimit();
    }
    // Covers a missing limit as well as one nearer than the near plane. With an avatar size of
    // 0.25 the near plane is 0.125 and the far plane 125000.
    if (!(zfar > znear)) zfar = znear * 1e6;
    if (auto const* o = dynamic_cast<OrthoViewpoint const*>(v)) {
        MFFloat const& f = o->getFieldOfView();
        // The field is min x, min y, max x, max y; missing entries take X3D's defaults of -1 -1 1
        // 1.
        double const x0 = f.size() > 0 ? f[0] : -1, y0 = f.size() > 1 ? f[1] : -1;
        double const x1 = f.size() > 2 ? f[2] : 1, y1 = f.size() > 3 ? f[3] : 1;
        camera.type = "orthographic";
        // glTF wants half the extent: -2 -1 2 1 gives 2 and 1. Only the size of the window is
        // carried over, not its position, and an extent of zero becomes 1.
        camera.orthographic.xmag = std::fabs(x1 - x0) / 2 > 0 ? std::fabs(x1 - x0) / 2 : 1;
        camera.orthographic.ymag = std::fabs(y1 - y0) / 2 > 0 ? std::fabs(y1 - y0) / 2 : 1;
        camera.orthographic.znear = znear;
        camera.orthographic.zfar = zfar;
    } else if (auto const* p = dynamic_cast<Viewpoint const*>(v)) {
        camera.type = "perspective";
        // X3D's angle spans the smaller side; taken as the height, the smaller side of the
        // landscape views most readers open.
        double const fov = p->getFieldOfView();
        // An angle outside 0 to π, or a NaN, is replaced by X3D's default of a quarter of π.
        camera.perspective.yfov = fov > 0 && fov < 3.14159 ? fov : 0.785398;
        camera.perspective.znear = znear;
        camera.perspective.zfar = zfar;
    } else {
        leftOut_.insert(v->getTypeName() + " viewpoints");
        // Nothing has been added to the model yet, so leaving now keeps the camera list free of
        // entries without a node.
        return -1;
    }
    model_.cameras.push_back(std::move(camera));
    tinygltf::Node n;
    n.name = v->getName();
    n.camera = static_cast<int>(model_.cameras.size() - 1);
    SFVec3f const& pos = v->getPosition();
    if (pos.x != 0 || pos.y != 0 || pos.z != 0) n.translation = {pos.x, pos.y, pos.z};
    // X3D viewpoints and glTF cameras both look along -z with y up, so the orientation carries
    // over unchanged.
    std::vector<double> const q = quaternion(v->getOrientation());
    if (q[3] != 1.0) n.rotation = q;
    return addNode(std::move(n));
}

int Writer::light(X3DLightNode* l) {
    // glTF has no switch for a light, so one that is off is not written at all.
    if (!l->getOn()) return -1;
    tinygltf::Light light;
    light.name = l->getName();
    SFColor const& c = l->getColor();
    light.color = {clamp01(c.red), clamp01(c.green), clamp01(c.blue)};
    light.intensity = std::max(0.0f, l->getIntensity());
    tinygltf::Node n;
    n.name = l->getName();
    // These values need no translation and no rotation; each kind of light below replaces only
    // what it has.
    SFVec3f location(0, 0, 0), direction(0, 0, -1);
    if (auto const* d = dynamic_cast<DirectionalLight const*>(l)) {
        light.type = "directional";
        direction = d->getDirection();
    } else if (auto const* p = dynamic_cast<PointLight const*>(l)) {
        light.type = "point";
        location = p->getLocation();
        // A range that is not given means unlimited in glTF, so a radius of zero or less is not
        // passed on.
        if (p->getRadius() > 0) light.range = p->getRadius();
    } else if (auto const* s = dynamic_cast<SpotLight const*>(l)) {
        light.type = "spot";
        location = s->getLocation();
        direction = s->getDirection();
        if (s->getRadius() > 0) light.range = s->getRadius();
        double const halfTurn = 1.5707963267948966;
        double outer = s->getCutOffAngle();
        // glTF measures cone angles from the axis and allows at most π/2. A cut-off that is zero,
        // negative, too wide or NaN becomes that limit.
        if (!(outer > 0) || outer > halfTurn) outer = halfTurn;
        double inner = s->getBeamWidth();
        // A beam as wide as the cut-off has no fall-off: the inner cone just inside it.
        if (!(inner >= 0) || inner >= outer) inner = outer * 0.999;
        // The inner angle has to be smaller than the outer: a cut-off of 0.785 with a beam width
        // of 1.57 is written with an inner angle of about 0.7842.
        light.spot.outerConeAngle = outer;
        light.spot.innerConeAngle = inner;
    } else {
        leftOut_.insert(l->getTypeName() + " lights");
        return -1;
    }
    model_.lights.push_back(std::move(light));
    // The node refers to the light by its place in the model's list, which is why the light is
    // appended first.
    n.extensions["KHR_lights_punctual"] = tinygltf::Value(tinygltf::Value::Object{
        {"light", tinygltf::Value(static_cast<int>(model_.lights.size() - 1))}});
    extensions_.insert("KHR_lights_punctual");
    if (location.x != 0 || location.y != 0 || location.z != 0)
        n.translation = {location.x, location.y, location.z};
    n.rotation = rotationFromMinusZ(direction);
    return addNode(std::move(n));
}

int Writer::bufferView(void const* data, std::size_t bytes, int target, int stride,
                       char const* mode, std::size_t count) {
    tinygltf::BufferView view;
    // The view states the uncompressed length in both cases; the encoded length appears only in
    // the extension.
    view.byteLength = bytes;
    view.target = target;
    if (options_.meshopt && mode) {
        // The encoders write into a buffer of their bound; only what they used is kept.
        std::vector<unsigned char> encoded;
        std::string const m = mode;
        if (m == "ATTRIBUTES") {
            encoded.resize(
                meshopt_encodeVertexBufferBound(count, static_cast<std::size_t>(stride)));
            encoded.resize(meshopt_encodeVertexBuffer(encoded.data(), encoded.size(), data, count,
                                                      static_cast<std::size_t>(stride)));
        } else {
            // The index encoders are fed 32-bit values, so the 16-bit indices are widened first.
            // `stride` tells which of the two `data` points to.
            std::vector<unsigned int> indices(count);
            for (std::size_t i = 0; i < count; ++i)
                indices[i] = stride == 2 ? static_cast<std::uint16_t const*>(data)[i]
                                         : static_cast<std::uint32_t const*>(data)[i];
            if (m == "TRIANGLES") {
                encoded.resize(meshopt_encodeIndexBufferBound(count, count));
                encoded.resize(meshopt_encodeIndexBuffer(encoded.data(), encoded.size(),
                                                         indices.data(), count));
            } else {
                encoded.resize(meshopt_encodeIndexSequenceBound(count, count));
                encoded.resize(meshopt_encodeIndexSequence(encoded.data(), encoded.size(),
                                                           indices.data(), count));
            }
        }
        // Padding comes first, so that the offset taken next is the place where the encoded bytes
        // begin.
        bin_.align4();
        std::size_t const offset = bin_.size();
        bin_.put(encoded.data(), encoded.size());
        // The uncompressed view sits in the fallback buffer, which holds no data.
        fallback_ = (fallback_ + 3) / 4 * 4;
        // Buffer 0 is the real data and buffer 1 the fallback, the order in which modelJson lists
        // them. Offsets there are rounded up to four too: after 10 bytes the next view begins at
        // 12.
        view.buffer = 1;
        view.byteOffset = fallback_;
        fallback_ += bytes;
        // The view's index is the array's size before the append at the end, so this has to run
        // before it.
        compressed_.emplace_back(static_cast<int>(model_.bufferViews.size()),
                                 nlohmann::json{{"buffer", 0},
                                                {"byteOffset", offset},
                                                {"byteLength", encoded.size()},
                                                {"byteStride", stride},
                                                {"count", count},
                                                {"mode", m}});
    } else {
        bin_.align4();
        view.buffer = 0;
        view.byteOffset = bin_.size();
        bin_.put(data, bytes);
    }
    model_.bufferViews.push_back(std::move(view));
    return static_cast<int>(model_.bufferViews.size() - 1);
}

// Makes the mesh of a shape, or returns the one made before for the same geometry and appearance.
// The steps are: get the geometry, settle the material, merge equal corners, write the attributes,
// then the indices.
int Writer::mesh(X3DShapeNode* s) {
    X3DNode const* geometry = s->getGeometry();
    MeshKey const key(geometry, s->getAppearance());
    auto const found = meshes_.find(key);
    if (found != meshes_.end()) return found->second;
    // References into a std::map survive later insertions, so `index` can be held to the end.
    // Setting -1 first makes every early return remember that this pair draws nothing.
    int& index = meshes_[key];
    index = -1;
    auto* appearance = dynamic_cast<Appearance*>(s->getAppearance());
    bool const textured =
        appearance && dynamic_cast<ImageTexture const*>(appearance->getTexture()) != nullptr;
    LocalGeometry g;
    if (!mesher_.mesh(geometry, textured, g, true)) return -1;
    // Geometry without triangles is taken as lines or points and reads its positions from
    // `g.lines`.
    bool const lines = g.mesh.triangles.empty();
    bool bake = false;
    // Must run before the corners are merged: it decides whether the coordinates are transformed,
    // and whether a texture exists that needs them.
    int const mat = material(s, g, lines, bake);
    ExportMesh& m = g.mesh;
    if (bake && appearance) {
        // A transform glTF cannot state is applied to the coordinates themselves.
        if (auto const* tt =
                dynamic_cast<TextureTransform const*>(appearance->getTextureTransform())) {
            // The same X3D formula that gltfTextureTransform works from: translate, turn about the
            // centre, scale. It runs in X3D's coordinates, before v is flipped.
            float const c = std::cos(tt->getRotation()), sn = std::sin(tt->getRotation());
            for (SFVec2f& st : m.texCoords) {
                float const px = st.x + tt->getTranslation().x + tt->getCenter().x;
                float const py = st.y + tt->getTranslation().y + tt->getCenter().y;
                st = SFVec2f(tt->getScale().x * (c * px - sn * py) - tt->getCenter().x,
                             tt->getScale().y * (sn * px + c * py) - tt->getCenter().y);
            }
        }
    }

    // The vertices, each (position, normal, colour, uv) once; flat shapes leave the normal
    // out so that the corners of neighbouring faces are shared too.
    bool const withNormals = !lines && !g.flat && m.normals.size() == m.positions.size();
    // An attribute is written only when it has exactly one value per position, since the loop
    // below reads all arrays with the same index.
    bool const withColors = m.colors.size() == m.positions.size() && !m.colors.empty();
    // Texture coordinates only where a texture is drawn with them.
    bool const withTex = !lines && m.texCoords.size() == m.positions.size() &&
                         !m.texCoords.empty() &&
                         model_.materials[static_cast<std::size_t>(mat)]
                                 .pbrMetallicRoughness.baseColorTexture.index >= 0;
    std::vector<SFVec3f> const& positions = lines ? g.lines.positions : m.positions;
    // Maps each corner of the source to its merged vertex; the triangles and line strips are
    // translated through it.
    std::vector<std::uint32_t> remap(positions.size());
    std::vector<float> pos, nor, col, tex;
    std::size_t const colorWidth = g.rgba ? 4 : 3;
    // An open-addressing table of the vertices made so far (their numbers, none: ~0),
    // compared with the arrays being filled: no second copy of the vertices.
    std::size_t slots = 16;
    while (slots < 2 * positions.size()) slots *= 2;
    // The number of slots is a power of two, so a mask can replace the division, and at least
    // twice the number of corners, so a free slot always ends the search. 100 corners get 256
    // slots.
    std::vector<std::uint32_t> table(slots, ~0u);
    // Compares only the attributes being written; the arrays of the others are empty and must not
    // be indexed.
    auto same = [&](std::uint32_t u, Vertex const& v) {
        std::size_t const i = u;
        return sameBits(&pos[3 * i], v.v, 3) &&
               (!withNormals || sameBits(&nor[3 * i], v.v + 3, 3)) &&
               (!withColors || sameBits(&col[colorWidth * i], v.v + 6, colorWidth)) &&
               (!withTex || sameBits(&tex[2 * i], v.v + 10, 2));
    };
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // Zeroed for every corner, so that attributes left out cannot make two equal corners hash
        // differently.
        Vertex v{};
        SFVec3f const& p = positions[i];
        v.v[0] = p.x, v.v[1] = p.y, v.v[2] = p.z;
        if (withNormals) {
            // glTF's normals are unit: a corner whose faces cancel out gets +z.
            SFVec3f const n = unit3(m.normals[i]);
            bool const zero = n.x == 0 && n.y == 0 && n.z == 0;
            v.v[3] = n.x, v.v[4] = n.y, v.v[5] = zero ? 1.0f : n.z;
        }
        if (withColors)
            v.v[6] = m.colors[i].red, v.v[7] = m.colors[i].green, v.v[8] = m.colors[i].blue,
            v.v[9] = m.colors[i].alpha;
        // glTF's v runs down the picture.
        if (withTex) v.v[10] = m.texCoords[i].x, v.v[11] = 1.0f - m.texCoords[i].y;
        // A taken slot with another vertex sends the search on to the next one, wrapping round at
        // the end. It stops at an equal vertex or at a free slot.
        std::size_t slot = VertexHash()(v) & (slots - 1);
        while (table[slot] != ~0u && !same(table[slot], v)) slot = (slot + 1) & (slots - 1);
        if (table[slot] != ~0u) {
            remap[i] = table[slot];
            continue;
        }
        // The number has to be read before the position is appended, when pos.size() / 3 still
        // counts only the earlier vertices.
        remap[i] = table[slot] = static_cast<std::uint32_t>(pos.size() / 3);
        pos.insert(pos.end(), v.v, v.v + 3);
        if (withNormals) nor.insert(nor.end(), v.v + 3, v.v + 6);
        if (withColors) col.insert(col.end(), v.v + 6, v.v + 6 + colorWidth);
        if (withTex) tex.insert(tex.end(), v.v + 10, v.v + 12);
    }
    table = {};
    // What is copied is let go at once: big meshes are not held twice.
    g.lines.positions = {};
    m.positions = {};
    m.normals = {};
    m.colors = {};
    m.texCoords = {};
    std::size_t const vertices = pos.size() / 3;
    if (vertices == 0) return -1;

    tinygltf::Primitive prim;
    prim.material = mat;
    {
        // glTF requires the bounds of the POSITION accessor. They start from the first vertex,
        // which exists because an empty mesh has returned already.
        float lo[3] = {pos[0], pos[1], pos[2]}, hi[3] = {pos[0], pos[1], pos[2]};
        for (std::size_t i = 0; i < pos.size(); ++i) {
            lo[i % 3] = std::min(lo[i % 3], pos[i]);
            hi[i % 3] = std::max(hi[i % 3], pos[i]);
        }
        int const a = accessor(
            bufferView(pos.data(), pos.size() * 4, arrayBuffer, 12, "ATTRIBUTES", vertices),
            TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, vertices);
        model_.accessors[static_cast<std::size_t>(a)].minValues = {lo[0], lo[1], lo[2]};
        model_.accessors[static_cast<std::size_t>(a)].maxValues = {hi[0], hi[1], hi[2]};
        prim.attributes["POSITION"] = a;
        pos = {};
    }
    if (withNormals)
        prim.attributes["NORMAL"] = accessor(
            bufferView(nor.data(), nor.size() * 4, arrayBuffer, 12, "ATTRIBUTES", vertices),
            TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, vertices);
    if (withColors) {
        int const width = g.rgba ? 4 : 3;
        prim.attributes["COLOR_0"] = accessor(
            bufferView(col.data(), col.size() * 4, arrayBuffer, 4 * width, "ATTRIBUTES", vertices),
            TINYGLTF_COMPONENT_TYPE_FLOAT, g.rgba ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3,
            vertices);
    }
    if (withTex)
        prim.attributes["TEXCOORD_0"] =
            accessor(bufferView(tex.data(), tex.size() * 4, arrayBuffer, 8, "ATTRIBUTES", vertices),
                     TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, vertices);

    std::vector<std::uint32_t> indices;
    char const* mode = "TRIANGLES";
    if (!lines) {
        prim.mode = TINYGLTF_MODE_TRIANGLES;
        indices.reserve(m.triangles.size() * 3);
        for (auto const& t : m.triangles) {
            // Every triangle is kept, those of no area too, so the count is the scene's.
            indices.insert(indices.end(), {remap[t[0]], remap[t[1]], remap[t[2]]});
        }
    } else if (g.lines.isPoints) {
        // Points need no indices: the merged vertices are drawn in order, so points equal in all
        // that is written appear once.
        prim.mode = TINYGLTF_MODE_POINTS;
    } else {
        prim.mode = TINYGLTF_MODE_LINE;
        // The triangle encoding works on whole triangles; pairs of line ends need the plain index
        // sequence.
        mode = "INDICES";
        // A strip a b c becomes the segments ab and bc. A segment whose two ends merged into one
        // vertex has no length and is dropped.
        for (auto const& strip : g.lines.strips)
            for (std::size_t k = 1; k < strip.size(); ++k)
                if (remap[strip[k - 1]] != remap[strip[k]])
                    indices.insert(indices.end(), {remap[strip[k - 1]], remap[strip[k]]});
    }
    m.triangles = {};
    remap = {};
    nor = {};
    col = {};
    tex = {};
    // Lines and triangles without any index draw nothing, while points come without indices by
    // design.
    if (!g.lines.isPoints || !lines) {
        if (indices.empty()) return -1;
        // The largest value of an index type is kept free (a restart marker elsewhere).
        if (vertices < 65535) {
            // Below 65535 vertices the largest index is at most 65533, so narrowing to 16 bits
            // loses nothing and halves the array.
            std::vector<std::uint16_t> shorts(indices.begin(), indices.end());
            prim.indices = accessor(bufferView(shorts.data(), shorts.size() * 2, elementArrayBuffer,
                                               2, mode, shorts.size()),
                                    TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR,
                                    shorts.size());
        } else {
            prim.indices = accessor(bufferView(indices.data(), indices.size() * 4,
                                               elementArrayBuffer, 4, mode, indices.size()),
                                    TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR,
                                    indices.size());
        }
    }
    tinygltf::Mesh out;
    // A shared mesh keeps the name from the first shape that used it; the nodes carry the name of
    // each shape.
    out.name = !s->getName().empty() ? s->getName() : (geometry ? geometry->getName() : "");
    out.primitives.push_back(std::move(prim));
    model_.meshes.push_back(std::move(out));
    // Assigning through the reference replaces the -1 in the map, so later shapes with the same
    // pair find the mesh.
    index = static_cast<int>(model_.meshes.size() - 1);
    return index;
}

// Finds or makes the glTF material of a shape. Shapes with an X3D material are lit; those without
// one, and lines and points, are written as unlit.
int Writer::material(X3DShapeNode* s, LocalGeometry const& g, bool lines, bool& bake) {
    auto* appearance = dynamic_cast<Appearance*>(s->getAppearance());
    X3DNode const* materialNode = appearance ? appearance->getMaterial() : nullptr;
    auto* image = appearance ? dynamic_cast<ImageTexture*>(appearance->getTexture()) : nullptr;
    // Only ImageTexture is handled; any other kind is noted for the warning, and the shape goes on
    // untextured.
    if (appearance && appearance->getTexture() && !image)
        leftOut_.insert(appearance->getTexture()->getTypeName() + " textures");
    X3DNode const* transform = appearance ? appearance->getTextureTransform() : nullptr;
    bool translucentColors = false;
    // The alpha of vertex colours counts only when the geometry really has colours with alpha. A
    // single value below 1 makes the whole material blend.
    if (g.rgba)
        for (SFColorRGBA const& c : g.mesh.colors)
            translucentColors = translucentColors || c.alpha < 1;
    bool const solid = g.solid;
    MaterialKey const key(materialNode, image, transform, solid, translucentColors, lines);
    auto const found = materials_.find(key);
    ExportMaterial const v = exportMaterialOf(materialNode);
    auto const* tt = dynamic_cast<TextureTransform const*>(transform);
    GLTFTextureTransform gt;
    // Worked out before the cached material is returned: each mesh has coordinates of its own, so
    // a second mesh sharing the material needs to know about the baking too.
    bake = tt && !gltfTextureTransform(tt->getCenter(), tt->getRotation(), tt->getScale(),
                                       tt->getTranslation(), gt);
    if (found != materials_.end()) return found->second;

    tinygltf::Material m;
    m.name = materialNode ? materialNode->getName() : "";
    auto& pbr = m.pbrMetallicRoughness;
    double const alpha = clamp01(1.0 - v.transparency);
    // No separate specular colour: the metal-free surface's own reflection stands for it,
    // and the shininess sets how sharp the highlight is.
    pbr.metallicFactor = 0;
    // Roughness is the reverse of shininess: a shininess of 0.2 gives 0.8.
    pbr.roughnessFactor = clamp01(1.0 - v.shininess);
    if (v.given && !lines) {
        pbr.baseColorFactor = {clamp01(v.diffuse.red), clamp01(v.diffuse.green),
                               clamp01(v.diffuse.blue), alpha};
        m.emissiveFactor = {clamp01(v.emissive.red), clamp01(v.emissive.green),
                            clamp01(v.emissive.blue)};
    } else {
        // Unlit: shapes without a material, and lines and points, which X3D draws in their
        // emissive colour (white without a material).
        SFColor const c = v.given ? v.emissive : SFColor(1, 1, 1);
        pbr.baseColorFactor = {clamp01(c.red), clamp01(c.green), clamp01(c.blue),
                               v.given ? alpha : 1.0};
        m.extensions["KHR_materials_unlit"] = tinygltf::Value(tinygltf::Value::Object{});
        extensions_.insert("KHR_materials_unlit");
    }
    bool alphaTexture = false;
    if (image && !lines) {
        int const t = texture(image, alphaTexture);
        if (t >= 0) {
            pbr.baseColorTexture.index = t;
            // After baking, the coordinates already contain the transform; writing it as well
            // would apply it twice.
            if (tt && !bake) {
                tinygltf::Value::Object x;
                if (gt.offset.x != 0 || gt.offset.y != 0)
                    x["offset"] = tinygltf::Value(
                        tinygltf::Value::Array{tinygltf::Value(static_cast<double>(gt.offset.x)),
                                               tinygltf::Value(static_cast<double>(gt.offset.y))});
                if (gt.rotation != 0)
                    x["rotation"] = tinygltf::Value(static_cast<double>(gt.rotation));
                if (gt.scale.x != 1 || gt.scale.y != 1)
                    x["scale"] = tinygltf::Value(
                        tinygltf::Value::Array{tinygltf::Value(static_cast<double>(gt.scale.x)),
                                               tinygltf::Value(static_cast<double>(gt.scale.y))});
                // A transform that changes nothing leaves `x` empty, and then neither the entry
                // nor the extension is written.
                if (!x.empty()) {
                    pbr.baseColorTexture.extensions["KHR_texture_transform"] = tinygltf::Value(x);
                    extensions_.insert("KHR_texture_transform");
                }
            }
        }
    }
    // Blending is set only where something can be translucent; otherwise glTF's default, opaque,
    // stands.
    if (alpha < 1 || translucentColors || alphaTexture) m.alphaMode = "BLEND";
    // In X3D `solid` lets the back faces be dropped, which is glTF's single-sided default.
    m.doubleSided = !solid;
    model_.materials.push_back(std::move(m));
    int const index = static_cast<int>(model_.materials.size() - 1);
    materials_[key] = index;
    return index;
}

// Finds or makes the glTF texture of a node: the first readable url gives the file, the file gives
// an image, and the image together with a sampler gives the texture.
int Writer::texture(ImageTexture* t, bool& alpha) {
    auto const found = textures_.find(t);
    if (found != textures_.end()) {
        // The answer about alpha is not cached apart: it is read back from the mark left in the
        // image's extras when the picture was loaded.
        alpha = found->second >= 0 &&
                model_
                    .images[static_cast<std::size_t>(
                        model_.textures[static_cast<std::size_t>(found->second)].source)]
                    .extras.Has("alpha");
        return found->second;
    }
    // As with the meshes, -1 stands until all has worked, so a texture that fails is tried, and
    // warned about, only once.
    int& index = textures_[t];
    index = -1;
    // The first url that names a readable file, beside the scene's file or as it stands.
    std::string const sceneDir = directoryOf(scene_->getFileName());
    std::string file, bytes;
    for (SFString const& url : t->getUrl()) {
        // Only local files are read; a url with a scheme is passed over in favour of the next one.
        if (url.empty() || url.find("://") != std::string::npos) continue;
        for (std::string const& candidate :
             {url[0] == '/' ? std::string(url) : sceneDir + url, std::string(url)}) {
            if (readFile(candidate, bytes)) {
                file = candidate;
                break;
            }
        }
        // The inner break ends only the candidates of one url; this one stops at the first url
        // that worked.
        if (!file.empty()) break;
    }
    if (file.empty()) {
        LogLine() << "warning: the texture "
                  << (t->getUrl().empty() ? std::string("without url")
                                          : std::string(t->getUrl().front()))
                  << " cannot be read; its shapes are exported without it!";
        return -1;
    }
    std::string const mime = mimeTypeOf(bytes);
    if (mime.empty()) {
        LogLine() << "warning: the texture " << file
                  << " is neither PNG nor JPEG; its shapes are exported without it!";
        return -1;
    }
    int image = -1;
    auto const known = images_.find(file);
    if (known != images_.end()) {
        image = known->second;
    } else {
        tinygltf::Image img;
        img.mimeType = mime;
        // JPEG has no alpha channel, so only PNG files are looked into. The mark is for this
        // writer's own use and is taken off before the JSON is made.
        if (mime == "image/png" && pngHasAlpha(bytes))
            img.extras = tinygltf::Value(tinygltf::Value::Object{{"alpha", tinygltf::Value(true)}});
        if (binary_) {
            // The picture's own bytes, not decoded and encoded again.
            tinygltf::BufferView view;
            // This view is made directly, not through bufferView(): a picture has no target and is
            // never given to the meshopt encoders.
            bin_.align4();
            view.buffer = 0;
            view.byteOffset = bin_.size();
            view.byteLength = bytes.size();
            bin_.put(bytes.data(), bytes.size());
            model_.bufferViews.push_back(std::move(view));
            img.bufferView = static_cast<int>(model_.bufferViews.size() - 1);
        } else {
            // Copied beside the output under a name no other picture of it has.
            std::string name = baseNameOf(file);
            // Pictures of the same name from different directories must not overwrite each other:
            // the second wood.png becomes 1_wood.png, the third 2_wood.png.
            for (int k = 1; imageNames_.count(name); ++k)
                name = std::to_string(k) + "_" + baseNameOf(file);
            imageNames_.insert(name);
            std::string const target = directoryOf(path_) + name;
            char a[4096], b[4096];
            // When the export lands in the directory of the picture, source and target can be one
            // file, and there is nothing to copy. A target that does not exist yet makes realpath
            // fail, which counts as different.
            bool const same =
                realpath(file.c_str(), a) && realpath(target.c_str(), b) && std::strcmp(a, b) == 0;
            if (!same) {
                Orvex::detail::AtomicFile out(target);
                out.stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                if (!out.commit()) {
                    LogLine() << "warning: cannot write the texture " << target
                              << "; its shapes are exported without it!";
                    return -1;
                }
            }
            // The bare name is enough, since glTF resolves it against the place of the .gltf file.
            img.uri = name;
        }
        model_.images.push_back(std::move(img));
        image = static_cast<int>(model_.images.size() - 1);
        // Remembered only after success; the failed paths above have returned already.
        images_[file] = image;
    }
    std::pair<int, int> const wrap(
        t->getRepeatS() ? TINYGLTF_TEXTURE_WRAP_REPEAT : TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE,
        t->getRepeatT() ? TINYGLTF_TEXTURE_WRAP_REPEAT : TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE);
    auto sampler = samplers_.find(wrap);
    if (sampler == samplers_.end()) {
        tinygltf::Sampler smp;
        smp.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR;
        smp.magFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
        smp.wrapS = wrap.first;
        smp.wrapT = wrap.second;
        model_.samplers.push_back(std::move(smp));
        // emplace returns the new entry, so the code below works alike for a found and a new
        // sampler.
        sampler = samplers_.emplace(wrap, static_cast<int>(model_.samplers.size() - 1)).first;
    }
    tinygltf::Texture tex;
    tex.source = image;
    tex.sampler = sampler->second;
    model_.textures.push_back(std::move(tex));
    index = static_cast<int>(model_.textures.size() - 1);
    alpha = model_.images[static_cast<std::size_t>(image)].extras.Has("alpha");
    return index;
}

void Writer::warnLeftOut() const {
    if (leftOut_.empty()) return;
    std::string list;
    // The set is sorted, so the list comes out in alphabetical order whatever the order of the
    // walk.
    for (std::string const& s : leftOut_) list += (list.empty() ? "" : ", ") + s;
    LogLine() << "warning: glTF cannot hold " << list << "; they are left out!";
}

// Every number written with no more digits than the float it came from needs: the values
// are floats in the scene, and their double copies would print 17 digits.
void tidyNumbers(nlohmann::json& j) {
    // Integers are left as they are, so counts, indices and byte offsets never pass through a
    // float.
    if (j.is_number_float()) {
        float const f = static_cast<float>(j.get<double>());
        // Whole numbers as integers: "0", not "0.0".
        if (f == std::trunc(f) && std::fabs(f) < 1e9f) {
            j = static_cast<long long>(f);
            return;
        }
        char text[32];
        // Without a format or precision, to_chars gives the shortest text that reads back as the
        // same float. The float 0.1 is 0.10000000149011612 as a double, but its text is "0.1", and
        // the double parsed from that prints as 0.1.
        auto const end = std::to_chars(text, text + sizeof text, f).ptr;
        *end = '\0';
        j = std::strtod(text, nullptr);
    } else if (j.is_structured()) {
        for (auto& child : j) tidyNumbers(child);
    }
}

// The JSON of the model with its buffers: the binary one (in the .glb or the .bin) and, for
// compressed files, the fallback buffer that holds no data.
std::string modelJson(Writer& writer, std::size_t binSize, std::string const& binUri, bool pretty) {
    tinygltf::Model& model = writer.model();
    // The writer wants no image writer: the images are stored already (uri or view).
    for (tinygltf::Image& i : model.images) i.extras = tinygltf::Value();
    tinygltf::TinyGLTF gltf;
    gltf.SetImageWriter(nullptr, nullptr);
    std::ostringstream s;
    // The two flags turn off pretty printing and the binary container; both are dealt with after
    // the JSON has been changed.
    gltf.WriteGltfSceneToStream(&model, s, false, false);
    nlohmann::json json = nlohmann::json::parse(s.str());
    s = std::ostringstream();
    tidyNumbers(json);
    // Added after the numbers are tidied, by the position that each view has in the model's list.
    for (auto const& [view, ext] : writer.compressedViews())
        json["bufferViews"][static_cast<std::size_t>(view)]["extensions"]
            ["EXT_meshopt_compression"] = ext;
    // The model itself holds no buffers, since their bytes went to the sink; the list is made from
    // the sizes alone.
    nlohmann::json buffers = nlohmann::json::array();
    if (binSize > 0 || writer.fallbackSize() > 0) {
        nlohmann::json bin{{"byteLength", binSize}};
        // Without a uri the first buffer of a .glb means its binary chunk. For a .gltf it names
        // the .bin.
        if (!binUri.empty() && binSize > 0) bin["uri"] = binUri;
        buffers.push_back(bin);
    }
    // Has to be the second entry, because the compressed views refer to buffer 1.
    if (writer.fallbackSize() > 0)
        buffers.push_back({{"byteLength", writer.fallbackSize()},
                           {"extensions", {{"EXT_meshopt_compression", {{"fallback", true}}}}}});
    if (!buffers.empty()) json["buffers"] = buffers;
    return json.dump(pretty ? 2 : -1);
}

// Writes the lowest byte first whatever the byte order of the machine, as the .glb layout demands.
void putU32(std::ostream& out, std::uint32_t v) {
    char b[4];
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xffu);
    out.write(b, 4);
}

}  // namespace

// Checks the scene and the name, builds the model and writes the files. Each failure, including an
// exception from the code inside the try block, ends in one log line and false.
bool GLTFExporter::write(Scene* scene, std::string const& path) const {
    if (!scene) {
        LogLine() << "warning: there is no scene to export!";
        return false;
    }
    std::string const ext = lowerExtension(path);
    bool const binary = ext == ".glb";
    if (!binary && ext != ".gltf") {
        LogLine() << "warning: a glTF file is named .gltf or .glb, not " << path << "!";
        return false;
    }
    try {
        std::string const stem = path.substr(0, path.size() - ext.size());
        // For out/scene.gltf this is scene.bin, and the JSON names it without its directory
        // because the two files lie side by side.
        std::string const binName = baseNameOf(stem) + ".bin";
        // Each file is written whole or not at all; the .bin is put in place before the
        // file that names it.
        std::string const binPath = directoryOf(path) + binName;
        std::unique_ptr<Orvex::detail::AtomicFile> binFile;
        if (!binary) {
            binFile = std::make_unique<Orvex::detail::AtomicFile>(binPath);
            if (!binFile->isOpen()) {
                LogLine() << "warning: cannot write the glTF buffer file " << binPath << "!";
                return false;
            }
        }
        // For a .gltf the bytes go to the file during the walk; for a .glb they wait in memory,
        // because the header and the JSON come before them.
        BinSink bin(binFile ? &binFile->stream() : nullptr);
        Writer writer(scene, options_, path, binary, bin);
        writer.build();
        // bin.size() is final only after build(), which is why the JSON is made at this point and
        // not earlier.
        std::string const json =
            modelJson(writer, bin.size(), binary ? "" : binName, !binary && options_.prettyJson);
        Orvex::detail::AtomicFile file(path);
        std::ostream& out = file.stream();
        if (binary) {
            // Chunks in a .glb are padded to multiples of four, and the stated lengths include the
            // padding: 101 bytes of JSON take 104.
            std::size_t const jsonPadded = (json.size() + 3) / 4 * 4;
            std::size_t const binPadded = (bin.size() + 3) / 4 * 4;
            // 12 bytes of file header, then 8 of chunk header before each chunk. With 101 bytes of
            // JSON and 50 of data that is 12 + 8 + 104 + 8 + 52 = 184.
            std::size_t const total = 12 + 8 + jsonPadded + (bin.size() ? 8 + binPadded : 0);
            // The lengths are 32-bit fields, so a larger total would wrap round in the casts
            // below.
            if (total > std::numeric_limits<std::uint32_t>::max()) {
                LogLine() << "warning: " << path << " would pass the 4 GB a .glb can hold!";
                return false;
            }
            out.write("glTF", 4);
            putU32(out, 2);
            putU32(out, static_cast<std::uint32_t>(total));
            putU32(out, static_cast<std::uint32_t>(jsonPadded));
            putU32(out, 0x4E4F534Au);  // "JSON"
            out.write(json.data(), static_cast<std::streamsize>(json.size()));
            // JSON is padded with spaces, which a parser skips, while the binary chunk is padded
            // with zeros. At most three bytes are needed in either case.
            out.write("   ", static_cast<std::streamsize>(jsonPadded - json.size()));
            if (bin.size()) {
                putU32(out, static_cast<std::uint32_t>(binPadded));
                putU32(out, 0x004E4942u);  // "BIN"
                out.write(bin.memory().data(), static_cast<std::streamsize>(bin.size()));
                out.write("\0\0\0", static_cast<std::streamsize>(binPadded - bin.size()));
            }
        } else {
            out.write(json.data(), static_cast<std::streamsize>(json.size()));
            if (bin.size() == 0) {
                // Nothing was put in the buffer and the JSON names no .bin, so the file is given
                // up instead of being left behind empty.
                binFile->abandon();
            } else if (!binFile->commit()) {
                LogLine() << "warning: cannot write the glTF buffer file " << binPath << "!";
                return false;
            }
        }
        if (json.empty() || !file.commit()) {
            LogLine() << "warning: cannot write the glTF file " << path << "!";
            return false;
        }
        return true;
    } catch (std::exception const& e) {
        LogLine() << "warning: cannot write the glTF file " << path << ": " << e.what() << "!";
        return false;
    }
}

}  // namespace X3D
}  // namespace Orvex
