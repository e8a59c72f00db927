// The exit codes of every command of the orvex program.
#ifndef ORVEX_TOOLS_SUPPORT_EXIT_H
#define ORVEX_TOOLS_SUPPORT_EXIT_H

namespace OrvexTool {

/// 0 done (and valid), 1 a file could not be read, processed or written, 2 bad usage.
enum Exit : int { exitOk = 0, exitFailed = 1, exitUsage = 2 };

}  // namespace OrvexTool

#endif
