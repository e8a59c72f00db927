#ifndef ORVEX_CORE_X3DOFSTREAM_H
#define ORVEX_CORE_X3DOFSTREAM_H

#include <fstream>

namespace Orvex {

/// The library's log: a file "orvex.log" in a chosen directory, truncated when
/// opened and deleted again when closed while still empty, so that a run
/// without warnings leaves nothing behind. Every report ends with std::endl.
class X3DOfstream : public std::fstream {
  public:
    explicit X3DOfstream(char const* path);
    X3DOfstream(X3DOfstream const&) = delete;
    X3DOfstream& operator=(X3DOfstream const&) = delete;
    ~X3DOfstream() override;

    /// Closes (and deletes if empty) the current log, then opens a fresh one in `path`.
    /// When `path` cannot be entered the log reopens in the previous directory.
    void setPath(char const* path);
    /// Closes the log file and deletes it when nothing was written to it.
    void removeLog();

  private:
    static constexpr unsigned long bufferSize_ = 65535;

    void findPath(char const* path);
    void openLog();
    void report(char const* text, char const* detail = "");

    char* directory_;
};

/// The library-wide log stream, opened in the working directory at load time.
extern X3DOfstream cx3d;

}  // namespace Orvex

#endif
