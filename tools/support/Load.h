// The one way the orvex program reads a scene: the reader, the lossless options, inline
// expansion, the load report and the scene's bounding box.
#ifndef ORVEX_TOOLS_SUPPORT_LOAD_H
#define ORVEX_TOOLS_SUPPORT_LOAD_H

#include <string>

#include "orvex/core/SFTypes.h"
#include "orvex/x3d/io/Loader.h"
#include "tools/support/Log.h"

namespace Orvex::X3D {
class Scene;
}

namespace OrvexTool {

class Arguments;

/// How a command reads its files.
struct LoadOptions {
    bool xerces = false;   // Xerces-C instead of the fast reader
    bool lossless = true;  // keep what the library has no class for
    bool inlines = false;  // replace Inline nodes by the scenes of their files
};

/// The reader of `--parser`, and inline expansion: the command's default, turned on by
/// `--inline` and off by `--no-inline`.
LoadOptions loadOptions(Arguments const& args, bool inlineByDefault);

/// One file read: the scene (owned until `take`) or why there is none, the loader's
/// report and the log lines of the load.
class LoadedScene {
  public:
    LoadedScene() = default;
    LoadedScene(LoadedScene&& other) noexcept;
    LoadedScene& operator=(LoadedScene&& other) noexcept;
    LoadedScene(LoadedScene const&) = delete;
    LoadedScene& operator=(LoadedScene const&) = delete;
    ~LoadedScene();

    Orvex::X3D::Scene* scene() const { return scene_; }
    /// Hands the scene over to the caller.
    Orvex::X3D::Scene* take();
    /// Releases the scene now.
    void release();

    /// True when reading stopped at an XML error: the scene is what was read before it.
    bool incomplete() const { return report.fatalError; }
    /// "incomplete: XML error at line N".
    std::string incompleteText() const;

    std::string file;      // the name given ("-" for standard input)
    std::string path;      // the file read
    std::string error;     // why there is no scene
    bool xerces = false;   // read with Xerces-C
    std::string fallback;  // why the fast reader handed the file to Xerces-C (empty: it did not)
    Orvex::LoadReport report;
    double seconds = 0;  // wall time of the load, both readings when it was handed over
    LogCounts counts;    // the load's log lines

  private:
    Orvex::X3D::Scene* scene_ = nullptr;
    friend LoadedScene loadScene(std::string const&, LoadOptions const&, Log&);
};

/// Reads `file` ("-": standard input, once per run) and relays the load's log lines.
/// Without a scene, `error` says why and one line "orvex: FILE: ERROR" is printed.
LoadedScene loadScene(std::string const& file, LoadOptions const& options, Log& log);

/// The end of a command whose file gave no scene: with `--json` the error object on
/// stdout. Returns the exit code of a failure.
int loadFailed(LoadedScene const& loaded, Arguments const& args);

/// Whether a command goes on with an incomplete scene: with `--partial` it does, after a
/// warning that only `done` what was read (e.g. "is written"); without, it prints
/// "orvex: FILE: incomplete: XML error at line N; NOT (--partial ...)" (and the error
/// object with `--json`) and does not. True for a whole scene.
bool goOnWith(LoadedScene const& loaded, Arguments const& args, Log const& log, char const* nothing,
              char const* partial);

/// A scene's bounding box as minimum and maximum corners.
struct SceneBox {
    bool valid = false;  // false: the scene has no geometry with a box
    Orvex::SFVec3f min{0, 0, 0};
    Orvex::SFVec3f max{0, 0, 0};
};

/// The box the bounding-box updater left on the scene; every command that shows or
/// reports a box reads it here.
SceneBox sceneBox(Orvex::X3D::Scene const* scene);
/// Runs the bounding-box updater over the scene, then gives `sceneBox`.
SceneBox updateBox(Orvex::X3D::Scene* scene);

}  // namespace OrvexTool

#endif
