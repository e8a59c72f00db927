#include "orvex/core/detail/WorkingDirectory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <utility>

#include "orvex/core/X3DOfstream.h"

namespace Orvex {
namespace detail {

namespace {

// Each thread works in its own directory; empty is the process's.
thread_local std::string threadDirectory;

// What chdir would refuse: a missing path, not a directory, or no search permission.
bool enterable(std::string const& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

}  // namespace

WorkingDirectory::WorkingDirectory(char const* who, Report report)
    : who_(who), report_(std::move(report)), previous_(threadDirectory) {
    if (!previous_.empty()) {
        path_ = previous_;
        saved_ = true;
        return;
    }
    saved_ = processDirectory(path_);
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
    threadDirectory = previous_;
    away_ = false;
    if (!saved_) return false;
    if (enterable(path_)) return true;
    report_(std::string(who ? who : who_.c_str()) +
            ": unable to set the current working directory to !" + path_);
    return false;
}

bool WorkingDirectory::moveTo(char const* who, std::string const& path, Report const& report) {
    std::string found;
    if (canonical(path, found)) {
        threadDirectory = std::move(found);
        return true;
    }
    report(std::string(who) + ": unable to set the current working directory to " + path + "!");
    return false;
}

std::string const& WorkingDirectory::current() { return threadDirectory; }

std::string WorkingDirectory::resolve(std::string const& name) {
    if (threadDirectory.empty() || name.empty() || name[0] == '/') return name;
    if (threadDirectory.back() == '/') return threadDirectory + name;
    return threadDirectory + "/" + name;
}

bool WorkingDirectory::canonical(std::string const& path, std::string& found) {
    // chdir("") fails, and so must entering it.
    if (path.empty()) return false;
    // The canonical form is what the process's directory would read after a chdir: links
    // and dot-dots resolved on the real tree.
    char buffer[PATH_MAX];
    std::string const name = resolve(path);
    if (!realpath(name.c_str(), buffer) || !enterable(buffer)) return false;
    found = buffer;
    return true;
}

bool WorkingDirectory::processDirectory(std::string& path) {
    // The buffer the C library allocates fits any directory the system can report.
    std::unique_ptr<char, void (*)(void*)> const buffer(getcwd(nullptr, 0), std::free);
    if (!buffer) return false;
    path = buffer.get();
    return true;
}

void WorkingDirectory::log(std::string const& line) { LogLine() << line; }

}  // namespace detail
}  // namespace Orvex
