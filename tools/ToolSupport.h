// Pieces every command of the orvex program uses.
#ifndef ORVEX_TOOLS_TOOLSUPPORT_H
#define ORVEX_TOOLS_TOOLSUPPORT_H

#include <cstddef>
#include <string>
#include <vector>

namespace OrvexTool {

/// The library's log while a command runs: its file kept in a private directory (so that
/// none is left in the user's), its lines taken as they are written. The directory and the
/// sink go when the capture does.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(LogCapture const&) = delete;
    LogCapture& operator=(LogCapture const&) = delete;
    /// The lines written since the last call.
    std::vector<std::string> take();

  private:
    std::string dir_;
    std::size_t sink_ = 0;
    std::vector<std::string> lines_;
};

/// True for a log line that is a warning rather than an error.
bool isWarning(std::string const& line);

/// `s` as a JSON string literal, quotes included.
std::string jsonString(std::string const& s);

}  // namespace OrvexTool

#endif
