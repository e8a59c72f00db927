// The library's log as the orvex program shows it.
#ifndef ORVEX_TOOLS_SUPPORT_LOG_H
#define ORVEX_TOOLS_SUPPORT_LOG_H

#include <cstddef>
#include <string>
#include <vector>

namespace OrvexTool {

/// How library lines are shown: parser diagnostics of the file being read in the
/// compiler form editors understand (`FILE:LINE: error: MESSAGE`), every line as the
/// library wrote it, after the file name, or as the library wrote it but each one a
/// warning: the lines of inlined files, whose faults leave the scene shown without them.
enum class Form { compiler, library, inlined };

/// The lines a relay met, printed or not.
struct LogCounts {
    int warnings = 0;
    int errors = 0;
    LogCounts& operator+=(LogCounts const& other) {
        warnings += other.warnings;
        errors += other.errors;
        return *this;
    }
};

/// The library's log while a command runs: its file kept in a private directory (so that
/// none is left in the user's), its lines taken as they are written and handed to the
/// user on stderr. Identical lines are printed once with their number; with `quiet` no
/// warning is printed, neither the library's nor the program's own. The directory and
/// the sink go when the log does.
class Log {
  public:
    explicit Log(bool quiet);
    ~Log();
    Log(Log const&) = delete;
    Log& operator=(Log const&) = delete;

    /// Prints the lines logged since the last call, for the file shown as `file` (read
    /// from `path` when that differs), `label` (a face set, say) before each line, and
    /// counts them.
    LogCounts relay(std::string const& file, std::string const& path = std::string(),
                    Form form = Form::compiler, std::string const& label = std::string());
    /// Drops the lines logged since the last call, unprinted and uncounted: those of a
    /// reading given up for another.
    void discard();
    /// The program's own warning: "FILE: warning: TEXT" (nothing with `quiet`).
    void warn(std::string const& file, std::string const& text) const;
    /// The program's own error line: "orvex: FILE: TEXT".
    void error(std::string const& file, std::string const& text) const;

    bool quiet() const { return quiet_; }
    /// A directory of this run's own (empty when none could be made).
    std::string const& directory() const { return dir_; }

  private:
    bool quiet_;
    std::string dir_;
    std::size_t sink_ = 0;
    std::vector<std::string> lines_;
};

/// True for a log line that is a warning rather than an error.
bool isWarning(std::string const& line);

}  // namespace OrvexTool

#endif
