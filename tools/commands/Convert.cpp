// `orvex convert`: load, process and save a scene.
#include <cctype>
#include <string>
#include <unordered_set>

#include "orvex/orvex.h"
#include "tools/commands/Commands.h"
#include "tools/support/Exit.h"
#include "tools/support/Facts.h"
#include "tools/support/Graph.h"
#include "tools/support/Load.h"
#include "tools/support/Progress.h"

namespace OrvexTool::Convert {

namespace {

using namespace Orvex;

char const* const usage =
    "usage: orvex convert IN OUT [--inline|--no-inline] [--merge-coords] [--unshare-coords]\n"
    "                            [--flatten] [--bbox] [--partial] [--drop-unsupported]\n"
    "                            [--expand-protos] [--meshopt] [--quiet]\n"
    "                            [--parser fast|xerces]\n"
    "Loads IN ('-': standard input), runs the chosen processors in this order and saves\n"
    "the scene to OUT in the format its extension names: .x3d (X3D XML), or the\n"
    "meshes of the drawn surfaces as .obj (with a .mtl beside it), .ply or .stl, or\n"
    "the drawn scene as glTF: .glb (one file) or .gltf (with a .bin and the images):\n"
    "  --inline          replace Inline nodes by the scenes of their files (the\n"
    "                    default for every format but .x3d; --no-inline keeps them)\n"
    "  --merge-coords    merge equal points of each Coordinate node\n"
    "  --unshare-coords  give each shape its own copy of shared coordinates\n"
    "  --flatten         move geometry into world coordinates (Box, Cone, Cylinder\n"
    "                    and Sphere keep their sizes but lose their placement)\n"
    "  --bbox            compute every bounding box; bboxCenter and bboxSize are\n"
    "                    written on the scene, groups, static groups and shapes\n"
    "                    (not on transforms, switches and collision nodes)\n"
    "  --partial         write what was read even when IN ends in an XML error\n"
    "  --drop-unsupported  leave out what the library has no class for, and write\n"
    "                      numbers with 6 digits (by default both are kept exactly)\n"
    "  --expand-protos   write the nodes that prototype instances stand for in their\n"
    "                    place, without the declarations (by default the file's\n"
    "                    declarations and instances are written as they were)\n"
    "  --meshopt         glTF: compress the meshes (EXT_meshopt_compression)\n";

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
    // The value handed down: whether a transform above moves the node.
    walkGraph(root, false, [&counted](X3DAbstractNode* n, bool moved) {
        if (auto* t = dynamic_cast<X3D::Transform*>(n)) moved = moved || movesItsChildren(t);
        if (moved && (dynamic_cast<X3D::Box*>(n) || dynamic_cast<X3D::Cone*>(n) ||
                      dynamic_cast<X3D::Cylinder*>(n) || dynamic_cast<X3D::Sphere*>(n)))
            counted.insert(n);
        return moved;
    });
    return counted.size();
}

/// The extension of a file name in lower case, with the dot ("" without one).
std::string extensionOf(std::string const& name) {
    std::size_t const dot = name.find_last_of('.');
    std::size_t const slash = name.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string e = name.substr(dot);
    for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

}  // namespace

int run(Arguments const& args) {
    if (args.operands().size() != 2) return args.usageError("needs IN and OUT");
    std::string const& in = args.operands()[0];
    std::string const& out = args.operands()[1];
    if (!checkOutputName(args, out, {".x3d", ".obj", ".ply", ".stl", ".gltf", ".glb"},
                         "the output format is X3D XML, OBJ, PLY, STL or glTF (.gltf, .glb)"))
        return exitUsage;
    Log log(args.quiet());
    bool const lossless = !args.has("--drop-unsupported");
    // An exported file cannot refer to other X3D files, so what Inlines draw goes in.
    LoadOptions options = loadOptions(args, extensionOf(out) != ".x3d");
    options.lossless = lossless;
    LoadedScene loaded = loadScene(in, options, log);
    X3D::Scene* scene = loaded.scene();
    if (!scene) return exitFailed;
    std::string const notWritten = out + " is not written";
    if (!goOnWith(loaded, args, log, notWritten.c_str(), "writes what was read")) return exitFailed;
    std::size_t nodes = examine(scene).nodes;
    if (args.has("--merge-coords"))
        runStep("merging coordinates", nodes, [&] { X3D::CoordMerger().merge(scene); });
    if (args.has("--unshare-coords"))
        runStep("unsharing coordinates", nodes, [&] { X3D::SharedCoordComputer().compute(scene); });
    if (args.has("--flatten")) {
        std::size_t moved = primitivesLosingPlacement(scene);
        runStep("flattening", nodes, [&] { X3D::WorldCoordTranslator().translate(scene); });
        if (moved != 0)
            log.warn(in, std::string("--flatten: ") + std::to_string(moved) +
                             (moved == 1 ? " primitive (Box, Cone, Cylinder, Sphere) loses its "
                                           "placement and now sits"
                                         : " primitives (Box, Cone, Cylinder, Sphere) lose their "
                                           "placement and now sit") +
                             " at the origin");
    }
    if (args.has("--bbox")) runStep("computing bounding boxes", nodes, [&] { updateBox(scene); });
    log.relay(in, loaded.path);
    bool saved = false;
    runStep("saving", nodes, [&] {
        std::string const format = extensionOf(out);
        if (format == ".obj") {
            saved = X3D::OBJExporter().write(scene, out);
        } else if (format == ".ply") {
            saved = X3D::PLYExporter().write(scene, out);
        } else if (format == ".stl") {
            saved = X3D::STLExporter().write(scene, out);
        } else if (format == ".gltf" || format == ".glb") {
            X3D::GLTFExporter::Options gltf;
            gltf.meshopt = args.has("--meshopt");
            saved = X3D::GLTFExporter(gltf).write(scene, out);
        } else {
            X3D::SceneSaver saver;
            saver.setLossless(lossless);
            saver.setExpandPrototypes(args.has("--expand-protos"));
            saved = saver.saveAs(scene, out);
        }
    });
    log.relay(out);
    if (!saved) log.error(out, "cannot be written");
    return saved ? exitOk : exitFailed;
}

Command command() {
    return {"convert",
            "convert IN OUT [PROCESSORS]          load, process and save a scene",
            usage,
            {inlineOption,
             noInlineOption,
             {"--merge-coords", nullptr, false},
             {"--unshare-coords", nullptr, false},
             {"--flatten", nullptr, false},
             {"--bbox", nullptr, false},
             partialOption,
             {"--drop-unsupported", nullptr, false},
             {"--expand-protos", nullptr, false},
             {"--meshopt", nullptr, false}},
            run};
}

}  // namespace OrvexTool::Convert
