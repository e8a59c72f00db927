// The NURBS curves and surfaces as the standard geometry they are drawn as: exact points of
// a bilinear patch and of a rational quarter circle, the tessellation rules, trimming by
// contours, inputs that draw nothing; and X3D's patch and trimmed surface through the
// loader, saved plainly and losslessly, copied, holding their children.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "orvex/core/Profile.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/NURBS.h"
#include "orvex/x3d/Rendering.h"
#include "orvex/x3d/Shape.h"
#include "orvex/x3d/Texturing.h"
#include "orvex/x3d/io/Loader.h"
#include "orvex/x3d/io/SceneSaver.h"
#include "support/GraphCompare.h"
#include "support/Readers.h"
#include "support/TestSupport.h"

using namespace Orvex;
using namespace Orvex::X3D;
using OrvexTest::named;
using OrvexTest::profileWith;

namespace {

/// A scene body loaded with the extended node types, released at the end.
class Loaded {
  public:
    explicit Loaded(std::string const& body, bool lossless = false,
                    std::string const& file = "nurbs.x3d") {
        OrvexTest::writeFile(file, OrvexTest::scene(body));
        Loader loader;
        loader.setProfile(profileWith(lossless, true));
        scene_ = loader.load(file.c_str(), false);
        EXPECT_NE(scene_, nullptr);
    }
    ~Loaded() { OrvexTest::release(scene_); }
    Loaded(Loaded const&) = delete;
    Loaded& operator=(Loaded const&) = delete;

    Scene* scene() const { return scene_; }
    /// The node of that DEF name as a geometry with a form; fails the test when missing.
    X3DStandardForm const& form(std::string const& name) const {
        auto* node = dynamic_cast<X3DStandardForm*>(named<X3DNode>(scene_, name));
        EXPECT_NE(node, nullptr) << name;
        if (node) return *node;
        return fallback_;
    }

  private:
    // Answers for a missing node, so that a failed lookup ends in expectations only.
    struct Nothing : X3DStandardForm {
        Kind getFormKind() const override { return Kind::points; }
        StandardFormPtr newStandardForm() const override { return StandardFormPtr(new PointSet()); }
    };
    Scene* scene_ = nullptr;
    Nothing fallback_;
};

/// A face-set form and its arrays.
struct Faces {
    explicit Faces(X3DStandardForm const& node) : form(node.newStandardForm()) {
        set = dynamic_cast<IndexedFaceSet*>(form.get());
        EXPECT_NE(set, nullptr);
        if (!set) return;
        if (auto* c = dynamic_cast<Coordinate*>(set->getCoord())) points = c->getPoint();
        if (auto* t = dynamic_cast<TextureCoordinate*>(set->getTexCoord())) tex = t->getPoint();
        index = set->getCoordIndex();
    }
    std::size_t triangles() const { return std::count(index.begin(), index.end(), -1); }
    /// The summed area of the triangles projected on z = 0.
    double flatArea() const {
        double area = 0;
        for (std::size_t k = 0; k + 3 < index.size(); k += 4) {
            SFVec3f const& a = points[index[k]];
            SFVec3f const& b = points[index[k + 1]];
            SFVec3f const& c = points[index[k + 2]];
            area += 0.5 * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
        }
        return area;
    }

    StandardFormPtr form;
    IndexedFaceSet* set = nullptr;
    MFVec3f points;
    MFVec2f tex;
    MFInt32 index;
};

/// A line-set form's points and index.
struct Lines {
    explicit Lines(X3DStandardForm const& node) : form(node.newStandardForm()) {
        auto* set = dynamic_cast<IndexedLineSet*>(form.get());
        EXPECT_NE(set, nullptr);
        if (!set) return;
        if (auto* c = dynamic_cast<Coordinate*>(set->getCoord())) points = c->getPoint();
        index = set->getCoordIndex();
    }
    StandardFormPtr form;
    MFVec3f points;
    MFInt32 index;
};

/// A form exists and holds no point.
void expectNothingDrawn(X3DStandardForm const& node) {
    StandardFormPtr form = node.newStandardForm();
    ASSERT_NE(form, nullptr);
    for (X3DAbstractNode* p : form->getChildList()) {
        if (auto* coord = dynamic_cast<Coordinate*>(p)) {
            EXPECT_TRUE(coord->getPoint().empty());
        }
    }
}

std::string coordinate(std::string const& points) {
    return "<Coordinate containerField='controlPoint' point='" + points + "'/>";
}

// The bilinear patch z = u v over the unit square, in each class that draws a surface.
std::string const bilinearPoints = "0 0 0, 1 0 0, 0 1 0, 1 1 1";
std::string const bilinearFields = "uOrder='2' vOrder='2' uDimension='2' vDimension='2' ";

std::string bilinearPatch(std::string const& def, std::string const& extra = "") {
    return "<Shape><NurbsPatchSurface DEF='" + def + "' " + bilinearFields + extra + ">" +
           coordinate(bilinearPoints) + "</NurbsPatchSurface></Shape>";
}

std::string bilinearStandard(std::string const& def, std::string const& extra = "") {
    return "<Shape><NurbsSurface DEF='" + def + "' " + bilinearFields + extra + " controlPoint='" +
           bilinearPoints + "'/></Shape>";
}

}  // namespace

TEST(NurbsForms, KindsAndRenderingModes) {
    struct Case {
        std::function<X3DStandardForm*()> make;
        X3DStandardForm::Kind kind;
        bool onlyInX3DRendering;
    };
    Case const cases[] = {
        {[] { return new NurbsCurve(); }, X3DStandardForm::Kind::lines, true},
        {[] { return new NurbsSurface(); }, X3DStandardForm::Kind::faces, true},
        {[] { return new TrimmedSurface(); }, X3DStandardForm::Kind::faces, true},
        {[] { return new NurbsPatchSurface(); }, X3DStandardForm::Kind::faces, false},
        {[] { return new NurbsTrimmedSurface(); }, X3DStandardForm::Kind::faces, false},
    };
    for (Case const& c : cases) {
        std::unique_ptr<X3DStandardForm> node(c.make());
        EXPECT_EQ(node->getFormKind(), c.kind);
        EXPECT_EQ(node->drawnOnlyInX3DRendering(), c.onlyInX3DRendering);
        // A node without fields draws nothing, but still has a form.
        expectNothingDrawn(*node);
    }
}

// Points in grid order, u first; two counterclockwise triangles per cell; (u, v) as texture
// coordinates; the same from every class that draws a surface.
TEST(NurbsForms, BilinearPatchIsExact) {
    Loaded file(bilinearPatch("patch", "uTessellation='2' vTessellation='2'") +
                bilinearStandard("standard", "uTesselation='2' vTesselation='2'") +
                "<Shape><TrimmedSurface DEF='trimmed'>"
                "<NurbsSurface " +
                bilinearFields + "uTesselation='2' vTesselation='2' controlPoint='" +
                bilinearPoints +
                "'/></TrimmedSurface></Shape>"
                "<Shape><NurbsTrimmedSurface DEF='x3dTrimmed' " +
                bilinearFields + "uTessellation='2' vTessellation='2'>" +
                coordinate(bilinearPoints) + "</NurbsTrimmedSurface></Shape>");
    for (char const* name : {"patch", "standard", "trimmed", "x3dTrimmed"}) {
        SCOPED_TRACE(name);
        Faces f(file.form(name));
        ASSERT_EQ(f.points.size(), 9u);
        ASSERT_EQ(f.tex.size(), 9u);
        for (int j = 0; j <= 2; ++j)
            for (int i = 0; i <= 2; ++i) {
                SFVec3f const& p = f.points[i + 3 * j];
                EXPECT_FLOAT_EQ(p.x, i / 2.0f);
                EXPECT_FLOAT_EQ(p.y, j / 2.0f);
                EXPECT_FLOAT_EQ(p.z, i * j / 4.0f);
                EXPECT_FLOAT_EQ(f.tex[i + 3 * j].x, i / 2.0f);
                EXPECT_FLOAT_EQ(f.tex[i + 3 * j].y, j / 2.0f);
            }
        EXPECT_EQ(f.index, (MFInt32{0, 1, 4, -1, 0, 4, 3, -1, 1, 2, 5, -1, 1, 5, 4, -1,
                                    3, 4, 7, -1, 3, 7, 6, -1, 4, 5, 8, -1, 4, 8, 7, -1}));
        EXPECT_TRUE(f.set->getCcw());
        EXPECT_TRUE(f.set->getSolid());
        EXPECT_FLOAT_EQ(f.set->getCreaseAngle(), 3.14159265f);
        EXPECT_TRUE(f.set->getTexCoordIndex().empty());
        EXPECT_EQ(f.set->getNormal(), nullptr);
    }
}

// Flags that reach the face set, knots that only rescale the parameter, and texture
// coordinates blended from a control grid.
TEST(NurbsForms, PatchFlagsKnotsAndTextureGrid) {
    Loaded file(
        bilinearPatch("flags",
                      "solid='false' uKnot='0 0 3 3' vKnot='-1 -1 1 1' "
                      "uTessellation='2' vTessellation='2'") +
        bilinearStandard("cw", "ccw='false' uTesselation='2' vTesselation='2'") +
        "<Shape><NurbsPatchSurface DEF='textured' " + bilinearFields +
        "uTessellation='2' vTessellation='2'>" + coordinate(bilinearPoints) +
        "<TextureCoordinate point='0 0, 4 0, 0 2, 4 2'/></NurbsPatchSurface></Shape>"
        "<Shape><NurbsSurface DEF='nurbsTexture' " +
        bilinearFields + "uTesselation='2' vTesselation='2' controlPoint='" + bilinearPoints +
        "'><NurbsTextureSurface uOrder='2' vOrder='2' uDimension='2' vDimension='2' "
        "controlPoint='0 0, 2 0, 0 2, 2 2'/></NurbsSurface></Shape>"
        "<Shape><NurbsPatchSurface DEF='short' " +
        bilinearFields + "uTessellation='2' vTessellation='2'>" + coordinate(bilinearPoints) +
        "<TextureCoordinate point='0 0, 4 0, 0 2'/></NurbsPatchSurface></Shape>");
    Faces flags(file.form("flags"));
    EXPECT_FALSE(flags.set->getSolid());
    EXPECT_TRUE(flags.set->getCcw());
    ASSERT_EQ(flags.points.size(), 9u);
    EXPECT_FLOAT_EQ(flags.points[5].x, 1.0f);
    EXPECT_FLOAT_EQ(flags.points[5].y, 0.5f);
    EXPECT_FLOAT_EQ(flags.points[5].z, 0.5f);
    EXPECT_FLOAT_EQ(flags.tex[5].x, 1.0f);
    EXPECT_FLOAT_EQ(flags.tex[5].y, 0.5f);
    EXPECT_FALSE(Faces(file.form("cw")).set->getCcw());

    Faces textured(file.form("textured"));
    ASSERT_EQ(textured.tex.size(), 9u);
    EXPECT_FLOAT_EQ(textured.tex[4].x, 2.0f);
    EXPECT_FLOAT_EQ(textured.tex[4].y, 1.0f);
    EXPECT_FLOAT_EQ(textured.tex[8].x, 4.0f);
    // A texture surface over its own domain: twice (u, v).
    Faces nurbsTexture(file.form("nurbsTexture"));
    ASSERT_EQ(nurbsTexture.tex.size(), 9u);
    EXPECT_FLOAT_EQ(nurbsTexture.tex[5].x, 2.0f);
    EXPECT_FLOAT_EQ(nurbsTexture.tex[5].y, 1.0f);
    // Too few points for the grid: the default coordinates.
    Faces shortGrid(file.form("short"));
    ASSERT_EQ(shortGrid.tex.size(), 9u);
    EXPECT_FLOAT_EQ(shortGrid.tex[8].x, 1.0f);
    EXPECT_FLOAT_EQ(shortGrid.tex[8].y, 1.0f);
}

// A quadratic with the middle weight cos 45 degrees is a quarter of the unit circle; given
// knots that do not fit give way to the uniform open ones, weights that do not fit are
// ignored.
TEST(NurbsForms, RationalQuarterCircle) {
    std::string const arc = "controlPoint='1 0 0, 1 1 0, 0 1 0' tesselation='8' ";
    Loaded file("<Shape><NurbsCurve DEF='arc' " + arc +
                "weight='1 0.7071067811865476 1' knot='0 0 0 1 1 1'/></Shape>"
                "<Shape><NurbsCurve DEF='scaled' " +
                arc +
                "weight='1 0.7071067811865476 1' knot='0 0 0 5 5 5'/></Shape>"
                "<Shape><NurbsCurve DEF='badKnots' " +
                arc +
                "weight='1 0.7071067811865476 1' knot='0 0 1'/></Shape>"
                "<Shape><NurbsCurve DEF='falling' " +
                arc +
                "weight='1 0.7071067811865476 1' knot='0 0 0 1 1 0'/></Shape>"
                "<Shape><NurbsCurve DEF='badWeights' " +
                arc + "weight='1 0.5'/></Shape>");
    for (char const* name : {"arc", "scaled", "badKnots", "falling"}) {
        SCOPED_TRACE(name);
        Lines l(file.form(name));
        ASSERT_EQ(l.points.size(), 9u);
        EXPECT_EQ(l.index, (MFInt32{0, 1, 2, 3, 4, 5, 6, 7, 8, -1}));
        for (SFVec3f const& p : l.points) {
            EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-6);
            EXPECT_FLOAT_EQ(p.z, 0.0f);
        }
        EXPECT_FLOAT_EQ(l.points[0].x, 1.0f);
        EXPECT_FLOAT_EQ(l.points[8].y, 1.0f);
        EXPECT_NEAR(l.points[4].x, std::sqrt(0.5), 1e-6);
        EXPECT_NEAR(l.points[4].y, std::sqrt(0.5), 1e-6);
    }
    // Unweighted, the middle of the parabola.
    Lines plain(file.form("badWeights"));
    ASSERT_EQ(plain.points.size(), 9u);
    EXPECT_FLOAT_EQ(plain.points[4].x, 0.75f);
    EXPECT_FLOAT_EQ(plain.points[4].y, 0.75f);
}

// X3D's own curve and a double-precision grid, which the classes read only from what a
// lossless load keeps.
TEST(NurbsForms, X3DControlPointsKeptByALosslessLoad) {
    std::string const body =
        "<Shape><NurbsCurve DEF='arc' tessellation='8' weight='1 0.7071067811865476 1'>"
        "<Coordinate containerField='controlPoint' point='1 0 0, 1 1 0, 0 1 0'/>"
        "</NurbsCurve></Shape>"
        "<Shape><NurbsPatchSurface DEF='double' " +
        bilinearFields + "uTessellation='2' vTessellation='2'>" +
        "<CoordinateDouble containerField='controlPoint' point='" + bilinearPoints +
        "'/></NurbsPatchSurface></Shape>";
    for (bool lossless : {false, true}) {
        SCOPED_TRACE(lossless ? "lossless" : "plain");
        Loaded file(body, lossless);
        Lines arc(file.form("arc"));
        Faces grid(file.form("double"));
        if (!lossless) {
            EXPECT_TRUE(arc.points.empty());
            EXPECT_TRUE(grid.points.empty());
            continue;
        }
        ASSERT_EQ(arc.points.size(), 9u);
        for (SFVec3f const& p : arc.points) EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-6);
        ASSERT_EQ(grid.points.size(), 9u);
        EXPECT_FLOAT_EQ(grid.points[8].z, 1.0f);
        EXPECT_FLOAT_EQ(grid.points[4].z, 0.25f);
    }
}

// 0: two segments per control point; n > 0: n; n < 0: |n| per control point; at most 1000.
TEST(NurbsForms, TessellationCounts) {
    struct Case {
        char const* tessellation;
        std::size_t points;
    };
    Case const curves[] = {
        {"0", 9}, {"5", 6}, {"-3", 13}, {"1", 2}, {"5000", 1001}, {"-2147483648", 1001}, {"-1", 5}};
    for (Case const& c : curves) {
        SCOPED_TRACE(c.tessellation);
        Loaded file(std::string("<Shape><NurbsCurve DEF='c' tesselation='") + c.tessellation +
                    "' controlPoint='0 0 0, 1 1 0, 2 0 0, 3 1 0'/></Shape>");
        EXPECT_EQ(Lines(file.form("c")).points.size(), c.points);
    }

    struct SurfaceCase {
        char const* u;
        char const* v;
        std::size_t uSegments, vSegments;
    };
    SurfaceCase const surfaces[] = {{"0", "-2", 6, 8}, {"4", "0", 4, 8}, {"1", "1", 1, 1}};
    std::string points;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 3; ++i) points += std::to_string(i) + " " + std::to_string(j) + " 0, ";
    for (SurfaceCase const& c : surfaces) {
        SCOPED_TRACE(std::string(c.u) + " " + c.v);
        Loaded file(std::string("<Shape><NurbsPatchSurface DEF='s' uDimension='3' "
                                "vDimension='4' uTessellation='") +
                    c.u + "' vTessellation='" + c.v + "'>" + coordinate(points) +
                    "</NurbsPatchSurface></Shape>");
        Faces f(file.form("s"));
        EXPECT_EQ(f.points.size(), (c.uSegments + 1) * (c.vSegments + 1));
        EXPECT_EQ(f.triangles(), 2 * c.uSegments * c.vSegments);
    }
}

// Border points that coincide become one coordinate, so that the generated normals are
// smooth across them: a seam keeps its texture coordinates apart, a pole drops the
// triangles it flattens.
TEST(NurbsForms, SeamsAndPolesShareOneCoordinate) {
    Loaded file(
        // A square tube around y, closed in u: the last column is the first again.
        "<Shape><NurbsPatchSurface DEF='tube' uOrder='2' vOrder='2' uDimension='5' "
        "vDimension='2' uTessellation='4' vTessellation='1' uClosed='true'>" +
        coordinate("1 0 0, 0 0 1, -1 0 0, 0 0 -1, 1 0 0, 1 1 0, 0 1 1, -1 1 0, 0 1 -1, 1 1 0") +
        "</NurbsPatchSurface></Shape>"
        // A pyramid of three sides whose top row is one point.
        "<Shape><NurbsPatchSurface DEF='apex' uOrder='2' vOrder='2' uDimension='3' "
        "vDimension='2' uTessellation='2' vTessellation='1'>" +
        coordinate("0 0 0, 1 0 0, 1 0 1, 0 1 0, 0 1 0, 0 1 0") + "</NurbsPatchSurface></Shape>");
    Faces tube(file.form("tube"));
    EXPECT_EQ(tube.points.size(), 8u);
    EXPECT_EQ(tube.tex.size(), 10u);
    EXPECT_EQ(tube.triangles(), 8u);
    EXPECT_EQ(tube.index, (MFInt32{0, 1, 5, -1, 0, 5, 4, -1, 1, 2, 6, -1, 1, 6, 5, -1,
                                   2, 3, 7, -1, 2, 7, 6, -1, 3, 0, 4, -1, 3, 4, 7, -1}));
    MFInt32 const& texIndex = tube.set->getTexCoordIndex();
    ASSERT_EQ(texIndex.size(), tube.index.size());
    // The last cell's right side has s = 1, not the first column's 0.
    EXPECT_FLOAT_EQ(tube.tex[texIndex[25]].x, 1.0f);
    EXPECT_FLOAT_EQ(tube.tex[tube.index[25]].x, 0.0f);

    Faces apex(file.form("apex"));
    EXPECT_EQ(apex.points.size(), 4u);
    EXPECT_EQ(apex.index, (MFInt32{0, 1, 3, -1, 1, 2, 3, -1}));
}

// A flat unit square tessellated 20 x 20 (800 triangles) whose parameters are its x and y:
// contours aligned with the grid keep exactly the triangles inside them, by the even-odd
// rule, from polylines, curve pieces, X3D's polyline points of a lossless load, and in
// either class of trimmed surface.
TEST(NurbsForms, TrimmingContoursKeepTheTrianglesInside) {
    std::string const square = "0.25 0.25, 0.75 0.25, 0.75 0.75, 0.25 0.75";
    std::string const flat = "0 0 0, 1 0 0, 0 1 0, 1 1 0";
    auto x3dTrimmed = [&](std::string const& def, std::string const& contours) {
        return "<Shape><NurbsTrimmedSurface DEF='" + def + "' " + bilinearFields +
               "uTessellation='20' vTessellation='20'>" + coordinate(flat) + contours +
               "</NurbsTrimmedSurface></Shape>";
    };
    auto contour = [](std::string const& pieces) {
        return "<Contour2D containerField='trimmingContour'>" + pieces + "</Contour2D>";
    };
    auto polyline = [](std::string const& points) {
        return "<ContourPolyline2D point='" + points + "'/>";
    };
    std::string const body =
        x3dTrimmed("whole", "") + x3dTrimmed("square", contour(polyline(square))) +
        x3dTrimmed("hole",
                   contour(polyline("-1 -1, 2 -1, 2 2, -1 2")) + contour(polyline(square))) +
        x3dTrimmed("pieces", contour("<NurbsCurve2D order='2' tesselation='2' "
                                     "controlPoint='0.25 0.25, 0.75 0.25, 0.75 0.75'/>" +
                                     polyline("0.75 0.75, 0.25 0.75"))) +
        x3dTrimmed("x3dTessellation", contour("<NurbsCurve2D order='2' tessellation='1' "
                                              "controlPoint='0.25 0.25, 0.75 0.25, 0.75 0.75'/>" +
                                              polyline("0.75 0.75, 0.25 0.75"))) +
        x3dTrimmed("x3dPoints", contour("<ContourPolyline2D controlPoint='" + square + "'/>")) +
        "<Shape><TrimmedSurface DEF='standard'><NurbsSurface " + bilinearFields +
        "uTesselation='20' vTesselation='20' controlPoint='" + flat + "'/>" +
        contour(polyline(square)) + "</TrimmedSurface></Shape>";

    for (bool lossless : {false, true}) {
        SCOPED_TRACE(lossless ? "lossless" : "plain");
        Loaded file(body, lossless);
        struct Case {
            char const* name;
            std::size_t triangles;
            double area;
        };
        // X3D's names of the points and of the tessellation are read from what a lossless
        // load keeps; otherwise the points are missing and the tessellation is the default.
        Case const cases[] = {
            {"whole", 800, 1.0},
            {"square", 200, 0.25},
            {"hole", 600, 0.75},
            {"pieces", 200, 0.25},
            {"standard", 200, 0.25},
            {"x3dPoints", lossless ? 200u : 800u, lossless ? 0.25 : 1.0},
            // One segment cuts the corner along the cells' diagonals: half the square.
            {"x3dTessellation", lossless ? 100u : 200u, lossless ? 0.125 : 0.25},
        };
        for (Case const& c : cases) {
            SCOPED_TRACE(c.name);
            Faces f(file.form(c.name));
            EXPECT_EQ(f.triangles(), c.triangles);
            EXPECT_NEAR(f.flatArea(), c.area, 1e-6);
            // Only the points the kept triangles use.
            std::vector<bool> used(f.points.size(), false);
            for (int k : f.index)
                if (k >= 0) used[k] = true;
            EXPECT_TRUE(std::all_of(used.begin(), used.end(), [](bool u) { return u; }));
        }
        Faces cut(file.form("square"));
        for (SFVec3f const& p : cut.points) {
            EXPECT_GE(p.x, 0.25f - 1e-6f);
            EXPECT_LE(p.x, 0.75f + 1e-6f);
        }
    }
}

// Whatever the fields hold, a form comes back; these draw nothing.
TEST(NurbsForms, InvalidInputsDrawNothing) {
    std::string order65;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 65; ++i)
            order65 += std::to_string(i) + " " + std::to_string(j) + " 0, ";
    struct Case {
        char const* name;
        std::string body;
    };
    Case const cases[] = {
        {"too few points", "<NurbsPatchSurface DEF='x' " + bilinearFields + ">" +
                               coordinate("0 0 0, 1 0 0, 0 1 0") + "</NurbsPatchSurface>"},
        {"order 1",
         "<NurbsPatchSurface DEF='x' uOrder='1' vOrder='2' uDimension='2' "
         "vDimension='2'>" +
             coordinate(bilinearPoints) + "</NurbsPatchSurface>"},
        {"order above dimension", "<NurbsPatchSurface DEF='x' uDimension='2' vDimension='2'>" +
                                      coordinate(bilinearPoints) + "</NurbsPatchSurface>"},
        {"order 65",
         "<NurbsPatchSurface DEF='x' uOrder='65' vOrder='2' uDimension='65' "
         "vDimension='2'>" +
             coordinate(order65) + "</NurbsPatchSurface>"},
        {"negative dimensions",
         "<NurbsPatchSurface DEF='x' uOrder='2' vOrder='2' "
         "uDimension='-2' vDimension='-2'>" +
             coordinate(bilinearPoints) + "</NurbsPatchSurface>"},
        {"no control points", "<NurbsPatchSurface DEF='x' " + bilinearFields + "/>"},
        {"texture coordinates as control points",
         "<NurbsPatchSurface DEF='x' " + bilinearFields +
             "><TextureCoordinate point='0 0, 1 0, 0 1, 1 1'/></NurbsPatchSurface>"},
        {"standard, too few points",
         "<NurbsSurface DEF='x' " + bilinearFields + "controlPoint='0 0 0'/>"},
        {"trimmed without surface", "<TrimmedSurface DEF='x'/>"},
        {"curve of order 1", "<NurbsCurve DEF='x' order='1' controlPoint='0 0 0, 1 0 0'/>"},
        {"curve shorter than its order", "<NurbsCurve DEF='x' controlPoint='0 0 0, 1 0 0'/>"},
        {"curve without points", "<NurbsCurve DEF='x'/>"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded file("<Shape>" + c.body + "</Shape>");
        expectNothingDrawn(file.form("x"));
    }

    // Values that are not finite, set after loading.
    float const nan = std::numeric_limits<float>::quiet_NaN();
    float const inf = std::numeric_limits<float>::infinity();
    Loaded file(bilinearPatch("patch") +
                "<Shape><NurbsCurve DEF='curve' "
                "controlPoint='0 0 0, 1 1 0, 2 0 0'/></Shape>");
    auto* patch = named<NurbsPatchSurface>(file.scene(), "patch");
    ASSERT_NE(patch, nullptr);
    auto* coord = dynamic_cast<Coordinate*>(patch->getControlPoint());
    ASSERT_NE(coord, nullptr);
    EXPECT_EQ(Faces(*patch).points.size(), 25u);
    coord->setPoint({{0, 0, 0}, {1, 0, 0}, {0, nan, 0}, {1, 1, 1}});
    EXPECT_TRUE(Faces(*patch).points.empty());
    coord->setPoint({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, inf}});
    EXPECT_TRUE(Faces(*patch).index.empty());
    // Knots and weights that are not finite are replaced, not fatal.
    coord->setPoint({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}});
    patch->setUKnot({0, 0, std::nan(""), 1});
    patch->setWeight({1, 1, std::numeric_limits<double>::infinity(), 1});
    EXPECT_EQ(Faces(*patch).points.size(), 25u);
    auto* curve = named<NurbsCurve>(file.scene(), "curve");
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(Lines(*curve).points.size(), 7u);
    curve->setControlPoint({{0, 0, 0}, {inf, 1, 0}, {2, 0, 0}});
    EXPECT_TRUE(Lines(*curve).points.empty());
}

// A hostile surface of the largest order asking 1000 x 1000 segments gets fewer, and its
// form still comes at once.
TEST(NurbsForms, WorkStaysBounded) {
    std::string points;
    for (int j = 0; j < 64; ++j)
        for (int i = 0; i < 64; ++i)
            points += std::to_string(i) + " " + std::to_string(j) + " " +
                      std::to_string((i * j) % 7) + ", ";
    Loaded file(
        "<Shape><NurbsPatchSurface DEF='big' uOrder='64' vOrder='64' uDimension='64' "
        "vDimension='64' uTessellation='1000' vTessellation='1000'>" +
        coordinate(points) + "</NurbsPatchSurface></Shape>");
    Faces f(file.form("big"));
    EXPECT_GT(f.points.size(), 100u);
    EXPECT_LT(f.points.size(), 1001u * 1001u);
}

// Both X3D classes through the loader: the fields and children a file gives, saved plainly
// and losslessly, each save reading back to a graph that saves to the same text.
TEST(NurbsPatchLoading, SavedPlainAndLosslessAndReadBack) {
    std::string const body =
        "<Shape><NurbsPatchSurface DEF='p' solid='false' uClosed='true' uDimension='2' "
        "vDimension='2' uOrder='2' vOrder='2' uKnot='0 0 1 1' vKnot='0 0 2 2' "
        "uTessellation='4' vTessellation='-2' weight='1 2 2 1' class='keep'>" +
        coordinate(bilinearPoints) +
        "<TextureCoordinate point='0 0, 1 0, 0 1, 1 1'/></NurbsPatchSurface></Shape>"
        "<Shape><NurbsTrimmedSurface DEF='t' uDimension='2' vDimension='2' uOrder='2' "
        "vOrder='2' vClosed='true'>" +
        coordinate(bilinearPoints) +
        "<Contour2D containerField='trimmingContour'><ContourPolyline2D "
        "controlPoint='0.25 0.25, 0.75 0.25, 0.75 0.75'/></Contour2D>"
        "</NurbsTrimmedSurface></Shape>";
    for (bool lossless : {false, true}) {
        SCOPED_TRACE(lossless ? "lossless" : "plain");
        OrvexTest::clearLog();
        Loaded first(body, lossless);
        auto* p = named<NurbsPatchSurface>(first.scene(), "p");
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(p->getSolid());
        EXPECT_TRUE(p->getUClosed());
        EXPECT_FALSE(p->getVClosed());
        EXPECT_EQ(p->getUTessellation(), 4);
        EXPECT_EQ(p->getVTessellation(), -2);
        EXPECT_EQ(p->getVKnot(), (MFDouble{0, 0, 2, 2}));
        EXPECT_EQ(p->getWeight(), (MFDouble{1, 2, 2, 1}));
        EXPECT_NE(dynamic_cast<Coordinate*>(p->getControlPoint()), nullptr);
        EXPECT_NE(dynamic_cast<TextureCoordinate*>(p->getTexCoord()), nullptr);
        auto* t = named<NurbsTrimmedSurface>(first.scene(), "t");
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->getVClosed());
        ASSERT_EQ(t->getTrimmingContour().size(), 1u);
        ASSERT_EQ(t->getChildList().size(), 2u);
        EXPECT_EQ(t->getChildList()[0], t->getControlPoint());

        SceneSaver saver;
        saver.setLossless(lossless);
        ASSERT_TRUE(saver.saveAs(first.scene(), "first.x3d"));
        std::string const text = OrvexTest::readFile("first.x3d");
        EXPECT_NE(text.find("<NurbsPatchSurface DEF=\"p\" solid=\"FALSE\" uClosed=\"TRUE\" "
                            "uDimension=\"2\" uKnot=\"0 0 1 1\" uOrder=\"2\" "
                            "uTessellation=\"4\" vDimension=\"2\" vKnot=\"0 0 2 2\" "
                            "vOrder=\"2\" vTessellation=\"-2\" weight=\"1 2 2 1\""),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("<NurbsTrimmedSurface DEF=\"t\" uDimension=\"2\" uOrder=\"2\" "
                            "vClosed=\"TRUE\" vDimension=\"2\" vOrder=\"2\""),
                  std::string::npos)
            << text;
        // What no class reads comes back only from a lossless load.
        EXPECT_EQ(text.find("class=\"keep\"") != std::string::npos, lossless) << text;
        EXPECT_EQ(text.find("controlPoint=\"0.25 0.25") != std::string::npos, lossless) << text;

        Loader loader;
        loader.setProfile(profileWith(lossless, true));
        Scene* second = loader.load("first.x3d", false);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(OrvexTest::graphDifference(first.scene(), second), "");
        ASSERT_TRUE(saver.saveAs(second, "second.x3d"));
        EXPECT_EQ(OrvexTest::readFile("second.x3d"), text);
        OrvexTest::release(second);
    }

    // The standard node types know neither.
    OrvexTest::writeFile("standard.x3d", OrvexTest::scene(body));
    Loader loader;
    OrvexTest::clearLog();
    Scene* scene = loader.load("standard.x3d", false);
    ASSERT_NE(scene, nullptr);
    std::vector<std::string> const lines = OrvexTest::logLines();
    for (char const* name : {"NurbsPatchSurface", "NurbsTrimmedSurface"})
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            std::string("warning: ") + name + " node not implemented!"),
                  lines.end())
            << name;
    OrvexTest::release(scene);
}

// Copies share the children and draw the same; the slots and the contour list keep the
// child rules.
TEST(NurbsPatchLoading, CopiesAndChildRules) {
    Loaded file(bilinearPatch("p", "uTessellation='3'") + "<Shape><NurbsTrimmedSurface DEF='t' " +
                bilinearFields + ">" + coordinate(bilinearPoints) +
                "<Contour2D DEF='c' containerField='trimmingContour'>"
                "<ContourPolyline2D point='0 0, 0.5 0, 0.5 0.5'/></Contour2D>"
                "</NurbsTrimmedSurface></Shape>");
    auto* p = named<NurbsPatchSurface>(file.scene(), "p");
    auto* t = named<NurbsTrimmedSurface>(file.scene(), "t");
    auto* c = named<Contour2D>(file.scene(), "c");
    ASSERT_TRUE(p && t && c);

    std::unique_ptr<X3DAbstractNode> pCopy(p->clone());
    auto* patchCopy = dynamic_cast<NurbsPatchSurface*>(pCopy.get());
    ASSERT_NE(patchCopy, nullptr);
    EXPECT_EQ(patchCopy->getControlPoint(), p->getControlPoint());
    EXPECT_EQ(patchCopy->getUTessellation(), 3);
    EXPECT_EQ(Faces(*patchCopy).points, Faces(*p).points);
    std::unique_ptr<X3DAbstractNode> tCopy(t->clone());
    auto* trimmedCopy = dynamic_cast<NurbsTrimmedSurface*>(tCopy.get());
    ASSERT_NE(trimmedCopy, nullptr);
    EXPECT_EQ(trimmedCopy->getTrimmingContour(), t->getTrimmingContour());
    EXPECT_EQ(Faces(*trimmedCopy).index, Faces(*t).index);
    EXPECT_LT(Faces(*t).triangles(), Faces(*p).triangles());
    EXPECT_EQ(c->getParentNumber(), 2u);
    tCopy.reset();
    EXPECT_EQ(c->getParentNumber(), 1u);

    NurbsPatchSurface own;
    auto* shape = new Shape();
    OrvexTest::clearLog();
    EXPECT_FALSE(own.addChild(shape));
    EXPECT_EQ(OrvexTest::logLines(),
              (std::vector<std::string>{
                  "X3D::NurbsPatchSurface::addChild : a node of type Shape cannot be a child!"}));
    delete shape;
    auto* first = new Coordinate();
    auto* second = new Coordinate();
    EXPECT_TRUE(own.addChild(first));
    EXPECT_FALSE(own.addChild(second));  // a filled slot, silently
    EXPECT_TRUE(own.setChild(second));
    EXPECT_EQ(own.getControlPoint(), second);
    EXPECT_TRUE(own.removeChild(second));
    EXPECT_EQ(own.getControlPoint(), nullptr);
    EXPECT_TRUE(own.hasChildField("controlPoint"));
    EXPECT_FALSE(own.hasChildField("trimmingContour"));
    delete first;
    delete second;

    NurbsTrimmedSurface trimmed;
    auto* contour = new Contour2D();
    EXPECT_TRUE(trimmed.addChild(contour));
    EXPECT_FALSE(trimmed.addChild(contour));
    EXPECT_EQ(trimmed.getTrimmingContour().size(), 1u);
    EXPECT_TRUE(trimmed.hasChildField("trimmingContour"));
    EXPECT_TRUE(trimmed.removeChild(contour));
    EXPECT_EQ(contour->getParentNumber(), 0u);
    EXPECT_TRUE(trimmed.getChildList().empty());
    delete contour;
}

// The corpus's patch (5 x 2 control points, weighted, 40 x 40 segments) meets its corner
// control points and draws both sides; its curves draw too.
TEST(NurbsPatchLoading, CorpusPatchDraws) {
    ORVEX_REQUIRE_CORPUS();
    Loader loader;
    loader.setProfile(Profile::full());
    std::string const path = std::string(ORVEX_CORPUS_DIR) + "/converted-castle/nurbs_weights.x3d";
    Scene* scene = loader.load(path.c_str(), false);
    ASSERT_NE(scene, nullptr);
    NurbsPatchSurface* patch = nullptr;
    for (X3DAbstractNode* node : OrvexTest::nodesOf(scene))
        if (auto* p = dynamic_cast<NurbsPatchSurface*>(node)) patch = p;
    ASSERT_NE(patch, nullptr);
    Faces f(*patch);
    ASSERT_EQ(f.points.size(), 41u * 41u);
    EXPECT_EQ(f.triangles(), 2u * 40u * 40u);
    EXPECT_FALSE(f.set->getSolid());
    EXPECT_EQ(f.points.front(), SFVec3f(-5, 0, 0));
    EXPECT_EQ(f.points[40], SFVec3f(5, 0, 0));
    EXPECT_EQ(f.points.back(), SFVec3f(5, 0, 1));
    // Its two curves, given as X3D gives them, 40 segments each.
    std::size_t curves = 0;
    for (X3DAbstractNode* node : OrvexTest::nodesOf(scene))
        if (auto* curve = dynamic_cast<NurbsCurve*>(node)) {
            EXPECT_EQ(Lines(*curve).points.size(), 41u);
            ++curves;
        }
    EXPECT_EQ(curves, 2u);
    OrvexTest::release(scene);
}

// The corpus's files with X3D's surfaces, saved plainly and losslessly: each save reads
// back to the same graph, which saves to the same text.
TEST(NurbsPatchLoading, CorpusFilesRoundTrip) {
    ORVEX_REQUIRE_CORPUS();
    std::size_t files = 0;
    for (OrvexTest::CorpusEntry const& e : OrvexTest::corpusManifest()) {
        if (e.malformed ||
            (!e.elements.count("NurbsPatchSurface") && !e.elements.count("NurbsTrimmedSurface")))
            continue;
        std::string const path = std::string(ORVEX_CORPUS_DIR) + "/" + e.file;
        for (bool lossless : {false, true}) {
            SCOPED_TRACE(e.file + (lossless ? " lossless" : " plain"));
            Loader loader;
            loader.setProfile(profileWith(lossless, true));
            Scene* first = loader.load(path.c_str(), false);
            ASSERT_NE(first, nullptr);
            SceneSaver saver;
            saver.setLossless(lossless);
            ASSERT_TRUE(saver.saveAs(first, "first.x3d"));
            Scene* second = loader.load("first.x3d", false);
            ASSERT_NE(second, nullptr);
            EXPECT_EQ(OrvexTest::graphDifference(first, second), "");
            ASSERT_TRUE(saver.saveAs(second, "second.x3d"));
            EXPECT_EQ(OrvexTest::readFile("second.x3d"), OrvexTest::readFile("first.x3d"));
            OrvexTest::release(first);
            OrvexTest::release(second);
        }
        ++files;
    }
    EXPECT_GE(files, 2u);
}
