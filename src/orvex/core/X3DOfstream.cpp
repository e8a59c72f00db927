#include "orvex/core/X3DOfstream.h"

#include <cstdio>
#include <iostream>
#include <list>
#include <streambuf>
#include <string>
#include <utility>

#include "orvex/core/detail/WorkingDirectory.h"

namespace Orvex {

// Constructed before, and destroyed after, every other process-wide object of
// the library, so that their constructors and destructors may still log.
X3DOfstream cx3d __attribute__((init_priority(101))) (".");

namespace {
std::string logFile(char const* directory) {
    // An empty directory means it could not be determined: use the relative name.
    if (directory[0] == '\0') return "orvex.log";
    return std::string(directory) + "/orvex.log";
}
}  // namespace

/// Sits between the stream and its file buffer: passes everything through to the file and
/// hands each complete line written to the sinks. Unbuffered itself, so that the file
/// buffer's positions (used to measure the log) are always current.
class X3DOfstream::LineTap : public std::streambuf {
  public:
    explicit LineTap(std::streambuf* file) : file_(file) {}

    std::size_t add(Sink sink) {
        sinks_.push_back({++lastHandle_, std::move(sink)});
        return lastHandle_;
    }

    void remove(std::size_t handle) {
        for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
            if (it->first != handle) continue;
            // A sink being called must stay in place until the delivery is over.
            if (delivering_)
                it->second = nullptr;
            else
                sinks_.erase(it);
            return;
        }
    }

    void deliver(std::string const& line) {
        // Lines that sinks write themselves would come straight back to them.
        if (delivering_ || sinks_.empty()) return;
        delivering_ = true;
        for (auto& entry : sinks_) {
            if (!entry.second) continue;
            try {
                entry.second(line);
            } catch (...) {
                // The log must keep working whatever a sink does.
            }
        }
        sinks_.remove_if([](auto const& entry) { return !entry.second; });
        delivering_ = false;
    }

  protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        char ch = traits_type::to_char_type(c);
        return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }

    std::streamsize xsputn(char const* s, std::streamsize n) override {
        std::streamsize written = file_->sputn(s, n);
        for (std::streamsize i = 0; i < n; ++i) {
            if (s[i] != '\n') {
                pending_ += s[i];
                continue;
            }
            std::string line;
            line.swap(pending_);  // a sink that logs appends to pending_ meanwhile
            deliver(line);
        }
        // With sinks attached the lines reach them even when the file cannot take them.
        return sinks_.empty() ? written : n;
    }

    int sync() override { return file_->pubsync(); }
    pos_type seekoff(off_type off, std::ios_base::seekdir dir,
                     std::ios_base::openmode which) override {
        return file_->pubseekoff(off, dir, which);
    }
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override {
        return file_->pubseekpos(pos, which);
    }
    int_type underflow() override { return file_->sgetc(); }
    int_type uflow() override { return file_->sbumpc(); }
    std::streamsize xsgetn(char* s, std::streamsize n) override { return file_->sgetn(s, n); }
    std::streamsize showmanyc() override { return file_->in_avail(); }
    int_type pbackfail(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return file_->sungetc();
        return file_->sputbackc(traits_type::to_char_type(c));
    }

  private:
    std::streambuf* file_;
    std::string pending_;
    std::list<std::pair<std::size_t, Sink>> sinks_;
    std::size_t lastHandle_ = 0;
    bool delivering_ = false;
};

X3DOfstream::X3DOfstream(char const* path)
    : directory_(new char[bufferSize_]), tap_(new LineTap(std::fstream::rdbuf())) {
    // Before anything is written or opened: setting the buffer resets the stream state.
    std::basic_ios<char>::rdbuf(tap_);
    directory_[0] = '\0';
    findPath(path);
    openLog();
}

X3DOfstream::~X3DOfstream() {
    removeLog();
    std::basic_ios<char>::rdbuf(std::fstream::rdbuf());
    delete tap_;
    delete[] directory_;
}

// Under the line lock, as deliveries are: another thread may be writing a line meanwhile.
std::size_t X3DOfstream::addSink(Sink sink) {
    std::lock_guard<std::recursive_mutex> hold(lineLock_);
    return tap_->add(std::move(sink));
}

void X3DOfstream::removeSink(std::size_t handle) {
    std::lock_guard<std::recursive_mutex> hold(lineLock_);
    tap_->remove(handle);
}

void X3DOfstream::writeLine(std::string const& line) {
    std::lock_guard<std::recursive_mutex> hold(lineLock_);
    *this << line << std::endl;
}

void X3DOfstream::openLog() {
    clear();
    open(logFile(directory_), std::ios::in | std::ios::out | std::ios::trunc);
}

void X3DOfstream::setPath(char const* path) {
    removeLog();
    findPath(path);
    openLog();
}

void X3DOfstream::removeLog() {
    // A stream that never opened a file must not delete one it does not own.
    if (!is_open()) return;
    clear();
    seekg(0, std::ios::beg);
    std::streampos start = tellg();
    seekg(0, std::ios::end);
    std::streampos finish = tellg();
    close();
    clear();
    if (start == finish) std::remove(logFile(directory_).c_str());
}

void X3DOfstream::report(char const* text, char const* detail) {
    // With no file open (construction, or within setPath) the line would be lost.
    if (is_open()) {
        *this << text << detail << std::endl;
    } else {
        std::cerr << text << detail << std::endl;
        tap_->deliver(std::string(text) + detail);
    }
}

void X3DOfstream::findPath(char const* path) {
    detail::WorkingDirectory saved("X3DOfstream",
                                   [this](std::string const& line) { report(line.c_str()); });
    if (!saved.saved()) return;
    // The directory is named as the process would read it after entering it, but the
    // process's own is left alone. The log's own form of this line puts the path after
    // the "!".
    std::string found;
    if (path == nullptr || !detail::WorkingDirectory::canonical(path, found)) {
        report("X3DOfstream: unable to set the current working directory to !", path ? path : "");
        return;
    }
    // A failure leaves the directory buffer as it was.
    if (found.size() < bufferSize_) {
        found.copy(directory_, found.size());
        directory_[found.size()] = '\0';
    } else {
        report("X3DOfstream: unable to get current working directory!");
    }
}

}  // namespace Orvex
