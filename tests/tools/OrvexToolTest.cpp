// Runs the real orvex program and checks exit codes, output and the files it writes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "orvex/x3d/Core.h"
#include "support/TestSupport.h"

namespace {

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

ToolRun run(std::string const& args) {
    std::string cmd = "'" ORVEX_TOOL "' " + args + " 2>stderr.txt";
    ToolRun r{-1, "", ""};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = OrvexTest::readFile("stderr.txt");
    return r;
}

std::string corpus(char const* file) {
    return std::string("'") + ORVEX_CORPUS_DIR "/" + file + "'";
}

bool has(std::string const& text, std::string const& part) {
    return text.find(part) != std::string::npos;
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
        {"--version", 0, "orvex "},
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

TEST(OrvexTool, ValidateReportsFaults) {
    OrvexTest::writeFile("bad.x3d", R"(<X3D><Scene><Shape><IndexedFaceSet coordIndex="0 1 5">
<Coordinate point="0 0 0, 1 0 0, 0 1 0"/></IndexedFaceSet></Shape></Scene></X3D>)");
    ToolRun bad = run("validate bad.x3d");
    EXPECT_EQ(bad.status, 1);
    EXPECT_TRUE(has(bad.err, "bad.x3d:   '->coordinate 5 doesn't exist!")) << bad.err;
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

TEST(OrvexTool, CorpusFiles) {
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
    EXPECT_TRUE(has(malformed.err, "fatalError")) << malformed.err;
    EXPECT_TRUE(has(malformed.err, "cannot be loaded")) << malformed.err;
    ToolRun inlined =
        run("convert --inline " + corpus("xj3d/parsetest/exporter/Chopper.x3d") + " chopper.x3d");
    EXPECT_EQ(inlined.status, 0) << inlined.err;
    EXPECT_TRUE(OrvexTest::fileExists("chopper.x3d"));
}

TEST(OrvexTool, ConvertKeepsWhatTheLibraryDoesNotInterpret) {
    OrvexTest::writeFile("kept.x3d", R"(<X3D profile="Immersive"><head><meta name="a"/></head>
<Scene><Viewpoint position="0 0 1.5707963"/><Transform translation="0.1 0 0"/></Scene></X3D>)");
    ToolRun r = run("convert kept.x3d kept-out.x3d");
    ASSERT_EQ(r.status, 0) << r.err;
    std::string out = OrvexTest::readFile("kept-out.x3d");
    EXPECT_TRUE(has(out, "<X3D profile=\"Immersive\">")) << out;
    EXPECT_TRUE(has(out, "<meta name=\"a\"/>")) << out;
    EXPECT_TRUE(has(out, "<Viewpoint position=\"0 0 1.5707963\"/>")) << out;
    EXPECT_TRUE(has(out, "translation=\"0.1 0 0\"")) << out;
    ToolRun dropped = run("convert kept.x3d dropped.x3d --drop-unsupported --quiet");
    ASSERT_EQ(dropped.status, 0) << dropped.err;
    EXPECT_FALSE(has(OrvexTest::readFile("dropped.x3d"), "Viewpoint"));
    ToolRun info = run("info kept.x3d");
    EXPECT_TRUE(has(info.out, "kept, not interpreted: 1\n  Viewpoint: 1\n")) << info.out;
}
