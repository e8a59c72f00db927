// Loading with every number list split into pieces and read on the parsing pool gives what
// loading with one thread gives: for every corpus file and both readers, the same graph,
// the same saved bytes and the same log lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orvex/core/detail/ParsingPool.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/io/Loader.h"
#include "orvex/x3d/io/SceneSaver.h"
#include "support/GraphCompare.h"
#include "support/TestSupport.h"

using namespace Orvex;

namespace {

struct Loaded {
    X3D::Scene* scene = nullptr;
    std::string saved;
    std::vector<std::string> log;
};

Loaded load(std::string const& path, bool fast, bool lossless, bool split) {
    std::unique_ptr<detail::ForcedParallelParsing> forced;
    if (split) forced = std::make_unique<detail::ForcedParallelParsing>(4);
    std::unique_ptr<X3DLoader> loader;
    if (fast)
        loader = std::make_unique<X3D::FastLoader>();
    else
        loader = std::make_unique<X3D::Loader>();
    loader->setLossless(lossless);
    OrvexTest::clearLog();
    Loaded r;
    r.scene = loader->load(path.c_str(), false);
    r.log = OrvexTest::logLines();
    if (r.scene) {
        std::string const out = OrvexTest::makeTempDir("parallel") + "/saved.x3d";
        if (X3D::SceneSaver().saveAs(r.scene, out)) r.saved = OrvexTest::readFile(out);
    }
    return r;
}

}  // namespace

// The fast reader checks the bytes of a big file in pieces: the first fault is found
// where one pass finds it, also next to characters of several bytes, so that the log line
// (which names the fault's line) and what is read before it are the same.
TEST(ParallelLoad, FaultyBytesAreFoundWhereOnePassFindsThem) {
    std::string const wide = "caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80 ";
    std::string body;
    for (int i = 0; i < 40; ++i) body += "<WorldInfo title='" + wide + std::to_string(i) + "'/>\n";
    struct Case {
        char const* what;
        std::string fault;
    };
    Case const cases[] = {
        {"clean", ""},
        {"a character of two bytes cut short", "\xC3 "},
        {"a control character", "\x01"},
        {"an overlong form", "\xC0\xAF"},
        {"a lone continuation byte", "\x80"},
        {"a surrogate", "\xED\xA0\x80"},
    };
    for (Case const& c : cases) {
        for (std::size_t at = 0; at < body.size(); at += body.size() / 7) {
            // Blanks before the body move the split points through the characters.
            std::string text = std::string(at % 11, ' ') + body;
            // Faults go inside a title, after a character of several bytes.
            std::size_t const title = text.find(wide, at);
            std::size_t const where = title == std::string::npos ? text.rfind(wide) : title;
            text.insert(where + 5, c.fault);
            std::string const file = "faulty.x3d";
            OrvexTest::writeFile(file, OrvexTest::scene(text));
            Loaded const alone = load(file, true, false, false);
            Loaded const split = load(file, true, false, true);
            std::string const what = std::string(c.what) + " at " + std::to_string(at);
            EXPECT_EQ(split.log, alone.log) << what;
            EXPECT_EQ(split.saved, alone.saved) << what;
            if (!c.fault.empty()) {
                EXPECT_FALSE(alone.log.empty()) << what;
            }
            OrvexTest::release(alone.scene);
            OrvexTest::release(split.scene);
        }
    }
}

TEST(ParallelLoad, CorpusReadsAsOneThreadReadsIt) {
    ORVEX_REQUIRE_CORPUS();
    int compared = 0;
    for (std::string const& f : OrvexTest::corpusFiles()) {
        std::string const path = std::string(ORVEX_CORPUS_DIR) + "/" + f;
        for (bool fast : {true, false}) {
            for (bool lossless : {false, true}) {
                std::string const what =
                    f + (fast ? ", fast" : ", xerces") + (lossless ? ", lossless" : "");
                Loaded const alone = load(path, fast, lossless, false);
                Loaded const split = load(path, fast, lossless, true);
                ASSERT_EQ(split.scene == nullptr, alone.scene == nullptr) << what;
                if (alone.scene) {
                    EXPECT_EQ(OrvexTest::graphDifference(alone.scene, split.scene), "") << what;
                    EXPECT_EQ(split.saved, alone.saved) << what;
                    ++compared;
                }
                EXPECT_EQ(split.log, alone.log) << what;
                OrvexTest::release(alone.scene);
                OrvexTest::release(split.scene);
            }
        }
    }
    EXPECT_GT(compared, 0);
}
