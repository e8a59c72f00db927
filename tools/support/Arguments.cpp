#include "tools/support/Arguments.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <utility>

#include "tools/support/Exit.h"

namespace OrvexTool {

namespace {

char const* const version = "orvex " ORVEX_VERSION;

void printProgramUsage(std::ostream& out, std::vector<Command> const& commands) {
    out << "usage: orvex COMMAND [OPTIONS] FILE...\n"
           "\n"
           "Commands:\n";
    for (Command const& c : commands) out << "  " << c.summary << "\n";
    out << "\n"
           "Options of every command, before or after its name:\n"
           "  --quiet, -q              no warnings (errors are always printed)\n"
           "  --parser fast|xerces     the XML reader: fast (pugixml, the default) or\n"
           "                           Xerces-C, which also validates DTDs and schemas\n"
           "  --help, -h               the command's options\n"
           "FILE '-' reads standard input. Also: orvex help [COMMAND], orvex --version.\n";
}

Command const* find(std::vector<Command> const& commands, std::string const& name) {
    for (Command const& c : commands)
        if (name == c.name) return &c;
    return nullptr;
}

/// The global options, wherever they stand. `at` is moved past a value it takes; false
/// for an argument that is not a global option. A bad value gives a message in `error`.
bool globalOption(std::vector<std::string> const& args, std::size_t& at, bool& quiet, bool& xerces,
                  std::string& error) {
    std::string const& a = args[at];
    if (a == "--quiet" || a == "-q") {
        quiet = true;
        return true;
    }
    std::string value;
    if (a == "--parser") {
        if (at + 1 >= args.size()) {
            error = "--parser needs fast or xerces";
            return true;
        }
        value = args[++at];
    } else if (a.compare(0, 9, "--parser=") == 0) {
        value = a.substr(9);
    } else {
        return false;
    }
    if (value == "fast" || value == "xerces")
        xerces = value == "xerces";
    else
        error = "--parser takes fast or xerces, not '" + value + "'";
    return true;
}

int commandUsageError(Command const& command, std::string const& message) {
    std::cerr << "orvex " << command.name << ": " << message << "\n" << command.usage;
    return exitUsage;
}

Option const* findOption(Command const& command, std::string const& name) {
    for (Option const& o : command.options)
        if (name == o.name || (o.alias && name == o.alias)) return &o;
    return nullptr;
}

/// Whether the argument reads as a number, a negative one above all ("-1", "-0.5", "-2e3").
bool isNumber(std::string const& a) {
    char* end = nullptr;
    std::strtod(a.c_str(), &end);
    return end != a.c_str() && *end == '\0' &&
           (std::isdigit(static_cast<unsigned char>(a[1])) || a[1] == '.');
}

}  // namespace

Arguments::Arguments(Command const& command, std::vector<std::string> operands,
                     std::map<std::string, std::string> options, bool quiet, bool xerces)
    : command_(&command),
      operands_(std::move(operands)),
      options_(std::move(options)),
      quiet_(quiet),
      xerces_(xerces) {}

bool Arguments::has(char const* option) const { return options_.count(option) != 0; }

std::string Arguments::value(char const* option) const {
    auto it = options_.find(option);
    return it == options_.end() ? std::string() : it->second;
}

int Arguments::usageError(std::string const& message) const {
    return commandUsageError(*command_, message);
}

int runCommandLine(int argc, char** argv, std::vector<Command> const& commands) {
    std::vector<std::string> const args(argv + 1, argv + argc);
    bool quiet = false, xerces = false;
    std::size_t at = 0;
    // Global options before the command.
    for (; at < args.size(); ++at) {
        std::string error;
        if (!globalOption(args, at, quiet, xerces, error)) break;
        if (!error.empty()) {
            std::cerr << "orvex: " << error << "\n";
            return exitUsage;
        }
    }
    if (at == args.size()) {
        printProgramUsage(std::cerr, commands);
        return exitUsage;
    }
    std::string const& name = args[at];
    if (name == "--help" || name == "-h" || name == "help") {
        Command const* topic =
            name == "help" && at + 1 < args.size() ? find(commands, args[at + 1]) : nullptr;
        if (topic)
            std::cout << topic->usage;
        else
            printProgramUsage(std::cout, commands);
        return exitOk;
    }
    if (name == "--version" || name == "-V" || name == "version") {
        std::cout << version << "\n";
        return exitOk;
    }
    Command const* command = find(commands, name);
    if (!command) {
        std::cerr << "orvex: unknown command '" << name << "'\n";
        printProgramUsage(std::cerr, commands);
        return exitUsage;
    }
    std::vector<std::string> operands;
    std::map<std::string, std::string> options;
    auto usage = [command](std::string const& message) {
        return commandUsageError(*command, message);
    };
    for (++at; at < args.size(); ++at) {
        std::string a = args[at];
        if (a == "--help" || a == "-h") {
            std::cout << command->usage;
            return exitOk;
        }
        std::string error;
        if (globalOption(args, at, quiet, xerces, error)) {
            if (!error.empty()) return usage(error);
            continue;
        }
        // "-" is standard input; "-1" a number (a coordinate, say): no option is named so.
        if (a.size() < 2 || a[0] != '-' || isNumber(a)) {
            operands.push_back(a);
            continue;
        }
        std::string value;
        bool hasValue = false;
        std::size_t eq = a.find('=');
        if (a.compare(0, 2, "--") == 0 && eq != std::string::npos) {
            value = a.substr(eq + 1);
            a.resize(eq);
            hasValue = true;
        }
        Option const* option = findOption(*command, a);
        if (!option) return usage("unknown option '" + a + "'");
        if (option->takesValue && !hasValue) {
            if (at + 1 >= args.size()) return usage(a + " needs a value");
            value = args[++at];
        } else if (!option->takesValue && hasValue) {
            return usage(a + " takes no value");
        }
        options[option->name] = value;
    }
    Arguments arguments(*command, std::move(operands), std::move(options), quiet, xerces);
    return command->run(arguments);
}

bool checkOutputName(Arguments const& args, std::string const& output,
                     std::initializer_list<char const*> extensions, char const* what) {
    std::size_t dot = output.rfind('.');
    if (dot != std::string::npos && output.find('/', dot) == std::string::npos) {
        std::string extension = output.substr(dot);
        for (char& ch : extension)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        for (char const* e : extensions)
            if (extension == e) return true;
    }
    std::vector<char const*> const list(extensions);
    std::string names;
    for (std::size_t k = 0; k < list.size(); ++k)
        names += (k == 0 ? "" : k + 1 == list.size() ? " or " : ", ") + std::string(list[k]);
    std::cerr << "orvex " << args.name() << ": cannot write '" << output << "': " << what
              << ", to a name ending in " << names << "\n";
    return false;
}

bool checkFiles(Arguments const& args, bool several) {
    std::size_t n = args.operands().size();
    if (n == 1 || (several && n > 1)) return true;
    args.usageError(n == 0 ? (several ? "needs one or more FILEs" : "needs a FILE")
                           : "takes one FILE only");
    return false;
}

}  // namespace OrvexTool
