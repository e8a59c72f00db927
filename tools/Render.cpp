// `orvex render` and `orvex pick`: a scene drawn off screen, into a PNG file or a pick.
#include <GL/gl.h>

#include <iostream>

#include "Png.h"
#include "SceneCommands.h"
#include "SceneTool.h"
#include "headless/HeadlessGL.h"
#include "orvex/orvex.h"

namespace OrvexTool {

// The text repeats the size and background defaults that SceneOptions sets, so a change there
// needs one here too. The extern declaration in SceneCommands.h gives this constant external
// linkage.
char const* const renderUsage =
    "usage: orvex render FILE -o OUT.png [--size WxH] [--azimuth DEG] [--elevation DEG]\n"
    "                    [--background R,G,B] [--quiet]\n"
    "Draws FILE off screen and writes the picture as a PNG file. The camera frames the\n"
    "scene's bounding box with a perspective view from the given direction, lit by a\n"
    "headlight.\n"
    "  -o OUT.png          the picture to write\n"
    "  --size WxH          picture size in pixels (default 800x600)\n"
    "  --azimuth DEG       turn of the camera about the vertical axis: 0 looks from the\n"
    "                      front (+Z), 90 from the right (+X) (default 30)\n"
    "  --elevation DEG     height of the camera above the horizontal plane (default 25)\n"
    "  --background R,G,B  clear colour, each from 0 to 1 (default 0.2,0.2,0.2)\n";

char const* const pickUsage =
    "usage: orvex pick FILE X Y [--size WxH] [--azimuth DEG] [--elevation DEG] [--json]\n"
    "Names the shape seen at pixel (X, Y) of the picture that 'orvex render' draws with the\n"
    "same size and angles (0 0 is the top-left corner): its DEF name, or its type and\n"
    "number in file order, and the grouping nodes above it. Exit 1 when nothing is hit.\n"
    "  --json  print one JSON object instead of text\n";

namespace {

using namespace Orvex;

/// A facade whose scenes are released while the context still exists.
struct Session {
    // Keeps a reference, so the options must outlive the session.
    explicit Session(SceneOptions const& o) : options(o) {}
    // Runs before the scene member is destroyed, and needs the OpenGL context to be alive still.
    ~Session() {
        scene.release();
        X3DProcessor::removeAllInstances();
        X3DLoader::removeAllInstances();
    }
    Session(Session const&) = delete;
    Session& operator=(Session const&) = delete;

    SceneOptions const& options;
    SimpleX3DGLScene scene;
};

bool contextReady(HeadlessGL const& context, SceneOptions const& o) {
    if (context.valid()) return true;
    std::cerr << "orvex " << o.command << ": no OpenGL context: " << context.error() << "\n";
    return false;
}

}  // namespace

// A status of 0 or more from the parser is already the exit code; -1 means go on.
int renderCommand(int argc, char** argv) {
    SceneOptions o;
    int status = parseSceneOptions("render", argc, argv, renderUsage, o);
    if (status >= 0) return status;
    HeadlessGL context(o.width, o.height);
    if (!contextReady(context, o)) return exitFailed;
    LogRelay log;
    // Declared outside the block so that the pixels outlive the session.
    Picture picture;
    {
        // The inner block ends the session before the log is relayed, so lines logged while the
        // scene is released are still printed. On an early return the session also goes first,
        // then the log, then the context, in reverse order of declaration.
        Session session(o);
        std::string error;
        if (!loadScene(session.scene, o, log, error)) return exitFailed;
        Camera camera = sceneCamera(session.scene, o.angles, o.width, o.height);
        beginFrame(o.width, o.height, o.background);
        loadProjection(camera);
        loadView(camera);
        session.scene.draw();
        // Must come after the draw and while the context is current; what follows needs only the
        // copied pixels.
        picture = readFramebuffer(o.width, o.height);
    }
    log.relay(o.file, o.quiet);
    std::string error;
    if (!writePng(o.output, picture, error)) {
        std::cerr << "orvex: " << o.output << ": cannot be written: " << error << "\n";
        return exitFailed;
    }
    if (!o.quiet) std::cout << "wrote " << o.output << " (" << o.width << "x" << o.height << ")\n";
    return exitOk;
}

// Uses the same camera and frame setup as renderCommand, so a pixel of the rendered picture names
// the same spot here.
int pickCommand(int argc, char** argv) {
    SceneOptions o;
    int status = parseSceneOptions("pick", argc, argv, pickUsage, o);
    if (status >= 0) return status;
    HeadlessGL context(o.width, o.height);
    if (!contextReady(context, o)) return exitFailed;
    LogRelay log;
    bool hit = false;
    {
        Session session(o);
        std::string error;
        if (!loadScene(session.scene, o, log, error)) {
            // With --json a load failure still yields an object on stdout, besides the line
            // loadScene puts on stderr.
            if (o.json) printPickError(std::cout, o, error);
            return exitFailed;
        }
        Camera camera = sceneCamera(session.scene, o.angles, o.width, o.height);
        beginFrame(o.width, o.height, o.background);
        PickResult result = pickScene(session.scene, camera, o.pickX, o.pickY, o.width, o.height);
        // Printed while the session lives, since the result holds a pointer to a node of the
        // scene.
        printPick(std::cout, result, o, o.pickX, o.pickY);
        hit = result.hit;
    }
    log.relay(o.file, o.quiet);
    // A miss gives 1, the same code as a failure to load.
    return hit ? exitOk : exitFailed;
}

}  // namespace OrvexTool
