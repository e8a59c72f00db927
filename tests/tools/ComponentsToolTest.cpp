// Runs `orvex components` end to end on a small file and on its saved split.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "orvex/kernel/X3DProcessor.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/Shape.h"
#include "support/TestSupport.h"
#include "tools/ToolTestSupport.h"

namespace {

using OrvexTest::ToolRun;

ToolRun run(std::string const& args) { return OrvexTest::runTool("components " + args); }

// Three pieces: two single triangles and a square of two triangles, coloured per face,
// textured, below a transform, next to a light.
std::string const threePieces =
    "<X3D><Scene><Transform DEF='T' translation='1 2 3'>"
    "<Shape DEF='P'><Appearance><Material diffuseColor='1 0 0'/></Appearance>"
    "<IndexedFaceSet colorPerVertex='false' coordIndex='0 1 2 -1 3 4 5 -1 6 7 8 -1 6 8 9'>"
    "<Coordinate point='0 0 0 1 0 0 0 1 0 5 0 0 6 0 0 5 1 0 9 0 0 10 0 0 10 1 0 9 1 0'/>"
    "<Color color='1 0 0 0 1 0 0 0 1 1 1 0'/>"
    "<TextureCoordinate point='0 0 1 0 0 1 1 0 0 1 0 0 0 0 1 0 1 1 0 1'/>"
    "</IndexedFaceSet></Shape><DirectionalLight/></Transform></Scene></X3D>";

TEST(ComponentsTool, ReportsAndSavesThreePieces) {
    OrvexTest::writeFile("three.x3d", threePieces);
    ToolRun text = run("three.x3d");
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out,
              "three.x3d: 1 shape, 3 components\n"
              "shape 1 'P': 3 components\n"
              "  component 1: 1 faces, 3 vertices\n"
              "  component 2: 1 faces, 3 vertices\n"
              "  component 3: 2 faces, 4 vertices\n");

    ToolRun json = run("three.x3d --json -o split.x3d");
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out,
              "{\"file\": \"three.x3d\", \"shapes\": [{\"name\": \"P\", \"components\": "
              "[{\"faces\": 1, \"vertices\": 3}, {\"faces\": 1, \"vertices\": 3}, "
              "{\"faces\": 2, \"vertices\": 4}]}], \"components\": 3}\n");

    Orvex::X3D::Scene* split =
        OrvexTest::loadString(OrvexTest::readFile("split.x3d"), false, "reloaded.x3d");
    ASSERT_NE(split, nullptr);
    auto* t = dynamic_cast<Orvex::X3D::Transform*>(split->getChildren().at(0));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getTranslation(), Orvex::SFVec3f(1, 2, 3));
    std::vector<Orvex::X3D::Shape*> shapes;
    for (Orvex::X3D::X3DNode* c : t->getChildren())
        if (auto* s = dynamic_cast<Orvex::X3D::Shape*>(c)) shapes.push_back(s);
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(t->getChildren().size(), 4u);  // and the light
    EXPECT_EQ(shapes[0]->getName(), "P_1");
    auto* last = dynamic_cast<Orvex::X3D::IndexedFaceSet*>(shapes[2]->getGeometry());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->getCoordIndex(), (Orvex::MFInt32{0, 1, 2, -1, 0, 2, 3, -1}));
    auto* coord = dynamic_cast<Orvex::X3D::Coordinate*>(last->getCoord());
    ASSERT_NE(coord, nullptr);
    EXPECT_EQ(coord->getPoint().size(), 4u);
    EXPECT_FALSE(last->getColorPerVertex());
    auto* color = dynamic_cast<Orvex::X3D::Color*>(last->getColor());
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->getColor().size(), 2u);
    EXPECT_NE(last->getTexCoord(), nullptr);
    EXPECT_EQ(last->getTexCoordIndex().size(), 8u);
    for (Orvex::X3D::Shape* s : shapes) {
        EXPECT_NE(s->getAppearance(), nullptr);
        EXPECT_EQ(s->getAppearance(), shapes[0]->getAppearance());
    }
    OrvexTest::release(split);

    ToolRun again = run("split.x3d");
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out.substr(0, again.out.find('\n')), "split.x3d: 3 shapes, 3 components");
}

TEST(ComponentsTool, TheSavedSplitKeepsWhatItDoesNotSplit) {
    // Two triangles apart, on a face set viewers must not cull, in a file with a head,
    // a viewpoint and an element the library has no class for.
    OrvexTest::writeFile(
        "kept.x3d",
        "<X3D profile='Interchange' version='3.3'><head><meta name='creator' content='me'/>"
        "</head><Scene><Viewpoint description='front' position='0 0 9'/><CADPart name='x'/>"
        "<Shape DEF='S'><IndexedFaceSet solid='false' creaseAngle='0.5' convex='false' "
        "coordIndex='0 1 2 -1 3 4 5 -1'><Coordinate point='0 0 0 1 0 0 0 1 0 5 0 0 6 0 0 5 1 "
        "0'/></IndexedFaceSet></Shape></Scene></X3D>");
    ToolRun r = run("kept.x3d -o kept-split.x3d");
    ASSERT_EQ(r.status, 0) << r.err;
    std::string const saved = OrvexTest::readFile("kept-split.x3d");
    for (char const* text :
         {"profile=\"Interchange\"", "version=\"3.3\"", "<meta name=\"creator\" content=\"me\"",
          "<Viewpoint description=\"front\" position=\"0 0 9\"", "<CADPart name=\"x\"",
          "DEF=\"S_1\"", "DEF=\"S_2\""})
        EXPECT_NE(saved.find(text), std::string::npos) << text << "\n" << saved;
    for (char const* text : {"solid=\"FALSE\"", "creaseAngle=\"0.5\"", "convex=\"FALSE\""}) {
        std::size_t const first = saved.find(text);
        ASSERT_NE(first, std::string::npos) << text << "\n" << saved;
        EXPECT_NE(saved.find(text, first + 1), std::string::npos) << "both pieces: " << text;
    }
}

TEST(ComponentsTool, UsageAndFailures) {
    EXPECT_EQ(run("").status, 2);
    EXPECT_EQ(run("--bogus x.x3d").status, 2);
    EXPECT_EQ(run("a.x3d -o").status, 2);
    ToolRun missing = run("missing.x3d");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("missing.x3d: no such file"), std::string::npos);
    ToolRun directory = run(".");
    EXPECT_EQ(directory.status, 1);
    EXPECT_NE(directory.err.find(".: is a directory"), std::string::npos);
    OrvexTest::writeFile("broken.x3d", "<X3D><head/></X3D>");
    EXPECT_EQ(run("broken.x3d").status, 1);
    ToolRun help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: orvex components"), std::string::npos);
}

}  // namespace
