#ifndef ORVEX_FUZZ_FUZZSUPPORT_H
#define ORVEX_FUZZ_FUZZSUPPORT_H

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "orvex/core/X3DOfstream.h"

namespace OrvexFuzz {

/// A private directory of this process for the input and output files (below $TMPDIR),
/// removed with its files at exit.
inline std::string const& workDir() {
    // Never destroyed: the exit handler below still needs it.
    static std::string const& dir = *new std::string([] {
        char const* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvex-fuzz-XXXXXX";
        if (!mkdtemp(&pattern[0])) std::abort();
        std::atexit([] {
            for (char const* f : {"/input.x3d", "/input.jpg", "/input.png", "/saved.x3d",
                                  "/orvex.log", "/texture.png", "/texture.jpg"})
                std::remove((workDir() + f).c_str());
            rmdir(workDir().c_str());
        });
        return pattern;
    }());
    return dir;
}

/// Writes the input to `name` ("input.x3d" by default) in the work directory and returns
/// its path. The log starts afresh there too: one file appended to by millions of runs
/// would fill the disk.
inline std::string writeInput(uint8_t const* data, size_t size, char const* name = "input.x3d") {
    Orvex::cx3d.setPath(workDir().c_str());
    std::string const file = workDir() + "/" + name;
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();
    return file;
}

}  // namespace OrvexFuzz

#endif
