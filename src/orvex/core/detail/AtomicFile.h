#ifndef ORVEX_CORE_DETAIL_ATOMICFILE_H
#define ORVEX_CORE_DETAIL_ATOMICFILE_H

#include <cstdio>
#include <ostream>
#include <streambuf>
#include <string>

namespace Orvex {
namespace detail {

/// An output file written whole or not at all. The data goes to a new temporary file
/// beside the target, which `commit` renames over the target once every byte is on disk;
/// `abandon`, or destruction without a commit, removes the temporary, and the target is
/// as it was. Where the name is a symbolic link, the file it leads to is replaced, so the
/// link stays a link and shows the new content. An existing target that is no regular
/// file (a device, a FIFO) is written directly and never removed.
///
/// A replaced file keeps its permission bits; a new one gets those the umask leaves of
/// 0666. An existing file the caller may not write is refused, as an in-place write
/// would be, and so is a target in a directory the caller may not write (the temporary
/// cannot be made there). The temporary's name is unique to the process and the call,
/// and it is created exclusively: a file or link planted under that name is never
/// followed, another name is tried.
class AtomicFile {
  public:
    /// Opens the temporary (or the non-regular target); see `isOpen`.
    explicit AtomicFile(std::string const& path);
    AtomicFile(AtomicFile const&) = delete;
    AtomicFile& operator=(AtomicFile const&) = delete;
    /// Abandons the file unless it was committed.
    ~AtomicFile();

    /// Whether there is a file to write to; when not, `error()` says why.
    bool isOpen() const { return file_ != nullptr; }
    /// The stdio stream to write to, for libraries that take one; null when not open.
    std::FILE* file() const { return file_; }
    /// A C++ stream on the same file.
    std::ostream& stream() { return stream_; }

    /// Hands what was written so far to the disk without waiting for it, so that the sync
    /// of `commit` has less left to wait for. Nothing else changes; failures show in
    /// `commit`.
    void startWriteback();

    /// Flushes, syncs and closes the file, then renames it over the target. False, with
    /// the temporary removed, when any write or any of these steps failed, and when the
    /// file was not open.
    bool commit();
    /// Closes the file and removes the temporary; the target stays as it was.
    void abandon();

    /// The `errno` value of the first failure; 0 while there is none.
    int error() const { return error_; }

  private:
    /// Hands the C++ stream's output to the stdio stream, which buffers it.
    class Buffer : public std::streambuf {
      public:
        explicit Buffer(AtomicFile& owner) : owner_(owner) {}

      protected:
        int_type overflow(int_type ch) override;
        std::streamsize xsputn(char const* data, std::streamsize size) override;

      private:
        AtomicFile& owner_;
    };

    void fail(int error);
    void closeFile();

    std::string target_;     // the file replaced: the path with its links followed
    std::string temporary_;  // empty when the target is written directly
    std::FILE* file_ = nullptr;
    int error_ = 0;
    Buffer buffer_{*this};
    std::ostream stream_{&buffer_};
};

}  // namespace detail
}  // namespace Orvex

#endif
