// Shared by the two sides of the connected-component comparison: loading the workload
// and measuring one phase's time and memory.
#ifndef ORVEX_BENCH_COMPONENTS_PHASE_H
#define ORVEX_BENCH_COMPONENTS_PHASE_H

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/io/Loader.h"

namespace bench {

/// A line of /proc/self/status ("VmRSS", "VmHWM") in KB.
inline long statusKb(char const* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    std::size_t const n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0 && line.size() > n && line[n] == ':')
            return std::stol(line.substr(n + 1));
    return -1;
}

/// Time and memory of one phase: the peak is reset at the start (Linux clear_refs), so
/// the phase's peak and the resident size it started from are both known.
class Phase {
  public:
    Phase() {
        std::ofstream("/proc/self/clear_refs") << "5";
        baseKb_ = statusKb("VmRSS");
        start_ = std::chrono::steady_clock::now();
    }
    /// Prints "phase_s S base_kb B peak_kb P" and the given facts.
    void report(std::string const& facts) const {
        double const s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        std::printf("phase_s %.6f base_kb %ld peak_kb %ld %s\n", s, baseKb_, statusKb("VmHWM"),
                    facts.c_str());
    }

  private:
    long baseKb_;
    std::chrono::steady_clock::time_point start_;
};

/// The first IndexedFaceSet below `root`, or null.
inline Orvex::X3D::IndexedFaceSet* firstFaceSet(Orvex::X3DAbstractNode* root) {
    std::vector<Orvex::X3DAbstractNode*> todo{root};
    std::unordered_set<Orvex::X3DAbstractNode*> seen;
    while (!todo.empty()) {
        Orvex::X3DAbstractNode* n = todo.back();
        todo.pop_back();
        if (!seen.insert(n).second) continue;
        if (auto* f = dynamic_cast<Orvex::X3D::IndexedFaceSet*>(n)) return f;
        for (Orvex::X3DAbstractNode* c : n->getChildList()) todo.push_back(c);
    }
    return nullptr;
}

/// The workload named by the one argument, loaded without validation. Null when there is
/// none, with the exit code in `status`: 2 after a usage line, 1 when it does not load.
inline Orvex::X3D::Scene* loadWorkload(int argc, char** argv, int& status) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        status = 2;
        return nullptr;
    }
    Orvex::X3D::Loader loader;
    Orvex::X3D::Scene* scene = loader.load(argv[1], false);
    status = scene ? 0 : 1;
    return scene;
}

}  // namespace bench

#endif
