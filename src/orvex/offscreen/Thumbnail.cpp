#include "orvex/offscreen/Thumbnail.h"

#include <sys/stat.h>

#include <new>

#include "orvex/offscreen/HeadlessContext.h"
#include "orvex/offscreen/Picture.h"
#include "orvex/scene/SimpleX3DGLScene.h"
#include "orvex/x3d/io/Loader.h"

namespace Orvex {
namespace Offscreen {

namespace {

/// Why the file cannot be read as a scene at all; empty when it is a file.
std::string unreadable(std::string const& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return "no such file";
    if (S_ISDIR(st.st_mode)) return "is a directory, not an X3D file";
    return std::string();
}

/// Loads and draws the scene into the current context; false with the reason.
bool drawScene(std::string const& x3dFile, int width, int height, ThumbnailOptions const& options,
               Picture& picture, std::string& error) {
    // Its scenes are released on return, while the context is still current.
    SimpleX3DGLScene scene;
    scene.load(x3dFile.c_str(), false);
    X3DLoader const* loader = scene.getLoader();
    if (!scene.getX3DScene() || !scene.getGLScene()) {
        error = "cannot be loaded: not a well-formed X3D file with a Scene element";
        return false;
    }
    if (loader && loader->getLastLoad().fatalError) {
        // A picture of the part before the error would pass for the whole scene.
        error = "incomplete: XML error at line " + std::to_string(loader->getLastLoad().line);
        return false;
    }
    SFVec3f lo = scene.getBBoxMin(), hi = scene.getBBoxMax();
    Camera camera = frameBox({lo.x, lo.y, lo.z}, {hi.x, hi.y, hi.z}, options.angles, width, height);
    beginFrame(width, height, options.background);
    loadProjection(camera);
    loadView(camera);
    scene.draw();
    picture = readFramebuffer(width, height);
    return true;
}

}  // namespace

bool renderThumbnail(std::string const& x3dFile, std::string const& outFile, int width, int height,
                     std::string& error, ThumbnailOptions const& options) {
    if (pictureFormatOf(outFile) == PictureFormat::unknown) {
        error = outFile + ": the name must end in .png, .jpg or .jpeg";
        return false;
    }
    error = unreadable(x3dFile);
    if (!error.empty()) {
        error = x3dFile + ": " + error;
        return false;
    }
    try {
        Picture picture;
        {
            HeadlessContext context(width, height);
            if (!context.valid()) {
                error = "no OpenGL context: " + context.error();
                return false;
            }
            if (!drawScene(x3dFile, width, height, options, picture, error)) {
                error = x3dFile + ": " + error;
                return false;
            }
        }
        if (writePicture(outFile, picture, error)) return true;
        error = outFile + ": cannot be written: " + error;
        return false;
    } catch (std::bad_alloc const&) {
        error = "out of memory";
        return false;
    }
}

}  // namespace Offscreen
}  // namespace Orvex
