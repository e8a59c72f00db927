/*
 * Turns command-line arguments into SceneOptions, loads the scene they name and finds which shape
 * lies under a pixel. A pick narrows the projection to that pixel, lets the renderer select, and
 * reads the shape's number from the text the renderer prints. That number is a position in a
 * depth-first walk of the GL tree, so the walk is repeated here to get the shape and its
 * ancestors. Labels are then numbered on the X3D tree, which follows the file. The result holds
 * plain strings and matrices for the printing and marking functions, plus one pointer into the
 * scene.
 */
#include "SceneTool.h"

#include <GL/gl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <sstream>
#include <unordered_map>

#include "orvex/orvex.h"

namespace OrvexTool {

using namespace Orvex;

namespace {

// The whole text must be a number: "12px" fails because strtod stops at the p, and "1e999" fails
// because it overflows to infinity. `value` may be overwritten even on failure.
bool parseNumber(std::string const& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(value);
}

// Largest side of a picture: the colour, depth and read-back buffers of 8192 × 8192 take
// about 800 MB already.
constexpr int maxSide = 8192;

// Splits at the first x, so "800x600" gives 800 and 600. Both sides are read as doubles and
// checked for fractions and range before the casts to int; the outputs stay untouched on failure.
bool parseSize(std::string const& text, int& width, int& height) {
    std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    double w = 0, h = 0;
    if (!parseNumber(text.substr(0, x), w) || !parseNumber(text.substr(x + 1), h)) return false;
    if (w != std::floor(w) || h != std::floor(h) || w < 1 || h < 1 || w > maxSide || h > maxSide)
        return false;
    width = int(w);
    height = int(h);
    return true;
}

bool parseColor(std::string const& text, std::array<float, 3>& color) {
    std::stringstream in(text);
    std::string part;
    int i = 0;
    while (std::getline(in, part, ',')) {
        double v;
        // The test of i comes first, so a fourth part is refused before it could be stored past
        // the end of the array. An empty part, as in "1,,0", fails in parseNumber.
        if (i >= 3 || !parseNumber(part, v) || v < 0 || v > 1) return false;
        color[i++] = float(v);
    }
    return i == 3;
}

int usageError(SceneOptions const& o, std::string const& message, char const* usage) {
    std::cerr << "orvex " << o.command << ": " << message << "\n" << usage;
    return exitUsage;
}

}  // namespace

// Options and positional arguments may come in any order. Checks that depend on several of them
// wait until the loop is done.
int parseSceneOptions(std::string const& command, int argc, char** argv, char const* usage,
                      SceneOptions& o) {
    o.command = command;
    std::vector<std::string> positional;
    bool angles = command == "render" || command == "pick" || command == "view";
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        std::string value;
        bool hasValue = false;
        std::size_t eq = a.find('=');
        // Splits "--size=640x480" at the first equals sign, so the value may contain others. Short
        // options are not split: "-o=a.png" ends as an unknown option.
        if (a.compare(0, 2, "--") == 0 && eq != std::string::npos) {
            value = a.substr(eq + 1);
            a = a.substr(0, eq);
            hasValue = true;
        }
        // Uses the value after the equals sign, or else consumes the next argument by advancing
        // the loop's own index. That argument may start with a dash, which lets "--azimuth -30"
        // work.
        auto takeValue = [&]() -> bool {
            if (hasValue) return true;
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };
        if (a == "--help" || a == "-h") {
            std::cout << usage;
            return exitOk;
        }
        if (a == "--quiet" || a == "-q") {
            o.quiet = true;
        } else if (a == "--json" && command == "pick") {
            o.json = true;
        } else if ((a == "-o" || a == "--output") && command == "render") {
            if (!takeValue()) return usageError(o, "-o needs a file name", usage);
            o.output = value;
        } else if (a == "--snapshot" && command == "view") {
            if (!takeValue()) return usageError(o, "--snapshot needs a file name", usage);
            o.snapshot = value;
        } else if (a == "--click" && command == "view") {
            // Must run before the search for the comma, because it is what fills `value`.
            bool given = takeValue();
            std::size_t comma = value.find(',');
            if (!given || comma == std::string::npos ||
                !parseNumber(value.substr(0, comma), o.pickX) ||
                !parseNumber(value.substr(comma + 1), o.pickY) || o.pickX < 0 || o.pickY < 0)
                return usageError(o, "--click takes X,Y, a pixel of the window", usage);
            o.clickFirst = true;
        } else if (a == "--size") {
            if (!takeValue() || !parseSize(value, o.width, o.height))
                return usageError(
                    o,
                    "--size takes WIDTHxHEIGHT, each 1 to " + std::to_string(maxSide) + " pixels",
                    usage);
        } else if (angles && (a == "--azimuth" || a == "--elevation")) {
            double v;
            if (!takeValue() || !parseNumber(value, v))
                return usageError(o, a + " takes an angle in degrees", usage);
            (a == "--azimuth" ? o.angles.azimuth : o.angles.elevation) = v;
        } else if (a == "--background" && command != "pick") {
            if (!takeValue() || !parseColor(value, o.background))
                return usageError(o, "--background takes R,G,B, each from 0 to 1", usage);
        } else if (a.size() > 1 && a[0] == '-') {
            // A negative pick coordinate such as -5 ends here as an unknown option, before the
            // range check below. A lone "-" is taken as positional.
            return usageError(o, "unknown option '" + a + "'", usage);
        } else {
            positional.push_back(argv[i]);
        }
    }
    std::size_t wanted = command == "pick" ? 3 : 1;
    if (positional.size() != wanted)
        return usageError(o, command == "pick" ? "needs FILE X Y" : "needs one FILE", usage);
    o.file = positional[0];
    if (command == "render" && o.output.empty()) return usageError(o, "needs -o OUT.png", usage);
    // Checked after the loop because --size may follow the coordinates. For 800x600, X must be
    // below 800 and Y below 600; fractions such as 799.5 pass.
    if (command == "pick") {
        if (!parseNumber(positional[1], o.pickX) || !parseNumber(positional[2], o.pickY) ||
            o.pickX < 0 || o.pickY < 0 || o.pickX >= o.width || o.pickY >= o.height)
            return usageError(o,
                              "X and Y are a pixel of the picture, from 0 0 (top left) to " +
                                  std::to_string(o.width - 1) + " " + std::to_string(o.height - 1),
                              usage);
    }
    return -1;
}

// The flush comes before take(), so lines it may hand to the sink count in this call. `quiet`
// hides warnings only; errors are printed and counted either way.
int LogRelay::relay(std::string const& file, bool quiet) {
    cx3d.flush();
    int errors = 0;
    for (std::string const& line : take()) {
        bool warning = isWarning(line);
        if (!warning) ++errors;
        if (!warning || !quiet) std::cerr << file << ": " << line << "\n";
    }
    return errors;
}

// The file is checked with stat first, so that a missing file or a directory gets its own message.
// An empty `error` at the end is the sign of success, so callers must pass an empty string.
bool loadScene(SimpleX3DGLScene& scene, SceneOptions const& o, LogRelay& log, std::string& error) {
    struct stat st;
    if (stat(o.file.c_str(), &st) != 0) {
        error = "no such file";
    } else if (S_ISDIR(st.st_mode)) {
        error = "is a directory, not an X3D file";
    } else {
        scene.load(o.file.c_str(), false);
        // Relayed before the outcome is judged, so the library's own messages appear above the
        // one-line reason.
        log.relay(o.file, o.quiet);
        X3DLoader* loader = scene.getLoader();
        if (!scene.getX3DScene() || !scene.getGLScene()) {
            error = "cannot be loaded: not a well-formed X3D file with a Scene element";
        } else if (loader && loader->getLastLoad().fatalError) {
            // A picture of the part before the error would pass for the whole scene.
            error = "incomplete: XML error at line " + std::to_string(loader->getLastLoad().line);
            scene.release();
        }
    }
    if (error.empty()) return true;
    std::cerr << "orvex: " << o.file << ": " << error << "\n";
    return false;
}

// The box comes from the facade, so the scene must be loaded first.
Camera sceneCamera(SimpleX3DGLScene const& scene, ViewAngles const& angles, int width, int height) {
    SFVec3f lo = scene.getBBoxMin(), hi = scene.getBBoxMax();
    return frameBox({lo.x, lo.y, lo.z}, {hi.x, hi.y, hi.z}, angles, width, height);
}

namespace {

// Pick region side in pixels: one pixel, so the answer is the shape under the cursor.
constexpr double pickRegion = 1;

// The renderer numbers shapes in the order its depth-first walk enters them, a shape met
// twice (DEF/USE) once per visit. This walk repeats that order to find the visit behind a
// selection name and the nodes above it.
bool findShapeVisit(X3DAbstractNode* root, long name, std::vector<X3DAbstractNode*>& path,
                    GL::X3DShapeNode*& shape) {
    // One level of the walk: a node, its children and the index of the child to enter next.
    struct Frame {
        X3DAbstractNode* node;
        MFAbstractNode children;
        std::size_t next;
    };
    std::vector<Frame> stack;
    long count = 0;
    // Counts a shape on entry, before its children. The wanted shape is never pushed, so the stack
    // then holds just its ancestors, outermost first. With shape A used twice and then B, the
    // visits are A 0, A 1 and B 2, so name 2 finds B.
    auto enter = [&](X3DAbstractNode* n) -> bool {
        if (auto* s = dynamic_cast<GL::X3DShapeNode*>(n)) {
            if (count++ == name) {
                shape = s;
                path.clear();
                for (Frame const& f : stack) path.push_back(f.node);
                return true;
            }
        }
        stack.push_back({n, n->getChildList(), 0});
        return false;
    };
    if (!root) return false;
    if (enter(root)) return true;
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next >= top.children.size()) {
            stack.pop_back();
            continue;
        }
        // The index moves on before enter() is called, because its push may reallocate the stack
        // and leave `top` dangling.
        X3DAbstractNode* child = top.children[top.next++];
        if (child && enter(child)) return true;
    }
    return false;
}

// Position of every X3D node among the nodes of its type, in file order (first visit of a
// depth-first walk; children lists keep the file's order).
std::unordered_map<X3DAbstractNode*, int> fileOrder(X3DAbstractNode* root) {
    std::unordered_map<X3DAbstractNode*, int> order;
    std::map<std::string, int> perType;
    std::vector<X3DAbstractNode*> todo{root};
    while (!todo.empty()) {
        X3DAbstractNode* n = todo.back();
        todo.pop_back();
        // A node reached again through USE keeps its first number, and its children are not walked
        // twice.
        if (!n || order.count(n)) continue;
        // Numbers start at 1 for each type, which leaves 0 to mean that a node was not found.
        order[n] = ++perType[n->getTypeName()];
        MFAbstractNode children = n->getChildList();
        // Pushed in reverse so that the first child is popped first, which keeps the file's order.
        for (auto it = children.rbegin(); it != children.rend(); ++it) todo.push_back(*it);
    }
    return order;
}

// Gives the X3D node behind a GL node, or null when the argument is null or of another kind.
X3DAbstractNode* x3dOf(X3DAbstractNode* glNode) {
    auto* n = dynamic_cast<GL::X3DNode*>(glNode);
    return n ? n->getX3DReference() : nullptr;
}

// A DEF name wins over the number: Shape "Door" with a name, Shape #2 without.
std::string labelOf(std::string const& type, std::string const& def, int number) {
    return def.empty() ? type + " #" + std::to_string(number) : type + " \"" + def + "\"";
}

// Names and numbers come from the X3D node; a GL node without one is labelled by itself, with
// number 0 unless it has a name.
std::string labelOf(X3DAbstractNode* glNode,
                    std::unordered_map<X3DAbstractNode*, int> const& order) {
    X3DAbstractNode* x = x3dOf(glNode);
    X3DAbstractNode* n = x ? x : glNode;
    auto it = order.find(n);
    return labelOf(n->getTypeName(), n->getName(), it == order.end() ? 0 : it->second);
}

// Sets m to m × b, both column-major: the element at row 1, column 3 is at index 3 × 4 + 1 = 13.
// The product is built in `r` because each sum still reads the old m.
void multiply(std::array<float, 16>& m, float const* b) {
    std::array<float, 16> r{};
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += m[k * 4 + row] * b[col * 4 + k];
            r[col * 4 + row] = sum;
        }
    m = r;
}

}  // namespace

PickResult pickScene(SimpleX3DGLScene& scene, Camera const& camera, double x, double y, int width,
                     int height) {
    PickResult result;
    // Replaces the projection with one limited to the pixel's region; the camera's normal one is
    // loaded again after the selection, for whatever is drawn next.
    loadPickProjection(camera, x, y, pickRegion, width, height);
    loadView(camera);
    // The renderer reports on the standard output; keep that report for ourselves.
    std::ostringstream report;
    // The stream's own buffer must be put back before `report` goes out of scope, or std::cout
    // would write to a destroyed buffer.
    std::streambuf* saved = std::cout.rdbuf(report.rdbuf());
    scene.select(x, y);
    std::cout.rdbuf(saved);
    loadProjection(camera);

    long name = -1;
    std::istringstream lines(report.str());
    for (std::string line; std::getline(lines, line);) {
        // "found 12" gives 12, read from offset 6. "found nothing" has to be excluded because
        // strtol would turn it into 0, a valid shape number. If several lines match, the last one
        // counts.
        if (line.compare(0, 6, "found ") == 0 && line != "found nothing")
            name = std::strtol(line.c_str() + 6, nullptr, 10);
    }
    std::vector<X3DAbstractNode*> path;
    GL::X3DShapeNode* shape = nullptr;
    // On a miss the default result goes back: no hit, and box sizes of -1.
    if (name < 0 || !findShapeVisit(scene.getGLScene(), name, path, shape)) return result;

    // Built from the X3D tree, not the GL tree that was searched, so that numbers match the file.
    auto order = fileOrder(scene.getX3DScene());
    result.hit = true;
    result.shape = shape;
    X3DAbstractNode* x3dShape = x3dOf(shape);
    X3DAbstractNode* named = x3dShape ? x3dShape : shape;
    result.type = named->getTypeName();
    result.def = named->getName();
    auto it = order.find(named);
    result.number = it == order.end() ? 0 : it->second;
    result.label = labelOf(result.type, result.def, result.number);
    result.toWorld = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The path runs from the outermost node inwards, so multiplying on the right applies the
    // innermost transform to a point first. A matrix without 16 elements is passed over.
    for (X3DAbstractNode* n : path) {
        result.path.push_back(labelOf(n, order));
        if (auto* t = dynamic_cast<GL::Transform*>(n)) {
            MFFloat const& m = t->getTransformMatrix();
            if (m.size() == 16) multiply(result.toWorld, m.data());
        }
    }
    // The cast gives null for a null node too; the box size then stays at -1 and drawPickMarks
    // draws nothing.
    if (auto* bounded = dynamic_cast<X3D::X3DBoundedObject*>(x3dShape)) {
        SFVec3f c = bounded->getBBoxCenter(), s = bounded->getBBoxSize();
        result.boxCenter = {c.x, c.y, c.z};
        result.boxSize = {s.x, s.y, s.z};
    }
    return result;
}

namespace {

// Default stream formatting prints whole values without a decimal point: 12.0 becomes 12.
std::string number(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

}  // namespace

// In JSON a miss ends after "hit": false; the shape's keys appear only on a hit, and a missing DEF
// name is an unquoted null.
void printPick(std::ostream& out, PickResult const& r, SceneOptions const& o, double x, double y) {
    if (o.json) {
        out << "{\"file\": " << jsonString(o.file) << ", \"x\": " << number(x)
            << ", \"y\": " << number(y) << ", \"hit\": " << (r.hit ? "true" : "false");
        if (r.hit) {
            out << ", \"shape\": " << jsonString(r.label) << ", \"type\": " << jsonString(r.type)
                << ", \"def\": " << (r.def.empty() ? "null" : jsonString(r.def))
                << ", \"number\": " << r.number << ", \"path\": [";
            for (std::size_t i = 0; i < r.path.size(); ++i)
                out << (i ? ", " : "") << jsonString(r.path[i]);
            out << "]";
        }
        out << "}\n";
        return;
    }
    if (!r.hit) {
        out << "nothing hit at " << number(x) << " " << number(y) << "\n";
        return;
    }
    out << "picked " << r.label << "\n";
    out << "path: ";
    for (std::size_t i = 0; i < r.path.size(); ++i) out << (i ? " > " : "") << r.path[i];
    out << "\n";
}

// Has an "error" key and no "hit" key, which tells a failed load from a miss.
void printPickError(std::ostream& out, SceneOptions const& o, std::string const& error) {
    out << "{\"file\": " << jsonString(o.file) << ", \"error\": " << jsonString(error) << "}\n";
}

// The view matrix must already be loaded, since toWorld is multiplied onto it; the push and pop
// leave it as it was. A negative size on any axis means there is no box.
void drawPickMarks(PickResult const& r) {
    if (!r.hit || r.boxSize[0] < 0 || r.boxSize[1] < 0 || r.boxSize[2] < 0) return;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMultMatrixf(r.toWorld.data());
    SFVec3f c(r.boxCenter[0], r.boxCenter[1], r.boxCenter[2]);
    SFVec3f s(r.boxSize[0], r.boxSize[1], r.boxSize[2]);
    GL::BBox(Orvex::BBox(c, s)).draw();
    glPopMatrix();
}

}  // namespace OrvexTool
