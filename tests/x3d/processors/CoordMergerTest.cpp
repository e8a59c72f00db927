/*
 * Runs CoordMerger on small graphs and checks that equal points of a Coordinate become one, in
 * order of first appearance, while the index lists that refer to them are renumbered to match. The
 * tests look at both sides together, since shortening the points without adjusting every user of a
 * shared Coordinate would move corners. They also cover what must stay as it is: indices outside
 * the points, colours and other data tied to the old numbering, and points that are used by
 * position.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "orvex/x3d/Core.h"
#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/Rendering.h"
#include "orvex/x3d/Shape.h"
#include "orvex/x3d/processors/CoordMerger.h"
#include "support/TestSupport.h"

using namespace Orvex;
using namespace Orvex::X3D;

using OrvexTest::named;
using OrvexTest::scene;

namespace {

// Builds points from a flat list of numbers. The bound i + 2 < size leaves out an incomplete last
// triple and, unlike size - 3, cannot wrap around for an empty list.
MFVec3f points(std::vector<float> const& xyz) {
    MFVec3f p;
    for (std::size_t i = 0; i + 2 < xyz.size(); i += 3)
        p.push_back(SFVec3f(xyz[i], xyz[i + 1], xyz[i + 2]));
    return p;
}

// What each corner of the faces shows: its position, and its colour when there is one.
struct Corner {
    SFVec3f position;
    // Stays at its default when the face set has no Color, so such corners compare by position
    // alone.
    SFColor color;
    bool operator==(Corner const& o) const { return position == o.position && color == o.color; }
};

// Resolves the indices to values, so lists taken before and after merging can be compared although
// the numbering differs. The face set must have a Coordinate.
std::vector<Corner> corners(IndexedFaceSet* faces) {
    MFVec3f const& p = dynamic_cast<Coordinate*>(faces->getCoord())->getPoint();
    auto* color = dynamic_cast<Color*>(faces->getColor());
    MFInt32 const& ci = faces->getCoordIndex();
    // X3D uses coordIndex for the colours when colorIndex is empty. This is why merging must fill
    // an empty colorIndex before it renumbers coordIndex.
    MFInt32 const& ki = faces->getColorIndex().empty() ? ci : faces->getColorIndex();
    std::vector<Corner> out;
    for (std::size_t i = 0; i < ci.size(); ++i) {
        // Face ends are skipped, but i still counts them, because colorIndex has its own entry at
        // the same place.
        if (ci[i] < 0) continue;
        Corner c{p.at(static_cast<std::size_t>(ci[i])), SFColor()};
        if (color) c.color = color->getColor().at(static_cast<std::size_t>(ki.at(i)));
        out.push_back(c);
    }
    return out;
}

}  // namespace

// The points map 0, 1, 2, 3 to 0, 1, 0, 2. The Coordinate is reached twice, through DEF and USE,
// yet A may be renumbered only once: a second pass would take its new 2 for the old 2 and turn it
// into 0.
TEST(CoordMerger, MergesDuplicatesAndRenumbersEveryFaceSetOnce) {
    Scene* root = OrvexTest::loadString(
        scene("<Shape><IndexedFaceSet DEF='A' coordIndex='0 1 3 -1 2 3 1 -1'>"
              "<Coordinate DEF='C' point='0 0 0 1 0 0 0 0 0 0 1 0'/></IndexedFaceSet></Shape>"
              "<Shape><IndexedFaceSet DEF='B' coordIndex='2 1 0'><Coordinate USE='C'/>"
              "</IndexedFaceSet></Shape>"));
    ASSERT_NE(root, nullptr);
    CoordMerger merger;
    merger.merge(root);
    EXPECT_EQ(named<Coordinate>(root, "C")->getPoint(), points({0, 0, 0, 1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(named<IndexedFaceSet>(root, "A")->getCoordIndex(),
              (MFInt32{0, 1, 2, -1, 0, 2, 1, -1}));
    // The file gives B no final -1; storing the list back adds it.
    EXPECT_EQ(named<IndexedFaceSet>(root, "B")->getCoordIndex(), (MFInt32{0, 1, 0, -1}));

    // A second run finds nothing to merge and changes nothing.
    merger.merge(root);
    EXPECT_EQ(named<Coordinate>(root, "C")->getPoint(), points({0, 0, 0, 1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(named<IndexedFaceSet>(root, "A")->getCoordIndex(),
              (MFInt32{0, 1, 2, -1, 0, 2, 1, -1}));
    EXPECT_EQ(named<IndexedFaceSet>(root, "B")->getCoordIndex(), (MFInt32{0, 1, 0, -1}));
    OrvexTest::release(root);
}

TEST(CoordMerger, ComparesPointsExactly) {
    float const x = 0.1f;
    // The closest float above x, so a comparison with even the smallest tolerance would merge the
    // two.
    float const next = std::nextafter(x, 1.0f);
    float const nan = std::numeric_limits<float>::quiet_NaN();
    auto* coord = new Coordinate(MFVec3f{SFVec3f(x, 0, 0), SFVec3f(next, 0, 0), SFVec3f(x, 0, 0),
                                         SFVec3f(0.0f, 0, 0), SFVec3f(-0.0f, 0, 0),
                                         SFVec3f(nan, 0, 0), SFVec3f(nan, 0, 0)});
    auto* faces = new IndexedFaceSet();
    faces->setCoord(coord);
    // Names each point once, so the list after merging shows directly where every point went.
    faces->setCoordIndex(MFInt32{0, 1, 2, 3, 4, 5, 6, -1});
    CoordMerger merger;
    // The root may be a bare face set; no Scene is needed around it.
    merger.merge(faces);
    // The last bit counts; -0 equals 0; a NaN equals nothing, not even another NaN.
    ASSERT_EQ(coord->getPoint().size(), 5u);
    EXPECT_EQ(coord->getPoint()[1].x, next);
    EXPECT_EQ(faces->getCoordIndex(), (MFInt32{0, 1, 0, 2, 2, 3, 4, -1}));
    OrvexTest::release(faces);
}

TEST(CoordMerger, KeepsIndicesThatPointNowhere) {
    Scene* root = OrvexTest::loadString(
        scene("<Shape><IndexedFaceSet DEF='A' coordIndex='0 1 7 -1 2 -2 1 -1'>"
              "<Coordinate point='0 0 0 1 0 0 0 0 0'/></IndexedFaceSet></Shape>"
              "<Shape><IndexedFaceSet DEF='E'><Coordinate point='1 1 1 1 1 1'/></IndexedFaceSet>"
              "</Shape>"));
    ASSERT_NE(root, nullptr);
    CoordMerger merger;
    merger.merge(root);
    // 7 lies past the three points and -2 is negative without being a face end, so both stay. The
    // valid 2 beside them still becomes 0.
    EXPECT_EQ(named<IndexedFaceSet>(root, "A")->getCoordIndex(),
              (MFInt32{0, 1, 7, -1, 0, -2, 1, -1}));
    // An empty coordIndex is stored back, which ends it with -1.
    EXPECT_EQ(named<IndexedFaceSet>(root, "E")->getCoordIndex(), MFInt32{-1});
    OrvexTest::release(root);
}

TEST(CoordMerger, DataIndexedThroughCoordIndexStayOnTheirVertices) {
    Scene* root = OrvexTest::loadString(
        scene("<Shape><IndexedFaceSet DEF='A' coordIndex='0 1 2 -1 3 2 1 -1'>"
              "<Coordinate point='0 0 0 1 0 0 0 1 0 0 0 0'/>"
              "<Color color='1 0 0 0 1 0 0 0 1 1 1 0'/>"
              "<Normal vector='0 0 1 0 0 1 0 0 1 0 0 1'/>"
              "<TextureCoordinate point='0 0 1 0 0 1 1 1'/></IndexedFaceSet></Shape>"));
    ASSERT_NE(root, nullptr);
    auto* faces = named<IndexedFaceSet>(root, "A");
    // Has to be a copy taken before merging, which changes the nodes in place.
    std::vector<Corner> const before = corners(faces);
    CoordMerger merger;
    merger.merge(root);
    EXPECT_EQ(faces->getCoordIndex(), (MFInt32{0, 1, 2, -1, 0, 2, 1, -1}));
    EXPECT_EQ(corners(faces), before);
    // The three lists were empty and now hold the old coordIndex. Corner 4 used point 3, now
    // merged into point 0, but keeps colour 3; read through the new coordIndex it would show
    // colour 0.
    EXPECT_EQ(faces->getColorIndex(), (MFInt32{0, 1, 2, -1, 3, 2, 1, -1}));
    EXPECT_EQ(faces->getNormalIndex(), (MFInt32{0, 1, 2, -1, 3, 2, 1, -1}));
    EXPECT_EQ(faces->getTexCoordIndex(), (MFInt32{0, 1, 2, -1, 3, 2, 1, -1}));
    OrvexTest::release(root);
}

TEST(CoordMerger, LineSetsAreRenumberedAndPositionalUsersKeepTheirPoints) {
    Scene* root = OrvexTest::loadString(scene(
        "<Shape><IndexedLineSet DEF='L' coordIndex='0 1 2 -1'>"
        "<Coordinate DEF='C' point='0 0 0 1 0 0 0 0 0'/></IndexedLineSet></Shape>"
        "<Shape><IndexedFaceSet DEF='F' coordIndex='2 1 0'><Coordinate USE='C'/>"
        "</IndexedFaceSet></Shape>"
        "<Shape><PointSet><Coordinate DEF='P' point='0 0 0 0 0 0'/></PointSet></Shape>"
        "<Shape><TriangleSet><Coordinate DEF='T' point='0 0 0 1 0 0 0 1 0 0 0 0 1 0 0 0 0 1'/>"
        "</TriangleSet></Shape>"));
    ASSERT_NE(root, nullptr);
    CoordMerger merger;
    merger.merge(root);
    EXPECT_EQ(named<Coordinate>(root, "C")->getPoint(), points({0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(named<IndexedLineSet>(root, "L")->getCoordIndex(), (MFInt32{0, 1, 0, -1}));
    EXPECT_EQ(named<IndexedFaceSet>(root, "F")->getCoordIndex(), (MFInt32{0, 1, 0, -1}));
    // PointSet and TriangleSet have no index list to renumber. In T points 0 and 3 are equal, as
    // are 1 and 4; dropping two would leave four points, which no longer form whole triangles.
    EXPECT_EQ(named<Coordinate>(root, "P")->getPoint().size(), 2u);
    EXPECT_EQ(named<Coordinate>(root, "T")->getPoint().size(), 6u);
    OrvexTest::release(root);
}
