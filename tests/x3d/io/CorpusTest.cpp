// Every X3D file of the shared corpus loads, or fails cleanly, and the graph holds
// one node per element of the supported names that the loader does not skip.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "orvex/x3d/Core.h"
#include "orvex/x3d/io/Loader.h"
#include "support/TestSupport.h"

using namespace Orvex;

namespace {

std::set<std::string> const supported(OrvexTest::supportedElements().begin(),
                                      OrvexTest::supportedElements().end());

using Entry = OrvexTest::CorpusEntry;

std::string local(XMLCh const* t) {
    char* c = xercesc::XMLString::transcode(t);
    std::string s(c);
    xercesc::XMLString::release(&c);
    return s;
}

// Counts the elements the loader should turn into nodes, by the same skipping rules.
class Counter : public xercesc::DefaultHandler {
  public:
    std::map<std::string, int> counts;
    void startElement(XMLCh const*, XMLCh const*, XMLCh const* qname,
                      xercesc::Attributes const& attrs) override {
        ++depth_;
        if (depth_ == 1 || skip_ != 0) {
            if (skip_ != 0) ++skip_;
            return;
        }
        std::string name = local(qname);
        if (!supported.count(name) && !hasUse(attrs)) {
            skip_ = 1;
            return;
        }
        if (!hasUse(attrs)) ++counts[name];
    }
    void endElement(XMLCh const*, XMLCh const*, XMLCh const*) override {
        if (skip_ != 0) --skip_;
        --depth_;
    }

  private:
    static bool hasUse(xercesc::Attributes const& a) {
        XMLCh* use = xercesc::XMLString::transcode("USE");
        bool has = a.getIndex(use) != -1;
        xercesc::XMLString::release(&use);
        return has;
    }
    int depth_ = 0;
    int skip_ = 0;
};

std::map<std::string, int> expectedCounts(std::string const& path, bool& wellFormed) {
    xercesc::XMLPlatformUtils::Initialize();
    std::unique_ptr<xercesc::SAX2XMLReader> reader(xercesc::XMLReaderFactory::createXMLReader());
    Counter counter;
    reader->setContentHandler(&counter);
    reader->setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
    reader->setFeature(xercesc::XMLUni::fgXercesSchema, false);
    reader->setErrorHandler(&counter);
    wellFormed = true;
    try {
        reader->parse(path.c_str());
    } catch (xercesc::XMLException const& e) {
        std::cerr << "XML " << local(e.getMessage()) << std::endl;
        wellFormed = false;
    } catch (xercesc::SAXException const& e) {
        std::cerr << "SAX " << local(e.getMessage()) << std::endl;
        wellFormed = false;
    } catch (...) {
        std::cerr << "other" << std::endl;
        wellFormed = false;
    }
    return counter.counts;
}

std::map<std::string, int> graphCounts(X3DAbstractNode* root) {
    std::map<std::string, int> counts;
    for (X3DAbstractNode* n : OrvexTest::nodesOf(root)) ++counts[n->getTypeName()];
    return counts;
}

// Files where a later child replaces an earlier one in a single slot, so fewer nodes
// stay in the graph than the file has elements (a second texture in an Appearance).
std::set<std::string> const replacesSlots = {
    "castle/compositing_shaders/volumetric_animated_fog_geometry.x3d"};

class Corpus : public testing::TestWithParam<Entry> {};

}  // namespace

TEST_P(Corpus, LoadsOrFailsCleanly) {
    ORVEX_REQUIRE_CORPUS();
    Entry const& e = GetParam();
    std::string path = std::string(ORVEX_CORPUS_DIR) + "/" + e.file;
    OrvexTest::clearLog();
    X3D::Loader loader;
    X3D::Scene* scene = loader.load(path.c_str(), false);
    bool wellFormed = false;
    std::map<std::string, int> expected = expectedCounts(path, wellFormed);
    if (!scene) {
        // Only files that are not X3D scenes may fail, and the log says why.
        EXPECT_TRUE(e.malformed || !wellFormed || expected.count("Scene") == 0) << e.file;
        return;
    }
    std::map<std::string, int> actual = graphCounts(scene);
    // Refused children leave the graph with a line each; without any, counts match exactly.
    bool refusals = replacesSlots.count(e.file) != 0;
    for (std::string const& line : OrvexTest::logLines())
        refusals = refusals || line.find("cannot be a child!") != std::string::npos ||
                   line.find("cannot add a NULL node!") != std::string::npos ||
                   line.find("must not be called") != std::string::npos ||
                   line.find("and is skipped!") != std::string::npos;
    for (auto const& [type, count] : actual) {
        EXPECT_LE(count, e.elements.count(type) ? e.elements.at(type) : 0) << e.file << " " << type;
        EXPECT_LE(count, expected[type]) << e.file << " " << type;
        if (!refusals) {
            EXPECT_EQ(count, expected[type]) << e.file << " " << type;
        }
    }
    if (!refusals) {
        for (auto const& [type, count] : expected)
            EXPECT_EQ(actual[type], count) << e.file << " " << type;
    }
    OrvexTest::release(scene);
}

INSTANTIATE_TEST_SUITE_P(Files, Corpus, testing::ValuesIn(OrvexTest::corpusManifest()),
                         [](testing::TestParamInfo<Entry> const& param) {
                             return OrvexTest::corpusTestName(param.param.file);
                         });
