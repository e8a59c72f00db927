// The four scene processors over every loadable file of the shared corpus: no crash, no
// sanitizer report, and the faces show the same corners before and after merging and
// sharing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "orvex/x3d/Core.h"
#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/Grouping.h"
#include "orvex/x3d/io/Loader.h"
#include "orvex/x3d/processors/BBoxUpdater.h"
#include "orvex/x3d/processors/CoordMerger.h"
#include "orvex/x3d/processors/SharedCoordComputer.h"
#include "orvex/x3d/processors/WorldCoordTranslator.h"
#include "support/TestSupport.h"

using namespace Orvex;
using namespace Orvex::X3D;

using OrvexTest::nodesOf;

namespace {

// The corner positions of every face set, bit for bit; an index that points nowhere
// stands as itself. Face ends are left out.
std::string cornersOf(std::vector<X3DAbstractNode*> const& nodes) {
    std::string out;
    for (X3DAbstractNode* n : nodes) {
        auto* faces = dynamic_cast<IndexedFaceSet*>(n);
        if (!faces) continue;
        auto* coord = dynamic_cast<Coordinate*>(faces->getCoord());
        MFVec3f const empty;
        MFVec3f const& p = coord ? coord->getPoint() : empty;
        for (int e : faces->getCoordIndex()) {
            if (e == -1) continue;  // an empty index stored back gains a final -1
            if (e >= 0 && static_cast<std::size_t>(e) < p.size()) {
                SFVec3f v = p[static_cast<std::size_t>(e)];
                for (float* f : {&v.x, &v.y, &v.z})
                    if (*f == 0.0f) *f = 0.0f;  // -0 merges with 0
                out.append(reinterpret_cast<char const*>(&v), sizeof v);
            } else
                out += "[" + std::to_string(e) + "]";
        }
        out += "|";
    }
    return out;
}

class ProcessorsOnCorpus : public testing::TestWithParam<OrvexTest::CorpusEntry> {};

}  // namespace

TEST_P(ProcessorsOnCorpus, RunWithoutHarm) {
    ORVEX_REQUIRE_CORPUS();
    std::string const path = std::string(ORVEX_CORPUS_DIR) + "/" + GetParam().file;
    Loader loader;
    Scene* root = loader.load(path.c_str(), false);
    if (!root) GTEST_SKIP() << "not loadable";

    BBoxUpdater updater;
    updater.update(root, true);
    std::vector<X3DAbstractNode*> nodes = nodesOf(root);
    std::string const corners = cornersOf(nodes);

    CoordMerger merger;
    merger.merge(root);
    EXPECT_EQ(cornersOf(nodes), corners) << "merging moved corners";

    SharedCoordComputer computer;
    computer.compute(root);
    nodes = nodesOf(root);
    EXPECT_EQ(cornersOf(nodes), corners) << "sharing moved corners";

    WorldCoordTranslator translator;
    translator.translate(root);
    for (X3DAbstractNode* n : nodes) {
        if (auto* t = dynamic_cast<Transform*>(n)) {
            EXPECT_EQ(t->getTranslation(), SFVec3f(0, 0, 0));
            EXPECT_EQ(t->getScale(), SFVec3f(1, 1, 1));
        }
    }
    updater.update(root, false);
    OrvexTest::release(root);
}

INSTANTIATE_TEST_SUITE_P(Files, ProcessorsOnCorpus, testing::ValuesIn(OrvexTest::corpusManifest()),
                         [](testing::TestParamInfo<OrvexTest::CorpusEntry> const& param) {
                             return OrvexTest::corpusTestName(param.param.file);
                         });
