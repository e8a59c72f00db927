// The command line of the orvex program: the command, its options and its operands.
#ifndef ORVEX_TOOLS_SUPPORT_ARGUMENTS_H
#define ORVEX_TOOLS_SUPPORT_ARGUMENTS_H

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "tools/support/Exit.h"

namespace OrvexTool {

/// An option a command accepts: its long name, an optional short one, and whether it
/// takes a value (`--size 64x48` or `--size=64x48`).
struct Option {
    char const* name;
    char const* alias;
    bool takesValue;
};

class Arguments;

/// One command of the program: its name, its line in the program's help, its own help
/// text, its options (besides the global ones every command takes) and what runs it.
struct Command {
    char const* name;
    char const* summary;
    char const* usage;
    std::vector<Option> options;
    int (*run)(Arguments const&);
};

/// The options and operands given to one command. The global options (`--quiet`,
/// `--parser fast|xerces`) are accepted before and after the command's name.
class Arguments {
  public:
    Arguments(Command const& command, std::vector<std::string> operands,
              std::map<std::string, std::string> options, bool quiet, bool xerces);

    Command const& command() const { return *command_; }
    char const* name() const { return command_->name; }
    /// Files, pixel coordinates and the like, in the order given.
    std::vector<std::string> const& operands() const { return operands_; }
    bool quiet() const { return quiet_; }
    /// The Xerces-C reader instead of the fast one.
    bool xerces() const { return xerces_; }
    /// Whether the option was given (by its long name).
    bool has(char const* option) const;
    /// The option's value; empty when it was not given.
    std::string value(char const* option) const;

    /// Prints "orvex COMMAND: MESSAGE" and the command's usage on stderr; returns the
    /// exit code of bad usage.
    int usageError(std::string const& message) const;

  private:
    Command const* command_;
    std::vector<std::string> operands_;
    std::map<std::string, std::string> options_;
    bool quiet_;
    bool xerces_;
};

/// Runs the command line `argv[1..argc)` against the command table: help, the version,
/// usage errors (exit 2) or the command's own run.
int runCommandLine(int argc, char** argv, std::vector<Command> const& commands);

/// Checks that `output` ends in one of `extensions` (any case, with the dot). Otherwise
/// prints "orvex COMMAND: cannot write 'OUT': WHAT, to a name ending in ..." and returns
/// false; the caller exits with bad usage before reading anything.
bool checkOutputName(Arguments const& args, std::string const& output,
                     std::initializer_list<char const*> extensions, char const* what);

/// Requires the operands to be files, one or (`several`) more; prints a usage error when
/// they are not and returns false.
bool checkFiles(Arguments const& args, bool several);

/// Runs `one` on every file operand, in order; failed when any of them failed.
template <class One>
int forEachFile(Arguments const& args, One one) {
    int status = exitOk;
    for (std::string const& file : args.operands())
        if (one(file) != exitOk) status = exitFailed;
    return status;
}

}  // namespace OrvexTool

#endif
