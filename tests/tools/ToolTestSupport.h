// Runs the orvex program as a user would, for the tests of its commands.
#ifndef ORVEX_TESTS_TOOLS_TOOLTESTSUPPORT_H
#define ORVEX_TESTS_TOOLS_TOOLTESTSUPPORT_H

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/TestSupport.h"

namespace OrvexTest {

/// What one run of a command gave: its exit code (-1 when it did not exit), stdout, stderr.
struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

/// Runs the shell command `cmd` in the working directory, its stderr through stderr.txt.
inline ToolRun runCommand(std::string const& cmd) {
    ToolRun r{-1, "", ""};
    FILE* p = popen((cmd + " 2>stderr.txt").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = readFile("stderr.txt");
    return r;
}

#ifdef ORVEX_TOOL
/// Runs the program built with the tests with the (shell-quoted) arguments `args`.
inline ToolRun runTool(std::string const& args) { return runCommand("'" ORVEX_TOOL "' " + args); }
#endif

inline bool has(std::string const& text, std::string const& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace OrvexTest

#endif
