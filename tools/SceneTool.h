#ifndef ORVEX_TOOLS_SCENETOOL_H
#define ORVEX_TOOLS_SCENETOOL_H

#include <array>
#include <iosfwd>
#include <string>
#include <vector>

#include "Camera.h"
#include "tools/ToolSupport.h"

namespace Orvex {
class SimpleX3DGLScene;
namespace GL {
class X3DShapeNode;
}
}  // namespace Orvex

namespace OrvexTool {

// Exit codes shared with the other commands.
constexpr int exitOk = 0;
constexpr int exitFailed = 1;
constexpr int exitUsage = 2;

/// Options of the commands that show a scene: render, pick and view.
struct SceneOptions {
    std::string command;
    std::string file;
    std::string output;       // render: the PNG to write
    std::string snapshot;     // view: save the first frame there and quit
    bool clickFirst = false;  // view: click at (pickX, pickY) before the first frame
    int width = 800;
    int height = 600;
    ViewAngles angles;
    std::array<float, 3> background{0.2f, 0.2f, 0.2f};
    double pickX = 0;
    double pickY = 0;
    bool json = false;
    bool quiet = false;
};

/// Reads the arguments after the command name. Returns -1 when the command is to run, or
/// the exit code when it is not (help printed: 0; bad usage, with a message: 2).
int parseSceneOptions(std::string const& command, int argc, char** argv, char const* usage,
                      SceneOptions& options);

/// The library's log, kept in a private directory and handed to the user on stderr.
class LogRelay : public LogCapture {
  public:
    /// Prints the lines written since the last call ("FILE: line"), warnings only without
    /// `quiet`; returns the number of lines that were not warnings.
    int relay(std::string const& file, bool quiet);
};

/// Loads the options' file into the facade. False, with one line on stderr and the reason
/// in `error`, when the file is missing, no scene could be read from it or reading stopped
/// at an XML error (the partial scene is released then).
bool loadScene(Orvex::SimpleX3DGLScene& scene, SceneOptions const& options, LogRelay& log,
               std::string& error);

/// The camera that frames the facade's box for the options' angles and a picture of
/// width × height.
Camera sceneCamera(Orvex::SimpleX3DGLScene const& scene, ViewAngles const& angles, int width,
                   int height);

/// What a pick found: the shape, how it is named, the grouping nodes above it (outermost
/// first) and where its box lies in world coordinates.
struct PickResult {
    bool hit = false;
    std::string type;               // X3D type name of the shape
    std::string def;                // its DEF name, empty when it has none
    int number = 0;                 // its position among the nodes of its type, in file order
    std::string label;              // the DEF name, or the type and number
    std::vector<std::string> path;  // labels of the nodes above the shape
    Orvex::GL::X3DShapeNode* shape = nullptr;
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
void printPick(std::ostream& out, PickResult const& result, SceneOptions const& options, double x,
               double y);

/// Prints the JSON object of a pick that could not be made.
void printPickError(std::ostream& out, SceneOptions const& options, std::string const& error);

/// Draws the white corner marks of the picked shape's box (nothing when there is none).
void drawPickMarks(PickResult const& result);

}  // namespace OrvexTool

#endif
