// Progress lines of the orvex program, shown on a terminal only.
#ifndef ORVEX_TOOLS_SUPPORT_PROGRESS_H
#define ORVEX_TOOLS_SUPPORT_PROGRESS_H

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>

#include "orvex/kernel/Progress.h"

namespace Orvex {
class X3DLoader;
}

namespace OrvexTool {

/// True when standard error is a terminal: progress lines go there, never into a pipe.
bool isTerminal();

/// Prints "loading FILE: N of M MB" on one terminal line while a file over 20 MB is read.
class LoadProgress {
  public:
    LoadProgress(Orvex::X3DLoader& loader, std::string const& file);
    ~LoadProgress();
    LoadProgress(LoadProgress const&) = delete;
    LoadProgress& operator=(LoadProgress const&) = delete;

  private:
    Orvex::X3DLoader& loader_;
    Orvex::Progress progress_{256};  // one notification per 256 KB
    bool active_ = false;
};

/// Graphs of this many nodes or more show their processing steps on a terminal.
constexpr std::size_t largeGraph = 200000;

/// Runs one processing step, with "WHAT (N nodes)... S s" on a terminal for big graphs.
template <typename Step>
void runStep(char const* what, std::size_t nodes, Step step) {
    bool show = isTerminal() && nodes >= largeGraph;
    auto start = std::chrono::steady_clock::now();
    if (show) std::fprintf(stderr, "%s (%zu nodes)...", what, nodes);
    step();
    if (show) {
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, " %.2f s\n", s);
    }
}

}  // namespace OrvexTool

#endif
