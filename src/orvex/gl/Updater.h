#ifndef ORVEX_GL_UPDATER_H
#define ORVEX_GL_UPDATER_H

#include <utility>

#include "orvex/core/SFString.h"
#include "orvex/gl/Core.h"
#include "orvex/kernel/ProcessorSupport.h"
#include "orvex/kernel/StateVariables.h"
#include "orvex/kernel/X3DProcessor.h"

namespace Orvex {
namespace GL {

/// Interface of the processors that refresh a GL graph from its X3D graph.
class X3DUpdater : public X3DOnePassProcessor {
  public:
    X3DUpdater() = default;
    X3DUpdater(X3DUpdater const&) = default;
    X3DUpdater& operator=(X3DUpdater const&) = default;
    ~X3DUpdater() override;

    virtual void update(X3DNode* root) = 0;
};

/// A path for the application's use; the traversal does not read it.
class UpdaterStateVariables : public StateVariables {
  public:
    UpdaterStateVariables() = default;
    UpdaterStateVariables(UpdaterStateVariables const&) = default;
    UpdaterStateVariables& operator=(UpdaterStateVariables const&) = default;
    ~UpdaterStateVariables() override;

    SFString getPath() const { return path_; }
    void setPath(SFString path) { path_ = std::move(path); }

  private:
    SFString path_;
};

/// Every node updates when entered (parents before children); a scene then enters its
/// file's directory, so that the textures below load relative to it.
class UpdaterCoreVisitor : public CoreVisitor {
  public:
    UpdaterCoreVisitor();
    static void enterScene(Scene* node);
    static void enterX3DNode(X3DNode* node);
};

/// Calls `update()` on every node of a GL graph; creates and removes no nodes. The
/// library's working directory (the calling thread's; the process's is never changed) is
/// the scene file's directory while the graph updates and is restored afterwards.
class Updater : public X3DUpdater {
  public:
    Updater();
    Updater(Updater const&) = default;
    Updater& operator=(Updater const&) = default;
    ~Updater() override;

    void update(X3DNode* root) override;

  private:
    StateOwner<UpdaterStateVariables> state_;
};

}  // namespace GL
}  // namespace Orvex

#endif
