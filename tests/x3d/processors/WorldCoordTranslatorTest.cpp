#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "orvex/x3d/Core.h"
#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/Grouping.h"
#include "orvex/x3d/Rendering.h"
#include "orvex/x3d/processors/BBoxUpdater.h"
#include "orvex/x3d/processors/WorldCoordTranslator.h"
#include "support/TestSupport.h"

using namespace Orvex;
using namespace Orvex::X3D;

using OrvexTest::named;
using OrvexTest::scene;

namespace {

void expectVec(SFVec3f const& v, float x, float y, float z, char const* what) {
    EXPECT_NEAR(v.x, x, 1e-5) << what;
    EXPECT_NEAR(v.y, y, 1e-5) << what;
    EXPECT_NEAR(v.z, z, 1e-5) << what;
}

bool isIdentity(Transform const* t) {
    return t->getCenter() == SFVec3f(0, 0, 0) && t->getRotation() == SFRotation(0, 0, 1, 0) &&
           t->getScale() == SFVec3f(1, 1, 1) &&
           t->getScaleOrientation() == SFRotation(0, 0, 1, 0) &&
           t->getTranslation() == SFVec3f(0, 0, 0);
}

std::string faces(std::string const& coord, std::string const& normal = "") {
    return "<Shape><IndexedFaceSet coordIndex='0 0 0'>" + coord + normal +
           "</IndexedFaceSet></Shape>";
}

}  // namespace

TEST(WorldCoordTranslator, FlattensNestedTransforms) {
    Scene* root = OrvexTest::loadString(scene(
        "<Transform DEF='Outer' scale='2 2 2'><Transform DEF='Inner' translation='0 5 0'>" +
        faces("<Coordinate DEF='C' point='1 0 0'/>") +
        "</Transform></Transform><Transform DEF='Side' rotation='0 0 1 1.5708' center='1 0 0'>" +
        faces("<Coordinate DEF='D' point='2 0 0'/>") + "</Transform>" +
        faces("<Coordinate DEF='E' point='7 8 9'/>")));
    ASSERT_NE(root, nullptr);
    WorldCoordTranslator translator;
    translator.translate(root);
    expectVec(named<Coordinate>(root, "C")->getPoint().at(0), 2, 10, 0, "nested");
    expectVec(named<Coordinate>(root, "D")->getPoint().at(0), 1, 1, 0, "rotated about a centre");
    expectVec(named<Coordinate>(root, "E")->getPoint().at(0), 7, 8, 9, "no transform");
    for (char const* name : {"Outer", "Inner", "Side"})
        EXPECT_TRUE(isIdentity(named<Transform>(root, name))) << name;

    // The boxes computed afterwards are those of the start node's coordinates.
    BBoxUpdater updater;
    updater.update(root, true);
    expectVec(named<Transform>(root, "Outer")->getBBoxCenter(), 2, 10, 0,
              "box of the outer transform");
    OrvexTest::release(root);
}

TEST(WorldCoordTranslator, NormalsStayUnitAndPerpendicular) {
    Scene* root = OrvexTest::loadString(scene(
        "<Transform rotation='1 0 0 1.5707963'>" +
        faces("<Coordinate point='0 0 0'/>", "<Normal DEF='R' vector='0 0 1 0 0 0'/>") +
        "</Transform><Transform scale='3 3 3'>" +
        faces("<Coordinate point='0 0 0'/>", "<Normal DEF='U' vector='0 0 1'/>") +
        "</Transform><Transform scale='2 1 1'>" +
        faces("<Coordinate point='0 0 0'/>", "<Normal DEF='N' vector='0.70710678 0.70710678 0'/>") +
        "</Transform><Transform scale='-1 1 1'>" +
        faces("<Coordinate point='0 0 0'/>", "<Normal DEF='M' vector='1 0 0'/>") +
        "</Transform><Transform scale='1 1 0'>" +
        faces("<Coordinate point='0 0 0'/>", "<Normal DEF='F' vector='0 0 1 1 0 0'/>") +
        "</Transform>"));
    ASSERT_NE(root, nullptr);
    WorldCoordTranslator translator;
    translator.translate(root);
    MFVec3f const& rotated = named<Normal>(root, "R")->getVector();
    expectVec(rotated.at(0), 0, -1, 0, "rotated");
    expectVec(rotated.at(1), 0, 0, 0, "a zero vector stays zero");
    expectVec(named<Normal>(root, "U")->getVector().at(0), 0, 0, 1, "uniform scale");
    // The plane x = -y with normal (1, 1, 0)/sqrt 2, stretched along x, becomes the plane
    // x = -2y, whose normal is (1, 2, 0)/sqrt 5.
    expectVec(named<Normal>(root, "N")->getVector().at(0), 1 / std::sqrt(5.0f), 2 / std::sqrt(5.0f),
              0, "non-uniform scale");
    expectVec(named<Normal>(root, "M")->getVector().at(0), -1, 0, 0, "mirror");
    // Flattened onto the plane z = 0: its normal survives, in-plane normals vanish.
    MFVec3f const& flat = named<Normal>(root, "F")->getVector();
    expectVec(flat.at(0), 0, 0, 1, "flattened");
    expectVec(flat.at(1), 0, 0, 0, "in-plane");
    OrvexTest::release(root);
}

TEST(WorldCoordTranslator, SharedNodesAreMovedOnce) {
    Scene* root = OrvexTest::loadString(
        scene("<Transform translation='10 0 0'>" + faces("<Coordinate DEF='C' point='1 0 0'/>") +
              "</Transform><Transform translation='20 0 0'>" + faces("<Coordinate USE='C'/>") +
              "</Transform>"
              "<Transform translation='0 100 0'><Transform DEF='T' translation='0 0 5'>" +
              faces("<Coordinate DEF='D' point='0 0 0'/>") +
              "</Transform></Transform><Transform translation='0 200 0'><Transform USE='T'/>"
              "</Transform>"));
    ASSERT_NE(root, nullptr);
    WorldCoordTranslator translator;
    translator.translate(root);
    // The matrix of the first path in walk order.
    expectVec(named<Coordinate>(root, "C")->getPoint().at(0), 11, 0, 0, "shared coordinate");
    expectVec(named<Coordinate>(root, "D")->getPoint().at(0), 0, 100, 5,
              "below a shared transform");
    EXPECT_TRUE(isIdentity(named<Transform>(root, "T")));

    // A second run has nothing left to move.
    translator.translate(root);
    expectVec(named<Coordinate>(root, "C")->getPoint().at(0), 11, 0, 0, "second run");
    OrvexTest::release(root);
}

TEST(WorldCoordTranslatorStateVariables, StackComposesAndAnEmptyStackIsTheIdentity) {
    WorldCoordTranslatorStateVariables s;
    EXPECT_EQ(s.getMatrix(), SFMatrix34f::identity);
    s.popMatrix();  // nothing to pop
    s.init();
    s.pushMatrix(SFMatrix34f::scale34(2, 2, 2));
    s.pushMatrix(SFMatrix34f::translation(SFVec3f(0, 5, 0)));
    SFPoint3f p = s.getMatrix() * SFPoint3f(1, 0, 0);
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 10);
    s.popMatrix();
    s.popMatrix();
    EXPECT_EQ(s.getMatrix(), SFMatrix34f::identity);
    Normal n;
    s.pushNode(&n);
    EXPECT_TRUE(s.findNode(&n));
    s.finish();
    EXPECT_FALSE(s.findNode(&n));
}
