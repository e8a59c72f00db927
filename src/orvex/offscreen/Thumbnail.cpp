#include "orvex/offscreen/Thumbnail.h"

#include <sys/stat.h>

#include <new>

#include "orvex/core/BBox.h"
#include "orvex/gl/Core.h"
#include "orvex/gl/GLBuilder.h"
#include "orvex/gl/Renderer.h"
#include "orvex/kernel/MemReleaser.h"
#include "orvex/offscreen/HeadlessContext.h"
#include "orvex/offscreen/Picture.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/io/Loader.h"
#include "orvex/x3d/processors/BBoxUpdater.h"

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

/// The two graphs of one picture, released while the context is still current.
struct Scenes {
    X3D::Scene* x3d = nullptr;
    GL::Scene* gl = nullptr;
    Scenes() = default;
    Scenes(Scenes const&) = delete;
    Scenes& operator=(Scenes const&) = delete;
    ~Scenes() {
        MemReleaser releaser;
        if (x3d) releaser.release(x3d);
        if (gl) releaser.release(gl);
    }
};

/// Loads and draws the scene into the current context; false with the reason. The
/// components are its own, not the process-wide shared ones, so that a call leaves
/// nothing behind for the application to release.
bool drawScene(std::string const& x3dFile, int width, int height, ThumbnailOptions const& options,
               Picture& picture, std::string& error) {
    Scenes scenes;
    X3D::FastLoader loader;
    scenes.x3d = loader.load(x3dFile.c_str(), false);
    if (!scenes.x3d) {
        error = "cannot be loaded: not a well-formed X3D file with a Scene element";
        return false;
    }
    if (loader.getLastLoad().fatalError) {
        // A picture of the part before the error would pass for the whole scene.
        error = "incomplete: XML error at line " + std::to_string(loader.getLastLoad().line);
        return false;
    }
    X3D::BBoxUpdater().update(scenes.x3d, true);
    X3D::GLBuilder builder;
    scenes.gl = static_cast<X3D::X3DGLBuilder&>(builder).build(scenes.x3d);
    if (!scenes.gl) {
        error = "cannot be drawn: no GL scene could be built";
        return false;
    }
    // An unset box (size -1) is framed as the unit box around its centre.
    BBox const box(scenes.x3d->getBBoxCenter(), scenes.x3d->getBBoxSize());
    SFVec3f const lo = box.getMin(), hi = box.getMax();
    Camera camera = frameBox({lo.x, lo.y, lo.z}, {hi.x, hi.y, hi.z}, options.angles, width, height);
    beginFrame(width, height, options.background);
    loadProjection(camera);
    loadView(camera);
    GL::Renderer().render(scenes.gl);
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
