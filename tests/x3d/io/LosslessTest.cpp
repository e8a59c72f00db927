// Lossless loading and saving: what the library has no class for survives a conversion,
// numbers keep their values, and the opaque nodes are ordinary nodes of the framework.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "orvex/core/MFTypes.h"
#include "orvex/core/Profile.h"
#include "orvex/kernel/Cloner.h"
#include "orvex/kernel/MemReleaser.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/Grouping.h"
#include "orvex/x3d/Navigation.h"
#include "orvex/x3d/Rendering.h"
#include "orvex/x3d/Shape.h"
#include "orvex/x3d/Texturing.h"
#include "orvex/x3d/io/Creator.h"
#include "orvex/x3d/io/Loader.h"
#include "orvex/x3d/io/SceneSaver.h"
#include "orvex/x3d/processors/BBoxUpdater.h"
#include "support/MemoryFileElement.h"
#include "support/TestSupport.h"

using namespace Orvex;

namespace {

// An XML element as a reader sees it.
struct Element {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    // Character data joined over the runs of the element; where a run stood among the children is
    // not kept.
    std::string text;
    std::vector<Element> children;
};

std::string local(XMLCh const* t, XMLSize_t n) {
    std::string s;
    for (XMLSize_t i = 0; i < n; ++i) s += static_cast<char>(t[i]);  // the corpus is ASCII
    return s;
}

std::string local(XMLCh const* t) { return local(t, xercesc::XMLString::stringLen(t)); }

// Builds an Element tree from parser events. Elements under way lie on open_, innermost last; an
// end tag moves the finished one into its parent, or into root when none is left. So root is a
// nameless holder whose child is the outermost element.
class TreeReader : public xercesc::DefaultHandler {
  public:
    Element root;
    bool wellFormed = true;
    void startElement(XMLCh const*, XMLCh const*, XMLCh const* qname,
                      xercesc::Attributes const& a) override {
        Element e{local(qname), {}, {}, {}};
        for (XMLSize_t i = 0; i < a.getLength(); ++i)
            e.attributes.emplace_back(local(a.getQName(i)), local(a.getValue(i)));
        open_.push_back(std::move(e));
    }
    void endElement(XMLCh const*, XMLCh const*, XMLCh const*) override {
        // Taken off the stack before the parent is looked up, since open_.back() must by then be
        // the parent.
        Element e = std::move(open_.back());
        open_.pop_back();
        (open_.empty() ? root : open_.back()).children.push_back(std::move(e));
    }
    // The parser may deliver one text in several pieces, so they are appended. Text outside the
    // outermost element is dropped.
    void characters(XMLCh const* chars, XMLSize_t n) override {
        if (!open_.empty()) open_.back().text += local(chars, n);
    }
    // Does not throw, so parse can return normally after an error; readTree has to look at the
    // flag.
    void fatalError(xercesc::SAXParseException const&) override { wellFormed = false; }

  private:
    std::vector<Element> open_;
};

// The outermost element of a file; false when the file is not well-formed XML.
bool readTree(std::string const& path, Element& tree) {
    xercesc::XMLPlatformUtils::Initialize();
    std::unique_ptr<xercesc::SAX2XMLReader> reader(xercesc::XMLReaderFactory::createXMLReader());
    TreeReader handler;
    reader->setContentHandler(&handler);
    reader->setErrorHandler(&handler);
    // With prefixes on, xmlns attributes are reported like others, so their loss would show. The
    // switches below keep grammars out: an external DTD could add default attributes that the file
    // itself does not contain.
    reader->setFeature(xercesc::XMLUni::fgSAX2CoreNameSpacePrefixes, true);
    reader->setFeature(xercesc::XMLUni::fgSAX2CoreValidation, false);
    reader->setFeature(xercesc::XMLUni::fgXercesSchema, false);
    reader->setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
    try {
        reader->parse(path.c_str());
    } catch (...) {
        return false;
    }
    if (!handler.wellFormed || handler.root.children.size() != 1) return false;
    tree = handler.root.children[0];
    return true;
}

std::string trim(std::string const& s) {
    std::size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// Attribute values as X3D reads them: tokens between blanks and commas (quotes of string
// lists and the quoting form aside), numbers compared as numbers, booleans in any case.
std::vector<std::string> tokens(std::string const& value) {
    std::vector<std::string> list;
    std::string t;
    // The blank added at the end closes the last token. Quotes vanish, so a quoted "a b" gives the
    // two tokens a and b; both sides of a comparison are split the same way.
    for (char c : value + " ") {
        if (c == '"') continue;
        if (c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r') {
            if (!t.empty()) list.push_back(t);
            t.clear();
        } else {
            t += c;
        }
    }
    return list;
}

bool sameToken(std::string const& a, std::string const& b) {
    if (a == b) return true;
    char* endA = nullptr;
    char* endB = nullptr;
    double x = std::strtod(a.c_str(), &endA);
    double y = std::strtod(b.c_str(), &endB);
    // Both texts must be numbers to their very end: 1.0 equals 1, while 1x is no number. They are
    // compared as floats, so 0.10000000149 equals 0.1. The empty checks are needed because strtod
    // also ends at the terminator of an empty text.
    if (*endA == '\0' && *endB == '\0' && !a.empty() && !b.empty())
        return static_cast<float>(x) == static_cast<float>(y);
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    return (lower(a) == "true" || lower(a) == "false") && lower(a) == lower(b);
}

// `a` as written `b`. The library reads index lists closed by a -1 and number lists in
// whole vectors (a last vector short of numbers is completed with zeros): those
// additions are the library's reading of the same data, not changes.
bool sameValue(std::string const& name, std::string const& a, std::string const& b) {
    std::vector<std::string> x = tokens(a), y = tokens(b);
    bool index = name.size() > 5 && name.compare(name.size() - 5, 5, "Index") == 0;
    // Here 0 1 2 written as 0 1 2 -1 passes. The loop after it removes zeros from the end of the
    // written list while that list is one to three values longer: 1 2 matches 1 2 0. With four or
    // more extra values nothing is removed and the comparison fails.
    if (index && y.size() == x.size() + 1 && y.back() == "-1" && (x.empty() || x.back() != "-1"))
        y.pop_back();
    while (y.size() > x.size() && y.size() - x.size() < 4 && sameToken(y.back(), "0")) y.pop_back();
    // Additions were taken from y alone, so a value missing from the written text still makes the
    // sizes differ.
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (!sameToken(x[i], y[i])) return false;
    return true;
}

struct Tally {
    bool extendedNodes = false;  // the classes of the extended profile read the files
    std::size_t elements = 0;
    std::size_t attributes = 0;
    std::size_t defaults = 0;  // attributes left out because they held the default
    std::vector<std::string> faults;
};

// A file element that notes whether the node asked for its attribute.
class AskedElement : public OrvexTest::MemoryFileElement {
  public:
    using MemoryFileElement::MemoryFileElement;
    // holdsDefault builds its file element with a single attribute, so an index other than -1
    // means that the node looked up that very name.
    int getIndexAttribute(SFString const& name) const override {
        int index = MemoryFileElement::getIndexAttribute(name);
        asked = asked || index != -1;
        return index;
    }
    mutable bool asked = false;
};

// Whether the attribute is a field of the class and holds its default value: the class
// then writes nothing for it.
X3D::Creator const& classes(bool extendedNodes) {
    static X3D::Creator const standard;
    static X3D::Creator const extended = [] {
        X3D::Creator c;
        c.setExtendedNodes(true);
        return c;
    }();
    return extendedNodes ? extended : standard;
}

bool holdsDefault(bool extendedNodes, std::string const& element, std::string const& name,
                  std::string const& value) {
    std::unique_ptr<X3D::X3DNode> node(classes(extendedNodes).createIfKnown(element));
    if (!node) return false;
    AskedElement e(element, {{name, value}});
    node->load(&e);
    if (!e.asked) return false;
    SFString written;
    node->write(written);
    // Some classes read the bounding box without writing it: its own write tells.
    if (auto* bounded = dynamic_cast<X3D::X3DBoundedObject*>(node.get()))
        bounded->X3DBoundedObject::write(written);
    return written.empty();
}

bool knows(bool extendedNodes, std::string const& element) {
    return classes(extendedNodes).knows(element);
}

// The pointer leads into the element and is valid as long as that is unchanged. Null means absent,
// which keeps it apart from an attribute with an empty value.
std::string const* find(Element const& e, std::string const& name) {
    for (auto const& a : e.attributes)
        if (a.first == name) return &a.second;
    return nullptr;
}

// Compares `out` with `in`; children in order within each element name, since the
// library writes the fields of a node in its own order.
void compare(Element const& in, Element const& out, std::string const& path, Tally& t) {
    ++t.elements;
    std::string here = path + "/" + in.name;
    if (in.name != out.name) {
        t.faults.push_back(here + ": written as " + out.name);
        return;
    }
    for (auto const& [name, value] : in.attributes) {
        ++t.attributes;
        std::string written = name;
        // Collision's flag is written under its VRML name.
        if (in.name == "Collision" && name == "enabled") written = "collide";
        std::string const* v = find(out, written);
        if (!v) {
            if (holdsDefault(t.extendedNodes, in.name, name, value)) {
                ++t.defaults;
                continue;
            }
            t.faults.push_back(here + ": attribute " + name + " lost");
        } else if (!sameValue(name, value, *v)) {
            t.faults.push_back(here + ": attribute " + name + " = " + value + " became " + *v);
        }
    }
    for (auto const& [name, value] : out.attributes)
        if (!find(in, name) && !(in.name == "Collision" && name == "collide"))
            t.faults.push_back(here + ": attribute " + name + "=" + value + " added");
    // Character content is kept in the elements without a node class (scripts); a node
    // of the library holds none.
    if (!knows(t.extendedNodes, in.name) && trim(in.text) != trim(out.text))
        t.faults.push_back(here + ": text changed: '" + trim(in.text) + "' / '" + trim(out.text) +
                           "'");
    std::map<std::string, std::vector<Element const*>> a, b;
    for (Element const& c : in.children) a[c.name].push_back(&c);
    for (Element const& c : out.children) b[c.name].push_back(&c);
    for (auto const& [name, list] : a) {
        std::vector<Element const*> const& other = b[name];
        if (other.size() != list.size()) {
            t.faults.push_back(here + ": " + std::to_string(list.size()) + " " + name +
                               " children, written " + std::to_string(other.size()));
            continue;
        }
        for (std::size_t i = 0; i < list.size(); ++i) compare(*list[i], *other[i], here, t);
    }
    for (auto const& [name, list] : b)
        if (!a.count(name))
            t.faults.push_back(here + ": " + std::to_string(list.size()) + " " + name +
                               " children added");
}

bool convert(std::string const& in, std::string const& out, bool fast, bool extendedNodes) {
    std::unique_ptr<X3DLoader> loader;
    if (fast)
        loader.reset(new X3D::FastLoader());
    else
        loader.reset(new X3D::Loader());
    Profile profile;
    profile.lossless = true;
    profile.extendedNodes = extendedNodes;
    loader->setProfile(profile);
    X3D::Scene* scene = loader->load(in.c_str(), false);
    if (!scene) return false;
    X3D::SceneSaver saver;
    saver.setLossless(true);
    bool saved = saver.saveAs(scene, out);
    OrvexTest::release(scene);
    return saved;
}

// Converts every well-formed file of the corpus and compares the result with the source.
void convertCorpus(bool fast, bool extendedNodes) {
    std::vector<std::string> files;
    for (auto const& entry : std::filesystem::recursive_directory_iterator(ORVEX_CORPUS_DIR))
        if (entry.path().extension() == ".x3d") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    std::size_t compared = 0;
    Tally total;
    std::string dir = std::filesystem::absolute(OrvexTest::makeTempDir("lossless")).string();
    for (std::string const& file : files) {
        Element source;
        if (!readTree(file, source)) continue;  // not well-formed: nothing to keep
        std::string first = dir + "/first.x3d", second = dir + "/second.x3d";
        if (!convert(file, first, fast, extendedNodes)) {
            // A well-formed file without a scene cannot be converted at all.
            EXPECT_TRUE(source.name != "X3D" ||
                        !std::any_of(source.children.begin(), source.children.end(),
                                     [](Element const& e) { return e.name == "Scene"; }))
                << file;
            continue;
        }
        ++compared;
        Element written;
        ASSERT_TRUE(readTree(first, written)) << file;
        Tally t;
        t.extendedNodes = extendedNodes;
        compare(source, written, "", t);
        for (std::string const& f : t.faults) ADD_FAILURE() << file << ": " << f;
        total.elements += t.elements;
        total.attributes += t.attributes;
        total.defaults += t.defaults;
        ASSERT_TRUE(convert(first, second, fast, extendedNodes)) << file;
        EXPECT_EQ(OrvexTest::readFile(first), OrvexTest::readFile(second)) << file;
    }
    std::cout << (fast ? "fast reader" : "Xerces-C reader")
              << (extendedNodes ? " with the extended nodes" : "")
              << ", lossless corpus: " << compared << " of " << files.size()
              << " files converted and compared, " << total.elements << " elements, "
              << total.attributes << " attributes (" << total.defaults
              << " left out as they held the default value)" << std::endl;
}

}  // namespace

// Both readers, the one over Xerces-C and the fast one.
class LosslessCorpus : public testing::TestWithParam<bool> {};

TEST_P(LosslessCorpus, EveryWellFormedFileConvertsWithNothingLost) {
    ORVEX_REQUIRE_CORPUS();
    convertCorpus(GetParam(), false);
}

// The same with viewpoints, backgrounds and the other extended classes read as nodes.
TEST_P(LosslessCorpus, EveryWellFormedFileConvertsWithNothingLostByTheExtendedNodes) {
    ORVEX_REQUIRE_CORPUS();
    convertCorpus(GetParam(), true);
}

// Bool gives false and true, so the suite runs once per reader, and the suffix names the reader in
// the test's name.
INSTANTIATE_TEST_SUITE_P(Readers, LosslessCorpus, testing::Bool(),
                         [](testing::TestParamInfo<bool> const& param) {
                             return param.param ? "Fast" : "Xerces";
                         });

// Loading and saving single files.

namespace {

// The loader is gone on return while the scene stays and is the caller's to release. A second call
// with the same file name overwrites the first file.
X3D::Scene* loadLossless(std::string const& xml, std::string const& file = "scene.x3d") {
    OrvexTest::writeFile(file, xml);
    X3D::Loader loader;
    loader.setLossless(true);
    return loader.load(file.c_str(), false);
}

std::string save(X3D::Scene* scene, bool lossless, std::string const& file = "out.x3d") {
    X3D::SceneSaver saver;
    saver.setLossless(lossless);
    EXPECT_TRUE(saver.saveAs(scene, file));
    return OrvexTest::readFile(file);
}

bool contains(std::string const& text, std::string const& part) {
    return text.find(part) != std::string::npos;
}

bool logged(std::string const& line) {
    for (std::string const& l : OrvexTest::logLines())
        if (l == line) return true;
    return false;
}

// Null for a node of a known class, which is how the tests tell kept elements from real nodes.
X3D::OpaqueNode* opaque(X3DAbstractNode* node) { return dynamic_cast<X3D::OpaqueNode*>(node); }

// Sample for the tests below. V and S are defined once and used once from the Group, S from inside
// an element without a class. The Shape in CADPart has no name, and the ROUTE mentions _orvexN0, a
// name of the form the saver generates. Script mixes CDATA, a child element and plain text.
std::string const cadFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<X3D profile="Immersive" version="3.3">
  <head>
    <meta name="title" content="parts"/>
    <component name="CADGeometry" level="2"/>
  </head>
  <Scene>
    <Viewpoint DEF="V" position="0 0 10" description="a &amp; b"/>
    <CADAssembly DEF="A" name="asm">
      <CADPart><Shape><Box size="2 2 2"/></Shape></CADPart>
      <Shape DEF="S"><Sphere radius="3"/></Shape>
    </CADAssembly>
    <Group><Viewpoint USE="V"/><Shape USE="S"/></Group>
    <Script DEF="Sc"><![CDATA[ecmascript: function f(v) { if (v < 1 && v > 0) {} }]]>
      <field name="f" type="SFBool" accessType="inputOnly"/>after the field</Script>
    <ROUTE fromNode="_orvexN0" fromField="x" toNode="Sc" toField="f"/>
  </Scene>
</X3D>
)";

}  // namespace

TEST(Lossless, KeepsElementsWithoutClassAsOpaqueNodesInOrder) {
    X3D::Scene* scene = loadLossless(cadFile);
    ASSERT_NE(scene, nullptr);
    X3D::MFNode children = scene->getChildren();
    ASSERT_EQ(children.size(), 5u);
    X3D::OpaqueNode* viewpoint = opaque(children[0]);
    X3D::OpaqueNode* assembly = opaque(children[1]);
    X3D::OpaqueNode* script = opaque(children[3]);
    ASSERT_TRUE(viewpoint && assembly && script && opaque(children[4]));
    EXPECT_EQ(viewpoint->getElementName(), "Viewpoint");
    EXPECT_EQ(viewpoint->getName(), "V");
    ASSERT_EQ(viewpoint->getAttributes().size(), 2u);  // DEF names the node
    EXPECT_EQ(viewpoint->getAttributes()[1].value, "a & b");
    // USE of an opaque node shares it; known children of opaque nodes are real nodes.
    EXPECT_EQ(viewpoint->getParentNumber(), 2u);
    MFAbstractNode parts = assembly->getChildList();
    ASSERT_EQ(parts.size(), 2u);
    auto* shape = dynamic_cast<X3D::Shape*>(parts[1]);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->getParentNumber(), 2u);
    // Text runs keep their place among the children.
    ASSERT_EQ(script->getTexts().size(), 2u);
    // The position is the number of children before the run: the CDATA stands before field, so 0,
    // and the second text after it, so 1. The line break between CDATA and field makes no run of
    // its own.
    EXPECT_EQ(script->getTexts()[0].position, 0u);
    EXPECT_EQ(script->getTexts()[0].text, "ecmascript: function f(v) { if (v < 1 && v > 0) {} }");
    EXPECT_EQ(script->getTexts()[1].position, 1u);
    EXPECT_EQ(script->getTexts()[1].text, "after the field");
    // The head and the attributes of the outermost element stay with the scene.
    ASSERT_EQ(scene->getHeadElements().size(), 1u);
    EXPECT_EQ(scene->getHeadElements()[0].children.size(), 2u);
    ASSERT_EQ(scene->getX3DAttributes().size(), 2u);
    EXPECT_EQ(scene->getX3DAttributes()[0].name, "profile");
    // The bounding-box updater walks through opaque nodes to their shapes.
    X3D::BBoxUpdater().update(scene, true);
    // A sphere of radius 3 measures 6 along each axis.
    EXPECT_EQ(shape->getBBoxSize(), SFVec3f(6, 6, 6));
    auto* partShape = dynamic_cast<X3D::Shape*>(parts[0]->getChildList().at(0));
    ASSERT_NE(partShape, nullptr);
    EXPECT_EQ(partShape->getBBoxSize(), SFVec3f(2, 2, 2));
    OrvexTest::release(scene);
}

TEST(Lossless, ClonerAndReleaserHandleOpaqueNodes) {
    X3D::Scene* scene = loadLossless(cadFile);
    ASSERT_NE(scene, nullptr);
    Cloner cloner;
    auto* copy = dynamic_cast<X3D::Scene*>(cloner.clone(scene, true));
    ASSERT_NE(copy, nullptr);
    X3D::MFNode children = copy->getChildren();
    ASSERT_EQ(children.size(), 5u);
    X3D::OpaqueNode* viewpoint = opaque(children[0]);
    ASSERT_NE(viewpoint, nullptr);
    // The copy must have nodes of its own: both graphs are released separately below, and a common
    // node would be met by both releases.
    EXPECT_NE(viewpoint, scene->getChildren()[0]);
    EXPECT_EQ(viewpoint->getElementName(), "Viewpoint");
    EXPECT_EQ(viewpoint->getAttributes().size(), 2u);
    // The copy keeps the sharing: one copied viewpoint under the scene and the group.
    EXPECT_EQ(viewpoint->getParentNumber(), 2u);
    EXPECT_EQ(children[2]->getChildList().at(0), viewpoint);
    EXPECT_EQ(opaque(children[3])->getTexts().size(), 2u);
    EXPECT_EQ(copy->getHeadElements().size(), 1u);
    // Both write the same file.
    std::string original = save(scene, true, "a.x3d");
    EXPECT_EQ(save(copy, true, "b.x3d"), original);
    MemReleaser releaser;
    releaser.release(copy);
    releaser.release(scene);
}

TEST(Lossless, SaverWritesOpaqueNodesBackAndAvoidsTheirNames) {
    X3D::Scene* scene = loadLossless(cadFile);
    ASSERT_NE(scene, nullptr);
    // A node shared without a name gets a generated one; the ROUTE already uses the first.
    X3DAbstractNode* cadPart = scene->getChildren()[1]->getChildList().at(0);
    auto* part = dynamic_cast<X3D::Shape*>(cadPart->getChildList().at(0));
    ASSERT_NE(part, nullptr);
    // The Shape in CADPart has no DEF. Adding it to the Group gives it a second parent, so the
    // saver needs a name in order to write a USE for it.
    scene->getChildren()[2]->addChild(part);
    std::string text = save(scene, true);
    EXPECT_TRUE(contains(text,
                         "<X3D profile=\"Immersive\" version=\"3.3\">\n  <head>\n"
                         "    <meta name=\"title\" content=\"parts\"/>\n"))
        << text;
    EXPECT_TRUE(contains(text,
                         "<Viewpoint DEF=\"V\" position=\"0 0 10\" description=\"a &amp; "
                         "b\"/>"))
        << text;
    EXPECT_TRUE(contains(text, "<Viewpoint USE=\"V\"/>")) << text;
    EXPECT_TRUE(contains(text, "<![CDATA[ecmascript: function f(v) { if (v < 1 && v > 0) {} }]]>"));
    // For the saver _orvexN0 is just attribute text in the ROUTE. Giving that name to this Shape
    // would tie the ROUTE to it, so the next number is taken.
    EXPECT_TRUE(contains(text, "<Shape DEF=\"_orvexN1\">")) << text;
    EXPECT_FALSE(contains(text, "DEF=\"_orvexN0\"")) << text;
    // Saved again, the file reads back to the same file.
    X3D::Scene* again = loadLossless(text, "again.x3d");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(save(again, true, "again-out.x3d"), text);
    // Without the option, opaque nodes and all below them are left out, so the shared
    // shape is written in full where it is met next.
    std::string plain = save(scene, false, "plain.x3d");
    EXPECT_FALSE(contains(plain, "Viewpoint")) << plain;
    EXPECT_FALSE(contains(plain, "CADAssembly")) << plain;
    EXPECT_FALSE(contains(plain, "<head")) << plain;
    EXPECT_TRUE(contains(plain, "<X3D>\n  <Scene>")) << plain;
    // S is defined inside CADAssembly, which is left out here. Its place in the Group is then the
    // first one written, so it has to carry the DEF; a USE there would point to nothing.
    EXPECT_TRUE(contains(plain, "<Shape DEF=\"S\">")) << plain;
    OrvexTest::release(again);
    OrvexTest::release(scene);
}

// A containerField names the field a child goes to. The X3D 4 fields the library lacks
// (normalMap) must not take the place of another field (the texture).
TEST(Lossless, ContainerFieldWithoutFieldIsKeptOrSkipped) {
    std::string const file = R"(<X3D><Scene><Shape><Appearance>
<ImageTexture url='"colour.png"'/><ImageTexture containerField="normalMap" url='"normal.png"'/>
</Appearance><Box/></Shape></Scene></X3D>)";
    for (bool lossless : {false, true}) {
        OrvexTest::clearLog();
        X3D::Scene* scene = lossless ? loadLossless(file) : OrvexTest::loadString(file);
        ASSERT_NE(scene, nullptr);
        auto* shape = dynamic_cast<X3D::Shape*>(scene->getChildren().at(0));
        ASSERT_NE(shape, nullptr);
        auto* appearance = dynamic_cast<X3D::Appearance*>(shape->getAppearance());
        ASSERT_NE(appearance, nullptr);
        auto* texture = dynamic_cast<X3D::ImageTexture*>(appearance->getTexture());
        ASSERT_NE(texture, nullptr);
        // Both images would go to the same texture slot if containerField were ignored, and the
        // later one, normal.png, could displace this one.
        EXPECT_EQ(texture->getUrl(), MFString({"colour.png"})) << lossless;
        X3D::MFNode kept = appearance->getKeptChildren();
        if (lossless) {
            ASSERT_EQ(kept.size(), 1u);
            // ImageTexture has a class, yet this one is kept as an opaque node, because Appearance
            // has no field that can take it.
            X3D::OpaqueNode* normalMap = opaque(kept[0]);
            ASSERT_NE(normalMap, nullptr);
            EXPECT_EQ(normalMap->getElementName(), "ImageTexture");
            // The texture and the kept child: a walk over the child list meets both.
            EXPECT_EQ(appearance->getChildList().size(), 2u);
            EXPECT_TRUE(contains(save(scene, true),
                                 "<ImageTexture containerField=\"normalMap\" "
                                 "url=\"&quot;normal.png&quot;\"/>"));
        } else {
            EXPECT_TRUE(kept.empty());
            EXPECT_TRUE(
                logged("warning: ImageTexture with containerField=\"normalMap\" has no "
                       "field in Appearance and is skipped!"));
        }
        OrvexTest::release(scene);
    }
}

// A containerField the parent lacks (a writer's slip) does not lose the child: it goes
// where its class puts it, and a lossless save writes the attribute back as read.
TEST(Lossless, ContainerFieldWithoutFieldGoesWhereTheClassPutsIt) {
    std::string const file = R"(<X3D><Scene><Shape DEF="S">
<TriangleSet containerField="shape"><Coordinate point="0 0 0 1 0 0 0 1 0"/></TriangleSet>
<Material containerField="shape"/></Shape>
<Shape DEF="T" containerField="shapes"><Box/></Shape>
<Group DEF="G"><Shape USE="S" containerField="shape"/></Group></Scene></X3D>)";
    for (bool lossless : {false, true}) {
        SCOPED_TRACE(lossless ? "lossless" : "plain");
        OrvexTest::clearLog();
        X3D::Scene* scene = lossless ? loadLossless(file) : OrvexTest::loadString(file);
        ASSERT_NE(scene, nullptr);
        auto* s = OrvexTest::named<X3D::Shape>(scene, "S");
        ASSERT_NE(s, nullptr);
        auto* set = dynamic_cast<X3D::TriangleSet*>(s->getGeometry());
        ASSERT_NE(set, nullptr);
        EXPECT_NE(set->getCoord(), nullptr);
        EXPECT_EQ(s->getAppearance(), nullptr);
        auto* t = OrvexTest::named<X3D::Shape>(scene, "T");
        auto* g = OrvexTest::named<X3D::Group>(scene, "G");
        ASSERT_TRUE(t && g);
        EXPECT_EQ(scene->getChildren(), (X3D::MFNode{s, t, g}));
        EXPECT_EQ(g->getChildren(), X3D::MFNode{s});
        EXPECT_TRUE(
            logged("warning: TriangleSet with containerField=\"shape\" has no field in "
                   "Shape; it goes where it would without the attribute!"));
        EXPECT_TRUE(
            logged("warning: Shape with containerField=\"shapes\" has no field in "
                   "Scene; it goes where it would without the attribute!"));
        // A Material fits no field of a Shape either: skipped, or kept as it was.
        bool const skipped = logged(
            "warning: Material with containerField=\"shape\" has no field in Shape and is "
            "skipped!");
        EXPECT_EQ(skipped, !lossless);
        if (lossless) {
            std::string const text = save(scene, true);
            EXPECT_TRUE(contains(text, "<TriangleSet containerField=\"shape\">")) << text;
            EXPECT_TRUE(contains(text, "<Shape DEF=\"T\" containerField=\"shapes\">")) << text;
            EXPECT_TRUE(contains(text, "<Shape USE=\"S\" containerField=\"shape\"/>")) << text;
            EXPECT_TRUE(contains(text, "<Material containerField=\"shape\"/>")) << text;
            X3D::Scene* again = loadLossless(text, "again.x3d");
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(save(again, true, "again-out.x3d"), text);
            OrvexTest::release(again);
        }
        OrvexTest::release(scene);
    }
}

TEST(Lossless, CollisionReadsEnabledAndFillsItsProxy) {
    std::string const file = R"(<X3D><Scene><Collision enabled="false">
<Shape containerField="proxy"><Box/></Shape><Shape containerField="children"/><Shape/>
</Collision></Scene></X3D>)";
    for (bool lossless : {false, true}) {
        X3D::Scene* scene = lossless ? loadLossless(file) : OrvexTest::loadString(file);
        ASSERT_NE(scene, nullptr);
        auto* collision = dynamic_cast<X3D::Collision*>(scene->getChildren().at(0));
        ASSERT_NE(collision, nullptr);
        EXPECT_FALSE(collision->getCollide());
        // Two of the three Shapes: the one that says children and the one without containerField,
        // which goes to the children as well.
        EXPECT_EQ(collision->getChildren().size(), 2u);
        ASSERT_NE(collision->getProxy(), nullptr);
        EXPECT_FALSE(collision->getProxy()->getChildList().empty());  // the one with the box
        OrvexTest::release(scene);
    }
}

// An unquoted url is not a proper string list. Loading the field takes the trimmed text as one
// entry, while quoted entries are split and blank text gives an empty list.
TEST(Lossless, SingleUnquotedUrlReadsAsOneUrl) {
    struct Case {
        char const* url;
        MFString expected;
    } const cases[] = {
        {"vts.jpg", {"vts.jpg"}},
        {" vts.jpg ", {"vts.jpg"}},
        {"\"a.png\" \"b.png\"", {"a.png", "b.png"}},
        {"", {}},
        {"  ", {}},
    };
    for (Case const& c : cases) {
        X3D::ImageTexture texture;
        OrvexTest::MemoryFileElement e("ImageTexture", {{"url", c.url}});
        texture.load(&e);
        EXPECT_EQ(texture.getUrl(), c.expected) << c.url;
    }
    // The text constructor keeps its own rule.
    EXPECT_TRUE(MFString(SFString("vts.jpg")).empty());
}

TEST(Lossless, NumbersReadAndWrittenExactly) {
    // Without the scope object, text is rounded: 1.5707963 becomes 1.5708.
    EXPECT_EQ(toSFString(1.5707963f), "1.5708");
    EXPECT_EQ(toSFString(MFDouble{0.1}), "0.1");
    {
        // Exact writing lasts as long as this object lives, hence the block. It adds no digits
        // beyond those needed: 0.1f gives 0.1 and not 0.100000001, while 1.0 / 3 as a double takes
        // sixteen.
        ExactNumberText exact;
        EXPECT_EQ(toSFString(1.5707963f), "1.5707963");
        EXPECT_EQ(toSFString(0.1f), "0.1");
        EXPECT_EQ(toSFString(SFVec3f(35.98f, -27.12f, 1e-8f)), "35.98 -27.12 1e-08");
        EXPECT_EQ(toSFString(MFDouble{0.1, 1.0 / 3}), "0.1 0.3333333333333333");
    }
    EXPECT_FALSE(ExactNumberText::isActive());
    // Digit by digit sums may miss the nearest float; exact reading does not.
    char const* text = "35.98 6.28 0.8451 1.5707963 -27.12 3e-2 1x2";
    // The compiler turns these literals into the nearest floats, which makes them the reference
    // for a comparison without tolerance.
    float const nearest[] = {35.98f, 6.28f, 0.8451f, 1.5707963f, -27.12f, 3e-2f};
    {
        ExactNumberReading exact;
        MFFloat values{SFString(text)};
        ASSERT_EQ(values.size(), 7u);
        for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(values[i], nearest[i]) << i;
        EXPECT_EQ(values[6], 102.0f);  // not a plain number: the scanner's own rule
    }
    // A lossless conversion keeps the numbers of known classes as written.
    X3D::Scene* scene = loadLossless(
        R"(<X3D><Scene><Transform translation="1.5707963 0.1 35.98" scale="0.8451 6.28 1"/>
</Scene></X3D>)");
    ASSERT_NE(scene, nullptr);
    std::string text2 = save(scene, true);
    // The class writes scale before translation, against the order in the source. This is why
    // compare looks attributes up by name and not by position.
    EXPECT_TRUE(contains(text2, "scale=\"0.8451 6.28 1\" translation=\"1.5707963 0.1 35.98\""))
        << text2;
    OrvexTest::release(scene);
}

TEST(Lossless, ReferencesThatCannotLinkStayReferences) {
    X3D::Scene* scene = loadLossless(
        R"(<X3D><Scene><Group DEF="G"><Group USE="G"/></Group><Shape USE="nowhere"/></Scene></X3D>)");
    ASSERT_NE(scene, nullptr);
    std::string text = save(scene, true);
    // Linking would close a cycle for G, and nowhere has no target. In lossless mode the element
    // is kept with its USE and written back, where a plain load leaves the child out.
    EXPECT_TRUE(contains(text, "<Group DEF=\"G\">\n      <Group USE=\"G\"/>\n    </Group>"))
        << text;
    EXPECT_TRUE(contains(text, "<Shape USE=\"nowhere\"/>")) << text;
    OrvexTest::release(scene);
}

// A reference's containerField is kept under its number among the parent's references to
// that node: references that name none store nothing, yet the later ones keep their place.
TEST(Lossless, ReferenceFieldsKeepTheirPlaceAmongReferencesThatNameNone) {
    X3D::Scene* scene = loadLossless(R"(<X3D><Scene><Shape DEF="S"/><Shape DEF="T"/>
<Group DEF="G"><Shape USE="S"/><Shape USE="T" containerField="children"/>
<Shape USE="S" containerField="children"/><Shape USE="S"/></Group>
<Group DEF="H"><Shape USE="S" containerField="children"/><Shape USE="S"/></Group></Scene></X3D>)");
    ASSERT_NE(scene, nullptr);
    std::string const text = save(scene, true);
    EXPECT_TRUE(contains(text,
                         "<Group DEF=\"G\">\n"
                         "      <Shape USE=\"S\"/>\n"
                         "      <Shape USE=\"T\" containerField=\"children\"/>\n"
                         "      <Shape USE=\"S\" containerField=\"children\"/>\n"
                         "      <Shape USE=\"S\"/>\n"
                         "    </Group>"))
        << text;
    EXPECT_TRUE(contains(text,
                         "<Group DEF=\"H\">\n"
                         "      <Shape USE=\"S\" containerField=\"children\"/>\n"
                         "      <Shape USE=\"S\"/>\n"
                         "    </Group>"))
        << text;
    // Nothing is kept for references that name no field.
    auto* s = OrvexTest::named<X3D::Shape>(scene, "S");
    auto* g = OrvexTest::named<X3D::Group>(scene, "G");
    ASSERT_TRUE(s && g);
    EXPECT_EQ(g->getKeptLinkField(s, 0), nullptr);
    ASSERT_NE(g->getKeptLinkField(s, 1), nullptr);
    EXPECT_EQ(*g->getKeptLinkField(s, 1), "children");
    EXPECT_EQ(g->getKeptLinkField(s, 2), nullptr);
    OrvexTest::release(scene);

    // Appending numbers the references in turn, empty fields included.
    X3D::Group parent;
    X3D::Shape child, other;
    parent.addKeptLinkField(&child, "");
    parent.addKeptLinkField(&other, "a");
    parent.addKeptLinkField(&child, "b");
    ASSERT_NE(parent.getKeptLinkField(&child, 0), nullptr);
    EXPECT_EQ(*parent.getKeptLinkField(&child, 0), "");
    EXPECT_EQ(*parent.getKeptLinkField(&child, 1), "b");
    EXPECT_EQ(*parent.getKeptLinkField(&other, 0), "a");
    EXPECT_EQ(parent.getKeptLinkField(&other, 1), nullptr);
}

// Kept elements nest no deeper than nodes may: a walk, a copy or a save of them recurses.
TEST(Lossless, DeeplyNestedKeptElementsAreCut) {
    // Well above the limit of 10000 that the warning names. Both routes are tried because they
    // store differently: head elements stay with the scene as plain elements, while unknown
    // elements in the Scene become nodes.
    int const depth = 30000;
    for (std::string const where : {"head", "scene"}) {
        std::string open, close;
        for (int i = 0; i < depth; ++i) {
            open += "<Unknown>";
            close += "</Unknown>";
        }
        std::string xml = where == "head" ? "<X3D><head>" + open + close + "</head><Scene/></X3D>"
                                          : "<X3D><Scene>" + open + close + "</Scene></X3D>";
        OrvexTest::clearLog();
        X3D::Scene* scene = loadLossless(xml);
        ASSERT_NE(scene, nullptr) << where;
        EXPECT_TRUE(logged("warning: elements nested deeper than 10000 levels are skipped!"))
            << where;
        // The results do not matter here: saving, cloning and releasing go down as far as the kept
        // nesting does, and getting through without exhausting the stack is the check.
        save(scene, true);
        Cloner cloner;
        OrvexTest::release(cloner.clone(scene, true));
        OrvexTest::release(scene);
    }
}
