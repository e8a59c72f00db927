#ifndef ORVEX_TESTS_TESTSUPPORT_H
#define ORVEX_TESTS_TESTSUPPORT_H

#include <string>
#include <vector>

namespace Orvex {
class X3DAbstractNode;
}

namespace OrvexTest {

/// Lines of "orvex.log" in the working directory (where the library opened it).
std::vector<std::string> logLines();
/// Empties the log so that the next assertions see only new lines.
void clearLog();
/// Reads a whole file; empty when it cannot be read.
std::string readFile(std::string const& path);
/// Writes a file, replacing it.
void writeFile(std::string const& path, std::string const& text);
/// True when the file exists.
bool fileExists(std::string const& path);
/// A fresh, empty directory below the working directory.
std::string makeTempDir(std::string const& stem);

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

}  // namespace OrvexTest

#endif
