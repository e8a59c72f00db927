// The places a writer may be asked to put its file, and what it must leave there: the new
// file whole, or what was there before.
#ifndef ORVEX_TESTS_SUPPORT_OUTPUTTARGETS_H
#define ORVEX_TESTS_SUPPORT_OUTPUTTARGETS_H

#include <functional>
#include <string>
#include <vector>

namespace OrvexTest {

/// One place to write to, made in a folder of its own below the working directory.
struct OutputTarget {
    enum Kind {
        newFile,
        existingFile,
        fillingDisk,
        linkToFile,
        linkToFullDevice,
        missingFolder,
        readOnlyFolder
    };
    Kind kind;
    char const* what;  // for the trace
    std::string name;  // the name handed to the writer
    bool succeeds;     // whether a correct writer succeeds there
};

/// The places for a name ending in `extension` (".png"): a new file; an existing file
/// (content "old", mode 0640); such a file on a disk that fills up in the middle of the
/// write; a relative link to such a file; a link to /dev/full
/// (where there is one); a name in a folder that does not exist; an existing file in a
/// read-only folder (not as root, who writes there all the same).
std::vector<OutputTarget> makeOutputTargets(std::string const& extension);

/// Runs `write` on the target's name and returns what it returned. For the filling disk
/// it runs in a child process whose files cannot grow past a few bytes.
bool writeTo(OutputTarget const& target, std::function<bool(std::string const& name)> const& write);

/// Checks what the write (`written`: what the writer returned) left at the target: on
/// success, a new content at the name (through the link, which stays a link), the old
/// file's mode, or the umask's for a new file; on failure, everything as it was. In every
/// case nothing else is left in the folder (no temporary file).
void expectOutputTarget(OutputTarget const& target, bool written);

}  // namespace OrvexTest

#endif
