#include "tools/support/Json.h"

#include <cstdio>
#include <sstream>

namespace OrvexTool {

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

std::string number(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

std::string jsonError(std::string const& file, std::string const& error) {
    return "{\"file\": " + jsonString(file) + ", \"error\": " + jsonString(error) + "}\n";
}

}  // namespace OrvexTool
