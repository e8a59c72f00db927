// `orvex validate`: the index arrays of every face set, per file.
#include <iostream>

#include "orvex/orvex.h"
#include "tools/commands/Commands.h"
#include "tools/support/Exit.h"
#include "tools/support/Facts.h"
#include "tools/support/Json.h"
#include "tools/support/Load.h"

namespace OrvexTool::Validate {

namespace {

char const* const usage =
    "usage: orvex validate FILE... [--json] [--inline] [--quiet] [--parser fast|xerces]\n"
    "Loads each FILE ('-': standard input) and checks every IndexedFaceSet's indices\n"
    "against its coordinates, normals, colours and texture coordinates; the faults are\n"
    "printed on stderr after the face set they belong to. Exit 0 when every file is\n"
    "valid, 1 otherwise (a file that ends in an XML error is not valid).\n"
    "  --json    print one JSON object per file: file, valid, incomplete, faceSets,\n"
    "            warnings, errors\n"
    "  --inline  replace Inline nodes by the scenes of their files first\n";

int validateOne(std::string const& file, Arguments const& args, Log& log) {
    LoadedScene loaded = loadScene(file, loadOptions(args, false), log);
    if (!loaded.scene()) return loadFailed(loaded, args);
    LogCounts counts = loaded.counts;
    GraphFacts facts = examine(loaded.scene());
    // A file cut short is not valid, whatever the part read holds.
    bool valid = validateFaceSets(facts, file, log, counts) && !loaded.incomplete();
    if (args.has("--json")) {
        std::cout << "{\"file\": " << jsonString(file)
                  << ", \"valid\": " << (valid ? "true" : "false") << ", \"incomplete\": ";
        if (loaded.incomplete())
            std::cout << "{\"line\": " << loaded.report.line
                      << ", \"message\": " << jsonString(loaded.report.message) << "}";
        else
            std::cout << "null";
        std::cout << ", \"faceSets\": " << facts.faceSets.size()
                  << ", \"warnings\": " << counts.warnings << ", \"errors\": " << counts.errors
                  << "}\n";
    } else if (loaded.incomplete()) {
        std::cout << file << ": invalid (" << loaded.incompleteText() << ")\n";
    } else {
        std::cout << file << ": " << (valid ? "valid" : "invalid") << "\n";
    }
    std::cout.flush();
    return valid ? exitOk : exitFailed;
}

}  // namespace

int run(Arguments const& args) {
    if (!checkFiles(args, true)) return exitUsage;
    Log log(args.quiet());
    return forEachFile(args, [&](std::string const& file) { return validateOne(file, args, log); });
}

Command command() {
    return {"validate",
            "validate FILE... [--json]            check the index arrays of every face set",
            usage,
            {jsonOption, inlineOption, noInlineOption},
            run};
}

}  // namespace OrvexTool::Validate
