#include "support/TestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "orvex/core/X3DOfstream.h"
#include "orvex/kernel/MemReleaser.h"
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

}  // namespace OrvexTest
