#ifndef ORVEX_GL_CORE_H
#define ORVEX_GL_CORE_H

#include "orvex/core/SFString.h"
#include "orvex/gl/Grouping.h"
#include "orvex/kernel/X3DComponentVisitor.h"

namespace Orvex {
namespace GL {

/// The root of a GL scene graph: a group that remembers the file name of its X3D scene
/// (copied by `update()`; a copy starts without one).
class Scene : public X3DGroupingNode {
  public:
    Scene();
    Scene& operator=(Scene const&) = default;
    X3DAbstractNode* clone() const override;
    void update() override;

    SFString const& getFileName() const { return fileName_; }
    void setFileName(SFString const& name) { fileName_ = name; }

  protected:
    Scene(Scene const& other);

  private:
    SFString fileName_;
};

/// Names the "Core" component of the GL scene graph; processors derive from it.
class CoreVisitor : public X3DComponentVisitor {
  public:
    CoreVisitor();
};

}  // namespace GL
}  // namespace Orvex

#endif
