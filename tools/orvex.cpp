// The orvex command-line program: inspect, validate and convert X3D files.
#include "orvex/orvex.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "SceneCommands.h"
#include "tools/Components.h"
#include "tools/ToolSupport.h"

namespace {

using namespace Orvex;

char const* const version = "orvex " ORVEX_VERSION;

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
    "  render FILE -o OUT.png [VIEW]      draw the scene off screen into a PNG file\n"
    "  pick FILE X Y [VIEW] [--json]      name the shape seen at a pixel of that picture\n"
    "  view FILE                          open a window on the scene\n"
    "  components FILE [--json] [-o OUT]  split meshes into connected components\n"
    "\n"
    "Options: --quiet (no warnings), --parser fast|xerces (the XML reader: fast, the\n"
    "default, or Xerces-C, which also validates DTDs and schemas), --help, --version\n"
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
    "                            [--flatten] [--bbox] [--partial] [--drop-unsupported]\n"
    "                            [--quiet]\n"
    "Loads IN, runs the chosen processors in this order and saves the scene to OUT\n"
    "(X3D XML: OUT must end in .x3d):\n"
    "  --inline          replace Inline nodes by the scenes of their files\n"
    "  --merge-coords    merge equal points of each Coordinate node\n"
    "  --unshare-coords  give each shape its own copy of shared coordinates\n"
    "  --flatten         move geometry into world coordinates (Box, Cone, Cylinder\n"
    "                    and Sphere keep their sizes but lose their placement)\n"
    "  --bbox            compute every bounding box; bboxCenter and bboxSize are\n"
    "                    written on the scene, groups, static groups and shapes\n"
    "                    (not on transforms, switches and collision nodes)\n"
    "  --partial         write what was read even when IN ends in an XML error\n"
    "  --drop-unsupported  leave out what the library has no class for, and write\n"
    "                      numbers with 6 digits (by default both are kept exactly)\n";

// Large inputs and graphs get progress lines on a terminal.
constexpr long long largeFile = 20LL * 1024 * 1024;
constexpr std::size_t largeGraph = 200000;

struct Options {
    bool quiet = false;
    bool json = false;
    bool validate = false;
    bool inlines = false, merge = false, unshare = false, flatten = false, bbox = false;
    bool partial = false;
    bool dropUnsupported = false;
    bool xerces = false;  // the Xerces-C reader instead of the fast one
    std::vector<std::string> files;
};

/// The library's log: its lines taken as they are written and handed to the user on stderr.
using LogRelay = OrvexTool::LogCapture;
using OrvexTool::isWarning;
using OrvexTool::jsonString;

// Validator lines that only number the nodes it met.
bool isNodeLine(std::string const& line) { return line.compare(0, 5, "node ") == 0; }

struct LogSummary {
    int warnings = 0;
    int errors = 0;
};

bool startsWith(std::string const& text, char const* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

/// How library lines are shown: parser diagnostics of the file being read in the compiler
/// form editors understand, or every line as the library wrote it.
enum class Form { compiler, library };

// "XercesLoader::fatalError: MESSAGE at line: N" becomes "FILE:N: error: MESSAGE".
std::string present(std::string const& line, std::string const& file, Form form) {
    if (form == Form::compiler) {
        for (char const* prefix :
             {"XercesLoader::fatalError: ", "XercesLoader::error: ", "PugiLoader::fatalError: "}) {
            if (!startsWith(line, prefix)) continue;
            std::size_t start = std::strlen(prefix);
            std::size_t at = line.rfind(" at line: ");
            if (at == std::string::npos || at < start) break;
            std::string message = line.substr(start, at - start);
            // The fast reader names the file itself.
            std::string const named = " in " + file;
            if (message.size() > named.size() &&
                message.compare(message.size() - named.size(), named.size(), named) == 0)
                message.resize(message.size() - named.size());
            std::string number = line.substr(at + 10);
            bool known = !number.empty() && number != "0" &&
                         number.find_first_not_of("0123456789") == std::string::npos;
            return file + (known ? ":" + number : "") + ": error: " + message;
        }
    }
    return file + ": " + line;
}

/// Prints the lines logged since the last call, each distinct line once with its count,
/// and counts warnings and errors. `label` (a face set, say) goes before each line.
LogSummary relay(LogRelay& log, std::string const& file, bool quiet, Form form = Form::compiler,
                 std::string const& label = "") {
    LogSummary summary;
    std::vector<std::pair<std::string, int>> shown;
    std::unordered_map<std::string, std::size_t> index;
    for (std::string const& line : log.take()) {
        if (isNodeLine(line)) continue;
        bool warning = isWarning(line);
        if (warning)
            ++summary.warnings;
        else
            ++summary.errors;
        if (warning && quiet) continue;
        std::string text = line;
        if (!label.empty()) {
            std::size_t start = line.find_first_not_of(' ');
            text = label + ": " + (start == std::string::npos ? "" : line.substr(start));
        }
        text = present(text, file, form);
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
    // Geometry as other tools count it, each node once even when it is used again.
    std::size_t geometryNodes = 0;
    std::size_t keptGeometryNodes = 0;  // of those, inside opaque nodes
    std::size_t points = 0;             // of the Coordinate nodes
    std::size_t faces = 0;              // polygons of face sets, triangles of triangle sets
    std::size_t triangles = 0;          // after splitting each polygon into a fan
    std::size_t lines = 0;              // segments of line sets
    std::vector<X3D::IndexedFaceSet*> faceSets;  // in file order
    // Opaque nodes, by element name: kept, not interpreted.
    std::map<std::string, std::size_t> kept;
};

// Polygons of an index list separated by -1; each of n >= 3 vertices gives n - 2 triangles.
void countPolygons(MFInt32 const& index, GraphFacts& facts) {
    std::size_t n = 0;
    auto close = [&] {
        if (n == 0) return;
        ++facts.faces;
        if (n >= 3) facts.triangles += n - 2;
        n = 0;
    };
    for (int i : index) {
        if (i < 0)
            close();
        else
            ++n;
    }
    close();
}

void countStrips(MFInt32 const& counts, GraphFacts& facts) {
    for (int n : counts) {
        if (n < 3) continue;
        facts.faces += static_cast<std::size_t>(n - 2);
        facts.triangles += static_cast<std::size_t>(n - 2);
    }
}

void countGeometry(X3DAbstractNode* n, GraphFacts& facts) {
    if (auto* c = dynamic_cast<X3D::Coordinate*>(n)) facts.points += c->getPoint().size();
    if (!dynamic_cast<X3D::X3DGeometryNode*>(n)) return;
    ++facts.geometryNodes;
    if (auto* f = dynamic_cast<X3D::IndexedFaceSet*>(n)) {
        countPolygons(f->getCoordIndex(), facts);
        facts.faceSets.push_back(f);
    } else if (auto* t = dynamic_cast<X3D::TriangleSet*>(n)) {
        auto* c = dynamic_cast<X3D::Coordinate*>(t->getCoord());
        std::size_t k = c ? c->getPoint().size() / 3 : 0;
        facts.faces += k;
        facts.triangles += k;
    } else if (auto* fan = dynamic_cast<X3D::TriangleFanSet*>(n)) {
        countStrips(fan->getFanCount(), facts);
    } else if (auto* strip = dynamic_cast<X3D::TriangleStripSet*>(n)) {
        countStrips(strip->getStripCount(), facts);
    } else if (auto* l = dynamic_cast<X3D::IndexedLineSet*>(n)) {
        std::size_t run = 0;
        for (int i : l->getCoordIndex()) {
            if (i >= 0) {
                if (run++ > 0) ++facts.lines;
            } else {
                run = 0;
            }
        }
    }
}

GraphFacts examine(X3DAbstractNode* root) {
    GraphFacts facts;
    std::unordered_set<X3DAbstractNode*> seen;
    // Each node with whether it lies inside an opaque node (which processors pass by).
    std::vector<std::pair<X3DAbstractNode*, bool>> todo{{root, false}};
    while (!todo.empty()) {
        auto [n, kept] = todo.back();
        todo.pop_back();
        if (!n || !seen.insert(n).second) continue;
        MFAbstractNode children = n->getChildList();
        if (auto* opaque = dynamic_cast<X3D::OpaqueNode*>(n)) {
            ++facts.kept[opaque->getElementName()];
            kept = true;
        } else {
            ++facts.nodes;
            ++facts.types[n->getTypeName()];
            if (!n->getName().empty()) ++facts.defNames;
            if (n->getParentNumber() > 1) ++facts.shared;
            std::size_t before = facts.geometryNodes;
            countGeometry(n, facts);
            if (kept) facts.keptGeometryNodes += facts.geometryNodes - before;
        }
        // Reversed, so that nodes are met in file order.
        for (auto it = children.rbegin(); it != children.rend(); ++it) todo.emplace_back(*it, kept);
    }
    return facts;
}

// The X3D geometry elements, the library's and the others, to tell whether skipped
// elements held geometry.
bool isGeometryElement(std::string const& name) {
    static std::unordered_set<std::string> const names = {"Arc2D",
                                                          "ArcClose2D",
                                                          "Box",
                                                          "Circle2D",
                                                          "Cone",
                                                          "Cylinder",
                                                          "Disk2D",
                                                          "ElevationGrid",
                                                          "Extrusion",
                                                          "GeoElevationGrid",
                                                          "IndexedFaceSet",
                                                          "IndexedLineSet",
                                                          "IndexedQuadSet",
                                                          "IndexedTriangleFanSet",
                                                          "IndexedTriangleSet",
                                                          "IndexedTriangleStripSet",
                                                          "LineSet",
                                                          "NurbsCurve",
                                                          "NurbsPatchSurface",
                                                          "NurbsSurface",
                                                          "NurbsSweptSurface",
                                                          "NurbsSwungSurface",
                                                          "NurbsTrimmedSurface",
                                                          "PointSet",
                                                          "Polyline2D",
                                                          "Polypoint2D",
                                                          "QuadSet",
                                                          "Rectangle2D",
                                                          "Sphere",
                                                          "Text",
                                                          "TriangleFanSet",
                                                          "TriangleSet",
                                                          "TriangleSet2D",
                                                          "TriangleStripSet",
                                                          "TrimmedSurface"};
    return names.count(name) != 0;
}

bool movesItsChildren(X3D::Transform const* t) {
    SFVec3f const& tr = t->getTranslation();
    SFVec3f const& sc = t->getScale();
    return tr.x != 0 || tr.y != 0 || tr.z != 0 || t->getRotation().angle != 0 || sc.x != 1 ||
           sc.y != 1 || sc.z != 1;
}

/// The Box, Cone, Cylinder and Sphere nodes below a transform that moves them: flattening
/// resets the transforms but cannot move these, so they end up at the origin.
std::size_t primitivesLosingPlacement(X3DAbstractNode* root) {
    std::unordered_set<X3DAbstractNode*> counted;
    std::set<std::pair<X3DAbstractNode*, bool>> seen;
    std::vector<std::pair<X3DAbstractNode*, bool>> todo{{root, false}};
    while (!todo.empty()) {
        auto [n, moved] = todo.back();
        todo.pop_back();
        if (!n || !seen.insert({n, moved}).second) continue;
        if (auto* t = dynamic_cast<X3D::Transform*>(n)) moved = moved || movesItsChildren(t);
        if (moved && (dynamic_cast<X3D::Box*>(n) || dynamic_cast<X3D::Cone*>(n) ||
                      dynamic_cast<X3D::Cylinder*>(n) || dynamic_cast<X3D::Sphere*>(n)))
            counted.insert(n);
        for (X3DAbstractNode* c : n->getChildList()) todo.emplace_back(c, moved);
    }
    return counted.size();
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

std::string number(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

/// The outcome of loading one file.
struct Loaded {
    X3D::Scene* scene = nullptr;
    std::string error;  // why there is no scene
    LoadReport report;  // what the loader met
    double seconds = 0;
    LogSummary summary;

    bool incomplete() const { return report.fatalError; }
    std::string incompleteText() const {
        return "incomplete: XML error at line " + std::to_string(report.line);
    }
};

/// Loads a scene, relaying the log; without a scene `error` says why (also on stderr).
Loaded loadScene(std::string const& file, LogRelay& log, Options const& opt, bool lossless) {
    Loaded result;
    struct stat st;
    if (stat(file.c_str(), &st) != 0) {
        result.error = "no such file";
    } else if (S_ISDIR(st.st_mode)) {
        result.error = "is a directory, not an X3D file";
    } else {
        std::unique_ptr<X3DLoader> reader;
        if (opt.xerces)
            reader.reset(new X3D::Loader());
        else
            reader.reset(new X3D::FastLoader());
        X3DLoader& loader = *reader;
        loader.setLossless(lossless);
        auto start = std::chrono::steady_clock::now();
        {
            LoadProgress progress(loader, file);
            result.scene = loader.load(file.c_str(), false);
        }
        result.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result.report = loader.getLastLoad();
        result.summary = relay(log, file, opt.quiet);
        if (!result.scene)
            result.error = "cannot be loaded: not a well-formed X3D file with a Scene element";
    }
    if (!result.scene) std::cerr << "orvex: " << file << ": " << result.error << "\n";
    return result;
}

void release(X3DAbstractNode* root) {
    if (!root) return;
    MemReleaser releaser;
    releaser.release(root);
}

// "IndexedFaceSet "roof"" for a named face set, else "IndexedFaceSet #3" by file order.
std::string describe(X3D::IndexedFaceSet const* f, std::size_t position) {
    if (!f->getName().empty()) return "IndexedFaceSet \"" + f->getName() + "\"";
    return "IndexedFaceSet #" + std::to_string(position);
}

/// Checks the face sets one by one, so that each fault is printed with the face set it
/// belongs to; true when all are valid.
bool validateScene(GraphFacts const& facts, std::string const& file, LogRelay& log,
                   Options const& opt, LogSummary& summary) {
    X3D::FileValidator validator;
    bool valid = true;
    for (std::size_t i = 0; i < facts.faceSets.size(); ++i) {
        X3D::IndexedFaceSet* f = facts.faceSets[i];
        valid = validator.validate(f) && valid;
        LogSummary s = relay(log, file, opt.quiet, Form::library, describe(f, i + 1));
        summary.warnings += s.warnings;
        summary.errors += s.errors;
    }
    return valid;
}

std::string readerName(Options const& opt) { return opt.xerces ? "xerces" : "fast (pugixml)"; }

std::string skippedText(LoadReport::Counts const& skipped) {
    std::string text;
    for (auto const& [name, count] : skipped)
        text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + name;
    return text;
}

int info(Options const& opt) {
    if (opt.files.size() != 1) {
        std::cerr << infoUsage;
        return badUsage;
    }
    std::string const& file = opt.files[0];
    LogRelay log;
    Loaded loaded = loadScene(file, log, opt, true);
    X3D::Scene* scene = loaded.scene;
    if (!scene) {
        if (opt.json)
            std::cout << "{\"file\": " << jsonString(file)
                      << ", \"error\": " << jsonString(loaded.error) << "}\n";
        return failed;
    }
    LogSummary summary = loaded.summary;
    GraphFacts facts = examine(scene);
    bool valid = true;
    if (opt.validate) valid = validateScene(facts, file, log, opt, summary) && !loaded.incomplete();
    runStep("computing bounding boxes", facts.nodes, [&] {
        X3D::BBoxUpdater updater;
        updater.update(scene, true);
    });
    summary.warnings += relay(log, file, opt.quiet).warnings;
    SFVec3f c = scene->getBBoxCenter(), s = scene->getBBoxSize();
    bool hasBox = !(s.x < 0 || s.y < 0 || s.z < 0);
    SFVec3f lo = c - 0.5f * s, hi = c + 0.5f * s;
    bool skippedGeometry = false;
    for (auto const& entry : loaded.report.skipped)
        skippedGeometry = skippedGeometry || isGeometryElement(entry.first);

    if (opt.json) {
        std::ostringstream o;
        o << "{\"file\": " << jsonString(file);
        o << ", \"reader\": " << jsonString(readerName(opt));
        o << ", \"incomplete\": ";
        if (loaded.incomplete())
            o << "{\"line\": " << loaded.report.line
              << ", \"message\": " << jsonString(loaded.report.message) << "}";
        else
            o << "null";
        o << ", \"nodes\": " << facts.nodes << ", \"types\": {";
        bool first = true;
        for (auto const& [type, count] : facts.types) {
            o << (first ? "" : ", ") << jsonString(type) << ": " << count;
            first = false;
        }
        o << "}, \"kept\": {";
        first = true;
        for (auto const& [element, count] : facts.kept) {
            o << (first ? "" : ", ") << jsonString(element) << ": " << count;
            first = false;
        }
        o << "}, \"skipped\": {";
        first = true;
        for (auto const& [name, count] : loaded.report.skipped) {
            o << (first ? "" : ", ") << jsonString(name) << ": " << count;
            first = false;
        }
        o << "}, \"defNames\": " << facts.defNames << ", \"sharedNodes\": " << facts.shared
          << ", \"points\": " << facts.points << ", \"faces\": " << facts.faces
          << ", \"triangles\": " << facts.triangles << ", \"lines\": " << facts.lines
          << ", \"bbox\": ";
        if (hasBox)
            o << "{\"min\": [" << number(lo.x) << ", " << number(lo.y) << ", " << number(lo.z)
              << "], \"max\": [" << number(hi.x) << ", " << number(hi.y) << ", " << number(hi.z)
              << "]}";
        else
            o << "null";
        o << ", \"warnings\": " << summary.warnings << ", \"errors\": " << summary.errors
          << ", \"loadSeconds\": " << number(loaded.seconds);
        if (opt.validate) o << ", \"valid\": " << (valid ? "true" : "false");
        o << "}\n";
        std::cout << o.str();
    } else {
        std::cout << "file: " << file << "\n";
        std::cout << "reader: " << readerName(opt) << "\n";
        if (loaded.incomplete()) std::cout << loaded.incompleteText() << "\n";
        std::cout << "nodes: " << facts.nodes << "\n";
        for (auto const& [type, count] : facts.types)
            std::cout << "  " << type << ": " << count << "\n";
        if (!facts.kept.empty()) {
            std::size_t total = 0;
            for (auto const& entry : facts.kept) total += entry.second;
            std::cout << "kept, not interpreted: " << total << "\n";
            for (auto const& [element, count] : facts.kept)
                std::cout << "  " << element << ": " << count << "\n";
        }
        if (!loaded.report.skipped.empty())
            std::cout << "skipped: " << skippedText(loaded.report.skipped) << "\n";
        std::cout << "DEF names: " << facts.defNames << "\n";
        std::cout << "shared nodes: " << facts.shared << "\n";
        std::cout << "points: " << facts.points << "\n";
        std::cout << "faces: " << facts.faces << "\n";
        std::cout << "triangles: " << facts.triangles << "\n";
        std::cout << "lines: " << facts.lines << "\n";
        if (hasBox)
            std::cout << "bounding box: min " << lo << ", max " << hi << "\n";
        else if (facts.geometryNodes != facts.keptGeometryNodes)
            std::cout << "bounding box: none (the geometry is empty)\n";
        else if (facts.geometryNodes != 0)
            std::cout << "bounding box: none (the geometry is inside elements not interpreted)\n";
        else if (skippedGeometry)
            std::cout << "bounding box: none (the geometry is inside skipped elements)\n";
        else
            std::cout << "bounding box: none (no geometry)\n";
        std::cout << "warnings: " << summary.warnings << "\n";
        std::cout << "load time: " << number(loaded.seconds) << " s\n";
        if (opt.validate) std::cout << "valid: " << (valid ? "yes" : "no") << "\n";
    }
    release(scene);
    return valid && !loaded.incomplete() ? ok : failed;
}

int validate(Options const& opt) {
    if (opt.files.size() != 1) {
        std::cerr << validateUsage;
        return badUsage;
    }
    std::string const& file = opt.files[0];
    LogRelay log;
    Loaded loaded = loadScene(file, log, opt, false);
    if (!loaded.scene) return failed;
    LogSummary summary = loaded.summary;
    bool valid = validateScene(examine(loaded.scene), file, log, opt, summary);
    // A file cut short is not valid, whatever the part read holds.
    if (loaded.incomplete())
        std::cout << file << ": invalid (" << loaded.incompleteText() << ")\n";
    else
        std::cout << file << ": " << (valid ? "valid" : "invalid") << "\n";
    release(loaded.scene);
    return valid && !loaded.incomplete() ? ok : failed;
}

bool writableName(std::string const& out) {
    std::size_t dot = out.rfind('.');
    if (dot == std::string::npos || out.find('/', dot) != std::string::npos) return false;
    std::string extension = out.substr(dot + 1);
    for (char& ch : extension) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return extension == "x3d";
}

int convert(Options const& opt) {
    if (opt.files.size() != 2) {
        std::cerr << convertUsage;
        return badUsage;
    }
    std::string const& in = opt.files[0];
    std::string const& out = opt.files[1];
    if (!writableName(out)) {
        std::cerr << "orvex convert: cannot write '" << out
                  << "': the output format is X3D XML, written to a name ending in .x3d\n";
        return badUsage;
    }
    LogRelay log;
    Loaded loaded = loadScene(in, log, opt, !opt.dropUnsupported);
    X3D::Scene* scene = loaded.scene;
    if (!scene) return failed;
    if (loaded.incomplete()) {
        if (!opt.partial) {
            std::cerr << "orvex: " << in << ": " << loaded.incompleteText() << "; " << out
                      << " is not written (--partial writes what was read)\n";
            release(scene);
            return failed;
        }
        if (!opt.quiet)
            std::cerr << in << ": warning: " << loaded.incompleteText()
                      << ": only what was read before the error is written\n";
    }
    std::size_t nodes = examine(scene).nodes;
    if (opt.inlines) {
        runStep("expanding inlines", nodes, [&] {
            X3D::InlineLoader inliner;
            inliner.setLossless(!opt.dropUnsupported);
            inliner.load(scene, false);
        });
        // Lines of the inlined files: their line numbers are not the input's.
        relay(log, in, opt.quiet, Form::library);
    }
    if (opt.merge) runStep("merging coordinates", nodes, [&] { X3D::CoordMerger().merge(scene); });
    if (opt.unshare)
        runStep("unsharing coordinates", nodes, [&] { X3D::SharedCoordComputer().compute(scene); });
    if (opt.flatten) {
        std::size_t moved = primitivesLosingPlacement(scene);
        runStep("flattening", nodes, [&] { X3D::WorldCoordTranslator().translate(scene); });
        if (moved != 0 && !opt.quiet)
            std::cerr << in << ": warning: --flatten: " << moved
                      << (moved == 1 ? " primitive (Box, Cone, Cylinder, Sphere) loses its "
                                       "placement and now sits"
                                     : " primitives (Box, Cone, Cylinder, Sphere) lose their "
                                       "placement and now sit")
                      << " at the origin\n";
    }
    if (opt.bbox)
        runStep("computing bounding boxes", nodes, [&] { X3D::BBoxUpdater().update(scene, true); });
    relay(log, in, opt.quiet);
    bool saved = false;
    runStep("saving", nodes, [&] {
        X3D::SceneSaver saver;
        saver.setLossless(!opt.dropUnsupported);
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
    if (command == "render") return OrvexTool::renderCommand(argc - 2, argv + 2);
    if (command == "pick") return OrvexTool::pickCommand(argc - 2, argv + 2);
    if (command == "view") return OrvexTool::viewCommand(argc - 2, argv + 2);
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
        else if (a == "--parser" && i + 1 < argc && std::string(argv[i + 1]) == "xerces")
            opt.xerces = (++i, true);
        else if (a == "--parser" && i + 1 < argc && std::string(argv[i + 1]) == "fast")
            opt.xerces = (++i, false);
        else if (command == "convert" && a == "--partial")
            opt.partial = true;
        else if (command == "convert" && a == "--drop-unsupported")
            opt.dropUnsupported = true;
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
