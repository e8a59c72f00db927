#include "tools/support/Load.h"

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <utility>

#include "orvex/orvex.h"
#include "tools/support/Arguments.h"
#include "tools/support/Exit.h"
#include "tools/support/Json.h"
#include "tools/support/Progress.h"

namespace OrvexTool {

using namespace Orvex;

namespace {

void releaseScene(X3D::Scene* scene) {
    if (scene) X3DProcessor::getInstanceOf<MemReleaser>()->release(scene);
}

/// Copies standard input into the run's directory, so that both readers can read it as a
/// file; empty (and `error` set) when that cannot be done.
std::string copyStandardInput(Log const& log, std::string& error) {
    static bool read = false;
    if (read) {
        error = "standard input is read once per run";
        return std::string();
    }
    read = true;
    if (log.directory().empty()) {
        error = "cannot be copied: no temporary directory";
        return std::string();
    }
    std::string path = log.directory() + "/stdin.x3d";
    std::ofstream out(path, std::ios::binary);
    out << std::cin.rdbuf();
    out.close();
    if (!out) {
        error = "cannot be copied into " + path;
        return std::string();
    }
    return path;
}

}  // namespace

LoadOptions loadOptions(Arguments const& args, bool inlineByDefault) {
    LoadOptions options;
    options.xerces = args.xerces();
    options.inlines = inlineByDefault ? !args.has("--no-inline") : args.has("--inline");
    return options;
}

LoadedScene::LoadedScene(LoadedScene&& other) noexcept
    : file(std::move(other.file)),
      path(std::move(other.path)),
      error(std::move(other.error)),
      xerces(other.xerces),
      fallback(std::move(other.fallback)),
      report(std::move(other.report)),
      seconds(other.seconds),
      counts(other.counts),
      scene_(std::exchange(other.scene_, nullptr)) {}

LoadedScene& LoadedScene::operator=(LoadedScene&& other) noexcept {
    if (this == &other) return *this;
    release();
    file = std::move(other.file);
    path = std::move(other.path);
    error = std::move(other.error);
    xerces = other.xerces;
    fallback = std::move(other.fallback);
    report = std::move(other.report);
    seconds = other.seconds;
    counts = other.counts;
    scene_ = std::exchange(other.scene_, nullptr);
    return *this;
}

LoadedScene::~LoadedScene() { release(); }

X3D::Scene* LoadedScene::take() { return std::exchange(scene_, nullptr); }

void LoadedScene::release() { releaseScene(std::exchange(scene_, nullptr)); }

std::string LoadedScene::incompleteText() const {
    return "incomplete: XML error at line " + std::to_string(report.line);
}

LoadedScene loadScene(std::string const& file, LoadOptions const& options, Log& log) {
    LoadedScene result;
    result.file = file;
    result.path = file == "-" ? copyStandardInput(log, result.error) : file;
    struct stat st;
    if (!result.error.empty()) {
        // standard input could not be copied
    } else if (stat(result.path.c_str(), &st) != 0) {
        result.error = "no such file";
    } else if (S_ISDIR(st.st_mode)) {
        result.error = "is a directory, not an X3D file";
    } else {
        auto readWith = [&result, &options](bool xerces) {
            std::unique_ptr<X3DLoader> reader;
            if (xerces)
                reader = std::make_unique<X3D::Loader>();
            else
                reader = std::make_unique<X3D::FastLoader>();
            reader->setLossless(options.lossless);
            auto start = std::chrono::steady_clock::now();
            {
                LoadProgress progress(*reader, result.path);
                result.scene_ = reader->load(result.path.c_str(), false);
            }
            result.seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            result.report = reader->getLastLoad();
            result.xerces = xerces;
        };
        readWith(options.xerces);
        // The fast reader expands no entity a file declares: such a file is read whole by
        // the reader that does, and only its lines are shown.
        if (!options.xerces && result.report.declaresEntities) {
            double const first = result.seconds;
            result.release();
            log.discard();
            readWith(true);
            result.seconds += first;
            result.fallback = "the file declares entities";
        }
        result.counts = log.relay(file, result.path);
        if (!result.scene_)
            result.error = "cannot be loaded: not a well-formed X3D file with a Scene element";
    }
    if (!result.scene_) {
        log.error(file, result.error);
        return result;
    }
    if (options.inlines) {
        X3D::InlineLoader inliner;
        inliner.setLossless(options.lossless);
        inliner.setFastReader(!options.xerces);
        inliner.load(result.scene_, false);
        // Lines of the inlined files: their line numbers are not the input's, and what
        // cannot be inlined leaves the scene shown without it.
        result.counts += log.relay(file, result.path, Form::inlined);
    }
    return result;
}

int loadFailed(LoadedScene const& loaded, Arguments const& args) {
    if (args.has("--json")) std::cout << jsonError(loaded.file, loaded.error);
    return exitFailed;
}

bool goOnWith(LoadedScene const& loaded, Arguments const& args, Log const& log, char const* nothing,
              char const* partial) {
    if (!loaded.incomplete()) return true;
    if (args.has("--partial")) {
        log.warn(loaded.file,
                 loaded.incompleteText() + ": only what was read before the error is used");
        return true;
    }
    log.error(loaded.file,
              loaded.incompleteText() + "; " + nothing + " (--partial " + partial + ")");
    if (args.has("--json")) std::cout << jsonError(loaded.file, loaded.incompleteText());
    return false;
}

SceneBox sceneBox(X3D::Scene const* scene) {
    SceneBox box;
    if (!scene) return box;
    BBox const b(scene->getBBoxCenter(), scene->getBBoxSize());
    box.valid = !b.isEmpty();
    box.min = b.getMin();
    box.max = b.getMax();
    return box;
}

SceneBox updateBox(X3D::Scene* scene) {
    if (scene) X3DProcessor::getInstanceOf<X3D::BBoxUpdater>()->update(scene, true);
    return sceneBox(scene);
}

}  // namespace OrvexTool
