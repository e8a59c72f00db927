// The saver's share of `orvex convert` within one process: loads FILE once with the fast
// reader (lossless, as the tool loads), then saves it to OUT a number of times and prints
// the load's time and the median of the saves, with the save's number formatting timed
// apart (the node texts built without writing any file).
//     orvex_bench_save FILE OUT [--saves N] [--drop-unsupported]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

#include "orvex/core/MFTypes.h"
#include "orvex/kernel/MemReleaser.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/io/Loader.h"
#include "orvex/x3d/io/SceneSaver.h"

using namespace Orvex;

namespace {

double seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Every node's own attribute text, as the saver's write pass builds it, without a file.
std::size_t nodeTexts(X3D::Scene* scene, bool lossless) {
    std::unique_ptr<ExactNumberText> exact;
    if (lossless) exact = std::make_unique<ExactNumberText>();
    std::size_t total = 0;
    std::vector<X3DAbstractNode*> todo{scene};
    std::unordered_set<X3DAbstractNode*> seen;
    SFString line;
    while (!todo.empty()) {
        X3DAbstractNode* n = todo.back();
        todo.pop_back();
        if (!seen.insert(n).second) continue;
        if (auto* x = dynamic_cast<X3D::X3DNode*>(n)) {
            line.clear();
            x->write(line);
            total += line.size();
        }
        for (X3DAbstractNode* c : n->getChildList()) todo.push_back(c);
    }
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FILE OUT [--saves N] [--drop-unsupported]\n", argv[0]);
        return 2;
    }
    int saves = 5;
    bool lossless = true;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--saves") == 0 && i + 1 < argc)
            saves = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--drop-unsupported") == 0)
            lossless = false;
    }
    X3D::FastLoader loader;
    loader.setLossless(lossless);
    auto start = std::chrono::steady_clock::now();
    X3D::Scene* scene = loader.load(argv[1], false);
    double load = seconds(start);
    if (!scene) return 1;
    std::vector<double> save, text;
    for (int i = 0; i < saves; ++i) {
        start = std::chrono::steady_clock::now();
        std::size_t bytes = nodeTexts(scene, lossless);
        text.push_back(seconds(start));
        if (bytes == 0) std::fprintf(stderr, "no text\n");
        X3D::SceneSaver saver;
        saver.setLossless(lossless);
        start = std::chrono::steady_clock::now();
        if (!saver.saveAs(scene, argv[2])) return 1;
        save.push_back(seconds(start));
    }
    std::printf("load %.3f s, save %.3f s (median of %d), node texts %.3f s, save / load %.2f\n",
                load, median(save), saves, median(text), median(save) / load);
    MemReleaser().release(scene);
    X3DLoader::removeAllInstances();
    return 0;
}
