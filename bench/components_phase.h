// Shared by the two sides of the connected-component comparison: loading the workload
// and noting where the time and memory of the process go.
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

/// The steps of a run: each `step` notes the seconds since the previous one and the
/// process's peak and current resident size (MB) at its end.
class Steps {
  public:
    Steps() : last_(std::chrono::steady_clock::now()) {}
    void step(char const* name) {
        auto const now = std::chrono::steady_clock::now();
        char line[160];
        std::snprintf(line, sizeof line, " %s_s %.3f %s_peak_mb %.0f %s_rss_mb %.0f", name,
                      std::chrono::duration<double>(now - last_).count(), name,
                      statusKb("VmHWM") / 1024.0, name, statusKb("VmRSS") / 1024.0);
        facts_ += line;
        last_ = now;
    }
    /// Prints the steps, then `facts`, on one line.
    void report(std::string const& facts) const {
        std::printf("%s%s\n", facts.c_str(), facts_.c_str());
    }

  private:
    std::chrono::steady_clock::time_point last_;
    std::string facts_;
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

/// The workload named by the one argument, loaded with the fast reader, without
/// validation. Null when there is none, with the exit code in `status`: 2 after a usage
/// line, 1 when it does not load.
inline Orvex::X3D::Scene* loadWorkload(int argc, char** argv, int& status) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        status = 2;
        return nullptr;
    }
    Orvex::X3D::FastLoader loader;
    Orvex::X3D::Scene* scene = loader.load(argv[1], false);
    status = scene ? 0 : 1;
    return scene;
}

}  // namespace bench

#endif
