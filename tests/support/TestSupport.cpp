#include "support/TestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unordered_set>

#include "orvex/core/X3DOfstream.h"
#include "orvex/kernel/MemReleaser.h"
#include "orvex/mesh/Mesh.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/io/Loader.h"

namespace OrvexTest {

std::vector<std::string> logLines() {
    Orvex::cx3d.flush();
    std::ifstream in("orvex.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void clearLog() {
    // Reopening in the same directory truncates the file.
    Orvex::cx3d.setPath(".");
}

std::string readFile(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string commandOutput(std::string const& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        out.append(buffer, n);
    return out;
}

void writeFile(std::string const& path, std::string const& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

bool fileExists(std::string const& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::string makeTempDir(std::string const& stem) {
    std::string pattern = stem + ".XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    char* dir = mkdtemp(buf.data());
    return dir ? std::string(dir) : std::string();
}

std::string besideTheOriginal(std::string const& file) {
    namespace fs = std::filesystem;
    fs::path const dir = fs::current_path() / "beside";
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    fs::create_directory(dir);
    for (fs::directory_entry const& e : fs::directory_iterator(fs::path(file).parent_path()))
        fs::create_symlink(e.path(), dir / e.path().filename(), ignored);
    return dir.string();
}

bool haveCorpus() {
    struct stat st;
    return std::string(ORVEX_CORPUS_DIR).size() > 0 && stat(ORVEX_CORPUS_DIR, &st) == 0 &&
           S_ISDIR(st.st_mode);
}

char const* const noCorpus =
    "no corpus of real-world X3D files: configure with -DORVEX_CORPUS_DIR=FOLDER to run this test";

Orvex::X3D::Scene* loadString(std::string const& xml, bool validate, std::string const& file) {
    writeFile(file, xml);
    Orvex::X3D::Loader loader;
    return loader.load(file.c_str(), validate);
}

void release(Orvex::X3DAbstractNode* root) {
    if (!root) return;
    Orvex::MemReleaser releaser;
    releaser.release(root);
}

std::vector<std::string> const& supportedElements() {
    static std::vector<std::string> const names = {
        "Scene",
        "Box",
        "Cone",
        "Cylinder",
        "IndexedFaceSet",
        "Sphere",
        "Group",
        "StaticGroup",
        "Transform",
        "Switch",
        "Color",
        "ColorRGBA",
        "Coordinate",
        "IndexedLineSet",
        "Normal",
        "PointSet",
        "TriangleFanSet",
        "TriangleSet",
        "TriangleStripSet",
        "Appearance",
        "FillProperties",
        "LineProperties",
        "Material",
        "Shape",
        "ImageTexture",
        "TextureCoordinate",
        "TextureTransform",
        "ColorInterpolator",
        "CoordinateInterpolator",
        "CoordinateInterpolator2D",
        "NormalInterpolator",
        "OrientationInterpolator",
        "PositionInterpolator",
        "PositionInterpolator2D",
        "ScalarInterpolator",
        "DirectionalLight",
        "PointLight",
        "SpotLight",
        "Contour2D",
        "ContourPolyline2D",
        "NurbsCurve",
        "NurbsCurve2D",
        "NurbsGroup",
        "NurbsPositionInterpolator",
        "NurbsSurface",
        "NurbsTextureSurface",
        "TrimmedSurface",
        "Inline",
        "Collision",
    };
    return names;
}

std::string scene(std::string const& body) { return "<X3D><Scene>" + body + "</Scene></X3D>"; }

std::vector<Orvex::X3DAbstractNode*> nodesOf(Orvex::X3DAbstractNode* root) {
    std::vector<Orvex::X3DAbstractNode*> nodes;
    std::unordered_set<Orvex::X3DAbstractNode*> seen;
    std::vector<Orvex::X3DAbstractNode*> todo{root};
    while (!todo.empty()) {
        Orvex::X3DAbstractNode* n = todo.back();
        todo.pop_back();
        if (!n || !seen.insert(n).second) continue;
        nodes.push_back(n);
        for (Orvex::X3DAbstractNode* c : n->getChildList()) todo.push_back(c);
    }
    return nodes;
}

void PrintTo(CorpusEntry const& e, std::ostream* os) { *os << e.file; }

std::vector<CorpusEntry> const& corpusManifest() {
    static std::vector<CorpusEntry> const entries = [] {
        // One case that skips, since a suite without cases is a failure.
        if (!haveCorpus()) return std::vector<CorpusEntry>{CorpusEntry{"NoCorpus", {}, false}};
        std::vector<CorpusEntry> read;
        std::ifstream in(ORVEX_CORPUS_DIR "/MANIFEST.tsv");
        std::string line;
        std::getline(in, line);  // the column names
        while (std::getline(in, line)) {
            std::vector<std::string> cols;
            std::stringstream ss(line);
            for (std::string c; std::getline(ss, c, '\t');) cols.push_back(c);
            if (cols.size() < 7 || cols[0].size() < 4 ||
                cols[0].substr(cols[0].size() - 4) != ".x3d")
                continue;
            CorpusEntry e{cols[0], {}, cols[6].find("parse_error") != std::string::npos};
            std::stringstream el(cols[5]);
            for (std::string pair; std::getline(el, pair, ',');) {
                auto colon = pair.rfind(':');
                if (colon != std::string::npos)
                    e.elements[pair.substr(0, colon)] = std::stoi(pair.substr(colon + 1));
            }
            read.push_back(e);
        }
        return read;
    }();
    return entries;
}

std::vector<std::string> corpusFiles() {
    std::vector<std::string> files;
    for (CorpusEntry const& e : corpusManifest()) files.push_back(e.file);
    return files;
}

std::string corpusTestName(std::string const& file) {
    std::string name;
    for (char c : file) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

std::pair<std::size_t, std::size_t> meshCensus(Orvex::X3DAbstractNode* root) {
    std::unordered_set<Orvex::X3DAbstractNode*> seen;
    std::vector<Orvex::X3DAbstractNode*> todo{root};
    std::size_t shapes = 0, faces = 0;
    while (!todo.empty()) {
        Orvex::X3DAbstractNode* n = todo.back();
        todo.pop_back();
        if (!n || !seen.insert(n).second) continue;
        if (auto* s = dynamic_cast<Orvex::MESH::Shape*>(n)) {
            if (auto* m = dynamic_cast<Orvex::MESH::LibraryMesh*>(s->getMesh())) {
                ++shapes;
                if (seen.insert(m).second)
                    for (auto* f : m->getFaces()) faces += f ? 1 : 0;
            }
            continue;
        }
        for (Orvex::X3DAbstractNode* c : n->getChildList()) todo.push_back(c);
    }
    return {shapes, faces};
}

}  // namespace OrvexTest
