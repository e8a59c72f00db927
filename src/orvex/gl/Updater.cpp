#include "orvex/gl/Updater.h"

#include "orvex/core/detail/WorkingDirectory.h"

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
    // The builder's line: for the application it is the same failure. No guard: the
    // directory stays the scene's for the nodes below.
    Orvex::detail::WorkingDirectory::moveTo("GLBuilderCoreVisitor::enterScene",
                                            node->getFileName().getPath());
}

void UpdaterCoreVisitor::enterX3DNode(X3DNode* node) { node->update(); }

Updater::Updater() { setGraphTraversal(newTraversal({new UpdaterCoreVisitor()})); }

Updater::~Updater() = default;

void Updater::update(X3DNode* root) {
    if (!root || !getGraphTraversal()) return;
    // The application's relative paths must mean after the update what they meant before.
    Orvex::detail::WorkingDirectory saved("GL::Updater::update");
    getGraphTraversal()->traverse(root);
    saved.restore();
}

}  // namespace GL
}  // namespace Orvex
