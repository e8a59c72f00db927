// `orvex render`: a scene drawn off screen into a PNG or JPEG file.
#include <iostream>
#include <memory>

#include "orvex/orvex.h"
#include "tools/commands/Commands.h"
#include "tools/support/Exit.h"
#include "tools/support/Load.h"
#include "tools/support/SceneView.h"

namespace OrvexTool::Render {

namespace {

char const* const usage =
    "usage: orvex render FILE -o OUT.png|OUT.jpg [--size WxH] [--azimuth DEG]\n"
    "                    [--elevation DEG] [--background R,G,B] [--no-inline] [--partial]\n"
    "                    [--quiet] [--parser fast|xerces]\n"
    "Draws FILE ('-': standard input) off screen and writes the picture as a PNG or JPEG\n"
    "file. The camera frames the scene's bounding box with a perspective view from the\n"
    "given direction, lit by a headlight. Inline nodes are expanded first.\n"
    "  -o OUT              the picture to write: .png, or .jpg/.jpeg for JPEG\n"
    "  --size WxH          picture size in pixels (default 800x600)\n"
    "  --azimuth DEG       turn of the camera about the vertical axis: 0 looks from the\n"
    "                      front (+Z), 90 from the right (+X) (default 30)\n"
    "  --elevation DEG     height of the camera above the horizontal plane (default 25)\n"
    "  --background R,G,B  clear colour, each from 0 to 1 (default 0.2,0.2,0.2)\n"
    "  --no-inline         draw Inline nodes as nothing instead of expanding them\n"
    "  --partial           draw what was read even when FILE ends in an XML error\n";

}  // namespace

int run(Arguments const& args) {
    if (!checkFiles(args, false)) return exitUsage;
    std::string const output = args.value("--output");
    if (output.empty()) return args.usageError("needs -o OUT.png or -o OUT.jpg");
    if (!checkPictureName(args, output)) return exitUsage;
    ViewOptions view;
    if (!viewOptions(args, view)) return exitUsage;
    std::string const& file = args.operands()[0];
    Log log(args.quiet());
    Picture picture;
    LoadedScene loaded;
    // The context is needed from the GL build on (textures are loaded into it).
    std::unique_ptr<HeadlessContext> context = contextDuring(
        view.width, view.height, [&] { loaded = loadScene(file, loadOptions(args, true), log); });
    if (!loaded.scene()) return exitFailed;
    if (!context->valid()) {
        log.error(file, "no OpenGL context: " + context->error());
        return exitFailed;
    }
    if (!goOnWith(loaded, args, log, "nothing is drawn", "draws what was read")) return exitFailed;
    {
        ShownScene shown;
        if (!shown.show(loaded, log)) return exitFailed;
        Camera camera = sceneCamera(shown.box(), view.angles, view.width, view.height);
        beginFrame(view.width, view.height, view.background);
        loadProjection(camera);
        loadView(camera);
        shown.facade().draw();
        picture = readFramebuffer(view.width, view.height);
        log.relay(file, loaded.path);
    }
    std::string error;
    if (!writePicture(output, picture, error)) {
        log.error(output, "cannot be written: " + error);
        return exitFailed;
    }
    std::cout << "wrote " << output << " (" << view.width << "x" << view.height << ")\n";
    return exitOk;
}

Command command() {
    return {"render",
            "render FILE -o OUT.png [VIEW]        draw the scene off screen into a PNG or JPEG",
            usage,
            {outputOption, sizeOption, azimuthOption, elevationOption, backgroundOption,
             inlineOption, noInlineOption, partialOption},
            run};
}

}  // namespace OrvexTool::Render
