#include "orvex/gl/Core.h"

#include "orvex/x3d/Core.h"

namespace Orvex {
namespace GL {

Scene::Scene() { defineTypeName("Scene", "Core"); }

Scene::Scene(Scene const& other) : X3DGroupingNode(other) {}

X3DAbstractNode* Scene::clone() const { return new Scene(*this); }

void Scene::update() {
    auto const* x3d = dynamic_cast<X3D::Scene const*>(getX3DReference());
    if (!x3d) return;
    fileName_ = x3d->getFileName();
}

CoreVisitor::CoreVisitor() { defineComponentName("Core", "GL"); }

}  // namespace GL
}  // namespace Orvex
