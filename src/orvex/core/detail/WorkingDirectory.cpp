#include "orvex/core/detail/WorkingDirectory.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <utility>

#include "orvex/core/X3DOfstream.h"

namespace Orvex {
namespace detail {

WorkingDirectory::WorkingDirectory(char const* who, Report report)
    : who_(who), report_(std::move(report)) {
    saved_ = current(path_);
    if (!saved_) report_(who_ + ": unable to get current working directory!");
}

WorkingDirectory::~WorkingDirectory() {
    if (away_) restore();
}

bool WorkingDirectory::enter(std::string const& path) {
    if (!moveTo(who_.c_str(), path, report_)) return false;
    away_ = true;
    return true;
}

bool WorkingDirectory::restore(char const* who) {
    if (!saved_) return false;
    away_ = false;
    if (chdir(path_.c_str()) == 0) return true;
    report_(std::string(who ? who : who_.c_str()) +
            ": unable to set the current working directory to !" + path_);
    return false;
}

bool WorkingDirectory::moveTo(char const* who, std::string const& path, Report const& report) {
    if (chdir(path.c_str()) == 0) return true;
    report(std::string(who) + ": unable to set the current working directory to " + path + "!");
    return false;
}

bool WorkingDirectory::current(std::string& path) {
    // The buffer the C library allocates fits any directory the system can report.
    std::unique_ptr<char, void (*)(void*)> const buffer(getcwd(nullptr, 0), std::free);
    if (!buffer) return false;
    path = buffer.get();
    return true;
}

void WorkingDirectory::log(std::string const& line) { LogLine() << line; }

}  // namespace detail
}  // namespace Orvex
