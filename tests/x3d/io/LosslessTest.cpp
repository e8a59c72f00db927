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
#include "orvex/kernel/Cloner.h"
#include "orvex/kernel/MemReleaser.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/Navigation.h"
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
    std::string text;
    std::vector<Element> children;
};

std::string local(XMLCh const* t, XMLSize_t n) {
    std::string s;
    for (XMLSize_t i = 0; i < n; ++i) s += static_cast<char>(t[i]);  // the corpus is ASCII
    return s;
}

std::string local(XMLCh const* t) { return local(t, xercesc::XMLString::stringLen(t)); }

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
        Element e = std::move(open_.back());
        open_.pop_back();
        (open_.empty() ? root : open_.back()).children.push_back(std::move(e));
    }
    void characters(XMLCh const* chars, XMLSize_t n) override {
        if (!open_.empty()) open_.back().text += local(chars, n);
    }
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
    if (index && y.size() == x.size() + 1 && y.back() == "-1" && (x.empty() || x.back() != "-1"))
        y.pop_back();
    while (y.size() > x.size() && y.size() - x.size() < 4 && sameToken(y.back(), "0")) y.pop_back();
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (!sameToken(x[i], y[i])) return false;
    return true;
}

struct Tally {
    std::size_t elements = 0;
    std::size_t attributes = 0;
    std::size_t defaults = 0;  // attributes left out because they held the default
    std::vector<std::string> faults;
};

// Whether the attribute holds the default value of the class's field: the class then
// writes nothing for it.
bool holdsDefault(std::string const& element, std::string const& name, std::string const& value) {
    static X3D::Creator creator;
    std::unique_ptr<X3D::X3DNode> node(creator.createIfKnown(element));
    if (!node) return false;
    OrvexTest::MemoryFileElement e(element, {{name, value}});
    node->load(&e);
    SFString written;
    node->write(written);
    // Some classes read the bounding box without writing it: its own write tells.
    if (auto* bounded = dynamic_cast<X3D::X3DBoundedObject*>(node.get()))
        bounded->X3DBoundedObject::write(written);
    return written.empty();
}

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
    bool use = find(in, "USE") != nullptr;
    for (auto const& [name, value] : in.attributes) {
        ++t.attributes;
        std::string written = name;
        // Collision's flag is written under its VRML name.
        if (in.name == "Collision" && name == "enabled") written = "collide";
        std::string const* v = find(out, written);
        if (!v) {
            if (holdsDefault(in.name, name, value)) {
                ++t.defaults;
                continue;
            }
            // A reference is written as the USE alone.
            if (use && name == "containerField") continue;
            t.faults.push_back(here + ": attribute " + name + " lost");
        } else if (!sameValue(name, value, *v)) {
            t.faults.push_back(here + ": attribute " + name + " = " + value + " became " + *v);
        }
    }
    for (auto const& [name, value] : out.attributes)
        if (!find(in, name) && !(in.name == "Collision" && name == "collide"))
            t.faults.push_back(here + ": attribute " + name + "=" + value + " added");
    if (trim(in.text) != trim(out.text))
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

bool convert(std::string const& in, std::string const& out) {
    X3D::Loader loader;
    loader.setLossless(true);
    X3D::Scene* scene = loader.load(in.c_str(), false);
    if (!scene) return false;
    X3D::SceneSaver saver;
    saver.setLossless(true);
    bool saved = saver.saveAs(scene, out);
    OrvexTest::release(scene);
    return saved;
}

}  // namespace

TEST(LosslessCorpus, EveryWellFormedFileConvertsWithNothingLost) {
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
        if (!convert(file, first)) {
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
        compare(source, written, "", t);
        for (std::string const& f : t.faults) ADD_FAILURE() << file << ": " << f;
        total.elements += t.elements;
        total.attributes += t.attributes;
        total.defaults += t.defaults;
        ASSERT_TRUE(convert(first, second)) << file;
        EXPECT_EQ(OrvexTest::readFile(first), OrvexTest::readFile(second)) << file;
    }
    std::cout << "lossless corpus: " << compared << " of " << files.size()
              << " files converted and compared, " << total.elements << " elements, "
              << total.attributes << " attributes (" << total.defaults
              << " left out as they held the default value)" << std::endl;
}
