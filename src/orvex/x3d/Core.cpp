#include "orvex/x3d/Core.h"

namespace Orvex {
namespace X3D {

Scene::Scene() { defineTypeName("Scene", "Core"); }

Scene::Scene(Scene const& other) : X3DGroupingNode(other), X3DBoundedObject(other) {}

X3DAbstractNode* Scene::clone() const { return new Scene(*this); }

void Scene::load(X3DFileElement const* e) {
    X3DNode::load(e);
    X3DBoundedObject::load(e);
}

SFString& Scene::write(SFString& s) const {
    X3DNode::write(s);
    return X3DBoundedObject::write(s);
}

CoreVisitor::CoreVisitor() { defineComponentName("Core", "X3D"); }

}  // namespace X3D
}  // namespace Orvex
