#ifndef ORVEX_TESTS_TESTSUPPORT_H
#define ORVEX_TESTS_TESTSUPPORT_H

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "orvex/core/X3DAbstractNode.h"

namespace OrvexTest {

/// Lines of "orvex.log" in the working directory (where the library opened it).
std::vector<std::string> logLines();
/// Empties the log so that the next assertions see only new lines.
void clearLog();
/// Reads a whole file; empty when it cannot be read.
std::string readFile(std::string const& path);
/// Writes a file, replacing it.
void writeFile(std::string const& path, std::string const& text);
/// What the shell command prints on its standard output (empty when it cannot be run).
std::string commandOutput(std::string const& command);
/// True when the file exists.
bool fileExists(std::string const& path);
/// A fresh, empty directory below the working directory.
std::string makeTempDir(std::string const& stem);

/// A fresh folder "beside" in the working directory whose entries link to those of the
/// folder holding `file`: a copy of the file saved there finds what the file names by
/// relative urls (external prototypes are read as the file loads). Its path.
std::string besideTheOriginal(std::string const& file);

/// Whether the folder of real-world files (ORVEX_CORPUS_DIR) exists.
bool haveCorpus();
/// Why a corpus test is skipped.
extern char const* const noCorpus;
/// Skips the current test, with one clear message, when there is no corpus.
#define ORVEX_REQUIRE_CORPUS() \
    if (!OrvexTest::haveCorpus()) GTEST_SKIP() << OrvexTest::noCorpus

}  // namespace OrvexTest

namespace Orvex {
namespace X3D {
class Scene;
}
}  // namespace Orvex

namespace OrvexTest {

/// Writes `xml` to `file` in the working directory and loads it with a fresh loader.
Orvex::X3D::Scene* loadString(std::string const& xml, bool validate = false,
                              std::string const& file = "scene.x3d");
/// Releases a loaded graph (null is fine).
void release(Orvex::X3DAbstractNode* root);

/// The element names the loader turns into nodes, in the order of their component creators.
std::vector<std::string> const& supportedElements();

/// An X3D document whose scene holds `body`.
std::string scene(std::string const& body);

/// The first node called `name` in a depth-first walk from `root` (included), as T;
/// null when there is none or it is no T.
template <class T = Orvex::X3DAbstractNode>
T* named(Orvex::X3DAbstractNode* root, std::string const& name) {
    if (root->getName() == name) return dynamic_cast<T*>(root);
    for (Orvex::X3DAbstractNode* child : root->getChildList())
        if (T* found = named<T>(child, name)) return found;
    return nullptr;
}

/// Whether a node called `name` is reachable from `root`; false for a null root.
inline bool hasNamed(Orvex::X3DAbstractNode* root, std::string const& name) {
    return root != nullptr && named(root, name) != nullptr;
}

/// Shapes with a mesh in a MESH graph, and the faces of their meshes, each node counted once.
std::pair<std::size_t, std::size_t> meshCensus(Orvex::X3DAbstractNode* root);

/// Every node reachable from `root` once, shared ones included only at their first visit.
std::vector<Orvex::X3DAbstractNode*> nodesOf(Orvex::X3DAbstractNode* root);

/// One X3D file listed in the corpus manifest ("MANIFEST.tsv" of the corpus directory).
struct CorpusEntry {
    std::string file;                     // relative to the corpus directory
    std::map<std::string, int> elements;  // element counts as listed
    bool malformed;                       // the notes mark it as not parsing
};
void PrintTo(CorpusEntry const& e, std::ostream* os);
/// The X3D files of the manifest, in its order; without a corpus one entry "NoCorpus"
/// (its test skips through ORVEX_REQUIRE_CORPUS).
std::vector<CorpusEntry> const& corpusManifest();
/// The files of corpusManifest() alone.
std::vector<std::string> corpusFiles();
/// A test name made from a corpus file: every character but letters and digits as '_'.
std::string corpusTestName(std::string const& file);

}  // namespace OrvexTest

#endif
