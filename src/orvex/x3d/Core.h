#ifndef ORVEX_X3D_CORE_H
#define ORVEX_X3D_CORE_H

#include "orvex/kernel/X3DComponentVisitor.h"
#include "orvex/x3d/Grouping.h"
#include "orvex/x3d/X3DNode.h"

namespace Orvex {
namespace X3D {

/// The root of every loaded file; remembers the name of the file it came from.
class Scene : public X3DGroupingNode, public X3DBoundedObject {
  public:
    Scene();
    Scene& operator=(Scene const&) = default;
    X3DAbstractNode* clone() const override;
    void load(X3DFileElement const* element) override;
    SFString& write(SFString& s) const override;

    SFString const& getFileName() const { return fileName_; }
    void setFileName(SFString const& name) { fileName_ = name; }

  protected:
    /// The copy starts with an empty file name.
    Scene(Scene const& other);

  private:
    SFString fileName_;
};

/// Names the "Core" component of the X3D scene graph; processors derive from it.
class CoreVisitor : public X3DComponentVisitor {
  public:
    CoreVisitor();
};

}  // namespace X3D
}  // namespace Orvex

#endif
