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
