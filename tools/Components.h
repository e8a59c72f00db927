// The "components" command of the orvex program.
#ifndef ORVEX_TOOLS_COMPONENTS_H
#define ORVEX_TOOLS_COMPONENTS_H

#include <string>
#include <vector>

namespace OrvexTool {

/// Runs `orvex components` with the arguments after the command name; returns the exit
/// code (0 done, 1 failed, 2 bad usage).
int components(std::vector<std::string> const& args);

}  // namespace OrvexTool

#endif
