// The pieces of the orvex program's JSON output.
#ifndef ORVEX_TOOLS_SUPPORT_JSON_H
#define ORVEX_TOOLS_SUPPORT_JSON_H

#include <string>

namespace OrvexTool {

/// `s` as a JSON string literal, quotes included.
std::string jsonString(std::string const& s);

/// A number in the shortest form the stream gives (6 significant digits).
std::string number(double v);

/// The one-line object of a file that could not be read:
/// `{"file": "missing.x3d", "error": "no such file"}`.
std::string jsonError(std::string const& file, std::string const& error);

}  // namespace OrvexTool

#endif
