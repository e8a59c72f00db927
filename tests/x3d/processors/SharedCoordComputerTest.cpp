#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "orvex/x3d/Core.h"
#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/Rendering.h"
#include "orvex/x3d/processors/SharedCoordComputer.h"
#include "support/TestSupport.h"

using namespace Orvex;
using namespace Orvex::X3D;

using OrvexTest::named;
using OrvexTest::scene;

namespace {

// The shapes' geometry is named A, B, C, ...: one letter per set, in the order given.
// Sets holding the same Coordinate node get the same label.
std::string sharing(Scene* root, std::string const& sets) {
    std::map<X3DNode*, char> labels;
    std::string out;
    for (char name : sets) {
        X3DNode* coord = named<IndexedFaceSet>(root, std::string(1, name))->getCoord();
        auto it = labels.find(coord);
        if (it == labels.end())
            it = labels.emplace(coord, static_cast<char>('0' + labels.size())).first;
        out += it->second;
    }
    return out;
}

std::string const coord = "<Coordinate DEF='K' point='1 2 3 4 5 6'/>";
std::string const useCoord = "<Coordinate USE='K'/>";
std::string shape(char name, std::string const& c) {
    return std::string("<Shape><IndexedFaceSet DEF='") + name + "' coordIndex='0 1 0'>" + c +
           "</IndexedFaceSet></Shape>";
}

struct Case {
    char const* what;
    std::string body;
    char const* sets;
    char const* expected;
};

void PrintTo(Case const& c, std::ostream* os) { *os << c.what; }

std::vector<Case> const cases = {
    {"one transform keeps one coordinate",
     "<Transform>" + shape('A', coord) + shape('B', useCoord) + "</Transform>", "AB", "00"},
    {"two transforms get two",
     "<Transform>" + shape('A', coord) + "</Transform><Transform>" + shape('B', useCoord) +
         "</Transform>",
     "AB", "01"},
    {"a group between shape and transform does not matter",
     "<Transform><Group>" + shape('A', coord) + "</Group><Group><Group>" + shape('B', useCoord) +
         "</Group></Group></Transform>",
     "AB", "00"},
    {"the scene is a frame too", shape('A', coord) + "<Group>" + shape('B', useCoord) + "</Group>",
     "AB", "00"},
    {"sets sharing frames pair up",
     "<Transform>" + shape('A', coord) + "<Transform>" + shape('B', useCoord) + "</Transform>" +
         shape('C', useCoord) + "</Transform><Transform>" + shape('D', useCoord) +
         shape('E', useCoord) + "</Transform>",
     "ABCDE", "01022"},
    {"a set reached on two paths never shares",
     "<Transform>" + shape('A', coord) + "<Group DEF='G'>" + shape('B', useCoord) +
         "</Group></Transform><Transform><Group USE='G'/></Transform>",
     "AB", "01"},
};

class SharingCases : public testing::TestWithParam<Case> {};

}  // namespace

TEST_P(SharingCases, SharesOnlyWithinOneFrame) {
    Case const& c = GetParam();
    Scene* root = OrvexTest::loadString(scene(c.body));
    ASSERT_NE(root, nullptr);
    SharedCoordComputer computer;
    computer.compute(root);
    EXPECT_EQ(sharing(root, c.sets), c.expected);
    OrvexTest::release(root);
}

INSTANTIATE_TEST_SUITE_P(Scenes, SharingCases, testing::ValuesIn(cases));

TEST(SharedCoordComputer, TheFirstSetKeepsTheNodeOthersGetUnnamedCopies) {
    Scene* root =
        OrvexTest::loadString(scene("<Transform>" + shape('A', coord) + "</Transform><Transform>" +
                                    shape('B', useCoord) + "</Transform>"));
    ASSERT_NE(root, nullptr);
    auto* original = named<Coordinate>(root, "K");
    SharedCoordComputer computer;
    computer.compute(root);
    auto* a = named<IndexedFaceSet>(root, "A");
    auto* copy = dynamic_cast<Coordinate*>(named<IndexedFaceSet>(root, "B")->getCoord());
    EXPECT_EQ(a->getCoord(), original);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->getName(), "");
    EXPECT_EQ(copy->getPoint(), original->getPoint());
    EXPECT_EQ(original->getParentNumber(), 1u);
    EXPECT_EQ(copy->getParentNumber(), 1u);

    // A second run finds every Coordinate used once and changes nothing.
    computer.compute(root);
    EXPECT_EQ(a->getCoord(), original);
    EXPECT_EQ(named<IndexedFaceSet>(root, "B")->getCoord(), copy);
    OrvexTest::release(root);
}

TEST(SharedCoordComputer, OnlyFaceSetsCount) {
    Scene* root = OrvexTest::loadString(
        scene("<Transform>" + shape('A', coord) +
              "</Transform><Transform><Shape><IndexedLineSet coordIndex='0 1'>" + useCoord +
              "</IndexedLineSet></Shape></Transform>"));
    ASSERT_NE(root, nullptr);
    auto* original = named<Coordinate>(root, "K");
    SharedCoordComputer computer;
    computer.compute(root);
    EXPECT_EQ(named<IndexedFaceSet>(root, "A")->getCoord(), original);
    EXPECT_EQ(original->getParentNumber(), 2u);
    OrvexTest::release(root);
}
