// The fast loader (pugixml) against the standard one (Xerces-C): every file of the corpus
// and of the fixtures gives equal graphs, load reports and log lines; then what only the
// fast reader does: its refusals, its encodings and its validation notice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "orvex/kernel/Progress.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/Grouping.h"
#include "orvex/x3d/Shape.h"
#include "orvex/x3d/io/Loader.h"
#include "support/GraphCompare.h"
#include "support/TestSupport.h"

using namespace Orvex;
using OrvexTest::hasNamed;
using OrvexTest::logLines;
using OrvexTest::release;

namespace {

namespace fs = std::filesystem;

// Every X3D file of the corpus and of the fixtures, as absolute paths.
std::vector<std::string> agreementFiles() {
    std::vector<std::string> files;
    for (char const* root : {ORVEX_CORPUS_DIR, ORVEX_TEST_DATA_DIR}) {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file() && it->path().extension() == ".x3d")
                files.push_back(it->path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

struct Outcome {
    X3D::Scene* scene;
    LoadReport report;
    std::vector<std::string> lines;  // without the parser's own error lines
};

Outcome loadWith(X3DLoader& loader, std::string const& file) {
    OrvexTest::clearLog();
    Outcome o{loader.load(file.c_str(), false), loader.getLastLoad(), {}};
    for (std::string const& l : logLines())
        if (l.rfind("XercesLoader::fatalError: ", 0) != 0 &&
            l.rfind("PugiLoader::fatalError: ", 0) != 0)
            o.lines.push_back(l);
    return o;
}

class ReadersAgree : public ::testing::TestWithParam<std::tuple<std::string, bool>> {};

// Both readers in both modes: the default one and the lossless one, which keeps what the
// library has no class for, character content included.
TEST_P(ReadersAgree, OnEqualGraphsReportsAndLines) {
    std::string const& file = std::get<0>(GetParam());
    bool const lossless = std::get<1>(GetParam());
    X3D::Loader xerces;
    X3D::FastLoader fast;
    xerces.setLossless(lossless);
    fast.setLossless(lossless);
    Outcome a = loadWith(xerces, file);
    Outcome b = loadWith(fast, file);
    if (file.find("/invalid-utf8.x3d") != std::string::npos) {
        // Xerces decodes ahead of its elements and gives up before the first; the fast
        // reader stops at the bad byte itself, keeping what precedes it.
        EXPECT_EQ(a.scene, nullptr);
        EXPECT_TRUE(hasNamed(b.scene, "kept"));
        EXPECT_FALSE(hasNamed(b.scene, "after"));
        EXPECT_TRUE(b.report.fatalError);
        EXPECT_EQ(b.report.line, 4u);
    } else if (file.find("/entity-declared.x3d") != std::string::npos) {
        // Xerces expands the entity the file declares; the fast reader stops at its
        // reference and says why, so that a caller can hand the file to Xerces.
        EXPECT_FALSE(a.report.fatalError);
        EXPECT_TRUE(hasNamed(a.scene, "scaled"));
        EXPECT_TRUE(b.report.declaresEntities);
        EXPECT_TRUE(b.report.fatalError);
        EXPECT_EQ(b.report.line, 8u);
        EXPECT_TRUE(hasNamed(b.scene, "kept"));
        EXPECT_FALSE(hasNamed(b.scene, "scaled"));
    } else {
        ASSERT_EQ(a.scene != nullptr, b.scene != nullptr);
        if (a.scene) {
            EXPECT_EQ(OrvexTest::graphDifference(a.scene, b.scene), "");
            EXPECT_EQ(a.scene->getFileName(), b.scene->getFileName());
        }
        EXPECT_EQ(a.report.fatalError, b.report.fatalError) << b.report.message;
        EXPECT_EQ(a.report.line, b.report.line) << a.report.message << " / " << b.report.message;
        EXPECT_EQ(a.report.skipped, b.report.skipped);
        EXPECT_EQ(a.lines, b.lines);
    }
    release(a.scene);
    release(b.scene);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadersAgree,
    ::testing::Combine(::testing::ValuesIn(agreementFiles()), ::testing::Bool()),
    [](::testing::TestParamInfo<std::tuple<std::string, bool>> const& p) {
        fs::path const file = std::get<0>(p.param);
        std::string name = file.lexically_relative(file.parent_path().parent_path()).string();
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name + (std::get<1>(p.param) ? "_lossless_" : "_") + std::to_string(p.index);
    });

TEST(ReadersAgree, SeeTheWholeCorpus) {
    ORVEX_REQUIRE_CORPUS();
    // Not an empty parameter list by a wrong path: the corpus has dozens of files.
    EXPECT_GT(agreementFiles().size(), 50u);
}

// ASCII text as UTF-16LE, without a byte order mark.
std::string utf16le(std::string const& ascii) {
    std::string out;
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
}

bool logHas(std::string const& text) {
    for (std::string const& l : logLines())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// Malformed files: the fast reader stops at the first fault with one line naming the file
// and the line, keeps what precedes it and marks the load incomplete; unless marked, the
// Xerces-C reader gives the same graph and names the same line.
TEST(FastLoader, StopsAtTheFirstFaultWithTheFileAndLine) {
    struct Case {
        char const* name;
        std::string xml;
        char const* message;  // in the fatal line (empty: the load is whole)
        unsigned long long line;
        std::size_t children;  // of the scene
        bool asXerces = true;
    } const cases[] = {
        {"whole", "<X3D><Scene><Group/>\n<Group/></Scene></X3D>", "", 0, 2},
        {"cut in a start tag", "<X3D><Scene><Group/>\n<Group/>\n<Transf", "", 3, 2},
        // pugixml names the line of the element left open, Xerces-C the end of the file.
        {"cut after a start tag", "<X3D><Scene><Group/>\n<Group>\n", "", 2, 2, false},
        {"conflict marker", "<X3D><Scene><Group/>\n<<<<<<< HEAD\n<Group/></Scene></X3D>", "", 2, 1},
        {"repeated attribute", "<X3D><Scene><Group/>\n<Group DEF='a' DEF='b'/></Scene></X3D>",
         "attribute DEF given twice", 2, 1},
        {"'<' in a value", "<X3D><Scene><Group/>\n\n<Group DEF='a<b'/></Scene></X3D>",
         "'<' in the value of attribute DEF", 3, 1},
        {"undefined entity",
         "<!DOCTYPE X3D [<!ENTITY e 'x'>]>\n<X3D><Scene><Group/>\n<Group DEF='&e;'/>"
         "</Scene></X3D>",
         "undefined entity", 3, 1, false},  // Xerces-C expands it
        {"malformed character reference", "<X3D><Scene><Group/><Group DEF='&#xD800;'/></Scene>",
         "malformed reference", 1, 1},
        {"undefined entity in text", "<X3D><Scene><Group/>\n<Group>&nbsp;</Group></Scene></X3D>",
         "in character content", 2, 2},
        // Xerces-C decodes ahead of the elements and reads none of them.
        {"invalid UTF-8", "<X3D><Scene><Group/>\r\n<Group/>\r\n<Group DEF='\xC3\x28'/></Scene>",
         "invalid UTF-8", 3, 2, false},
        {"overlong UTF-8", "<X3D><Scene><Group DEF='\xC0\xAF'/></Scene></X3D>", "invalid UTF-8", 1,
         0, false},
        {"UTF-8 surrogate", "<X3D><Scene><Group/><Group DEF='\xED\xA0\x80'/></Scene></X3D>",
         "invalid UTF-8", 1, 1, false},
        {"UTF-8 cut at the end", "<X3D><Scene><Group/>\n<Group/>\xE2\x82", "invalid UTF-8", 2, 2},
        {"control character", "<X3D><Scene><Group/>\n<Group DEF='a\x01'/>",
         "character 1 is not allowed in XML", 2, 1},
        {"NUL byte", std::string("<X3D><Scene><Group/><Group/>\0<Group/>", 37),
         "character 0 is not allowed in XML", 1, 2},
        {"second root element", "<X3D><Scene><Group/></Scene></X3D>\n<X3D/>",
         "an element after the root element", 2, 1},
        {"undeclared encoding", "<?xml version='1.0' encoding='KOI8-R'?>\n<X3D><Scene>\xC1",
         "the encoding KOI8-R is not read by this reader", 2, 0},
        {"UTF-32", std::string("\xFF\xFE\0\0<\0\0\0", 8), "UTF-32 files are not read", 1, 0},
        // Lines counted in the text as converted.
        {"ISO-8859-1",
         "<?xml version='1.0' encoding='ISO-8859-1'?>\n<X3D><Scene><Group DEF='\xE9\xE9'/>"
         "\n<Group DEF='a' DEF='b'/>",
         "attribute DEF given twice", 3, 1},
        {"UTF-16", "\xFF\xFE" + utf16le("<X3D><Scene><Group/>\r\n\n<Group DEF='a' DEF='b'/>"),
         "attribute DEF given twice", 3, 1},
        {"UTF-16 cut in a surrogate pair",
         "\xFF\xFE" + utf16le("<X3D><Scene><Group/>\n<Group/>") + "\x3D\xD8", "invalid UTF-16", 2,
         2, false},
        // Without a byte order mark, only the zero bytes of "<?xml" say UTF-16.
        {"UTF-16 without a mark or declaration", utf16le("<X3D><Scene><Group/></Scene></X3D>"),
         "character 0 is not allowed in XML", 1, 0},
        // What XML allows nowhere, named on the line Xerces-C names.
        {"'--' in a comment", "<X3D><Scene><Group/>\r\n<!-- a\r\n\r\nb -- c -->\n<Group/></Scene>",
         "'--' inside a comment", 4, 1},
        {"'-' ending a comment", "<X3D><Scene><Group/>\n<!-- a --->\n<Group/></Scene></X3D>",
         "'--' inside a comment", 2, 1},
        {"comment left open", "<X3D><Scene><Group/>\n<Group>a<!-- open\n</Group></Scene></X3D>\n\n",
         "a comment left open to the end of the file", 5, 2},
        {"CDATA section left open", "<X3D><Scene><Group/>\n<Group>a<![CDATA[ b\r\n</Group></Scene>",
         "a CDATA section left open to the end of the file", 3, 2},
        {"malformed comment", "<X3D><Scene><Group/>\n<!-x\n\n<Group/></Scene></X3D>",
         "Error parsing comment", 2, 1},
        {"document type after the root", "<X3D><Scene><Group/></Scene></X3D>\n<!DOCTYPE X3D>",
         "a document type declaration after the root element", 2, 1},
        {"second document type", "<!DOCTYPE X3D>\n<!DOCTYPE X3D>\n<X3D><Scene><Group/></Scene>",
         "a second document type declaration", 2, 0},
        {"space before the XML declaration", " <?xml version='1.0'?>\n<X3D><Scene><Group/></Scene>",
         "the XML declaration is not at the very start of the file", 1, 0},
        {"XML declaration in an element", "<X3D><Scene><Group/>\n<?xml version='1.0'?><Group/>",
         "declaration", 2, 1},
    };
    // The lossless reading changes line ends in place: the lines named stay the same.
    for (bool lossless : {false, true}) {
        X3D::FastLoader loader;
        loader.setLossless(lossless);
        for (Case const& c : cases) {
            OrvexTest::writeFile("faulty.x3d", c.xml);
            OrvexTest::clearLog();
            X3D::Scene* scene = loader.load("faulty.x3d", false);
            LoadReport const& report = loader.getLastLoad();
            bool const whole = std::string(c.name) == "whole";
            EXPECT_EQ(report.fatalError, !whole) << c.name;
            EXPECT_EQ(report.line, c.line) << c.name;
            if (!whole) {
                EXPECT_NE(report.message.find(c.message), std::string::npos)
                    << c.name << ": " << report.message;
                EXPECT_TRUE(logHas("PugiLoader::fatalError: " + report.message +
                                   " in faulty.x3d at line: " + std::to_string(c.line)))
                    << c.name;
            }
            std::size_t children = scene ? scene->getChildList().size() : 0;
            EXPECT_EQ(children, c.children) << c.name;
            if (c.asXerces) {
                X3D::Loader xerces;
                xerces.setLossless(lossless);
                X3D::Scene* expected = xerces.load("faulty.x3d", false);
                EXPECT_EQ(xerces.getLastLoad().fatalError, report.fatalError) << c.name;
                EXPECT_EQ(xerces.getLastLoad().line, c.line) << c.name;
                EXPECT_EQ(expected != nullptr, scene != nullptr) << c.name;
                if (expected && scene) {
                    EXPECT_EQ(OrvexTest::graphDifference(expected, scene), "") << c.name;
                }
                release(expected);
            }
            release(scene);
        }
    }
}

// A large file's text is given back behind the walk: what the graph keeps of it (DEF names,
// kept attributes, the node a late USE names) and the faults found at its end come out as
// from a small file and as the Xerces-C reader gives them.
TEST(FastLoader, ReadsLargeFilesAsSmallOnes) {
    struct Case {
        char const* name;
        char const* tail;  // after the transforms
        bool asXerces = true;
    } const cases[] = {
        {"whole", "<Shape USE='s0'/></Scene></X3D>"},
        {"comment left open", "<Group>a<!-- open\n</Group></Scene></X3D>\n"},
        {"CDATA section left open", "<Group>a<![CDATA[ b\n</Group></Scene>"},
        {"second root element", "</Scene></X3D>\n<X3D/>"},
        {"repeated attribute", "<Group DEF='a' DEF='b'/></Scene></X3D>"},
        {"cut in a start tag", "<Group/>\n<Transf"},
        {"invalid UTF-8", "<Group DEF='\xC3\x28'/></Scene>", false},
    };
    // One line of transforms, so that both sizes name the same lines.
    auto file = [](int transforms, char const* tail) {
        std::string xml = "<X3D><Scene><!-- c --><Shape DEF='s0'><Box/></Shape>";
        for (int i = 0; i < transforms; ++i) {
            std::string const n = std::to_string(i);
            xml += "<Transform DEF='t" + n + "' translation='" + n + " 0 0' note='" + n +
                   "'><Shape USE='s0'/></Transform>";
        }
        return xml + tail;
    };
    int const many = 3000;  // about 250 kB
    for (bool lossless : {false, true}) {
        X3D::FastLoader loader;
        loader.setLossless(lossless);
        for (Case const& c : cases) {
            OrvexTest::writeFile("small.x3d", file(1, c.tail));
            OrvexTest::writeFile("large.x3d", file(many, c.tail));
            ASSERT_GT(std::filesystem::file_size("large.x3d"), 200000u);
            X3D::Scene* small = loader.load("small.x3d", false);
            LoadReport const expected = loader.getLastLoad();
            X3D::Scene* large = loader.load("large.x3d", false);
            LoadReport const& report = loader.getLastLoad();
            EXPECT_EQ(report.fatalError, expected.fatalError) << c.name;
            EXPECT_EQ(report.line, expected.line) << c.name;
            EXPECT_EQ(report.message, expected.message) << c.name;
            ASSERT_NE(large, nullptr) << c.name;
            ASSERT_NE(small, nullptr) << c.name;
            EXPECT_EQ(large->getChildList().size(), small->getChildList().size() + many - 1)
                << c.name;
            EXPECT_TRUE(hasNamed(large, "t2999")) << c.name;
            if (c.asXerces) {
                X3D::Loader xerces;
                xerces.setLossless(lossless);
                X3D::Scene* reference = xerces.load("large.x3d", false);
                EXPECT_EQ(xerces.getLastLoad().line, report.line) << c.name;
                ASSERT_NE(reference, nullptr) << c.name;
                EXPECT_EQ(OrvexTest::graphDifference(reference, large), "") << c.name;
                release(reference);
            }
            release(small);
            release(large);
        }
    }
}

// What the file's text holds is read as an XML parser gives it: references expanded,
// whitespace in values normalised, ISO-8859-1 converted to UTF-8, a byte order mark skipped.
TEST(FastLoader, ReadsValuesAsTheXmlSays) {
    struct Case {
        char const* name;
        std::string xml;
        std::string def;  // of the first child of the scene
    } const cases[] = {
        {"predefined entities", "<X3D><Scene><Group DEF='&lt;&gt;&amp;&apos;&quot;'/></Scene>",
         "<>&'\""},
        {"character references", "<X3D><Scene><Group DEF='a&#10;b&#x9;&#xe9;&#128512;'/>",
         "a\nb\t\xC3\xA9\xF0\x9F\x98\x80"},
        {"whitespace normalised", "<X3D><Scene><Group DEF='a\r\nb\tc\nd'/></Scene>", "a b c d"},
        {"ISO-8859-1", "<?xml version='1.0' encoding='ISO-8859-1'?><X3D><Scene><Group DEF='\xE9'/>",
         "\xC3\xA9"},
        {"byte order mark", "\xEF\xBB\xBF<X3D><Scene><Group DEF='x'/></Scene></X3D>", "x"},
    };
    X3D::FastLoader loader;
    for (Case const& c : cases) {
        OrvexTest::writeFile("values.x3d", c.xml);
        X3D::Scene* scene = loader.load("values.x3d", false);
        ASSERT_NE(scene, nullptr) << c.name;
        ASSERT_EQ(scene->getChildList().size(), 1u) << c.name;
        EXPECT_EQ(scene->getChildList()[0]->getName(), c.def) << c.name;
        release(scene);
    }
    // A number list with a reference in it is read from the expanded text.
    OrvexTest::writeFile("list.x3d",
                         "<X3D><Scene><Shape><IndexedFaceSet coordIndex='0&#32;1 2&#10;-1'/>"
                         "</Shape></Scene></X3D>");
    X3D::Scene* scene = loader.load("list.x3d", false);
    ASSERT_NE(scene, nullptr);
    auto* shape = dynamic_cast<X3D::Shape*>(scene->getChildList().at(0));
    ASSERT_NE(shape, nullptr);
    auto* faces = dynamic_cast<X3D::IndexedFaceSet*>(shape->getChildList().at(0));
    ASSERT_NE(faces, nullptr);
    EXPECT_EQ(faces->getCoordIndex(), MFInt32({0, 1, 2, -1}));
    release(scene);
}

// The load report says whether the document type declares entities, which this reader
// does not expand: one it never meets leaves the scene whole, one it meets stops there.
TEST(FastLoader, SaysWhenTheFileDeclaresEntities) {
    struct Case {
        char const* name;
        char const* doctype;
        bool declares;
    } const cases[] = {
        {"general entity", "<!DOCTYPE X3D [\n<!ENTITY e 'x'>\n]>", true},
        {"parameter entity", "<!DOCTYPE X3D [ <!ENTITY % p 'x'> ]>", true},
        {"other declarations",
         "<!DOCTYPE X3D [ <!ELEMENT X3D ANY> <!ATTLIST X3D a CDATA #IMPLIED> ]>", false},
        {"external DTD", "<!DOCTYPE X3D PUBLIC 'ISO//Web3D//DTD X3D 3.2//EN' 'x3d-3.2.dtd'>",
         false},
        {"none", "", false},
    };
    X3D::FastLoader loader;
    for (Case const& c : cases) {
        OrvexTest::writeFile("declared.x3d", std::string(c.doctype) +
                                                 "\n<X3D><Scene><Group DEF='a'/></Scene></X3D>");
        X3D::Scene* scene = loader.load("declared.x3d", false);
        EXPECT_EQ(loader.getLastLoad().declaresEntities, c.declares) << c.name;
        EXPECT_FALSE(loader.getLastLoad().fatalError) << c.name;
        EXPECT_TRUE(hasNamed(scene, "a")) << c.name;
        release(scene);
    }
    OrvexTest::writeFile("declared.x3d",
                         "<!DOCTYPE X3D [<!ENTITY e 'x'>]>\n<X3D><Scene><Group DEF='a'/>\n"
                         "<Group DEF='&e;'/></Scene></X3D>");
    OrvexTest::clearLog();
    X3D::Scene* scene = loader.load("declared.x3d", false);
    EXPECT_TRUE(loader.getLastLoad().declaresEntities);
    EXPECT_TRUE(
        logHas("PugiLoader::fatalError: reference to an undefined entity or malformed "
               "reference in attribute DEF (the file declares entities, which only the "
               "Xerces reader expands) in declared.x3d at line: 3"));
    EXPECT_TRUE(hasNamed(scene, "a"));
    release(scene);
}

// No DTD or schema is read: validation requested says so once per loader, and the face-set
// check of the validator still rejects a bad scene.
TEST(FastLoader, ValidationNeedsTheXercesReader) {
    OrvexTest::writeFile("good.x3d",
                         "<X3D><Scene><Shape><IndexedFaceSet coordIndex='0 1 2 -1'>"
                         "<Coordinate point='0 0 0, 1 0 0, 0 1 0'/></IndexedFaceSet></Shape>"
                         "</Scene></X3D>");
    OrvexTest::writeFile("bad.x3d",
                         "<X3D><Scene><Shape><IndexedFaceSet coordIndex='0 1 5 -1'>"
                         "<Coordinate point='0 0 0, 1 0 0, 0 1 0'/></IndexedFaceSet></Shape>"
                         "</Scene></X3D>");
    X3D::FastLoader loader;
    OrvexTest::clearLog();
    X3D::Scene* scene = loader.load("good.x3d", true);
    EXPECT_NE(scene, nullptr);
    release(scene);
    EXPECT_EQ(loader.load("bad.x3d", true), nullptr);
    std::size_t said = 0;
    for (std::string const& l : logLines())
        said += l.find("validation needs the Xerces reader") != std::string::npos;
    EXPECT_EQ(said, 1u);
    EXPECT_TRUE(logHas("'->coordinate 5 doesn't exist!"));
    // A missing file: no scene, an incomplete load and a line naming it.
    OrvexTest::clearLog();
    EXPECT_EQ(loader.load("no-such-file.x3d", false), nullptr);
    EXPECT_TRUE(loader.getLastLoad().fatalError);
    EXPECT_TRUE(logHas("PugiLoader::load: unable to read no-such-file.x3d"));
    // A missing directory: the file is never looked for.
    OrvexTest::clearLog();
    EXPECT_EQ(loader.load("no/such/dir/car.x3d", false), nullptr);
    EXPECT_EQ(logLines(), std::vector<std::string>{"PugiLoader::load: unable to set the current "
                                                   "working directory to no/such/dir/!"});
}

// Progress goes by kilobytes of the file, from the total set before reading to the end.
TEST(FastLoader, ReportsProgressInKilobytes) {
    std::string xml = "<X3D><Scene>";
    for (int i = 0; i < 4000; ++i) xml += "<Transform translation='1 2 3'/>\n";
    OrvexTest::writeFile("big.x3d", xml + "</Scene></X3D>");
    Progress progress;
    int notified = 0;
    progress.addProgressObserver([&] { ++notified; });
    X3D::FastLoader loader;
    loader.setProgress(&progress);
    X3D::Scene* scene = loader.load("big.x3d", false);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(progress.getTotalSteps(), static_cast<int>((xml.size() + 14) / 1024));
    EXPECT_EQ(progress.getProgress(), progress.getTotalSteps());
    EXPECT_GT(notified, 2);
    release(scene);
}

TEST(FastLoader, SharedThroughTheLoaderList) {
    X3D::FastLoader* a = X3DLoader::getInstanceOf<X3D::FastLoader>();
    EXPECT_EQ(a, X3DLoader::getInstanceOf<X3D::FastLoader>());
    EXPECT_NE(static_cast<X3DLoader*>(a), X3DLoader::getInstanceOf<X3D::Loader>());
    X3DLoader::removeAllInstances();
}

}  // namespace
