#include "orvex/gl/Updater.h"

#include <unistd.h>

#include <memory>

#include "orvex/core/X3DOfstream.h"

namespace Orvex {
namespace GL {

X3DUpdater::~X3DUpdater() = default;

UpdaterStateVariables::~UpdaterStateVariables() = default;

UpdaterCoreVisitor::UpdaterCoreVisitor() {
    defineEnterFunction(&enterScene);
    defineEnterFunction(&enterX3DNode);
}

void UpdaterCoreVisitor::enterScene(Scene* node) {
    node->update();
    SFString const path = node->getFileName().getPath();
    if (chdir(path.c_str()) != 0)
        cx3d << "GLBuilderCoreVisitor::enterScene: unable to set the current working directory to "
             << path << "!" << std::endl;
}

void UpdaterCoreVisitor::enterX3DNode(X3DNode* node) { node->update(); }

Updater::Updater() { setGraphTraversal(newTraversal({new UpdaterCoreVisitor()})); }

Updater::~Updater() = default;

void Updater::update(X3DNode* root) {
    if (!root || !getGraphTraversal()) return;
    // The application's relative paths must mean after the update what they meant before.
    constexpr std::size_t size = 65535;
    std::unique_ptr<char[]> saved(new char[size]);
    bool const haveDirectory = getcwd(saved.get(), size) != nullptr;
    if (!haveDirectory)
        cx3d << "GL::Updater::update: unable to get current working directory!" << std::endl;
    getGraphTraversal()->traverse(root);
    if (haveDirectory && chdir(saved.get()) != 0)
        cx3d << "GL::Updater::update: unable to set the current working directory to "
             << saved.get() << "!" << std::endl;
}

}  // namespace GL
}  // namespace Orvex
