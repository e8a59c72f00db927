#include "orvex/core/detail/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <vector>

namespace Orvex {
namespace detail {

namespace {

// As many links as the kernel follows before it gives up with ELOOP.
constexpr int maxLinks = 40;
// Names tried for the temporary before giving up: each taken one was planted or left over.
constexpr int maxAttempts = 100;

std::string directoryOf(std::string const& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string baseOf(std::string const& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// The file a name stands for: symbolic links followed, a relative one from the directory
/// of the link, up to a name that is no link (which need not exist: a dangling link
/// makes the file it names).
std::string followLinks(std::string path) {
    for (int hop = 0; hop < maxLinks; ++hop) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::vector<char> text(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        ssize_t n = readlink(path.c_str(), text.data(), text.size());
        if (n < 0 || static_cast<std::size_t>(n) >= text.size()) return path;
        std::string target(text.data(), static_cast<std::size_t>(n));
        path = target.front() == '/' ? target : directoryOf(path) + target;
    }
    return path;  // a loop: opening it fails with ELOOP
}

/// A name no other process or call of this one uses at the same time: the process id and
/// a process-wide counter, with the clock mixed in so that the name cannot be foreseen.
std::string temporaryName(std::string const& target) {
    static std::atomic<unsigned long> counter{0};
    auto clock = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".%lx-%lx-%llx.tmp", static_cast<unsigned long>(getpid()),
                  counter.fetch_add(1), clock & 0xffffffULL);
    // Shortened, so that the name stays within the system's limit for one name.
    return directoryOf(target) + "." + baseOf(target).substr(0, 200) + suffix;
}

/// Gives the temporary the owner and the permission bits of the file it replaces. Only
/// root may give a file away; anyone else owns what they write, with the same bits.
void keepOwnerAndMode(int fd, struct stat const& st) {
    if (geteuid() == 0 && fchown(fd, st.st_uid, st.st_gid) != 0) {
        // Stays root's (on a share that maps root to nobody, say); the bits still apply.
    }
    (void)fchmod(fd, st.st_mode & 0777);
}

}  // namespace

AtomicFile::AtomicFile(std::string const& path) : target_(followLinks(path)) {
    struct stat st;
    bool const exists = stat(target_.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or a FIFO takes the bytes as they come; there is nothing to replace.
        file_ = std::fopen(target_.c_str(), "wb");
        if (!file_) fail(errno);
        return;
    }
    if (exists && access(target_.c_str(), W_OK) != 0) {
        fail(errno);
        return;
    }
    // O_EXCL: a name planted in the meantime, a link above all, is never opened. A new
    // file gets 0666 less the umask; a replaced one gets its own bits below.
    mode_t const mode = exists ? 0600 : 0666;
    int fd = -1;
    for (int attempt = 0; attempt < maxAttempts && fd < 0; ++attempt) {
        temporary_ = temporaryName(target_);
        fd = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        fail(errno);
        temporary_.clear();
        return;
    }
    if (exists) keepOwnerAndMode(fd, st);
    file_ = fdopen(fd, "wb");
    if (!file_) {
        fail(errno);
        close(fd);
        unlink(temporary_.c_str());
        temporary_.clear();
    }
}

AtomicFile::~AtomicFile() { abandon(); }

void AtomicFile::fail(int error) {
    if (error_ == 0) error_ = error != 0 ? error : EIO;
}

void AtomicFile::closeFile() {
    if (!file_) return;
    if (std::fclose(file_) != 0) fail(errno);
    file_ = nullptr;
}

bool AtomicFile::commit() {
    if (!file_) return false;
    if (std::fflush(file_) != 0 || std::ferror(file_)) fail(errno);
    // Data on disk before the name moves: a crash never leaves an empty file in place.
    // Devices and FIFOs have nothing to sync.
    if (error_ == 0 && !temporary_.empty() && fsync(fileno(file_)) != 0) fail(errno);
    closeFile();
    if (error_ != 0) {
        abandon();
        return false;
    }
    if (temporary_.empty()) return true;
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        fail(errno);
        abandon();
        return false;
    }
    temporary_.clear();
    // The rename itself on disk; a directory that cannot be synced loses nothing written.
    std::string directory = directoryOf(target_);
    int dir = open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)fsync(dir);
        close(dir);
    }
    return true;
}

void AtomicFile::startWriteback() {
    // Devices and FIFOs are never synced.
    if (!file_ || temporary_.empty() || std::fflush(file_) != 0) return;
    (void)sync_file_range(fileno(file_), 0, 0, SYNC_FILE_RANGE_WRITE);
}

void AtomicFile::abandon() {
    int const kept = error_;
    closeFile();
    error_ = kept;  // a close after a failure adds nothing new
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
}

AtomicFile::Buffer::int_type AtomicFile::Buffer::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    if (!owner_.file_ || std::fputc(ch, owner_.file_) == EOF) {
        owner_.fail(owner_.file_ ? errno : EBADF);
        return traits_type::eof();
    }
    return ch;
}

std::streamsize AtomicFile::Buffer::xsputn(char const* data, std::streamsize size) {
    if (!owner_.file_) {
        owner_.fail(EBADF);
        return 0;
    }
    std::size_t written = std::fwrite(data, 1, static_cast<std::size_t>(size), owner_.file_);
    if (written != static_cast<std::size_t>(size)) owner_.fail(errno);
    return static_cast<std::streamsize>(written);
}

}  // namespace detail
}  // namespace Orvex
