#ifndef ORVEX_CORE_DETAIL_WORKINGDIRECTORY_H
#define ORVEX_CORE_DETAIL_WORKINGDIRECTORY_H

#include <functional>
#include <string>

namespace Orvex {
namespace detail {

/// Saves the process's working directory when made, so that an operation which reads
/// files relative to another directory can leave the caller where it was. Once the guard
/// has entered another directory, its destructor goes back, unless `restore` did already.
/// Every failure is one line, beginning with the name of the operation (`who`), given to
/// the report (by default written to the log):
///   "<who>: unable to get current working directory!"
///   "<who>: unable to set the current working directory to <path>!"     (entering)
///   "<who>: unable to set the current working directory to !<saved>"    (going back)
/// The working directory is process-wide: nothing else may depend on it meanwhile.
class WorkingDirectory {
  public:
    /// Receives one failure line, without its line end.
    using Report = std::function<void(std::string const& line)>;

    /// Saves the current directory; `saved()` is false (and the line reported) when it
    /// cannot be read.
    explicit WorkingDirectory(char const* who, Report report = log);
    WorkingDirectory(WorkingDirectory const&) = delete;
    WorkingDirectory& operator=(WorkingDirectory const&) = delete;
    ~WorkingDirectory();

    bool saved() const { return saved_; }
    /// The saved directory (empty when none was saved).
    std::string const& path() const { return path_; }

    /// Enters `path`; false, with the line reported and the directory unchanged, when it
    /// cannot be entered.
    bool enter(std::string const& path);
    /// Goes back to the saved directory (each time it is called); false, with the line
    /// reported, when that fails, and when nothing was saved (then nothing is tried).
    /// `who` names the operation in the line in place of the constructor's name.
    bool restore(char const* who = nullptr);

    /// Enters `path` for good, with no guard to go back: false, with the entering line
    /// reported and the directory unchanged, when it cannot be entered.
    static bool moveTo(char const* who, std::string const& path, Report const& report = log);
    /// The current directory in `path`; false when it cannot be read.
    static bool current(std::string& path);
    /// Writes `line` to the log.
    static void log(std::string const& line);

  private:
    std::string who_;
    Report report_;
    std::string path_;
    bool saved_ = false;
    bool away_ = false;  // entered elsewhere and not yet back
};

}  // namespace detail
}  // namespace Orvex

#endif
