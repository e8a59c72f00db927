/*
 * Turns a scene into flat lists of triangle meshes, lines and points in world coordinates. An
 * extractor walks the node tree with a stack of matrices and a stack of names, and hands each
 * shape's geometry to a mesher that works in the geometry's own coordinates. The mesher rewrites
 * sets it does not handle directly as a simpler node and starts again on that, then the extractor
 * moves the result into the world and attaches names, material and texture. The mesher can also be
 * used by itself, for callers that want untransformed geometry. It keeps its flags and output
 * pointer between calls, so one mesher serves one call at a time.
 */
#include "orvex/export/SceneMeshes.h"

#include <cmath>
#include <memory>

#include "orvex/core/SFMatrix34f.h"
#include "orvex/core/X3DOfstream.h"
#include "orvex/gl/detail/FaceSetRules.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/Grouping.h"
#include "orvex/x3d/Navigation.h"
#include "orvex/x3d/Rendering.h"
#include "orvex/x3d/Shape.h"
#include "orvex/x3d/Texturing.h"
#include "orvex/x3d/detail/Forms.h"
#include "orvex/x3d/detail/Tessellator.h"

namespace Orvex {
namespace X3D {

namespace {

constexpr float pi = 3.14159265358979f;
// Around the axis of the round primitives; the rings of the sphere are half as many.
constexpr int segments = 32;

SFVec3f sub(SFVec3f const& a, SFVec3f const& b) { return SFVec3f(a.x - b.x, a.y - b.y, a.z - b.z); }
SFVec3f cross(SFVec3f const& a, SFVec3f const& b) {
    return SFVec3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
float dot(SFVec3f const& a, SFVec3f const& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// A vector of zero, infinite or NaN length gives (0, 0, 0) instead of a division that would spread
// bad numbers. For example (3, 0, 4) has length 5 and gives (0.6, 0, 0.8).
SFVec3f unit(SFVec3f const& v) {
    float const n = std::sqrt(dot(v, v));
    return n > 0.0f && std::isfinite(n) ? SFVec3f(v.x / n, v.y / n, v.z / n) : SFVec3f(0, 0, 0);
}

using Triangle = std::array<std::uint32_t, 3>;

// Builds the primitives' meshes: each vertex with its normal and texture coordinates;
// triangles are wound to face their vertices' normals.
struct PrimitiveBuilder {
    ExportMesh& mesh;

    // The three arrays grow together, so the returned index is valid in each of them.
    std::uint32_t vertex(SFVec3f const& p, SFVec3f const& n, float s, float t) {
        mesh.positions.push_back(p);
        mesh.normals.push_back(n);
        mesh.texCoords.emplace_back(s, t);
        return static_cast<std::uint32_t>(mesh.positions.size() - 1);
    }
    // The order of the arguments does not decide the winding: the cross product is compared with
    // the sum of the three normals and two corners are swapped when they disagree. Callers can
    // therefore list corners in either direction, but must give normals that point outwards.
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        auto const& p = mesh.positions;
        auto const& n = mesh.normals;
        SFVec3f const g = cross(sub(p[b], p[a]), sub(p[c], p[a]));
        // Written as a negated test so that NaN is dropped along with zero area. The vertices
        // already made for the triangle stay in the mesh unused.
        if (!(dot(g, g) > 0.0f)) return;
        SFVec3f const s(n[a].x + n[b].x + n[c].x, n[a].y + n[b].y + n[c].y,
                        n[a].z + n[b].z + n[c].z);
        if (dot(g, s) < 0.0f) std::swap(b, c);
        mesh.triangles.push_back({a, b, c});
    }
    // The corners must follow one another round the edge, since the split runs along a-c. When one
    // edge has shrunk to a point, only the half on that edge is dropped.
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }

    // Each face has four vertices of its own, 24 in all, because a corner shared by three faces
    // would need three normals.
    void box(SFVec3f const& size) {
        SFVec3f const h(size.x / 2, size.y / 2, size.z / 2);
        // Each face: its normal and two directions along it (s and t of the texture).
        struct Face {
            SFVec3f n, u, v;
        };
        Face const faces[] = {
            {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
            {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
            {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
        for (Face const& f : faces) {
            std::uint32_t corner[4];
            float const st[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int k = 0; k < 4; ++k) {
                // Maps a texture coordinate of 0 or 1 to -1 or 1 along the face. With size (2, 4,
                // 6), h is (1, 2, 3), and the first corner of the +z face is (-1, -1, 1) times h,
                // so (-1, -2, 3) at texture (0, 0).
                float const a = st[k][0] * 2 - 1, b = st[k][1] * 2 - 1;
                SFVec3f const p((f.n.x + a * f.u.x + b * f.v.x) * h.x,
                                (f.n.y + a * f.u.y + b * f.v.y) * h.y,
                                (f.n.z + a * f.u.z + b * f.v.z) * h.z);
                corner[k] = vertex(p, f.n, st[k][0], st[k][1]);
            }
            quad(corner[0], corner[1], corner[2], corner[3]);
        }
    }

    // A point on the circle of `radius` at share `u` of the turn, starting at -z and
    // running counter-clockwise seen from +y, where the textures start too.
    static SFVec3f around(float u, float radius, float y) {
        // Share 0 gives (0, y, -radius) and share 0.25 gives (-radius, y, 0). With radius 1 and y
        // 0 the result doubles as the outward normal of a round side.
        float const a = 2 * pi * u;
        return SFVec3f(-std::sin(a) * radius, y, -std::cos(a) * radius);
    }

    // A fan of triangles around a centre vertex. The rim has its own vertices, apart from those of
    // the side, because its normal points along the axis.
    void disc(float radius, float y, bool up) {
        // Besides skipping an empty disc, this keeps the division by the radius below from being
        // by zero.
        if (!(radius > 0.0f)) return;
        SFVec3f const n(0, up ? 1.0f : -1.0f, 0);
        std::uint32_t const centre = vertex(SFVec3f(0, y, 0), n, 0.5f, 0.5f);
        std::uint32_t previous = 0;
        for (int i = 0; i <= segments; ++i) {
            SFVec3f const p = around(static_cast<float>(i) / segments, radius, y);
            std::uint32_t const v =
                vertex(p, n, 0.5f + p.x / (2 * radius), 0.5f + (up ? -p.z : p.z) / (2 * radius));
            // The first rim point has no predecessor to join. The last one, at i equal to
            // segments, repeats the first position and closes the disc.
            if (i > 0) triangle(centre, previous, v);
            previous = v;
        }
    }

    void cylinder(float radius, float height, bool side, bool top, bool bottom) {
        float const h = height / 2;
        if (side) {
            // Every strip of the side makes four new vertices, and the last one ends at u = 1
            // rather than going back to 0. Sharing the vertices at the seam would squeeze the
            // whole texture backwards into one strip.
            for (int i = 0; i < segments; ++i) {
                float const u0 = static_cast<float>(i) / segments,
                            u1 = static_cast<float>(i + 1) / segments;
                SFVec3f const n0 = around(u0, 1, 0), n1 = around(u1, 1, 0);
                // C++ leaves the order in which these arguments are evaluated open, so the
                // vertices may be numbered differently, but each returned index still belongs to
                // its own corner.
                quad(vertex(around(u0, radius, -h), n0, u0, 0),
                     vertex(around(u1, radius, -h), n1, u1, 0),
                     vertex(around(u1, radius, h), n1, u1, 1),
                     vertex(around(u0, radius, h), n0, u0, 1));
            }
        }
        if (top) disc(radius, h, true);
        if (bottom) disc(radius, -h, false);
    }

    void cone(float radius, float height, bool side, bool bottom) {
        float const h = height / 2;
        // A height of zero would make the slope a division by zero. The bottom disc is independent
        // of this and is still made.
        if (side && height > 0.0f) {
            // The side's normals lean up by the slope of the side.
            float const slope = radius / height;
            for (int i = 0; i < segments; ++i) {
                float const u0 = static_cast<float>(i) / segments,
                            u1 = static_cast<float>(i + 1) / segments;
                // The tip gets one vertex per segment, with the normal and texture position of the
                // segment's middle, because no single normal at the tip suits the whole side. With
                // radius 1 and height 2 the slope is 0.5, so each normal is (x, 0.5, z) before it
                // is scaled to length 1.
                float const um = (u0 + u1) / 2;
                auto normal = [&](float u) {
                    SFVec3f const r = around(u, 1, 0);
                    return unit(SFVec3f(r.x, slope, r.z));
                };
                triangle(vertex(around(u0, radius, -h), normal(u0), u0, 0),
                         vertex(around(u1, radius, -h), normal(u1), u1, 0),
                         vertex(SFVec3f(0, h, 0), normal(um), um, 1));
            }
        }
        if (bottom) disc(radius, -h, false);
    }

    // A grid of 17 rows by 33 columns, the last column repeating the first position with u = 1 for
    // the texture seam. The quads would make 1024 triangles; the 64 that collapse at the poles are
    // dropped, leaving 960.
    void sphere(float radius) {
        int const rings = segments / 2;
        std::vector<std::uint32_t> grid;
        for (int j = 0; j <= rings; ++j) {
            float const t = static_cast<float>(j) / rings;  // 0 at the south pole
            // The poles exactly on the axis, so that their rows of triangles fall away whole.
            bool const pole = j == 0 || j == rings;
            // At the top pole the sine of the rounded pi is tiny but not zero, which would leave
            // slivers instead of triangles without area, so the ring radius is set to 0 there.
            float const ring = pole ? 0.0f : std::sin(pi * t), y = -std::cos(pi * t);
            for (int i = 0; i <= segments; ++i) {
                float const u = static_cast<float>(i) / segments;
                SFVec3f const n = around(u, ring, y);
                grid.push_back(
                    vertex(SFVec3f(n.x * radius, n.y * radius, n.z * radius), unit(n), u, t));
            }
        }
        // Rows lie one after another in the grid, each segments + 1 long: row 2, column 5 is entry
        // 2 * 33 + 5 = 71.
        auto at = [&](int j, int i) {
            return grid[static_cast<std::size_t>(j) * (segments + 1) + static_cast<std::size_t>(i)];
        };
        for (int j = 0; j < rings; ++j)
            for (int i = 0; i < segments; ++i)
                quad(at(j, i), at(j, i + 1), at(j + 1, i + 1), at(j + 1, i));
    }
};

// The value of a per-vertex or per-face property at a corner: `k` is the corner's place in
// the coordinate index, `face` its face; -1 when there is none.
int propertyIndex(MFInt32 const& index, MFInt32 const& coordIndex, bool perVertex, std::size_t k,
                  std::size_t face, std::size_t count) {
    // Without an index of its own, a per-vertex property uses the coordinate index and a per-face
    // one the face's number. For coordIndex 4 5 6 -1 7 8 9 -1, place k = 5 is in face 1: per
    // vertex that gives 8, while per face with the index 3 0 it gives 0. Places count the -1
    // separators too, so a per-vertex index must have them in the same positions.
    long i = -1;
    if (perVertex)
        i = index.empty() ? coordIndex[k] : (k < index.size() ? index[k] : -1);
    else
        i = index.empty() ? static_cast<long>(face) : (face < index.size() ? index[face] : -1);
    // Negative values, including a separator met in the index, and values past the end of the
    // property all come out as -1, so callers need only test for a negative result.
    return i >= 0 && static_cast<std::size_t>(i) < count ? static_cast<int>(i) : -1;
}

bool isUnindexedTriangles(X3DComposedGeometryNode const& set) {
    return dynamic_cast<TriangleSet const*>(&set) || dynamic_cast<TriangleFanSet const*>(&set) ||
           dynamic_cast<TriangleStripSet const*>(&set);
}

// The triangle, fan and strip sets that number their points in order, as a face set over
// the same points: triples, fans of fanCount points, strips of stripCount points (every
// second strip triangle turned so that all wind as the first).
StandardFormPtr unindexedTriangles(X3DComposedGeometryNode const& set) {
    // Any other kind of coordinate node counts as zero points, and then no faces are made.
    auto const* coord = dynamic_cast<Coordinate const*>(set.getCoord());
    std::size_t const n = coord ? coord->getPoint().size() : 0;
    MFInt32 faces;
    auto triangle = [&](std::size_t a, std::size_t b, std::size_t c) {
        faces.insert(faces.end(),
                     {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c), -1});
    };
    // Calls each with the half-open range of points of every run. A negative count, or one
    // reaching past the last point, ends the loop, but the earlier runs are kept: with 7 points
    // and counts 4 4, only points 0 to 3 are used. A run too short for a triangle still moves the
    // start of the next one.
    auto runs = [&](MFInt32 const& counts, auto&& each) {
        std::size_t first = 0;
        for (int count : counts) {
            if (count < 0) break;
            std::size_t const end = first + static_cast<std::size_t>(count);
            if (end > n) break;
            each(first, end);
            first = end;
        }
    };
    float crease = 0.0f;
    if (auto const* t = dynamic_cast<TriangleSet const*>(&set)) {
        // One or two points left over at the end make no triangle, so 8 points give two.
        for (std::size_t i = 0; i + 3 <= n; i += 3) triangle(i, i + 1, i + 2);
        crease = t->getCreaseAngle();
    } else if (auto const* f = dynamic_cast<TriangleFanSet const*>(&set)) {
        // All triangles share the run's first point: five points give 0 1 2, 0 2 3 and 0 3 4.
        runs(f->getFanCount(), [&](std::size_t first, std::size_t end) {
            for (std::size_t i = first + 1; i + 1 < end; ++i) triangle(first, i, i + 1);
        });
        crease = f->getCreaseAngle();
    } else if (auto const* s = dynamic_cast<TriangleStripSet const*>(&set)) {
        runs(s->getStripCount(), [&](std::size_t first, std::size_t end) {
            for (std::size_t i = first; i + 2 < end; ++i) {
                // Parity is counted from the start of the strip, not of the point list, so a strip
                // that begins at an odd point still starts unturned. Four points give 0 1 2, then
                // 2 1 3.
                bool const odd = (i - first) % 2 == 1;
                triangle(odd ? i + 1 : i, odd ? i : i + 1, i + 2);
            }
        });
        crease = s->getCreaseAngle();
    }
    return detail::composedFaces(set, faces, crease);
}

}  // namespace

// Turns one geometry node into triangles, lines or points in its own coordinates.
struct GeometryMesher::Impl {
    detail::Tessellator tessellator_;
    // Borrowed from the caller and set only while build runs. The set methods write through it, so
    // they must not be called from elsewhere.
    LocalGeometry* out_ = nullptr;
    // Whether the shape has a texture; only then are missing texture coordinates made up.
    bool textured = false;
    bool compact = false;

    // Clears the result, picks the handler by the node's class and reports whether any triangle,
    // line or point came out. For a set that must be rewritten it calls itself on the new node.
    // The specific classes are tested before the general ones, so a node that has a direct handler
    // is not rewritten.
    bool build(X3DNode const* geometry, LocalGeometry& out) {
        out = LocalGeometry();
        if (!geometry) return false;
        out_ = &out;
        ExportMesh& mesh = out.mesh;
        PrimitiveBuilder primitive{mesh};
        if (auto const* f = dynamic_cast<IndexedFaceSet const*>(geometry)) {
            faceSet(*f, mesh);
        } else if (auto const* l = dynamic_cast<IndexedLineSet const*>(geometry)) {
            lineSet(*l);
        } else if (auto const* p = dynamic_cast<PointSet const*>(geometry)) {
            pointSet(*p);
        } else if (auto const* b = dynamic_cast<Box const*>(geometry)) {
            primitive.box(b->getSize());
        } else if (auto const* c = dynamic_cast<Cone const*>(geometry)) {
            primitive.cone(c->getBottomRadius(), c->getHeight(), c->getSide(), c->getBottom());
        } else if (auto const* y = dynamic_cast<Cylinder const*>(geometry)) {
            primitive.cylinder(y->getRadius(), y->getHeight(), y->getSide(), y->getTop(),
                               y->getBottom());
        } else if (auto const* s = dynamic_cast<Sphere const*>(geometry)) {
            primitive.sphere(s->getRadius());
        } else if (auto const* set = dynamic_cast<X3DComposedGeometryNode const*>(geometry);
                   set && isUnindexedTriangles(*set)) {
            // The pointer holds the temporary node until the inner build has copied its values
            // out.
            StandardFormPtr const form = unindexedTriangles(*set);
            if (form) return build(form.get(), out);
        } else if (auto const* formed = dynamic_cast<X3DStandardForm const*>(geometry)) {
            StandardFormPtr const form = formed->newStandardForm();
            // A form is one of the three standard classes, never a form again.
            if (form && !dynamic_cast<X3DStandardForm const*>(form.get()))
                return build(form.get(), out);
        }
        out_ = nullptr;
        // Points count here as well, since each is stored as a strip of one index.
        return !out.mesh.triangles.empty() || !out.lines.strips.empty();
    }

    // The result points into the node, so it holds only as long as the node and its points are
    // left unchanged. Null means there is nothing to draw.
    static MFVec3f const* pointsOf(X3DNode const* coord) {
        auto const* c = dynamic_cast<Coordinate const*>(coord);
        return c ? &c->getPoint() : nullptr;
    }

    // Collects the sources of normals, colours and texture coordinates once, then cuts the
    // coordinate index at each -1 and passes every usable face to addFace.
    void faceSet(IndexedFaceSet const& set, ExportMesh& mesh) {
        MFVec3f const* points = pointsOf(set.getCoord());
        if (!points) return;
        MFInt32 const& coordIndex = set.getCoordIndex();
        MFVec3f const* normals = nullptr;
        if (auto const* n = dynamic_cast<Normal const*>(set.getNormal()))
            if (!n->getVector().empty()) normals = &n->getVector();
        // Both kinds of colour node end up in one list with alpha; the rgba flag keeps the
        // knowledge of which kind it was.
        MFColorRGBA colors;
        if (auto const* c = dynamic_cast<Color const*>(set.getColor()))
            for (SFColor const& v : c->getColor()) colors.push_back(v);
        if (auto const* c = dynamic_cast<ColorRGBA const*>(set.getColor())) {
            colors = c->getColor();
            out_->rgba = true;
        }
        MFVec2f const* texCoords = nullptr;
        if (auto const* t = dynamic_cast<TextureCoordinate const*>(set.getTexCoord()))
            if (!t->getPoint().empty()) texCoords = &t->getPoint();
        // A textured face set without coordinates gets the ones a browser gives it.
        std::unique_ptr<GL::detail::DefaultTexCoords> defaultTexCoords;
        // An empty TextureCoordinate node was treated as missing above, so it gets default
        // coordinates too.
        if (!texCoords && textured)
            defaultTexCoords = std::make_unique<GL::detail::DefaultTexCoords>(*points, coordIndex);
        std::unique_ptr<GL::detail::CreasedNormals> creased;
        // Normals made without smoothing are the faces' own, which a reader can make again.
        out_->solid = set.getSolid();
        out_->flat = !normals && !(set.getCreaseAngle() > 0.0f);
        // Compact meshes leave such normals out, and corners on one coordinate that take
        // nothing per face (or through an index of its own) share one vertex.
        bool const withNormals = !(compact && out_->flat);
        // Sharing is allowed only if every corner on a coordinate would have the same values.
        // Default texture coordinates do not stand in the way, because they are looked up from the
        // position alone. Normals smoothed by a crease angle do, because they can differ from face
        // to face at one point.
        bool const byCoord =
            compact &&
            (normals ? set.getNormalPerVertex() && set.getNormalIndex().empty() : out_->flat) &&
            (colors.empty() || (set.getColorPerVertex() && set.getColorIndex().empty())) &&
            (!texCoords || set.getTexCoordIndex().empty());
        std::vector<std::uint32_t> vertexOf;
        if (byCoord) vertexOf.assign(points->size(), unshared);
        if (!normals && withNormals)
            creased = std::make_unique<GL::detail::CreasedNormals>(
                *points, coordIndex, set.getCcw(), set.getCreaseAngle());

        std::vector<std::size_t> corners;  // places in the coordinate index
        std::size_t face = 0, first = 0;
        // Runs one step past the end so that a last face without a closing -1 is also taken: in 0
        // 1 2 -1 3 4 5 the second face is closed at i = 7.
        for (std::size_t i = 0; i <= coordIndex.size(); ++i) {
            bool const atEnd = i == coordIndex.size();
            if (!atEnd && coordIndex[i] != -1) continue;
            // When the index does end with -1, nothing is left after it and no further face is
            // begun.
            if (atEnd && first == i) break;
            corners.clear();
            // Keeps places rather than coordinates, because the property indices are looked up by
            // place. A corner with an invalid coordinate is left out, and the face survives if
            // three others remain.
            for (std::size_t k = first; k < i; ++k)
                if (coordIndex[k] >= 0 && static_cast<std::size_t>(coordIndex[k]) < points->size())
                    corners.push_back(k);
            if (corners.size() >= 3)
                addFace(set,
                        {*points, normals, colors, texCoords, defaultTexCoords.get(), creased.get(),
                         withNormals, byCoord ? &vertexOf : nullptr},
                        corners, face, mesh);
            // Skipped faces are counted as well; otherwise the per-face normals and colours of all
            // later faces would shift by one.
            ++face;
            first = i + 1;
        }
    }

    // Marks a coordinate that has no vertex yet. It is the largest 32-bit value, so it is the last
    // that an index counted from 0 could reach.
    static constexpr std::uint32_t unshared = 0xffffffffu;

    // Where a face set's corners take their values from.
    struct Sources {
        // The members borrow from the nodes and from faceSet's local variables, so a Sources must
        // not outlive the call it is made for. A null pointer means that the source is absent.
        MFVec3f const& points;
        MFVec3f const* normals;
        MFColorRGBA const& colors;
        MFVec2f const* texCoords;
        GL::detail::DefaultTexCoords const* defaultTexCoords;
        GL::detail::CreasedNormals const* creased;
        bool withNormals;
        // The vertex made for each coordinate, where corners share them.
        std::vector<std::uint32_t>* vertexOf;
    };

    // Makes or reuses one vertex per corner, then splits the face into triangles. Each property
    // array is either left empty or filled once per new position, so that one index fits them all.
    void addFace(IndexedFaceSet const& set, Sources const& from,
                 std::vector<std::size_t> const& corners, std::size_t face, ExportMesh& mesh) {
        MFInt32 const& coordIndex = set.getCoordIndex();
        MFVec3f const* normals = from.normals;
        MFColorRGBA const& colors = from.colors;
        MFVec2f const* texCoords = from.texCoords;
        std::vector<SFVec3f> polygon;
        std::vector<std::uint32_t> vertex;  // of each corner
        for (std::size_t k : corners) {
            int const c = coordIndex[k];
            SFVec3f const& p = from.points[static_cast<std::size_t>(c)];
            // Comes before the reuse of a shared vertex, because the polygon and the vertex list
            // must keep one entry per corner for the triangle indices below.
            polygon.push_back(p);
            if (from.vertexOf) {
                std::uint32_t& shared = (*from.vertexOf)[static_cast<std::size_t>(c)];
                // The vertex already has its position and properties from the first corner that
                // used this coordinate; adding them again would put the arrays out of step.
                if (shared != unshared) {
                    vertex.push_back(shared);
                    continue;
                }
                shared = static_cast<std::uint32_t>(mesh.positions.size());
            }
            vertex.push_back(static_cast<std::uint32_t>(mesh.positions.size()));
            mesh.positions.push_back(p);
            // Stays zero when the normal index leads nowhere, so the corner still has an entry in
            // the normals.
            SFVec3f n(0, 0, 0);
            if (!from.withNormals) {
                // left out
            } else if (normals) {
                int const i = propertyIndex(set.getNormalIndex(), coordIndex,
                                            set.getNormalPerVertex(), k, face, normals->size());
                if (i >= 0) n = unit((*normals)[static_cast<std::size_t>(i)]);
            } else {
                n = from.creased->cornerNormal(face, c);
            }
            if (from.withNormals) mesh.normals.push_back(n);
            // Opaque white is used for a corner whose colour index is missing or out of range, and
            // is stored only if the set has colours at all.
            SFColorRGBA color(1, 1, 1, 1);
            int const ci = propertyIndex(set.getColorIndex(), coordIndex, set.getColorPerVertex(),
                                         k, face, colors.size());
            if (ci >= 0) color = colors[static_cast<std::size_t>(ci)];
            if (!colors.empty()) mesh.colors.push_back(color);
            SFVec2f st(0, 0);
            if (texCoords) {
                // Texture coordinates have no per-face form, hence the fixed true.
                int const ti = propertyIndex(set.getTexCoordIndex(), coordIndex, true, k, face,
                                             texCoords->size());
                if (ti >= 0) st = (*texCoords)[static_cast<std::size_t>(ti)];
            } else if (from.defaultTexCoords) {
                st = from.defaultTexCoords->at(p);
            }
            if (texCoords || from.defaultTexCoords) mesh.texCoords.push_back(st);
        }
        std::vector<std::array<int, 3>> pieces;
        // A triangle needs no cutting, and a face declared convex can be split as a fan. Only the
        // rest goes to the tessellator, with the polygon's own normal to give its plane.
        if (!set.getConvex() && corners.size() > 3) {
            if (!tessellator_.tessellate(polygon, GL::detail::polygonNormal(polygon), pieces))
                pieces.clear();
        }
        // Also the fallback when tessellation fails or yields nothing. Five corners give 0 1 2, 0
        // 2 3 and 0 3 4.
        if (pieces.empty())
            for (int k = 1; k + 1 < static_cast<int>(corners.size()); ++k)
                pieces.push_back({0, k, k + 1});
        for (auto const& t : pieces) {
            // The pieces number the corners of this face; the vertex list turns those numbers into
            // indices of the mesh.
            Triangle tri{vertex[static_cast<std::size_t>(t[0])],
                         vertex[static_cast<std::size_t>(t[1])],
                         vertex[static_cast<std::size_t>(t[2])]};
            // Brings clockwise faces to counter-clockwise order, so that users of the mesh need
            // not know the set's ccw value.
            if (!set.getCcw()) std::swap(tri[1], tri[2]);
            mesh.triangles.push_back(tri);
        }
    }

    // Each use of a coordinate gets a position of its own, so strips share none. An invalid
    // coordinate is skipped without breaking the line: with three points, 0 1 9 2 -1 is one strip
    // through all three.
    void lineSet(IndexedLineSet const& set) {
        MFVec3f const* points = pointsOf(set.getCoord());
        if (!points) return;
        ExportLines lines;
        std::vector<std::uint32_t> strip;
        auto close = [&] {
            // A single point is no line and its strip is dropped, though its position stays in the
            // list.
            if (strip.size() >= 2) lines.strips.push_back(strip);
            strip.clear();
        };
        for (int c : set.getCoordIndex()) {
            if (c == -1) {
                close();
            } else if (c >= 0 && static_cast<std::size_t>(c) < points->size()) {
                strip.push_back(static_cast<std::uint32_t>(lines.positions.size()));
                lines.positions.push_back((*points)[static_cast<std::size_t>(c)]);
            }
        }
        // Finishes a last line that has no closing -1; after a closed one the strip is empty and
        // nothing is added.
        close();
        out_->lines = std::move(lines);
    }

    void pointSet(PointSet const& set) {
        MFVec3f const* points = pointsOf(set.getCoord());
        if (!points) return;
        ExportLines lines;
        lines.isPoints = true;
        for (SFVec3f const& p : *points) {
            lines.strips.push_back({static_cast<std::uint32_t>(lines.positions.size())});
            lines.positions.push_back(p);
        }
        out_->lines = std::move(lines);
    }
};

namespace {

class Extractor {
  public:
    // With the identity at the bottom, the top of the matrix stack can be read even for a shape
    // under no transform.
    explicit Extractor(SceneMeshes& out) : out_(out) { matrices_.push_back(SFMatrix34f::identity); }

    // Transform, Switch, LOD and Collision come before the general grouping branch, which would
    // walk all their children. Nodes of other classes add nothing. A node reached by two paths is
    // walked twice and gives separate output for each, with that path's matrix and names.
    void walk(X3DAbstractNode* node) {
        if (!node) return;
        names_.push_back(node->getName());
        if (auto* t = dynamic_cast<Transform*>(node)) {
            // The parent's matrix stands on the left, so a point goes through the innermost
            // transform first. Under a translation of (1, 0, 0) holding a scale of 2, the point
            // (1, 0, 0) goes to (2, 0, 0), then to (3, 0, 0).
            matrices_.push_back(matrices_.back() *
                                SFMatrix34f(t->getTranslation(), t->getCenter(), t->getRotation(),
                                            t->getScaleOrientation(), t->getScale()));
            walkAll(t->getChildren());
            matrices_.pop_back();
        } else if (auto* s = dynamic_cast<Switch*>(node)) {
            MFNode const children = s->getChildren();
            int const w = s->getWhichChoice();
            // A choice that is negative or past the last child shows nothing.
            if (w >= 0 && static_cast<std::size_t>(w) < children.size())
                walk(children[static_cast<std::size_t>(w)]);
        } else if (auto* lod = dynamic_cast<LOD*>(node)) {
            MFNode const children = lod->getChildren();
            // No viewer distance exists here, so the first level stands for the whole node.
            if (!children.empty()) walk(children.front());
        } else if (auto* c = dynamic_cast<Collision*>(node)) {
            for (X3DNode* child : c->getChildren())
                if (!c->isProxyOnly(child)) walk(child);
        } else if (auto* shape = dynamic_cast<X3DShapeNode*>(node)) {
            addShape(*shape);
        } else if (auto* g = dynamic_cast<X3DGroupingNode*>(node)) {
            walkAll(g->getChildren());
        } else if (auto* sg = dynamic_cast<StaticGroup*>(node)) {
            walkAll(sg->getChildren());
        }
        // Matches the push at the top. A return added between the two would leave this node's name
        // on everything walked later.
        names_.pop_back();
    }

  private:
    SceneMeshes& out_;
    std::vector<SFMatrix34f> matrices_;
    // Holds an empty entry for each unnamed node so that pushes and pops stay paired; pathNames
    // filters them out.
    std::vector<std::string> names_;
    GeometryMesher mesher_;
    // This and the texture address describe the shape being handled and are read by addLines and
    // addMesh.
    ExportMaterial material_;
    std::string textureUrl_;

    void walkAll(MFNode const& nodes) {
        for (X3DNode* n : nodes) walk(n);
    }

    std::vector<std::string> pathNames() const {
        std::vector<std::string> names;
        for (std::string const& n : names_)
            if (!n.empty()) names.push_back(n);
        return names;
    }

    void addShape(X3DShapeNode const& shape) {
        // Cleared first, so that a shape without an appearance does not inherit the previous
        // shape's material or texture.
        material_ = ExportMaterial();
        textureUrl_.clear();
        if (auto const* a = dynamic_cast<Appearance const*>(shape.getAppearance())) {
            material_ = exportMaterialOf(a->getMaterial());
            if (auto const* t = dynamic_cast<ImageTexture const*>(a->getTexture()))
                if (!t->getUrl().empty()) textureUrl_ = t->getUrl().front();
        }
        LocalGeometry geometry;
        // The texture address must be known by now, since it decides whether default texture
        // coordinates are made.
        if (!mesher_.mesh(shape.getGeometry(), !textureUrl_.empty(), geometry)) return;
        if (geometry.mesh.triangles.empty())
            addLines(std::move(geometry.lines));
        else
            addMesh(std::move(geometry.mesh));
    }

    SFPoint3f world(SFVec3f const& p) const { return matrices_.back() * SFPoint3f(p); }

    void addLines(ExportLines lines) {
        if (lines.strips.empty()) return;
        for (SFVec3f& p : lines.positions) p = SFVec3f(world(p));
        lines.names = pathNames();
        lines.material = material_;
        out_.lines.push_back(std::move(lines));
    }

    void addMesh(ExportMesh mesh) {
        if (mesh.triangles.empty()) return;
        // Taken once per mesh, before the positions are changed; each copy of a shared geometry
        // has its own matrix.
        SFMatrix34f const& m = matrices_.back();
        SFMatrix34f const inverse = m.i();
        for (SFVec3f& p : mesh.positions) p = SFVec3f(world(p));
        // Normals go through the inverse transpose so that they stay perpendicular to the
        // surface under scaling.
        for (SFVec3f& n : mesh.normals) {
            // The matrix is stored by columns, so these sums multiply by the transpose. Scaling x
            // by 2 turns a normal along (1, 1, 0) into (0.5, 1, 0), which unit then brings back to
            // length 1.
            float const* a = inverse.m;
            n = unit(SFVec3f(a[0] * n.x + a[1] * n.y + a[2] * n.z,
                             a[3] * n.x + a[4] * n.y + a[5] * n.z,
                             a[6] * n.x + a[7] * n.y + a[8] * n.z));
        }
        // The columns of the linear part. Their triple product is the determinant, negative for a
        // mirror: a scale of (-1, 1, 1) gives -1, and swapping two corners keeps the fronts
        // outside.
        SFVec3f const c0(m.m[0], m.m[1], m.m[2]), c1(m.m[3], m.m[4], m.m[5]),
            c2(m.m[6], m.m[7], m.m[8]);
        // A mirroring transform turns the winding round.
        if (dot(cross(c0, c1), c2) < 0.0f)
            for (Triangle& t : mesh.triangles) std::swap(t[1], t[2]);
        mesh.names = pathNames();
        mesh.material = material_;
        mesh.textureUrl = textureUrl_;
        out_.meshes.push_back(std::move(mesh));
    }
};

}  // namespace

GeometryMesher::GeometryMesher() : impl_(std::make_unique<Impl>()) {}
// Defined here rather than in the class, because unique_ptr needs the complete Impl to delete it.
GeometryMesher::~GeometryMesher() = default;

// Both flags are set on every call, so nothing carries over from the geometry before. The previous
// content of out is discarded even when the result is false.
bool GeometryMesher::mesh(X3DNode const* geometry, bool textured, LocalGeometry& out,
                          bool compact) {
    impl_->textured = textured;
    impl_->compact = compact;
    return impl_->build(geometry, out);
}

std::size_t SceneMeshes::triangleCount() const {
    std::size_t n = 0;
    for (ExportMesh const& m : meshes) n += m.triangles.size();
    return n;
}

// True as soon as one mesh has colours. Others may have none, so a writer must still check each
// mesh before reading its array.
bool SceneMeshes::hasColors() const {
    for (ExportMesh const& m : meshes)
        if (!m.colors.empty()) return true;
    return false;
}

bool SceneMeshes::hasTexCoords() const {
    for (ExportMesh const& m : meshes)
        if (!m.texCoords.empty()) return true;
    return false;
}

bool SceneMeshes::hasTextures() const {
    for (ExportMesh const& m : meshes)
        if (!m.textureUrl.empty()) return true;
    return false;
}

// Looks at the triangle meshes only; a material that belongs to lines or points does not count.
bool SceneMeshes::hasMaterials() const {
    for (ExportMesh const& m : meshes)
        if (m.material.given) return true;
    return false;
}

// The values are listed in the order of ExportMaterial's fields, with the last marking the
// material as given. Of a two-sided material the back values are not read. Null or another class
// gives the default material.
ExportMaterial exportMaterialOf(X3DNode const* material) {
    if (auto const* m = dynamic_cast<Material const*>(material))
        return {m->getDiffuseColor(), m->getSpecularColor(), m->getEmissiveColor(),
                m->getShininess(),    m->getTransparency(),  true};
    if (auto const* t = dynamic_cast<TwoSidedMaterial const*>(material))
        return {t->getDiffuseColor(), t->getSpecularColor(), t->getEmissiveColor(),
                t->getShininess(),    t->getTransparency(),  true};
    return ExportMaterial();
}

// The output is cleared before the scene is checked, so a false result leaves it empty. A scene
// without any geometry still returns true.
bool extractSceneMeshes(Scene* scene, SceneMeshes& out) {
    out = SceneMeshes();
    if (!scene) {
        LogLine() << "warning: there is no scene to export!";
        return false;
    }
    Extractor(out).walk(scene);
    return true;
}

// The names Car, an empty one and Left wheel give Car_Left_wheel. The fallback is returned as it
// stands, blanks included, and two shapes under the same names get the same result, so callers
// that need unique names must see to that themselves.
std::string exportName(std::vector<std::string> const& names, std::string const& fallback) {
    std::string joined;
    for (std::string const& n : names) {
        if (n.empty()) continue;
        if (!joined.empty()) joined += '_';
        joined += n;
    }
    if (joined.empty()) return fallback;
    for (char& c : joined)
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') c = '_';
    return joined;
}

}  // namespace X3D
}  // namespace Orvex
