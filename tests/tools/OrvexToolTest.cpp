// Runs the real orvex program and checks exit codes, output and the files it writes.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "orvex/x3d/Core.h"
#include "support/TestSupport.h"
#include "tools/ToolTestSupport.h"

namespace {

using OrvexTest::has;
using OrvexTest::ToolRun;

ToolRun run(std::string const& args) { return OrvexTest::runTool(args); }

std::string corpus(char const* file) {
    return std::string("'") + ORVEX_CORPUS_DIR "/" + file + "'";
}

// A small JSON reader: enough to check that the output parses and to read numbers back.
class Json {
  public:
    explicit Json(std::string const& text) : s_(text) {}
    bool parse() {
        skip();
        bool good = value("");
        skip();
        return good && i_ == s_.size();
    }
    std::map<std::string, std::string> scalars;  // "key" or "outer.key" -> raw text

  private:
    void skip() {
        while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
    }
    bool string(std::string& out) {
        if (i_ >= s_.size() || s_[i_] != '"') return false;
        for (++i_; i_ < s_.size() && s_[i_] != '"'; ++i_) {
            if (s_[i_] == '\\') ++i_;
            out += s_[i_];
        }
        return i_++ < s_.size();
    }
    bool value(std::string const& path) {
        skip();
        if (i_ >= s_.size()) return false;
        char c = s_[i_];
        if (c == '{') {
            ++i_;
            skip();
            if (s_[i_] == '}') return ++i_, true;
            for (;;) {
                std::string key;
                skip();
                if (!string(key)) return false;
                skip();
                if (s_[i_++] != ':') return false;
                if (!value(path.empty() ? key : path + "." + key)) return false;
                skip();
                if (s_[i_] == ',') {
                    ++i_;
                    continue;
                }
                return s_[i_++] == '}';
            }
        }
        if (c == '[') {
            ++i_;
            skip();
            if (s_[i_] == ']') return ++i_, true;
            for (int n = 0;; ++n) {
                if (!value(path + "." + std::to_string(n))) return false;
                skip();
                if (s_[i_] == ',') {
                    ++i_;
                    continue;
                }
                return s_[i_++] == ']';
            }
        }
        std::string text;
        if (c == '"') {
            if (!string(text)) return false;
        } else {
            while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) ||
                                      s_[i_] == '-' || s_[i_] == '+' || s_[i_] == '.'))
                text += s_[i_++];
            if (text.empty()) return false;
        }
        scalars[path] = text;
        return true;
    }
    std::string s_;
    std::size_t i_ = 0;
};

std::string const house = "'" ORVEX_EXAMPLES_DIR "/scenes/house.x3d'";

}  // namespace

TEST(OrvexTool, UsageAndExitCodes) {
    struct Case {
        char const* args;
        int status;
        char const* text;  // expected in stdout or stderr
    } const cases[] = {
        {"--help", 0, "usage: orvex COMMAND"},
        {"--version", 0, "orvex " ORVEX_VERSION "\n"},
        {"", 2, "usage: orvex COMMAND"},
        {"frobnicate", 2, "unknown command 'frobnicate'"},
        {"info --help", 0, "usage: orvex info FILE"},
        {"convert --help", 0, "--merge-coords"},
        {"info --bogus x.x3d", 2, "unknown option '--bogus'"},
        {"info", 2, "usage: orvex info FILE"},
        {"convert only-one.x3d", 2, "usage: orvex convert"},
        {"info missing.x3d", 1, "missing.x3d: no such file"},
        {"info .", 1, "is a directory"},
    };
    for (Case const& c : cases) {
        ToolRun r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_TRUE(has(r.out + r.err, c.text)) << c.args << "\n" << r.out << r.err;
    }
}

TEST(OrvexTool, InfoOnTheExampleScene) {
    ToolRun r = run("info " + house);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has(r.out, "  Transform: 6\n")) << r.out;
    EXPECT_TRUE(has(r.out, "DEF names: 2\n"));
    EXPECT_TRUE(has(r.out, "shared nodes: 1\n"));
    EXPECT_TRUE(has(r.out, "bounding box: min -10 0 -10, max 10 "));
    // The head is kept with the scene, not skipped.
    EXPECT_TRUE(has(r.out, "warnings: 0\n")) << r.out;
    EXPECT_FALSE(has(r.err, "not implemented")) << r.err;
    ToolRun quiet = run("info --quiet " + house);
    EXPECT_EQ(quiet.err, "");
    EXPECT_FALSE(OrvexTest::fileExists("orvex.log"));
}

TEST(OrvexTool, InfoAsJson) {
    ToolRun r = run("info --json " + house);
    ASSERT_EQ(r.status, 0) << r.err;
    Json json(r.out);
    ASSERT_TRUE(json.parse()) << r.out;
    EXPECT_EQ(json.scalars["types.Shape"], "5");
    EXPECT_EQ(json.scalars["defNames"], "2");
    EXPECT_EQ(json.scalars["sharedNodes"], "1");
    EXPECT_EQ(json.scalars["bbox.min.0"], "-10");
    EXPECT_EQ(json.scalars["warnings"], "0");
    EXPECT_TRUE(json.scalars.count("loadSeconds"));
    EXPECT_TRUE(json.scalars.count("nodes"));
}

// The fast reader by default, Xerces-C on request; both give the same counts.
TEST(OrvexTool, InfoSaysWhichReaderWasUsed) {
    ToolRun fast = run("info " + house);
    ToolRun xerces = run("info --parser xerces " + house);
    ASSERT_EQ(fast.status, 0) << fast.err;
    ASSERT_EQ(xerces.status, 0) << xerces.err;
    EXPECT_TRUE(has(fast.out, "reader: fast (pugixml)\n")) << fast.out;
    EXPECT_TRUE(has(xerces.out, "reader: xerces\n")) << xerces.out;
    auto counts = [](std::string const& out) { return out.substr(out.find("nodes: ")); };
    std::string a = counts(fast.out), b = counts(xerces.out);
    a.erase(a.find("load time: "));
    b.erase(b.find("load time: "));
    EXPECT_EQ(a, b);
    Json json(run("info --json --parser fast " + house).out);
    ASSERT_TRUE(json.parse());
    EXPECT_EQ(json.scalars["reader"], "fast (pugixml)");
    EXPECT_EQ(run("info --parser " + house).status, 2);  // the reader's name is missing
}

// A file that declares entities is read whole by Xerces-C, which expands them, and info
// says why; the fast reader's stop at the first reference is not shown.
TEST(OrvexTool, FileThatDeclaresEntitiesIsReadByXerces) {
    OrvexTest::writeFile("declared.x3d",
                         "<!DOCTYPE X3D [<!ENTITY s '2 2 2'>]>\n<X3D><Scene><Group/>\n"
                         "<Transform scale='&s;'/></Scene></X3D>");
    ToolRun r = run("info declared.x3d");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(has(r.out, "reader: xerces (the file declares entities)\n")) << r.out;
    EXPECT_TRUE(has(r.out, "  Transform: 1\n")) << r.out;
    Json json(run("info --json declared.x3d").out);
    ASSERT_TRUE(json.parse());
    EXPECT_EQ(json.scalars["reader"], "xerces");
    EXPECT_EQ(json.scalars["fallback"], "the file declares entities");
    EXPECT_EQ(json.scalars["errors"], "0");
    Json plain(run("info --json " + house).out);
    ASSERT_TRUE(plain.parse());
    EXPECT_EQ(plain.scalars["fallback"], "null");
    // Every command reads it so.
    ToolRun convert = run("convert declared.x3d out.x3d");
    EXPECT_EQ(convert.status, 0) << convert.err;
    EXPECT_TRUE(has(OrvexTest::readFile("out.x3d"), "scale=\"2 2 2\"")) << convert.err;
}

TEST(OrvexTool, ValidateReportsFaults) {
    OrvexTest::writeFile("bad.x3d", R"(<X3D><Scene><Shape><IndexedFaceSet coordIndex="0 1 5">
<Coordinate point="0 0 0, 1 0 0, 0 1 0"/></IndexedFaceSet></Shape></Scene></X3D>)");
    ToolRun bad = run("validate bad.x3d");
    EXPECT_EQ(bad.status, 1);
    EXPECT_TRUE(has(bad.err, "bad.x3d: IndexedFaceSet #1: '->coordinate 5 doesn't exist!"))
        << bad.err;
    EXPECT_FALSE(has(bad.err, "node 0"));
    ToolRun good = run("validate " + house);
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_TRUE(has(good.out, "valid"));
    EXPECT_EQ(run("info --validate bad.x3d").status, 1);
}

TEST(OrvexTool, ConvertWritesALoadableScene) {
    ToolRun r = run("convert " + house + " out.x3d --merge-coords --unshare-coords --bbox");
    ASSERT_EQ(r.status, 0) << r.err;
    Orvex::X3D::Scene* scene = OrvexTest::loadString(OrvexTest::readFile("out.x3d"));
    ASSERT_NE(scene, nullptr);
    OrvexTest::release(scene);
    ToolRun again = run("info out.x3d");
    EXPECT_EQ(again.status, 0);
    EXPECT_TRUE(has(again.out, "bounding box: min -10 0 -10, max 10 5.2 10")) << again.out;
    // Flattening moves coordinates into world space: the box stays where it was.
    OrvexTest::writeFile("moved.x3d", R"(<X3D><Scene><Transform translation="5 0 0"><Shape>
<IndexedFaceSet coordIndex="0 1 2 -1"><Coordinate point="0 0 0, 1 0 0, 0 1 0"/></IndexedFaceSet>
</Shape></Transform></Scene></X3D>)");
    ASSERT_EQ(run("convert moved.x3d flat.x3d --flatten").status, 0);
    EXPECT_TRUE(has(run("info flat.x3d").out, "bounding box: min 5 0 0, max 6 1 0"));
    ToolRun unwritable = run("convert " + house + " no/such/dir/out.x3d");
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_TRUE(has(unwritable.err, "no/such/dir/out.x3d")) << unwritable.err;
}

TEST(OrvexTool, ConvertWritesTheMeshFormatItsExtensionNames) {
    OrvexTest::writeFile("mesh.x3d", R"(<X3D><Scene><Transform translation="5 0 0"><Shape DEF="T">
<IndexedFaceSet coordIndex="0 1 2 -1"><Coordinate point="0 0 0, 1 0 0, 0 1 0"/></IndexedFaceSet>
</Shape></Transform><Shape><PointSet><Coordinate point="0 0 0"/></PointSet></Shape></Scene></X3D>)");
    ASSERT_EQ(run("convert mesh.x3d mesh.OBJ").status, 0);
    std::string const obj = OrvexTest::readFile("mesh.OBJ");
    EXPECT_TRUE(has(obj, "o T\nv 5 0 0\n")) << obj;
    EXPECT_TRUE(has(obj, "p 4\n")) << obj;
    EXPECT_TRUE(OrvexTest::fileExists("mesh.mtl"));
    ToolRun ply = run("convert mesh.x3d mesh.ply");
    EXPECT_EQ(ply.status, 0);
    EXPECT_TRUE(has(ply.err, "PLY cannot hold 1 point sets")) << ply.err;
    EXPECT_EQ(OrvexTest::readFile("mesh.ply").substr(0, 4), "ply\n");
    // The processors run first: flattened, the triangle is exported where it was.
    ASSERT_EQ(run("convert mesh.x3d mesh.stl --flatten --quiet").status, 0);
    EXPECT_EQ(OrvexTest::readFile("mesh.stl").size(), 84u + 50u);
    ToolRun unwritable = run("convert mesh.x3d no/such/dir/out.stl");
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_TRUE(has(unwritable.err, "no/such/dir/out.stl")) << unwritable.err;
    // glTF, binary and compressed, or JSON with its buffer beside it.
    ASSERT_EQ(run("convert mesh.x3d mesh.glb --meshopt --quiet").status, 0);
    std::string const glb = OrvexTest::readFile("mesh.glb");
    EXPECT_EQ(glb.substr(0, 4), "glTF");
    EXPECT_TRUE(has(glb, "\"EXT_meshopt_compression\"")) << glb.substr(0, 200);
    ASSERT_EQ(run("convert mesh.x3d mesh.gltf --quiet").status, 0);
    EXPECT_TRUE(has(OrvexTest::readFile("mesh.gltf"), "\"uri\": \"mesh.bin\""));
    EXPECT_TRUE(OrvexTest::fileExists("mesh.bin"));
}

TEST(OrvexTool, CorpusFiles) {
    ORVEX_REQUIRE_CORPUS();
    struct Case {
        char const* args;
        int status;
        char const* text;
    } const cases[] = {
        {"info x3d/car/car.x3d", 0, "  ImageTexture: 2\n"},
        {"info x3d/regular_labirynth.x3d", 0, "shared nodes: "},
        {"info --json x3d/car/car.x3d", 0, "\"types\": {"},
        {"convert x3d/regular_labirynth.x3d out.x3d --bbox", 0, ""},
    };
    for (Case const& c : cases) {
        // The scene arguments name files of the corpus.
        std::string cmd;
        std::string word;
        std::istringstream in(c.args);
        for (bool first = true; in >> word; first = false) {
            if (!first && word.size() > 4 && word.substr(word.size() - 4) == ".x3d" &&
                word != "out.x3d")
                word = corpus(("castle/" + word).c_str());
            cmd += (first ? "" : " ") + word;
        }
        ToolRun r = run(cmd);
        EXPECT_EQ(r.status, c.status) << cmd << "\n" << r.err;
        EXPECT_TRUE(has(r.out, c.text)) << cmd << "\n" << r.out;
    }
    ToolRun malformed = run("info " + corpus("xj3d/parsetest/error_handling/bad_field_value.x3d"));
    EXPECT_EQ(malformed.status, 1);
    EXPECT_TRUE(has(malformed.err, "bad_field_value.x3d:1: error: ")) << malformed.err;
    EXPECT_TRUE(has(malformed.err, "cannot be loaded")) << malformed.err;
    ToolRun inlined =
        run("convert --inline " + corpus("xj3d/parsetest/exporter/Chopper.x3d") + " chopper.x3d");
    EXPECT_EQ(inlined.status, 0) << inlined.err;
    EXPECT_TRUE(OrvexTest::fileExists("chopper.x3d"));
}

TEST(OrvexTool, ConvertKeepsWhatTheLibraryDoesNotInterpret) {
    OrvexTest::writeFile("kept.x3d", R"(<X3D profile="Immersive"><head><meta name="a"/></head>
<Scene><VendorAssembly name="0 0 1.5707963"/><Transform translation="0.1 0 0"/></Scene></X3D>)");
    ToolRun r = run("convert kept.x3d kept-out.x3d");
    ASSERT_EQ(r.status, 0) << r.err;
    std::string out = OrvexTest::readFile("kept-out.x3d");
    EXPECT_TRUE(has(out, "<X3D profile=\"Immersive\">")) << out;
    EXPECT_TRUE(has(out, "<meta name=\"a\"/>")) << out;
    EXPECT_TRUE(has(out, "<VendorAssembly name=\"0 0 1.5707963\"/>")) << out;
    EXPECT_TRUE(has(out, "translation=\"0.1 0 0\"")) << out;
    ToolRun dropped = run("convert kept.x3d dropped.x3d --drop-unsupported --quiet");
    ASSERT_EQ(dropped.status, 0) << dropped.err;
    EXPECT_FALSE(has(OrvexTest::readFile("dropped.x3d"), "VendorAssembly"));
    ToolRun info = run("info kept.x3d");
    EXPECT_TRUE(has(info.out, "kept, not interpreted: 1\n  VendorAssembly: 1\n")) << info.out;
}

TEST(OrvexTool, FilesCutShortAreFailures) {
    struct Case {
        char const* what;
        char const* xml;
        char const* line;
        char const* fastLine;  // the fast reader names the start of an unclosed value
    } const cases[] = {
        {"truncated", "<X3D><Scene><Group><Shape><Box/></Shape>\n<Transform translation=\"1 2", "2",
         "2"},
        {"conflict marker", "<X3D><Scene><Group/>\n<<<<<<< HEAD\n<Group/>\n</Scene></X3D>", "2",
         "2"},
        {"malformed attribute",
         "<X3D><Scene>\n<Group/>\n<Transform translation=\"1 2 3/>\n</Scene>", "4", "3"},
    };
    // Both readers: the default fast one and Xerces-C.
    for (Case const& each : cases)
        for (char const* parser : {"", " --parser xerces"}) {
            Case c = each;
            if (!*parser) c.line = c.fastLine;
            OrvexTest::writeFile("cut.x3d", c.xml);
            std::string incomplete = std::string("incomplete: XML error at line ") + c.line + "\n";
            // info shows what was read, says it is incomplete and fails.
            ToolRun info = run(std::string("info cut.x3d") + parser);
            EXPECT_EQ(info.status, 1) << c.what;
            EXPECT_TRUE(has(info.out, incomplete)) << c.what << "\n" << info.out;
            EXPECT_TRUE(has(info.out, "  Group: 1\n")) << c.what << "\n" << info.out;
            EXPECT_TRUE(has(info.err, std::string("cut.x3d:") + c.line + ": error: "))
                << c.what << "\n"
                << info.err;
            ToolRun json = run(std::string("info --json cut.x3d") + parser);
            EXPECT_EQ(json.status, 1) << c.what;
            Json parsed(json.out);
            ASSERT_TRUE(parsed.parse()) << json.out;
            EXPECT_EQ(parsed.scalars["incomplete.line"], c.line) << c.what;
            EXPECT_FALSE(parsed.scalars["incomplete.message"].empty()) << c.what;
            ToolRun validate = run(std::string("validate cut.x3d") + parser);
            EXPECT_EQ(validate.status, 1) << c.what;
            EXPECT_TRUE(has(validate.out, "cut.x3d: invalid")) << c.what << validate.out;
            // convert writes nothing unless asked to.
            std::remove("out.x3d");
            ToolRun convert = run(std::string("convert cut.x3d out.x3d") + parser);
            EXPECT_EQ(convert.status, 1) << c.what;
            EXPECT_TRUE(has(convert.err, "--partial")) << convert.err;
            EXPECT_FALSE(OrvexTest::fileExists("out.x3d")) << c.what;
            ToolRun partial = run(std::string("convert cut.x3d out.x3d --partial") + parser);
            EXPECT_EQ(partial.status, 0) << c.what << partial.err;
            EXPECT_TRUE(has(run("info out.x3d").out, "  Group: 1\n")) << c.what;
        }
    // A whole file says nothing of the kind.
    ToolRun whole = run("info --json " + house);
    Json parsed(whole.out);
    ASSERT_TRUE(parsed.parse());
    EXPECT_EQ(parsed.scalars["incomplete"], "null");
    EXPECT_FALSE(has(run("info " + house).out, "incomplete"));
}

TEST(OrvexTool, ConvertRefusesFormatsItCannotWrite) {
    for (char const* out : {"house.dae", "house", "dir.x3d/house.wrl"}) {
        ToolRun r = run("convert " + house + " " + out);
        EXPECT_EQ(r.status, 2) << out;
        EXPECT_TRUE(has(r.err, ".x3d")) << r.err;
        EXPECT_FALSE(OrvexTest::fileExists(out)) << out;
    }
    EXPECT_EQ(run("convert " + house + " HOUSE.X3D --quiet").status, 0);
    EXPECT_EQ(run("convert missing.x3d out.dae").status, 2);  // usage is checked first
}

TEST(OrvexTool, InfoCountsGeometryAndSkippedElements) {
    OrvexTest::writeFile("parts.x3d", R"(<X3D><Scene>
<Shape><IndexedFaceSet coordIndex="0 1 2 3 -1 0 1 2 -1 2 3">
  <Coordinate DEF="C" point="0 0 0, 1 0 0, 1 1 0, 0 1 0"/></IndexedFaceSet></Shape>
<Shape><TriangleSet><Coordinate point="0 0 0, 1 0 0, 1 1 0, 0 0 1, 1 0 1, 1 1 1"/></TriangleSet></Shape>
<Shape><IndexedLineSet coordIndex="0 1 2 -1 2 3"><Coordinate USE="C"/></IndexedLineSet></Shape>
</Scene></X3D>)");
    ToolRun r = run("info parts.x3d");
    ASSERT_EQ(r.status, 0) << r.err;
    // Points of each Coordinate node once; a quad gives two triangles, a two-point face none.
    for (char const* line : {"points: 10\n", "faces: 5\n", "triangles: 5\n", "lines: 3\n"})
        EXPECT_TRUE(has(r.out, line)) << line << "\n" << r.out;
    EXPECT_FALSE(has(r.out, "skipped")) << r.out;
    Json json(run("info --json parts.x3d").out);
    ASSERT_TRUE(json.parse());
    EXPECT_EQ(json.scalars["points"], "10");
    EXPECT_EQ(json.scalars["faces"], "5");
    EXPECT_EQ(json.scalars["triangles"], "5");
    EXPECT_EQ(json.scalars["lines"], "3");

    // Elements nested too deep are skipped with their content: the file has geometry
    // there, the scene none.
    std::string deep = "<X3D><Scene>";
    for (int i = 0; i < 10005; ++i) deep += "<Group>";
    deep += "<Shape><Box/></Shape>";
    for (int i = 0; i < 10005; ++i) deep += "</Group>";
    OrvexTest::writeFile("deep.x3d", deep + "</Scene></X3D>");
    ToolRun d = run("info deep.x3d");
    EXPECT_TRUE(has(d.out, "skipped: 1 Box, 6 Group, 1 Shape\n")) << d.out.substr(0, 400);
    EXPECT_TRUE(has(d.out, "bounding box: none (the geometry is inside skipped elements)\n"));
    Json deepJson(run("info --json deep.x3d").out);
    ASSERT_TRUE(deepJson.parse());
    EXPECT_EQ(deepJson.scalars["skipped.Group"], "6");
    EXPECT_EQ(deepJson.scalars["skipped.Shape"], "1");

    // Geometry inside elements kept but not interpreted: there is geometry, but no box.
    OrvexTest::writeFile("cad.x3d", R"(<X3D><Scene><VendorAssembly>
<Shape><Box/></Shape><Shape><Box/></Shape><Shape><Box/></Shape><Shape><Box/></Shape>
</VendorAssembly></Scene></X3D>)");
    ToolRun cad = run("info cad.x3d");
    EXPECT_TRUE(has(cad.out, "  Shape: 4\n")) << cad.out;
    EXPECT_TRUE(has(cad.out,
                    "bounding box: none (the geometry is inside elements not interpreted: 1 "
                    "VendorAssembly)\n"))
        << cad.out;
    OrvexTest::writeFile("empty.x3d", "<X3D><Scene><Group/></Scene></X3D>");
    EXPECT_TRUE(has(run("info empty.x3d").out, "bounding box: none (no geometry)\n"));
}

TEST(OrvexTool, ValidateNamesTheFaceSetOfEachFault) {
    OrvexTest::writeFile("faults.x3d", R"(<X3D><Scene>
<Shape><IndexedFaceSet coordIndex="0 1 2"><Coordinate point="0 0 0, 1 0 0, 0 1 0"/></IndexedFaceSet></Shape>
<Shape><IndexedFaceSet DEF="roof" coordIndex="0 1 7 -1 0 1 2" normalPerVertex="false">
  <Coordinate point="0 0 0, 1 0 0, 0 1 0"/><Normal vector="0 0 1"/></IndexedFaceSet></Shape>
<Shape><IndexedFaceSet coordIndex="0 1 9"><Coordinate point="0 0 0, 1 0 0, 0 1 0"/></IndexedFaceSet></Shape>
</Scene></X3D>)");
    ToolRun r = run("validate faults.x3d");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "faults.x3d: IndexedFaceSet \"roof\": '->coordinate 7 doesn't exist!\n"
              "faults.x3d: IndexedFaceSet \"roof\": '->normal of face 1 doesn't exist! "
              "(\xc3\x97"
              "3)\n"
              "faults.x3d: IndexedFaceSet #3: '->coordinate 9 doesn't exist!\n");
    EXPECT_EQ(r.out, "faults.x3d: invalid\n");
}

TEST(OrvexTool, JsonErrorWhenTheFileCannotBeRead) {
    OrvexTest::writeFile("noscene.x3d", "<X3D><Group/></X3D>");
    for (char const* file : {"missing.x3d", ".", "noscene.x3d"}) {
        ToolRun r = run(std::string("info --json ") + file);
        EXPECT_EQ(r.status, 1) << file;
        Json json(r.out);
        ASSERT_TRUE(json.parse()) << file << ": '" << r.out << "'";
        EXPECT_EQ(json.scalars["file"], file);
        EXPECT_FALSE(json.scalars["error"].empty()) << file;
    }
}

TEST(OrvexTool, InlineThatCannotBeExpandedIsOneWarning) {
    OrvexTest::writeFile("main.x3d",
                         "<X3D><Scene><Group/><Inline url='\"parts/missing.x3d\"'/></Scene></X3D>");
    ToolRun r = run("convert main.x3d out.x3d --inline");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err,
              "main.x3d: warning: Inline parts/missing.x3d cannot be expanded: no such file!\n");
    EXPECT_EQ(run("convert main.x3d out.x3d --inline --quiet").err, "");
}

TEST(OrvexTool, FlattenWarnsOnceAboutPrimitives) {
    ToolRun r = run("convert " + house + " flat.x3d --flatten");
    EXPECT_EQ(r.status, 0) << r.err;
    std::string const warning =
        "warning: --flatten: 4 primitives (Box, Cone, Cylinder, Sphere) "
        "lose their placement and now sit at the origin\n";
    EXPECT_TRUE(has(r.err, warning)) << r.err;
    EXPECT_EQ(r.err.find("--flatten"), r.err.rfind("--flatten"));
    // Geometry of face sets and unmoved primitives give no warning.
    OrvexTest::writeFile("plain.x3d", R"(<X3D><Scene><Shape><Box/></Shape>
<Transform><Shape><Sphere/></Shape></Transform></Scene></X3D>)");
    EXPECT_EQ(run("convert plain.x3d flat.x3d --flatten").err, "");
}

// The behaviour every command shares, one table over the commands.
namespace {

struct CommandCase {
    char const* name;
    char const* args;  // FILE stands for the input
    bool json;         // takes --json
    bool partial;      // takes --partial
    bool window;       // needs a window system to run through
};

CommandCase const commandCases[] = {
    {"info", "info FILE", true, false, false},
    {"validate", "validate FILE", true, false, false},
    {"convert", "convert FILE out.x3d", false, true, false},
    {"render", "render FILE -o out.png --size 32x24", false, true, false},
    {"pick", "pick FILE 16 12 --size 32x24", true, true, false},
    {"view", "view FILE --size 32x24 --snapshot view.png", false, true, true},
    {"components", "components FILE", true, true, false},
};

std::string command(CommandCase const& c, std::string const& file) {
    std::string args = c.args;
    return args.replace(args.find("FILE"), 4, file);
}

std::size_t occurrences(std::string const& text, std::string const& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// A box seen from the default camera fills the middle of the picture.
char const* const boxScene = "<X3D><Scene><Shape DEF='B'><Box/></Shape></Scene></X3D>";

void removeOutputs() {
    for (char const* f : {"out.x3d", "out.png", "view.png"}) std::remove(f);
}

bool outputsWritten() {
    return OrvexTest::fileExists("out.x3d") || OrvexTest::fileExists("out.png") ||
           OrvexTest::fileExists("view.png");
}

}  // namespace

TEST(ToolCommands, HelpOfEveryCommand) {
    for (CommandCase const& c : commandCases) {
        SCOPED_TRACE(c.name);
        std::string const usage = std::string("usage: orvex ") + c.name + " ";
        for (std::string args :
             {std::string(c.name) + " --help", std::string(c.name) + " -h",
              std::string("help ") + c.name, std::string("--quiet ") + c.name + " --help"}) {
            ToolRun r = run(args);
            EXPECT_EQ(r.status, 0) << args;
            EXPECT_EQ(r.out.compare(0, usage.size(), usage), 0) << args << "\n" << r.out;
        }
        // The program's help lists the command.
        EXPECT_TRUE(has(run("help").out, std::string("\n  ") + c.name + " ")) << c.name;
    }
    for (char const* args : {"-V", "--version", "version", "--quiet --version"}) {
        ToolRun r = run(args);
        EXPECT_EQ(r.status, 0) << args;
        EXPECT_EQ(r.out, "orvex " ORVEX_VERSION "\n") << args;
    }
}

TEST(ToolCommands, GlobalOptionsBeforeOrAfterTheCommand) {
    OrvexTest::writeFile("box.x3d", boxScene);
    for (CommandCase const& c : commandCases) {
        SCOPED_TRACE(c.name);
        std::string const args = command(c, "box.x3d");
        if (!c.window) {
            for (std::string line :
                 {"--quiet --parser xerces " + args, args + " --parser xerces -q",
                  "--parser=fast " + args + " --quiet"}) {
                removeOutputs();
                ToolRun r = run(line);
                EXPECT_EQ(r.status, 0) << line << "\n" << r.err;
                EXPECT_EQ(r.err, "") << line;
            }
        }
        for (std::string line :
             {"--parser sax " + args, args + " --parser sax", args + " --parser"}) {
            ToolRun r = run(line);
            EXPECT_EQ(r.status, 2) << line;
            EXPECT_TRUE(has(r.err, "--parser")) << line << "\n" << r.err;
        }
    }
}

TEST(ToolCommands, UnknownOptionIsBadUsageAndNothingIsWritten) {
    OrvexTest::writeFile("box.x3d", boxScene);
    removeOutputs();
    for (CommandCase const& c : commandCases) {
        SCOPED_TRACE(c.name);
        ToolRun r = run(command(c, "box.x3d") + " --frobnicate");
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(has(r.err, std::string("orvex ") + c.name +
                                   ": unknown option '--frobnicate'\n" + "usage: orvex " + c.name))
            << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(outputsWritten());
}

TEST(ToolCommands, MissingFileFailsWithOneLineAndTheJsonErrorObject) {
    for (CommandCase const& c : commandCases) {
        SCOPED_TRACE(c.name);
        for (auto const& [file, reason] :
             {std::pair<char const*, char const*>{"missing.x3d", "no such file"},
              {".", "is a directory, not an X3D file"}}) {
            ToolRun r = run(command(c, file));
            EXPECT_EQ(r.status, 1) << file;
            EXPECT_EQ(r.err, std::string("orvex: ") + file + ": " + reason + "\n");
            if (!c.json) continue;
            ToolRun json = run(command(c, file) + " --json");
            EXPECT_EQ(json.status, 1);
            EXPECT_EQ(json.out,
                      std::string("{\"file\": \"") + file + "\", \"error\": \"" + reason + "\"}\n");
        }
    }
}

TEST(ToolCommands, FileCutShortFailsInEveryCommand) {
    // The fast reader names the start of the unclosed value, Xerces-C the end of the file.
    OrvexTest::writeFile("cut.x3d",
                         "<X3D><Scene><Shape><Box/></Shape>\n<Transform translation=\"1 2");
    removeOutputs();
    for (CommandCase const& c : commandCases) {
        SCOPED_TRACE(c.name);
        for (char const* parser : {"", " --parser xerces"}) {
            ToolRun r = run(command(c, "cut.x3d") + parser);
            EXPECT_EQ(r.status, 1) << parser;
            EXPECT_TRUE(has(r.err, "cut.x3d:2: error: ")) << parser << "\n" << r.err;
            EXPECT_TRUE(has(r.out + r.err, "incomplete: XML error at line 2")) << parser << "\n"
                                                                               << r.out << r.err;
            if (c.json) {
                ToolRun json = run(command(c, "cut.x3d") + " --json" + parser);
                EXPECT_EQ(json.status, 1);
                Json parsed(json.out);
                ASSERT_TRUE(parsed.parse()) << json.out;
                EXPECT_EQ(parsed.scalars["file"], "cut.x3d");
                if (std::string(c.name) == "info")
                    EXPECT_EQ(parsed.scalars["incomplete.line"], "2");
                else if (std::string(c.name) == "validate")
                    EXPECT_EQ(parsed.scalars["valid"], "false");
                else
                    EXPECT_EQ(parsed.scalars["error"], "incomplete: XML error at line 2");
            }
        }
    }
    EXPECT_FALSE(outputsWritten());
    // What was read before the error, on request.
    for (CommandCase const& c : commandCases) {
        if (!c.partial || c.window || std::string(c.name) == "pick") continue;
        ToolRun r = run(command(c, "cut.x3d") + " --partial");
        EXPECT_EQ(r.status, 0) << c.name << "\n" << r.err;
        EXPECT_TRUE(has(r.err, "cut.x3d: warning: incomplete: XML error at line 2")) << r.err;
    }
}

TEST(ToolCommands, RepeatedLinesArePrintedOnceWithTheirNumber) {
    OrvexTest::writeFile("repeats.x3d",
                         "<X3D><Scene><Group><Material/><Material/><Material/></Group>"
                         "<Shape><Box/></Shape></Scene></X3D>");
    for (CommandCase const& c : commandCases) {
        if (c.window) continue;
        SCOPED_TRACE(c.name);
        ToolRun r = run(command(c, "repeats.x3d"));
        std::string const line =
            "repeats.x3d: X3D::X3DGroupingNode::setChild : a node of type Material cannot be a "
            "child! (\xc3\x97"
            "3)\n";
        EXPECT_EQ(occurrences(r.err, "cannot be a child"), 1u) << r.err;
        EXPECT_TRUE(has(r.err, line)) << r.err;
    }
}

TEST(ToolCommands, QuietSilencesEveryWarning) {
    // Too deep a nesting is a warning of the load, the viewpoint one of the GL builder; the
    // head is kept, not reported.
    std::string deep;
    for (int i = 0; i < 10005; ++i) deep += "<Group>";
    for (int i = 0; i < 10005; ++i) deep += "</Group>";
    OrvexTest::writeFile("warns.x3d",
                         "<X3D profile='Immersive'><head><meta name='a' content='b'/></head>"
                         "<Scene><VendorAssembly/><Shape><Box/></Shape>" +
                             deep + "</Scene></X3D>");
    for (CommandCase const& c : commandCases) {
        if (c.window) continue;
        SCOPED_TRACE(c.name);
        ToolRun loud = run(command(c, "warns.x3d"));
        EXPECT_EQ(loud.status, 0) << loud.err;
        EXPECT_TRUE(has(loud.err, "warns.x3d: warning: elements nested deeper than")) << loud.err;
        EXPECT_FALSE(has(loud.err, "head")) << loud.err;
        for (std::string line :
             {command(c, "warns.x3d") + " --quiet", "-q " + command(c, "warns.x3d")}) {
            ToolRun quiet = run(line);
            EXPECT_EQ(quiet.status, 0) << line;
            EXPECT_EQ(quiet.err, "") << line;
        }
    }
    EXPECT_TRUE(has(run("render warns.x3d -o out.png --size 32x24").err,
                    "warns.x3d: warning: VendorAssembly is not drawn"));
    // info counts the warnings it would print.
    EXPECT_TRUE(has(run("info warns.x3d --quiet").out, "warnings: 1\n"));
}

TEST(ToolCommands, OutputNamesAreCheckedBeforeAnythingIsRead) {
    struct Case {
        char const* args;  // on a file that does not exist: exit 2 shows it was not read
        char const* says;
    } const cases[] = {
        {"render missing.x3d -o out.bmp",
         "cannot write 'out.bmp': the picture is written as PNG "
         "or JPEG, to a name ending in .png, .jpg or .jpeg"},
        {"render missing.x3d -o out", "cannot write 'out'"},
        {"render missing.x3d -o out.png/x", "cannot write 'out.png/x'"},
        {"view missing.x3d --snapshot shot.tiff", "cannot write 'shot.tiff'"},
        {"convert missing.x3d out.dae",
         "cannot write 'out.dae': the output format is X3D XML, OBJ, PLY, STL or glTF (.gltf, "
         ".glb), to a name ending in .x3d, .obj, .ply, .stl, .gltf or .glb"},
        {"components missing.x3d -o out.obj",
         "cannot write 'out.obj': the split scene is written as X3D XML, to a name ending in "
         ".x3d"},
    };
    for (Case const& c : cases) {
        ToolRun r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_TRUE(has(r.err, c.says)) << c.args << "\n" << r.err;
        EXPECT_FALSE(has(r.err, "no such file")) << c.args;
    }
    for (char const* f : {"out.bmp", "out", "shot.tiff", "out.obj", "out.dae"})
        EXPECT_FALSE(OrvexTest::fileExists(f)) << f;

    // Each name gets the format it names.
    OrvexTest::writeFile("box.x3d", boxScene);
    for (auto const& [name, magic] : {std::pair<char const*, std::string>{"pic.png", "\x89PNG"},
                                      {"pic.jpg", "\xff\xd8\xff"},
                                      {"PIC.JPEG", "\xff\xd8\xff"}}) {
        ToolRun r = run(std::string("render box.x3d --size 32x24 -o ") + name);
        EXPECT_EQ(r.status, 0) << name << r.err;
        EXPECT_EQ(r.out, std::string("wrote ") + name + " (32x24)\n");
        EXPECT_EQ(OrvexTest::readFile(name).compare(0, magic.size(), magic), 0) << name;
    }
}

TEST(ToolCommands, SeveralFilesInOneCall) {
    OrvexTest::writeFile("box.x3d", boxScene);
    OrvexTest::writeFile("two.x3d",
                         "<X3D><Scene><Shape><Sphere/></Shape><Shape><Box/></Shape>"
                         "</Scene></X3D>");
    ToolRun text = run("info box.x3d two.x3d");
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(occurrences(text.out, "file: "), 2u);
    EXPECT_TRUE(has(text.out, "s\n\nfile: two.x3d\n")) << text.out;  // blocks apart

    // One JSON line per file; a file that fails gives its error object and exit 1.
    for (char const* name : {"info", "validate", "components"}) {
        SCOPED_TRACE(name);
        ToolRun json = run(std::string(name) + " --json box.x3d missing.x3d two.x3d");
        EXPECT_EQ(json.status, 1);
        std::istringstream lines(json.out);
        std::vector<std::string> files;
        for (std::string line; std::getline(lines, line);) {
            Json parsed(line);
            ASSERT_TRUE(parsed.parse()) << line;
            files.push_back(parsed.scalars["file"]);
            if (files.back() == "missing.x3d") {
                EXPECT_EQ(parsed.scalars["error"], "no such file");
            }
        }
        EXPECT_EQ(files, (std::vector<std::string>{"box.x3d", "missing.x3d", "two.x3d"}));
        EXPECT_EQ(run(std::string(name) + " box.x3d two.x3d").status, 0);
    }
    EXPECT_EQ(run("validate box.x3d two.x3d").out, "box.x3d: valid\ntwo.x3d: valid\n");

    // Commands of one file say so.
    for (char const* args :
         {"render box.x3d two.x3d -o out.png", "pick box.x3d two.x3d 1 1",
          "components box.x3d two.x3d -o out.x3d", "convert box.x3d two.x3d out.x3d"})
        EXPECT_EQ(run(args).status, 2) << args;
}

TEST(ToolCommands, StandardInputIsTheFileDash) {
    OrvexTest::writeFile("box.x3d", boxScene);
    ToolRun info = run("info - < box.x3d");
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_TRUE(has(info.out, "file: -\n")) << info.out;
    EXPECT_TRUE(has(info.out, "  Box: 1\n")) << info.out;
    EXPECT_EQ(run("render - -o out.png --size 32x24 < box.x3d").status, 0);
    EXPECT_TRUE(OrvexTest::fileExists("out.png"));
    EXPECT_EQ(run("convert - out.x3d < box.x3d").status, 0);
    EXPECT_TRUE(has(OrvexTest::readFile("out.x3d"), "Box"));
    EXPECT_EQ(run("pick - 16 12 --size 32x24 < box.x3d").out,
              "picked Shape \"B\"\npath: Scene #1\n");
    // Parser diagnostics name the input as given.
    ToolRun cut =
        OrvexTest::runCommand("printf '<X3D><Scene><Group>' | '" ORVEX_TOOL "' validate -");
    EXPECT_EQ(cut.status, 1);
    EXPECT_TRUE(has(cut.err, "-:1: error: ")) << cut.err;
    // Standard input is read once.
    ToolRun twice = run("info - - < box.x3d");
    EXPECT_EQ(twice.status, 1);
    EXPECT_TRUE(has(twice.err, "orvex: -: standard input is read once per run")) << twice.err;
}

TEST(ToolCommands, InlinesAreExpandedForTheBoxAndThePicture) {
    OrvexTest::writeFile("part.x3d",
                         "<X3D><Scene><Transform translation='10 0 0'><Shape DEF='Far'>"
                         "<Box/></Shape></Transform></Scene></X3D>");
    OrvexTest::writeFile("main.x3d",
                         "<X3D><Scene><Shape DEF='Near'><Box/></Shape>"
                         "<Inline url='\"part.x3d\"'/></Scene></X3D>");
    EXPECT_TRUE(has(run("info main.x3d").out, "bounding box: min -1 -1 -1, max 11 1 1\n"));
    EXPECT_TRUE(
        has(run("info main.x3d --no-inline").out, "bounding box: min -1 -1 -1, max 1 1 1\n"));
    // render frames that box: seen from the front, the far box fills the right of the picture.
    ToolRun far = run("pick main.x3d 90 50 --size 100x100 --azimuth 0 --elevation 0");
    EXPECT_EQ(far.status, 0) << far.err;
    EXPECT_TRUE(has(far.out, "picked Shape \"Far\"\n")) << far.out;
    ToolRun alone = run("pick main.x3d 90 50 --size 100x100 --azimuth 0 --elevation 0 --no-inline");
    EXPECT_FALSE(has(alone.out, "Far")) << alone.out;
    // An exported mesh cannot refer to the part's file, so the part goes in; X3D keeps the Inline.
    ASSERT_EQ(run("convert main.x3d both.obj --quiet").status, 0);
    EXPECT_TRUE(has(OrvexTest::readFile("both.obj"), "o Far\n"));
    ASSERT_EQ(run("convert main.x3d near.obj --no-inline --quiet").status, 0);
    EXPECT_FALSE(has(OrvexTest::readFile("near.obj"), "o Far\n"));
    ASSERT_EQ(run("convert main.x3d same.x3d --quiet").status, 0);
    EXPECT_TRUE(has(OrvexTest::readFile("same.x3d"), "<Inline")) << OrvexTest::readFile("same.x3d");
}

TEST(ToolCommands, ValidateAsJson) {
    OrvexTest::writeFile("bad.x3d", R"(<X3D><Scene><Shape><IndexedFaceSet coordIndex="0 1 5">
<Coordinate point="0 0 0, 1 0 0, 0 1 0"/></IndexedFaceSet></Shape></Scene></X3D>)");
    OrvexTest::writeFile("box.x3d", boxScene);
    ToolRun r = run("validate --json bad.x3d box.x3d");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "{\"file\": \"bad.x3d\", \"valid\": false, \"incomplete\": null, \"faceSets\": 1, "
              "\"warnings\": 0, \"errors\": 1}\n"
              "{\"file\": \"box.x3d\", \"valid\": true, \"incomplete\": null, \"faceSets\": 0, "
              "\"warnings\": 0, \"errors\": 0}\n");
    // The faults still go to stderr, after their face set.
    EXPECT_TRUE(has(r.err, "bad.x3d: IndexedFaceSet #1: '->coordinate 5 doesn't exist!")) << r.err;
}

TEST(ToolCommands, TheSceneCommandsSayOnceWhatTheyCannotDraw) {
    // A texture is missing and an inlined file is cut short: the picture is drawn all the
    // same, so each is one warning, and --quiet silences them all. The lights are drawn in
    // the tool's default X3D rendering mode: no warning.
    OrvexTest::writeFile("part.x3d", "<X3D><Scene><Group>\n<Shape");
    OrvexTest::writeFile("lit.x3d",
                         "<X3D><Scene><Group><DirectionalLight/><PointLight/><DirectionalLight/>"
                         "<Shape><Appearance><ImageTexture url='\"missing.png\"'/></Appearance>"
                         "<Box/></Shape><Shape><Appearance><ImageTexture url='\"missing.png\"'/>"
                         "</Appearance><Sphere/></Shape></Group><Inline url='\"part.x3d\"'/>"
                         "</Scene></X3D>");
    for (std::string const command : {"render lit.x3d -o lit.png", "pick lit.x3d 1 1"}) {
        SCOPED_TRACE(command);
        ToolRun r = run(command + " --size 32x24");
        EXPECT_EQ(occurrences(r.err, "no GL implementation for DirectionalLight"), 0u) << r.err;
        EXPECT_EQ(occurrences(r.err, "no GL implementation for PointLight"), 0u) << r.err;
        EXPECT_FALSE(has(r.err, "NULL")) << r.err;
        EXPECT_TRUE(has(r.err,
                        "lit.x3d: warning: cannot load the image missing.png! (\xc3\x97"
                        "2)\n"))
            << r.err;
        EXPECT_TRUE(has(r.err, "lit.x3d: warning: Inline part.x3d is incomplete")) << r.err;
        std::istringstream err(r.err);
        for (std::string line; std::getline(err, line);)
            EXPECT_TRUE(has(line, ": warning: ")) << line;
        EXPECT_EQ(run(command + " --size 32x24 --quiet").err, "");
    }
}
