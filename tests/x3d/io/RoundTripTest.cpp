// Load, save and load again: the second graph equals the first, and saving it again
// gives the same bytes. Over every well-formed X3D file of the shared corpus.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "orvex/x3d/Core.h"
#include "orvex/x3d/io/Loader.h"
#include "orvex/x3d/io/SceneSaver.h"
#include "support/GraphCompare.h"
#include "support/TestSupport.h"

using namespace Orvex;

namespace {

using Entry = OrvexTest::CorpusEntry;

bool hasParseError(std::vector<std::string> const& lines) {
    for (std::string const& l : lines)
        if (l.rfind("XercesLoader::", 0) == 0) return true;
    return false;
}

// The first line where two texts differ, or the empty string: whole files are too long
// for a failure message.
std::string firstDifferentLine(std::string const& a, std::string const& b) {
    std::istringstream sa(a), sb(b);
    std::string la, lb;
    for (int n = 1;; ++n) {
        bool moreA = static_cast<bool>(std::getline(sa, la));
        bool moreB = static_cast<bool>(std::getline(sb, lb));
        if (!moreA && !moreB) return std::string();
        if (moreA != moreB || la != lb)
            return "line " + std::to_string(n) + ": [" + la + "] against [" + lb + "]";
    }
}

class CorpusRoundTrip : public testing::TestWithParam<Entry> {};

}  // namespace

TEST_P(CorpusRoundTrip, SavedFileLoadsAsTheSameGraphAndSavesIdentically) {
    ORVEX_REQUIRE_CORPUS();
    Entry const& e = GetParam();
    if (e.malformed) GTEST_SKIP() << "not well-formed";
    std::string path = std::string(ORVEX_CORPUS_DIR) + "/" + e.file;
    X3D::Loader loader;
    X3D::Scene* first = loader.load(path.c_str(), false);
    if (!first) GTEST_SKIP() << "not an X3D scene";

    X3D::SceneSaver saver;
    ASSERT_TRUE(saver.saveAs(first, "first.x3d"));
    OrvexTest::clearLog();
    X3D::Scene* second = loader.load("first.x3d", false);
    EXPECT_FALSE(hasParseError(OrvexTest::logLines()));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(OrvexTest::graphDifference(first, second), "");

    ASSERT_TRUE(saver.saveAs(second, "second.x3d"));
    std::string const text = OrvexTest::readFile("first.x3d");
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(firstDifferentLine(text, OrvexTest::readFile("second.x3d")), "");
    OrvexTest::release(first);
    OrvexTest::release(second);
}

INSTANTIATE_TEST_SUITE_P(Files, CorpusRoundTrip, testing::ValuesIn(OrvexTest::corpusManifest()),
                         [](testing::TestParamInfo<Entry> const& param) {
                             return OrvexTest::corpusTestName(param.param.file);
                         });

// The comparison must see each kind of difference, or the round trip proves nothing.
TEST(GraphCompare, FindsEveryKindOfDifference) {
    struct Case {
        char const* what;
        char const* a;
        char const* b;
    };
    std::vector<Case> const cases = {
        {"field", "<Transform translation='1 2 3'/>", "<Transform translation='1 2 4'/>"},
        {"type", "<Group/>", "<StaticGroup/>"},
        {"name", "<Group DEF='A'/>", "<Group DEF='B'/>"},
        {"child count", "<Group><Shape/></Group>", "<Group/>"},
        {"child order", "<Group/><Transform/>", "<Transform/><Group/>"},
        {"slot content", "<Shape><Box/></Shape>", "<Shape><Sphere/></Shape>"},
        {"sharing", "<Shape DEF='S'/><Shape USE='S'/>", "<Shape DEF='S'/><Shape DEF='S'/>"},
        {"sharing reversed", "<Shape DEF='S'/><Shape DEF='S'/>",
         "<Shape DEF='S'/><Shape USE='S'/>"},
        {"another shared node", "<Group DEF='G'/><Group DEF='H'/><Group><Group USE='G'/></Group>",
         "<Group DEF='G'/><Group DEF='H'/><Group><Group USE='H'/></Group>"},
    };
    auto load = [](char const* body, char const* file) {
        return OrvexTest::loadString(std::string("<X3D><Scene>") + body + "</Scene></X3D>", false,
                                     file);
    };
    for (Case const& c : cases) {
        X3D::Scene* a = load(c.a, "a.x3d");
        X3D::Scene* b = load(c.b, "b.x3d");
        ASSERT_NE(a, nullptr) << c.what;
        ASSERT_NE(b, nullptr) << c.what;
        EXPECT_NE(OrvexTest::graphDifference(a, b), "") << c.what;
        X3D::Scene* again = load(c.a, "c.x3d");
        EXPECT_EQ(OrvexTest::graphDifference(a, again), "") << c.what;
        OrvexTest::release(a);
        OrvexTest::release(b);
        OrvexTest::release(again);
    }
}

// The node classes that the corpus does not hold, with fields off their defaults.
TEST(RoundTrip, NodeClassesMissingFromTheCorpus) {
    X3D::Scene* first = OrvexTest::loadString(R"(<X3D><Scene>
  <Shape>
    <Appearance>
      <LineProperties lineStyle="2" width="1.5"/>
      <FillProperties fillStyle="HATCHED" hatchStyle="3" hatchColor="1 0 0"/>
    </Appearance>
    <TrimmedSurface>
      <NurbsSurface uDimension="2" vDimension="2" controlPoint="0 0 0, 1 0 0, 0 1 0, 1 1 0.5"
          weight="1 0.333333333333333 1 2" uOrder="2" vOrder="2" uKnot="0 0 1 1"
          vKnot="0 0 0.25 1" ccw="FALSE" solid="FALSE" uTesselation="4" vTesselation="5">
        <NurbsTextureSurface uDimension="2" vDimension="2" controlPoint="0 0, 1 0, 0 1, 1 1"
            weight="1 2 1 2" uOrder="2" vOrder="2" uKnot="0 0 1 1" vKnot="0 0 1 1"/>
      </NurbsSurface>
      <Contour2D>
        <ContourPolyline2D point="0 0, 1 0, 1 1"/>
        <NurbsCurve2D controlPoint="0 0, 1 1, 2 0" tesselation="8" weight="1 2 1"
            knot="0 0 0 1 1 1" order="3"/>
      </Contour2D>
    </TrimmedSurface>
  </Shape>
  <NurbsGroup tesselationScale="2" bboxCenter="1 2 3">
    <NurbsSurface uDimension="1" vDimension="1" controlPoint="0 0 0"/>
  </NurbsGroup>
  <NormalInterpolator key="0 1" keyValue="0 0 1, 0 1 0"/>
  <PositionInterpolator2D key="0 0.5" keyValue="0 0, 1 1"/>
</Scene></X3D>)");
    ASSERT_NE(first, nullptr);
    X3D::SceneSaver saver;
    ASSERT_TRUE(saver.saveAs(first, "first.x3d"));
    std::string const text = OrvexTest::readFile("first.x3d");
    for (char const* element :
         {"<LineProperties ", "<FillProperties ", "<TrimmedSurface>", "<NurbsSurface ",
          "<NurbsTextureSurface ", "<Contour2D>", "<ContourPolyline2D ", "<NurbsCurve2D ",
          "<NurbsGroup ", "<NormalInterpolator ", "<PositionInterpolator2D "})
        EXPECT_NE(text.find(element), std::string::npos) << element << "\n" << text;

    X3D::Scene* second = OrvexTest::loadString(text, false, "again.x3d");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(OrvexTest::graphDifference(first, second), "");
    ASSERT_TRUE(saver.saveAs(second, "second.x3d"));
    EXPECT_EQ(firstDifferentLine(text, OrvexTest::readFile("second.x3d")), "");
    OrvexTest::release(first);
    OrvexTest::release(second);
}
