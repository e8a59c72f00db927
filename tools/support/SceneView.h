// What render, pick and view share: the picture's options, the camera that frames the
// scene's box, the facade that shows a loaded scene, and picking.
#ifndef ORVEX_TOOLS_SUPPORT_SCENEVIEW_H
#define ORVEX_TOOLS_SUPPORT_SCENEVIEW_H

#include <array>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "orvex/offscreen/Camera.h"
#include "orvex/offscreen/HeadlessContext.h"
#include "orvex/offscreen/Picture.h"
#include "orvex/scene/SimpleX3DGLScene.h"
#include "tools/support/Load.h"

namespace OrvexTool {

class Arguments;

// The pieces of the offscreen library the commands draw with.
using Orvex::Offscreen::beginFrame;
using Orvex::Offscreen::Camera;
using Orvex::Offscreen::HeadlessContext;
using Orvex::Offscreen::loadPickProjection;
using Orvex::Offscreen::loadProjection;
using Orvex::Offscreen::loadView;
using Orvex::Offscreen::Picture;
using Orvex::Offscreen::readFramebuffer;
using Orvex::Offscreen::ViewAngles;
using Orvex::Offscreen::writePicture;

/// The picture: its size, the camera's direction and the background.
struct ViewOptions {
    int width = 800;
    int height = 600;
    ViewAngles angles;
    std::array<float, 3> background{0.2f, 0.2f, 0.2f};
};

/// Reads `--size`, `--azimuth`, `--elevation` and `--background`; false after printing
/// a usage error.
bool viewOptions(Arguments const& args, ViewOptions& options);

/// Reads a number written in full (no trailing text, finite).
bool parseNumber(std::string const& text, double& value);

/// Checks that a picture's name ends in .png, .jpg or .jpeg (any case); prints the usage
/// error and returns false otherwise.
bool checkPictureName(Arguments const& args, std::string const& path);
/// The headless context of a width × height picture, created on a thread of its own
/// while `work` (reading the file) runs on this one, then made current here: the
/// driver's start-up costs no time of its own.
std::unique_ptr<HeadlessContext> contextDuring(int width, int height,
                                               std::function<void()> const& work);

/// The camera that frames the box for the angles and a picture of width × height.
Camera sceneCamera(SceneBox const& box, ViewAngles const& angles, int width, int height);

/// A facade that shows one scene read the program's way. Its scenes are released (and
/// the shared components removed) while the OpenGL context still exists.
class ShownScene {
  public:
    ShownScene() = default;
    ~ShownScene();
    ShownScene(ShownScene const&) = delete;
    ShownScene& operator=(ShownScene const&) = delete;

    /// Hands the loaded scene to the facade, which builds its GL scene; relays the
    /// builder's lines. False with one line on stderr when nothing can be drawn.
    bool show(LoadedScene& loaded, Log& log);
    /// The box the scene was measured with.
    SceneBox const& box() const { return box_; }
    Orvex::SimpleX3DGLScene& facade() { return facade_; }

  private:
    Orvex::SimpleX3DGLScene facade_;
    SceneBox box_;
};

/// What a pick found: the shape, how it is named, the grouping nodes above it (outermost
/// first) and where its box lies in world coordinates.
struct PickResult {
    bool hit = false;
    std::string type;                  // X3D type name of the shape
    std::string def;                   // its DEF name, empty when it has none
    int number = 0;                    // its position among the nodes of its type, in file order
    std::string label;                 // the DEF name, or the type and number
    std::vector<std::string> path;     // labels of the nodes above the shape
    std::array<float, 16> toWorld{};   // column-major, the transforms above the shape
    std::array<float, 3> boxCenter{};  // the shape's box in its own frame
    std::array<float, 3> boxSize{-1, -1, -1};
};

/// Picks the nearest shape under pixel (x, y), counted from the top-left corner of a
/// width × height viewport, with the facade's `select`. The current context must be set
/// up for that viewport.
PickResult pickScene(Orvex::SimpleX3DGLScene& scene, Camera const& camera, double x, double y,
                     int width, int height);

/// Prints the result for a person, or as one JSON object.
void printPick(std::ostream& out, PickResult const& result, std::string const& file, bool json,
               double x, double y);

/// Draws the white corner marks of the picked shape's box (nothing when there is none).
void drawPickMarks(PickResult const& result);

}  // namespace OrvexTool

#endif
