#include "orvex/core/X3DOfstream.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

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

X3DOfstream::X3DOfstream(char const* path) : directory_(new char[bufferSize_]) {
    directory_[0] = '\0';
    findPath(path);
    openLog();
}

X3DOfstream::~X3DOfstream() {
    removeLog();
    delete[] directory_;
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
    if (is_open())
        *this << text << detail << std::endl;
    else
        std::cerr << text << detail << std::endl;
}

void X3DOfstream::findPath(char const* path) {
    char* saved = new char[bufferSize_];
    if (getcwd(saved, bufferSize_) == nullptr) {
        report("X3DOfstream: unable to get current working directory!");
        delete[] saved;
        return;
    }
    if (path == nullptr || chdir(path) != 0) {
        report("X3DOfstream: unable to set the current working directory to !", path ? path : "");
        delete[] saved;
        return;
    }
    // Read into a scratch copy so that a failure leaves the directory unchanged.
    std::string previous(directory_);
    if (getcwd(directory_, bufferSize_) == nullptr) {
        previous.copy(directory_, previous.size());
        directory_[previous.size()] = '\0';
        report("X3DOfstream: unable to get current working directory!");
    }
    if (chdir(saved) != 0)
        report("X3DOfstream: unable to set the current working directory to !", saved);
    delete[] saved;
}

}  // namespace Orvex
