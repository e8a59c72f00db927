#include "tools/support/Log.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <unordered_map>
#include <utility>

#include "orvex/orvex.h"

namespace OrvexTool {

using Orvex::cx3d;

namespace {

bool startsWith(std::string const& text, char const* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// Validator lines that only number the nodes it met.
bool isNodeLine(std::string const& line) { return startsWith(line, "node "); }

// "XercesLoader::fatalError: MESSAGE at line: N" becomes "FILE:N: error: MESSAGE".
std::string present(std::string const& line, std::string const& file, std::string const& path,
                    Form form) {
    if (form == Form::compiler) {
        for (char const* prefix :
             {"XercesLoader::fatalError: ", "XercesLoader::error: ", "PugiLoader::fatalError: "}) {
            if (!startsWith(line, prefix)) continue;
            std::size_t start = std::strlen(prefix);
            std::size_t at = line.rfind(" at line: ");
            if (at == std::string::npos || at < start) break;
            std::string message = line.substr(start, at - start);
            // The fast reader names the file itself.
            std::string const named = " in " + path;
            if (message.size() > named.size() &&
                message.compare(message.size() - named.size(), named.size(), named) == 0)
                message.resize(message.size() - named.size());
            std::string number = line.substr(at + 10);
            bool known = !number.empty() && number != "0" &&
                         number.find_first_not_of("0123456789") == std::string::npos;
            return file + (known ? ":" + number : "") + ": error: " + message;
        }
    }
    // A warning the library writes without the word still reads as one.
    if ((form == Form::inlined || isWarning(line)) && !startsWith(line, "warning"))
        return file + ": warning: " + line;
    return file + ": " + line;
}

}  // namespace

Log::Log(bool quiet) : quiet_(quiet) {
    char const* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvex.XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) dir_ = buf.data();
    if (!dir_.empty()) cx3d.setPath(dir_.c_str());
    // Lines reach the user whether or not a log file could be opened.
    cx3d.clear();
    sink_ = cx3d.addSink([this](std::string const& line) { lines_.push_back(line); });
}

Log::~Log() {
    cx3d.removeSink(sink_);
    cx3d.close();
    if (dir_.empty()) return;
    // The log file and a copy of standard input, when one was made.
    std::remove((dir_ + "/orvex.log").c_str());
    std::remove((dir_ + "/stdin.x3d").c_str());
    rmdir(dir_.c_str());
}

LogCounts Log::relay(std::string const& file, std::string const& path, Form form,
                     std::string const& label) {
    cx3d.flush();
    std::vector<std::string> lines;
    lines.swap(lines_);
    LogCounts counts;
    std::vector<std::pair<std::string, int>> shown;
    std::unordered_map<std::string, std::size_t> index;
    for (std::string const& line : lines) {
        if (isNodeLine(line)) continue;
        bool warning = form == Form::inlined || isWarning(line);
        ++(warning ? counts.warnings : counts.errors);
        if (warning && quiet_) continue;
        std::string text = line;
        if (!label.empty()) {
            std::size_t start = line.find_first_not_of(' ');
            text = label + ": " + (start == std::string::npos ? "" : line.substr(start));
        }
        text = present(text, file, path.empty() ? file : path, form);
        auto [it, added] = index.emplace(text, shown.size());
        if (added)
            shown.emplace_back(text, 1);
        else
            ++shown[it->second].second;
    }
    for (auto const& [text, count] : shown) {
        std::cerr << text;
        if (count > 1) std::cerr << " (\xc3\x97" << count << ")";  // U+00D7 MULTIPLICATION SIGN
        std::cerr << "\n";
    }
    return counts;
}

void Log::discard() {
    cx3d.flush();
    lines_.clear();
}

void Log::warn(std::string const& file, std::string const& text) const {
    if (!quiet_) std::cerr << file << ": warning: " << text << "\n";
}

void Log::error(std::string const& file, std::string const& text) const {
    std::cerr << "orvex: " << file << ": " << text << "\n";
}

// A texture that cannot be read leaves its shape untextured: news, not a failure.
bool isWarning(std::string const& line) {
    return startsWith(line, "warning") || startsWith(line, "cannot load the image ");
}

}  // namespace OrvexTool
