/*
 * Runs scenes built from short X3D strings through FileValidator and compares its verdict and its
 * exact log lines. The helper validate wraps a body in a Scene, loads and validates it, then sorts
 * the log into node lines and faults, which a table of face sets and a node-counting test check.
 * The log is shared state, so it is cleared after loading to keep the loader's lines out of the
 * result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvex/x3d/Core.h"
#include "orvex/x3d/io/FileValidator.h"
#include "support/TestSupport.h"

using namespace Orvex;
using namespace Orvex::X3D;

namespace {

struct Outcome {
    bool valid;
    std::vector<std::string> faults;  // the log lines that are not "node" lines
    std::vector<std::string> nodes;   // the "node" lines without their numbers
};

Outcome validate(std::string const& sceneBody) {
    Scene* scene = OrvexTest::loadString("<X3D><Scene>" + sceneBody + "</Scene></X3D>");
    // A non-fatal check, because ASSERT_NE can't be used in a function that returns a value.
    EXPECT_NE(scene, nullptr);
    OrvexTest::clearLog();
    FileValidator validator;
    Outcome o{validator.validate(scene), {}, {}};
    for (std::string const& line : OrvexTest::logLines()) {
        // A line such as "node 12 Group" is cut after the space that follows the number, here at
        // position 7, which leaves "Group".
        if (line.compare(0, 5, "node ") == 0)
            o.nodes.push_back(line.substr(line.find(' ', 5) + 1));
        else
            o.faults.push_back(line);
    }
    OrvexTest::release(scene);
    return o;
}

// Some faults of a whole face are logged at each of its vertices, so a bad triangle gives the same
// line three times.
std::vector<std::string> repeat(std::string const& s, int n) {
    return std::vector<std::string>(static_cast<std::size_t>(n), s);
}

}  // namespace

TEST(FileValidator, FaceSetCases) {
    struct Case {
        char const* name;
        std::string body;
        bool valid;
        std::vector<std::string> faults;
    };
    std::string const square = R"(<Coordinate point="0 0 0, 1 0 0, 1 1 0, 0 1 0"/>)";
    // Faults are matched in order and with their leading spaces. One normal for two faces fails at
    // face 1, once for each of its vertices 0, 2 and 3, while a normalIndex with one entry for two
    // faces gives a single line. With no texCoordIndex, coordIndex picks the texture coordinates,
    // so index 4 misses among four. Without a Coordinate node, the indices 7, 8 and 9 are
    // accepted.
    Case const cases[] = {
        {"valid triangle",
         R"(<IndexedFaceSet coordIndex="0 1 2 -1"><Coordinate point="0 0 0, 1 0 0, 1 1 0"/></IndexedFaceSet>)",
         true,
         {}},
        {"missing point",
         R"(<IndexedFaceSet coordIndex="0 1 2 -1"><Coordinate point="0 0 0, 1 0 0"/></IndexedFaceSet>)",
         false,
         {"  '->coordinate 2 doesn't exist!"}},
        {"negative index",
         R"(<IndexedFaceSet coordIndex="0 -5 1">)" + square + "</IndexedFaceSet>",
         false,
         {"  '->coordinate -5 doesn't exist!"}},
        {"normal per face without index",
         R"(<IndexedFaceSet normalPerVertex="false" coordIndex="0 1 2 -1 0 2 3 -1">)" + square +
             R"(<Normal vector="0 0 1"/></IndexedFaceSet>)",
         false, repeat("  '->normal of face 1 doesn't exist!", 3)},
        {"normal index too small",
         R"(<IndexedFaceSet normalPerVertex="false" normalIndex="0" coordIndex="0 1 2 -1 0 2 3 -1">)" +
             square + R"(<Normal vector="0 0 1"/></IndexedFaceSet>)",
         false,
         {"  '->normalIndex too small!"}},
        {"texture coordinates follow coordIndex",
         R"(<IndexedFaceSet coordIndex="0 1 2 3 4 -1"><Coordinate point="0 0 0, 1 0 0, 1 1 0, 0 1 0, 2 2 0"/>)"
         R"(<TextureCoordinate point="0 0, 1 0, 1 1, 0 1"/></IndexedFaceSet>)",
         false,
         {"  '->texCoord of index 4 doesn't exist!"}},
        {"colour index per vertex too short",
         R"(<IndexedFaceSet colorIndex="0 0" coordIndex="0 1 2 -1">)" + square +
             R"(<Color color="1 0 0"/></IndexedFaceSet>)",
         false,
         {"  '->color of index -1 doesn't exist!", " '->colorIndex too small!"}},
        {"colour per face with a bad index",
         R"(<IndexedFaceSet colorPerVertex="false" colorIndex="3" coordIndex="0 1 2 -1">)" +
             square + R"(<ColorRGBA color="1 0 0 1"/></IndexedFaceSet>)",
         false, repeat("  '->color of index 3 doesn't exist!", 3)},
        {"colour index runs out at the face end",
         R"(<IndexedFaceSet colorPerVertex="false" colorIndex="0" coordIndex="0 1 2 -1 0 2 3 -1">)" +
             square + R"(<Color color="1 0 0"/></IndexedFaceSet>)",
         false,
         {"  '->colorIndex too small!"}},
        {"no coordinates at all", R"(<IndexedFaceSet coordIndex="7 8 9 -1"/>)", true, {}},
    };
    for (Case const& c : cases) {
        Outcome o = validate("<Shape>" + c.body + "</Shape>");
        EXPECT_EQ(o.valid, c.valid) << c.name;
        EXPECT_EQ(o.faults, c.faults) << c.name;
    }
}

TEST(FileValidator, EveryNodeIsCountedAcrossValidations) {
    Outcome o = validate(R"(<Transform><Shape><Box/></Shape></Transform><Group/>)");
    EXPECT_TRUE(o.valid);
    // A parent is logged before its children and siblings keep document order.
    EXPECT_EQ(o.nodes, (std::vector<std::string>{"Scene", "Transform", "Shape", "Box", "Group"}));
    Scene* scene = OrvexTest::loadString("<X3D><Scene><Group/></Scene></X3D>");
    FileValidator validator;
    OrvexTest::clearLog();
    validator.validate(scene);
    validator.validate(scene);
    std::vector<std::string> lines = OrvexTest::logLines();
    ASSERT_EQ(lines.size(), 4u);
    // The starting number is read, not assumed; stoi stops at the space after it. Two nodes
    // validated twice take the numbers first to first + 3, so the fourth line shows that the
    // second run goes on counting.
    int first = std::stoi(lines[0].substr(5));
    EXPECT_EQ(lines[3], "node " + std::to_string(first + 3) + " Group");
    OrvexTest::release(scene);
}
