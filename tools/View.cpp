// `orvex view`: an interactive window on a scene (when built with GLFW).
#include <iostream>

#include "SceneCommands.h"
#include "SceneTool.h"

#ifdef ORVEX_HAVE_GLFW
#define GLFW_INCLUDE_GLU
#include <GLFW/glfw3.h>

#include <cmath>

#include "Png.h"
#include "orvex/orvex.h"
#endif

namespace OrvexTool {

char const* const viewUsage =
    "usage: orvex view FILE [--size WxH] [--azimuth DEG] [--elevation DEG]\n"
    "                  [--background R,G,B] [--click X,Y] [--snapshot OUT.png] [--quiet]\n"
    "Opens a window on FILE. Drag to orbit, wheel to zoom, right-drag to pan, click to\n"
    "pick (the shape is printed and its box marked), r reloads the file, Esc quits.\n"
    "  --size WxH          window size (default 800x600)\n"
    "  --azimuth, --elevation, --background  as for 'orvex render'\n"
    "  --click X,Y         click at pixel (X, Y) once the window is up (for scripts)\n"
    "  --snapshot OUT.png  write the first frame to OUT.png and quit (for scripts)\n";

#ifndef ORVEX_HAVE_GLFW

int viewCommand(int argc, char** argv) {
    SceneOptions o;
    int status = parseSceneOptions("view", argc, argv, viewUsage, o);
    if (status >= 0) return status;
    std::cerr << "orvex view: this orvex was built without GLFW, so it has no window; "
                 "use 'orvex render' or rebuild with libglfw3-dev installed\n";
    return exitFailed;
}

#else

namespace {

using namespace Orvex;

// A press and release closer than this many pixels is a click, not a drag.
constexpr double clickSlack = 3;

/// The window's state: the scene, the camera angles, the mouse and the last pick.
class Viewer {
  public:
    explicit Viewer(SceneOptions const& o) : options_(o), angles_(o.angles) {}
    ~Viewer() {
        scene_.release();
        X3DProcessor::removeAllInstances();
        X3DLoader::removeAllInstances();
    }
    Viewer(Viewer const&) = delete;
    Viewer& operator=(Viewer const&) = delete;

    bool load() {
        picked_ = PickResult();
        std::string error;
        return loadScene(scene_, options_, log_, error);
    }

    void frame(int width, int height) {
        width_ = width;
        height_ = height;
        camera_ = sceneCamera(scene_, angles_, width, height);
        beginFrame(width, height, options_.background);
        loadProjection(camera_);
        loadView(camera_);
        scene_.draw();
        drawPickMarks(picked_);
    }

    void press(int button, double x, double y) {
        button_ = button;
        pressX_ = lastX_ = x;
        pressY_ = lastY_ = y;
    }

    void release(double x, double y) {
        if (button_ == GLFW_MOUSE_BUTTON_LEFT && std::hypot(x - pressX_, y - pressY_) < clickSlack)
            pick(x, y);
        button_ = -1;
    }

    void move(double x, double y) {
        double dx = x - lastX_, dy = y - lastY_;
        lastX_ = x;
        lastY_ = y;
        if (button_ == GLFW_MOUSE_BUTTON_LEFT) {
            angles_.azimuth -= dx * 0.5;
            angles_.elevation = std::fmax(-89.9, std::fmin(89.9, angles_.elevation + dy * 0.5));
        } else if (button_ == GLFW_MOUSE_BUTTON_RIGHT && height_ > 0) {
            // One window height of drag moves the target by about the box's diameter.
            double scale = 2.0 * angles_.zoom / height_;
            angles_.panX -= dx * scale;
            angles_.panY += dy * scale;
        }
    }

    void scroll(double amount) {
        angles_.zoom = std::fmax(0.01, std::fmin(100.0, angles_.zoom * std::pow(0.9, amount)));
    }

    void reload() {
        std::cout << "reloading " << options_.file << "\n";
        load();
    }

    void pick(double x, double y) {
        if (width_ <= 0 || height_ <= 0) return;
        picked_ = pickScene(scene_, camera_, x, y, width_, height_);
        printPick(std::cout, picked_, options_, x, y);
        std::cout.flush();
        log_.relay(options_.file, options_.quiet);
    }

    void relayLog() { log_.relay(options_.file, options_.quiet); }

  private:
    SceneOptions const& options_;
    LogRelay log_;
    SimpleX3DGLScene scene_;
    ViewAngles angles_;
    Camera camera_;
    PickResult picked_;
    int width_ = 0, height_ = 0;
    int button_ = -1;
    double pressX_ = 0, pressY_ = 0, lastX_ = 0, lastY_ = 0;
};

Viewer* viewerOf(GLFWwindow* w) { return static_cast<Viewer*>(glfwGetWindowUserPointer(w)); }

// Cursor positions come in screen coordinates; picks and drags want framebuffer pixels.
void cursorPixels(GLFWwindow* w, double& x, double& y) {
    glfwGetCursorPos(w, &x, &y);
    int ww, wh, fw, fh;
    glfwGetWindowSize(w, &ww, &wh);
    glfwGetFramebufferSize(w, &fw, &fh);
    if (ww > 0 && wh > 0) {
        x *= double(fw) / ww;
        y *= double(fh) / wh;
    }
}

void onMouseButton(GLFWwindow* w, int button, int action, int /*mods*/) {
    if (!viewerOf(w)) return;
    double x, y;
    cursorPixels(w, x, y);
    if (action == GLFW_PRESS)
        viewerOf(w)->press(button, x, y);
    else if (action == GLFW_RELEASE)
        viewerOf(w)->release(x, y);
}

void onCursor(GLFWwindow* w, double /*x*/, double /*y*/) {
    if (!viewerOf(w)) return;
    double x, y;
    cursorPixels(w, x, y);
    viewerOf(w)->move(x, y);
}

void onScroll(GLFWwindow* w, double /*dx*/, double dy) {
    if (viewerOf(w)) viewerOf(w)->scroll(dy);
}

void onKey(GLFWwindow* w, int key, int /*scancode*/, int action, int /*mods*/) {
    if (action != GLFW_PRESS || !viewerOf(w)) return;
    if (key == GLFW_KEY_ESCAPE) glfwSetWindowShouldClose(w, GLFW_TRUE);
    if (key == GLFW_KEY_R) viewerOf(w)->reload();
}

void onError(int /*code*/, char const* description) {
    std::cerr << "orvex view: " << description << "\n";
}

}  // namespace

int viewCommand(int argc, char** argv) {
    SceneOptions o;
    int status = parseSceneOptions("view", argc, argv, viewUsage, o);
    if (status >= 0) return status;
    glfwSetErrorCallback(onError);
    if (!glfwInit()) {
        std::cerr << "orvex view: no window system (is DISPLAY set?)\n";
        return exitFailed;
    }
    // A 24-bit X screen has no visual with an alpha channel.
    glfwWindowHint(GLFW_ALPHA_BITS, 0);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    std::string title = "orvex view " + o.file;
    GLFWwindow* window = glfwCreateWindow(o.width, o.height, title.c_str(), nullptr, nullptr);
    if (!window) {
        std::cerr << "orvex view: cannot open a window with an OpenGL context\n";
        glfwTerminate();
        return exitFailed;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);
    int result = exitOk;
    {
        Viewer viewer(o);
        glfwSetWindowUserPointer(window, &viewer);
        if (!viewer.load()) {
            result = exitFailed;
        } else {
            glfwSetMouseButtonCallback(window, onMouseButton);
            glfwSetCursorPosCallback(window, onCursor);
            glfwSetScrollCallback(window, onScroll);
            glfwSetKeyCallback(window, onKey);
            bool clickPending = o.clickFirst;
            while (!glfwWindowShouldClose(window)) {
                int width, height;
                glfwGetFramebufferSize(window, &width, &height);
                viewer.frame(width, height);
                if (clickPending) {
                    // The pick needs the camera of a drawn frame; the marks show in the next.
                    clickPending = false;
                    viewer.pick(o.pickX, o.pickY);
                    continue;
                }
                if (!o.snapshot.empty()) {
                    std::string error;
                    if (!writePng(o.snapshot, readFramebuffer(width, height), error)) {
                        std::cerr << "orvex: " << o.snapshot << ": cannot be written: " << error
                                  << "\n";
                        result = exitFailed;
                    } else {
                        std::cout << "wrote " << o.snapshot << " (" << width << "x" << height
                                  << ")\n";
                    }
                    break;
                }
                glfwSwapBuffers(window);
                glfwWaitEvents();
            }
        }
        glfwSetWindowUserPointer(window, nullptr);
    }
    glfwDestroyWindow(window);
    glfwTerminate();
    return result;
}

#endif

}  // namespace OrvexTool
