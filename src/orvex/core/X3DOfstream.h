#ifndef ORVEX_CORE_X3DOFSTREAM_H
#define ORVEX_CORE_X3DOFSTREAM_H

#include <cstddef>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>

namespace Orvex {

/// The library's log: a file "orvex.log" in a chosen directory, truncated when
/// opened and deleted again when closed while still empty, so that a run
/// without warnings leaves nothing behind. Every report ends with std::endl.
/// Applications may attach sinks that receive every complete line as it is written,
/// alongside the file.
class X3DOfstream : public std::fstream {
  public:
    /// Receives one line, without its line end.
    using Sink = std::function<void(std::string const& line)>;

    explicit X3DOfstream(char const* path);
    X3DOfstream(X3DOfstream const&) = delete;
    X3DOfstream& operator=(X3DOfstream const&) = delete;
    ~X3DOfstream() override;

    /// Closes (and deletes if empty) the current log, then opens a fresh one in `path`.
    /// When `path` cannot be entered the log reopens in the previous directory.
    void setPath(char const* path);
    /// Closes the log file and deletes it when nothing was written to it.
    void removeLog();

    /// Attaches `sink`: from now on it receives every line written to the stream, once the
    /// line is complete and in the order written, and the lines the stream reports while
    /// it has no file open. Returns the handle for `removeSink`. Sinks are called in the
    /// order attached; a line that a sink writes here goes to the file but not back to the
    /// sinks, and an exception thrown by a sink is dropped. A stream in the failed state
    /// (its file could not be opened) passes nothing on until its state is cleared.
    std::size_t addSink(Sink sink);
    /// Detaches the sink of `handle`; unknown handles are ignored. A sink may detach itself.
    void removeSink(std::size_t handle);

    /// Writes `line` and a line end as one piece: lines written this way from several
    /// threads at once never interleave. Every line of the library goes through here.
    void writeLine(std::string const& line);

  private:
    class LineTap;

    static constexpr unsigned long bufferSize_ = 65535;

    void findPath(char const* path);
    void openLog();
    void report(char const* text, char const* detail = "");

    char* directory_;
    LineTap* tap_;
    std::recursive_mutex lineLock_;  // recursive: a sink may log while it is told a line
};

/// The library-wide log stream, opened in the working directory at load time.
extern X3DOfstream cx3d;

/// One line for `cx3d`, gathered with `<<` and written whole when the object goes away:
///     LogLine() << "cannot load the image " << file << "!";
class LogLine {
  public:
    LogLine() = default;
    LogLine(LogLine const&) = delete;
    LogLine& operator=(LogLine const&) = delete;
    ~LogLine() { cx3d.writeLine(text_.str()); }

    template <typename T>
    LogLine& operator<<(T const& value) {
        text_ << value;
        return *this;
    }

  private:
    std::ostringstream text_;
};

}  // namespace Orvex

#endif
