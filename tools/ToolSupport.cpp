/*
 * Collects the library's log lines in memory while its log file sits in a temporary directory, and
 * gives the commands their warning test and JSON quoting.
 */
#include "tools/ToolSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "orvex/orvex.h"

namespace OrvexTool {

using Orvex::cx3d;

LogCapture::LogCapture() {
    char const* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvex.XXXXXX";
    // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated buffer.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) dir_ = buf.data();
    if (!dir_.empty()) cx3d.setPath(dir_.c_str());
    // Lines reach the user whether or not a log file could be opened.
    cx3d.clear();
    // The sink captures `this`, so the object must stay where it is until the destructor removes
    // the sink.
    sink_ = cx3d.addSink([this](std::string const& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() {
    cx3d.removeSink(sink_);
    cx3d.close();
    // The file goes first because rmdir removes only empty directories.
    if (!dir_.empty()) {
        std::remove((dir_ + "/orvex.log").c_str());
        rmdir(dir_.c_str());
    }
}

std::vector<std::string> LogCapture::take() {
    std::vector<std::string> lines;
    lines.swap(lines_);
    return lines;
}

bool isWarning(std::string const& line) { return line.compare(0, 7, "warning") == 0; }

std::string jsonString(std::string const& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

}  // namespace OrvexTool
