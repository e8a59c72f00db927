#ifndef ORVEX_TESTS_TESTSUPPORT_H
#define ORVEX_TESTS_TESTSUPPORT_H

#include <string>
#include <vector>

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

}  // namespace OrvexTest

#endif
