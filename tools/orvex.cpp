// The orvex command-line program: inspect, validate and convert X3D files.
#include "orvex/orvex.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "tools/Components.h"

namespace {

using namespace Orvex;

char const* const version = "orvex 0.1.0";

// Exit codes.
constexpr int ok = 0;
constexpr int failed = 1;
constexpr int badUsage = 2;

char const* const usage =
    "usage: orvex COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  info FILE [--validate] [--json]   node counts, names, sharing, bounding box\n"
    "  validate FILE                      check the index arrays of every face set\n"
    "  convert IN OUT [PROCESSORS]        load, process and save a scene\n"
    "  components FILE [--json] [-o OUT]  split meshes into connected components\n"
    "\n"
    "Options: --quiet (no warnings), --help, --version\n"
    "Run 'orvex COMMAND --help' for the options of a command.\n";

char const* const infoUsage =
    "usage: orvex info FILE [--validate] [--json] [--quiet]\n"
    "Loads FILE and prints the number of nodes per type, the number of DEF names and\n"
    "of shared nodes, the scene's bounding box, the warnings logged and the load time.\n"
    "  --validate  also check the face sets' indices (exit 1 when invalid)\n"
    "  --json      print one JSON object instead of text\n";

char const* const validateUsage =
    "usage: orvex validate FILE [--quiet]\n"
    "Loads FILE and checks every IndexedFaceSet's indices against its coordinates,\n"
    "normals, colours and texture coordinates. Exit 0 when valid, 1 otherwise.\n";

char const* const convertUsage =
    "usage: orvex convert IN OUT [--inline] [--merge-coords] [--unshare-coords]\n"
    "                            [--flatten] [--bbox] [--quiet]\n"
    "Loads IN, runs the chosen processors in this order and saves the scene to OUT:\n"
    "  --inline          replace Inline nodes by the scenes of their files\n"
    "  --merge-coords    merge equal points of each Coordinate node\n"
    "  --unshare-coords  give each shape its own copy of shared coordinates\n"
    "  --flatten         move geometry into world coordinates\n"
    "  --bbox            store the bounding box of every bounded node\n";

// Large inputs and graphs get progress lines on a terminal.
constexpr long long largeFile = 20LL * 1024 * 1024;
constexpr std::size_t largeGraph = 200000;

struct Options {
    bool quiet = false;
    bool json = false;
    bool validate = false;
    bool inlines = false, merge = false, unshare = false, flatten = false, bbox = false;
    std::vector<std::string> files;
};

/// The library's log, kept in a private directory and handed to the user on stderr.
class LogRelay {
  public:
    LogRelay() {
        char const* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvex.XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) dir_ = buf.data();
        if (!dir_.empty()) cx3d.setPath(dir_.c_str());
    }
    ~LogRelay() {
        cx3d.close();
        if (!dir_.empty()) {
            std::remove((dir_ + "/orvex.log").c_str());
            rmdir(dir_.c_str());
        }
    }
    /// The lines written since the last call.
    std::vector<std::string> take() {
        cx3d.flush();
        std::vector<std::string> lines;
        std::ifstream in(dir_ + "/orvex.log");
        std::string line;
        for (std::size_t i = 0; std::getline(in, line); ++i)
            if (i >= seen_) lines.push_back(line);
        seen_ += lines.size();
        return lines;
    }

  private:
    std::string dir_;
    std::size_t seen_ = 0;
};

bool isWarning(std::string const& line) { return line.compare(0, 7, "warning") == 0; }

// Validator lines that only number the nodes it met.
bool isNodeLine(std::string const& line) { return line.compare(0, 5, "node ") == 0; }

struct LogSummary {
    int warnings = 0;
    int errors = 0;
};

LogSummary relay(LogRelay& log, std::string const& file, bool quiet) {
    LogSummary summary;
    for (std::string const& line : log.take()) {
        if (isNodeLine(line)) continue;
        bool warning = isWarning(line);
        if (warning)
            ++summary.warnings;
        else
            ++summary.errors;
        if (!warning || !quiet) std::cerr << file << ": " << line << "\n";
    }
    return summary;
}

bool isTerminal() { return isatty(STDERR_FILENO) == 1; }

long long fileSize(std::string const& file) {
    struct stat st;
    return stat(file.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

/// Prints "loading FILE: N of M MB" on one terminal line while a big file is read.
class LoadProgress {
  public:
    LoadProgress(X3DLoader& loader, std::string const& file) : loader_(loader) {
        if (!isTerminal() || fileSize(file) < largeFile) return;
        active_ = true;
        progress_.addProgressObserver([this, file] {
            std::fprintf(stderr, "\rloading %s: %d of %d MB", file.c_str(),
                         progress_.getProgress() / 1024, progress_.getTotalSteps() / 1024);
        });
        loader_.setProgress(&progress_);
    }
    ~LoadProgress() {
        loader_.setProgress(nullptr);
        if (active_) std::fprintf(stderr, "\n");
    }

  private:
    X3DLoader& loader_;
    Progress progress_{256};  // one notification per 256 KB
    bool active_ = false;
};

struct GraphFacts {
    std::size_t nodes = 0;
    std::map<std::string, std::size_t> types;
    std::size_t defNames = 0;
    std::size_t shared = 0;
};

GraphFacts examine(X3DAbstractNode* root) {
    GraphFacts facts;
    std::unordered_set<X3DAbstractNode*> seen;
    std::vector<X3DAbstractNode*> todo{root};
    while (!todo.empty()) {
        X3DAbstractNode* n = todo.back();
        todo.pop_back();
        if (!n || !seen.insert(n).second) continue;
        ++facts.nodes;
        ++facts.types[n->getTypeName()];
        if (!n->getName().empty()) ++facts.defNames;
        if (n->getParentNumber() > 1) ++facts.shared;
        for (X3DAbstractNode* c : n->getChildList()) todo.push_back(c);
    }
    return facts;
}

/// Runs a processor step with a progress line on a terminal for big graphs.
template <typename Step>
void runStep(char const* what, std::size_t nodes, Step step) {
    bool show = isTerminal() && nodes >= largeGraph;
    auto start = std::chrono::steady_clock::now();
    if (show) std::fprintf(stderr, "%s (%zu nodes)...", what, nodes);
    step();
    if (show) {
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, " %.2f s\n", s);
    }
}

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

/// Loads a scene, relaying the log; null with an explanation when that fails.
X3D::Scene* loadScene(std::string const& file, LogRelay& log, Options const& opt, double& seconds,
                      LogSummary& summary) {
    struct stat st;
    if (stat(file.c_str(), &st) != 0) {
        std::cerr << "orvex: " << file << ": no such file\n";
        return nullptr;
    }
    if (S_ISDIR(st.st_mode)) {
        std::cerr << "orvex: " << file << ": is a directory, not an X3D file\n";
        return nullptr;
    }
    X3D::Loader loader;
    auto start = std::chrono::steady_clock::now();
    X3D::Scene* scene;
    {
        LoadProgress progress(loader, file);
        scene = loader.load(file.c_str(), false);
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    summary = relay(log, file, opt.quiet);
    if (!scene)
        std::cerr << "orvex: " << file
                  << ": cannot be loaded: not a well-formed X3D file with a Scene element\n";
    return scene;
}

void release(X3DAbstractNode* root) {
    if (!root) return;
    MemReleaser releaser;
    releaser.release(root);
}

/// Checks the face sets; prints the faults; true when valid.
bool validateScene(X3D::Scene* scene, std::string const& file, LogRelay& log, Options const& opt,
                   LogSummary& summary) {
    X3D::FileValidator validator;
    bool valid = validator.validate(scene);
    LogSummary s = relay(log, file, opt.quiet);
    summary.warnings += s.warnings;
    summary.errors += s.errors;
    return valid;
}

int info(Options const& opt) {
    if (opt.files.size() != 1) {
        std::cerr << infoUsage;
        return badUsage;
    }
    std::string const& file = opt.files[0];
    LogRelay log;
    double seconds = 0;
    LogSummary summary;
    X3D::Scene* scene = loadScene(file, log, opt, seconds, summary);
    if (!scene) return failed;
    bool valid = true;
    if (opt.validate) valid = validateScene(scene, file, log, opt, summary);
    GraphFacts facts = examine(scene);
    runStep("computing bounding boxes", facts.nodes, [&] {
        X3D::BBoxUpdater updater;
        updater.update(scene, true);
    });
    summary.warnings += relay(log, file, opt.quiet).warnings;
    SFVec3f c = scene->getBBoxCenter(), s = scene->getBBoxSize();
    bool hasBox = !(s.x < 0 || s.y < 0 || s.z < 0);
    SFVec3f lo = c - 0.5f * s, hi = c + 0.5f * s;

    if (opt.json) {
        std::ostringstream o;
        o << "{\"file\": " << jsonString(file) << ", \"nodes\": " << facts.nodes
          << ", \"types\": {";
        bool first = true;
        for (auto const& [type, count] : facts.types) {
            o << (first ? "" : ", ") << jsonString(type) << ": " << count;
            first = false;
        }
        o << "}, \"defNames\": " << facts.defNames << ", \"sharedNodes\": " << facts.shared
          << ", \"bbox\": ";
        if (hasBox)
            o << "{\"min\": [" << number(lo.x) << ", " << number(lo.y) << ", " << number(lo.z)
              << "], \"max\": [" << number(hi.x) << ", " << number(hi.y) << ", " << number(hi.z)
              << "]}";
        else
            o << "null";
        o << ", \"warnings\": " << summary.warnings << ", \"errors\": " << summary.errors
          << ", \"loadSeconds\": " << number(seconds);
        if (opt.validate) o << ", \"valid\": " << (valid ? "true" : "false");
        o << "}\n";
        std::cout << o.str();
    } else {
        std::cout << "file: " << file << "\n";
        std::cout << "nodes: " << facts.nodes << "\n";
        for (auto const& [type, count] : facts.types)
            std::cout << "  " << type << ": " << count << "\n";
        std::cout << "DEF names: " << facts.defNames << "\n";
        std::cout << "shared nodes: " << facts.shared << "\n";
        if (hasBox)
            std::cout << "bounding box: min " << lo << ", max " << hi << "\n";
        else
            std::cout << "bounding box: none (no geometry)\n";
        std::cout << "warnings: " << summary.warnings << "\n";
        std::cout << "load time: " << number(seconds) << " s\n";
        if (opt.validate) std::cout << "valid: " << (valid ? "yes" : "no") << "\n";
    }
    release(scene);
    return valid ? ok : failed;
}

int validate(Options const& opt) {
    if (opt.files.size() != 1) {
        std::cerr << validateUsage;
        return badUsage;
    }
    std::string const& file = opt.files[0];
    LogRelay log;
    double seconds = 0;
    LogSummary summary;
    X3D::Scene* scene = loadScene(file, log, opt, seconds, summary);
    if (!scene) return failed;
    bool valid = validateScene(scene, file, log, opt, summary);
    std::cout << file << ": " << (valid ? "valid" : "invalid") << "\n";
    release(scene);
    return valid ? ok : failed;
}

int convert(Options const& opt) {
    if (opt.files.size() != 2) {
        std::cerr << convertUsage;
        return badUsage;
    }
    std::string const& in = opt.files[0];
    std::string const& out = opt.files[1];
    LogRelay log;
    double seconds = 0;
    LogSummary summary;
    X3D::Scene* scene = loadScene(in, log, opt, seconds, summary);
    if (!scene) return failed;
    std::size_t nodes = examine(scene).nodes;
    if (opt.inlines)
        runStep("expanding inlines", nodes, [&] { X3D::InlineLoader().load(scene, false); });
    if (opt.merge) runStep("merging coordinates", nodes, [&] { X3D::CoordMerger().merge(scene); });
    if (opt.unshare)
        runStep("unsharing coordinates", nodes, [&] { X3D::SharedCoordComputer().compute(scene); });
    if (opt.flatten)
        runStep("flattening", nodes, [&] { X3D::WorldCoordTranslator().translate(scene); });
    if (opt.bbox)
        runStep("computing bounding boxes", nodes, [&] { X3D::BBoxUpdater().update(scene, true); });
    relay(log, in, opt.quiet);
    bool saved = false;
    runStep("saving", nodes, [&] {
        X3D::SceneSaver saver;
        saved = saver.saveAs(scene, out);
    });
    relay(log, out, opt.quiet);
    if (!saved) std::cerr << "orvex: " << out << ": cannot be written\n";
    release(scene);
    return saved ? ok : failed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << usage;
        return badUsage;
    }
    std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        std::cout << usage;
        return ok;
    }
    if (command == "--version") {
        std::cout << version << "\n";
        return ok;
    }
    if (command == "components") {
        int const status = OrvexTool::components(std::vector<std::string>(argv + 2, argv + argc));
        X3DProcessor::removeAllInstances();
        X3DLoader::removeAllInstances();
        return status;
    }
    char const* help = command == "info"       ? infoUsage
                       : command == "validate" ? validateUsage
                       : command == "convert"  ? convertUsage
                                               : nullptr;
    if (!help) {
        std::cerr << "orvex: unknown command '" << command << "'\n" << usage;
        return badUsage;
    }
    Options opt;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << help;
            return ok;
        }
        bool known = true;
        if (a == "--quiet" || a == "-q")
            opt.quiet = true;
        else if (a == "--json" && command == "info")
            opt.json = true;
        else if (a == "--validate" && command == "info")
            opt.validate = true;
        else if (command == "convert" && a == "--inline")
            opt.inlines = true;
        else if (command == "convert" && a == "--merge-coords")
            opt.merge = true;
        else if (command == "convert" && a == "--unshare-coords")
            opt.unshare = true;
        else if (command == "convert" && a == "--flatten")
            opt.flatten = true;
        else if (command == "convert" && a == "--bbox")
            opt.bbox = true;
        else if (a.size() > 1 && a[0] == '-')
            known = false;
        else
            opt.files.push_back(a);
        if (!known) {
            std::cerr << "orvex " << command << ": unknown option '" << a << "'\n" << help;
            return badUsage;
        }
    }
    int status;
    if (command == "info")
        status = info(opt);
    else if (command == "validate")
        status = validate(opt);
    else
        status = convert(opt);
    X3DProcessor::removeAllInstances();
    X3DLoader::removeAllInstances();
    return status;
}
