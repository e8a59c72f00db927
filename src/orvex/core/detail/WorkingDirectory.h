#ifndef ORVEX_CORE_DETAIL_WORKINGDIRECTORY_H
#define ORVEX_CORE_DETAIL_WORKINGDIRECTORY_H

#include <functional>
#include <string>

namespace Orvex {
namespace detail {

/// The library's own working directory, one per thread: the directory against which the
/// library opens the relative file names it reads while an operation runs (a scene file's
/// directory while it is loaded, built or updated). Empty, the default, means the
/// process's working directory. The process's working directory is never changed, so
/// threads working in different directories at once, and the application's own relative
/// names meanwhile, do not disturb one another.
///
/// A guard saves the thread's directory when made; once it has entered another, its
/// destructor goes back, unless `restore` did already. Every failure is one line,
/// beginning with the name of the operation (`who`), given to the report (by default
/// written to the log):
///   "<who>: unable to get current working directory!"   (the process's cannot be read)
///   "<who>: unable to set the current working directory to <path>!"     (entering)
///   "<who>: unable to set the current working directory to !<saved>"    (going back)
/// A directory can be entered when it exists, is a directory and may be searched (as for
/// chdir); "going back" fails when the saved directory no longer can.
class WorkingDirectory {
  public:
    /// Receives one failure line, without its line end.
    using Report = std::function<void(std::string const& line)>;

    /// Saves the thread's directory. Where that is the process's, `saved()` is false (and
    /// the line reported) when the process's cannot be read.
    explicit WorkingDirectory(char const* who, Report report = log);
    WorkingDirectory(WorkingDirectory const&) = delete;
    WorkingDirectory& operator=(WorkingDirectory const&) = delete;
    ~WorkingDirectory();

    bool saved() const { return saved_; }
    /// The saved directory as an absolute path (empty when none was saved).
    std::string const& path() const { return path_; }

    /// Enters `path` (relative to the thread's current directory); false, with the line
    /// reported and the directory unchanged, when it cannot be entered.
    bool enter(std::string const& path);
    /// Goes back to the directory the thread had when the guard was made (each time it is
    /// called, and also when nothing could be saved). False, with the line reported, when
    /// the saved directory can no longer be entered; false, silently, when nothing was
    /// saved. `who` names the operation in the line in place of the constructor's name.
    bool restore(char const* who = nullptr);

    /// Enters `path` with no guard to go back (inside a guard's scope): false, with the
    /// entering line reported and the directory unchanged, when it cannot be entered.
    static bool moveTo(char const* who, std::string const& path, Report const& report = log);
    /// The thread's current directory: absolute, or empty for the process's.
    static std::string const& current();
    /// The name under which the file `name` (relative to the thread's current directory)
    /// is opened: unchanged when absolute or when the thread has no directory of its own.
    static std::string resolve(std::string const& name);
    /// The canonical absolute path of the directory `path` (relative to the thread's
    /// current directory) in `found`; false when it cannot be entered.
    static bool canonical(std::string const& path, std::string& found);
    /// The process's working directory in `path`; false when it cannot be read.
    static bool processDirectory(std::string& path);
    /// Writes `line` to the log.
    static void log(std::string const& line);

  private:
    std::string who_;
    Report report_;
    std::string previous_;  // the thread's directory when the guard was made
    std::string path_;
    bool saved_ = false;
    bool away_ = false;  // entered elsewhere and not yet back
};

}  // namespace detail
}  // namespace Orvex

#endif
