#include "orvex/gl/Shape.h"

#include "orvex/gl/Rendering.h"
#include "orvex/gl/Texturing.h"
#include "orvex/x3d/Shape.h"

namespace Orvex {
namespace GL {

// X3DShapeNode

X3DShapeNode::X3DShapeNode() { defineTypeName("X3DShapeNode", "Shape"); }

X3DShapeNode::X3DShapeNode(X3DShapeNode const& other) : X3DChildNode(other) {
    // Children are shared: they gain the copy as a further parent.
    setSlot(geometry_, other.geometry_);
    setSlot(appearance_, other.appearance_);
}

X3DShapeNode::~X3DShapeNode() { unlinkSlots(slots()); }

X3DShapeNode& X3DShapeNode::operator=(X3DShapeNode const& other) {
    if (this == &other) return *this;
    X3DChildNode::operator=(other);
    return *this;
}

X3DNode::Slots<2> X3DShapeNode::slots() {
    return {{{&geometry_, accepts<X3DGeometryNode>}, {&appearance_, accepts<X3DAppearanceNode>}}};
}

MFAbstractNode X3DShapeNode::getChildList() {
    MFAbstractNode list;
    if (appearance_) list.push_back(appearance_);
    if (geometry_) list.push_back(geometry_);
    return list;
}

bool X3DShapeNode::addChild(X3DAbstractNode* const& child) {
    return addToSlots(slots(), child, "GL::X3DShapeNode::addChild");
}

bool X3DShapeNode::setChild(X3DAbstractNode* const& child) {
    return setInSlots(slots(), child, "GL::X3DShapeNode::setChild");
}

bool X3DShapeNode::removeChild(X3DAbstractNode* const& child) {
    return removeFromSlots(slots(), child);
}

void X3DShapeNode::setGeometry(X3DGeometryNode* geometry) { setSlot(geometry_, geometry); }

void X3DShapeNode::setAppearance(X3DAppearanceNode* appearance) {
    setSlot(appearance_, appearance);
}

Shape::Shape() { defineTypeName("Shape", "Shape"); }
X3DAbstractNode* Shape::clone() const { return new Shape(*this); }

// Appearance

X3DAppearanceNode::X3DAppearanceNode() { defineTypeName("X3DAppearanceNode", "Shape"); }
X3DAppearanceNode::~X3DAppearanceNode() = default;

Appearance::Appearance() { defineTypeName("Appearance", "Shape"); }

Appearance::Appearance(Appearance const& other) : X3DAppearanceNode(other) {
    setSlot(material_, other.material_);
    setSlot(texture_, other.texture_);
    setSlot(textureTransform_, other.textureTransform_);
    setSlot(lineProperties_, other.lineProperties_);
    setSlot(fillProperties_, other.fillProperties_);
}

Appearance::~Appearance() { unlinkSlots(slots()); }

Appearance& Appearance::operator=(Appearance const& other) {
    if (this == &other) return *this;
    X3DAppearanceNode::operator=(other);
    return *this;
}

X3DAbstractNode* Appearance::clone() const { return new Appearance(*this); }

X3DNode::Slots<5> Appearance::slots() {
    return {{{&material_, accepts<X3DMaterialNode>},
             {&texture_, accepts<X3DTextureNode>},
             {&textureTransform_, accepts<X3DTextureTransformNode>},
             {&lineProperties_, accepts<LineProperties>},
             {&fillProperties_, accepts<FillProperties>}}};
}

MFAbstractNode Appearance::getChildList() { return slotChildren(slots()); }

bool Appearance::addChild(X3DAbstractNode* const& child) {
    return addToSlots(slots(), child, "GL::Appearance::addChild");
}

bool Appearance::setChild(X3DAbstractNode* const& child) {
    return setInSlots(slots(), child, "GL::Appearance::setChild");
}

bool Appearance::removeChild(X3DAbstractNode* const& child) {
    return removeFromSlots(slots(), child);
}

void Appearance::setMaterial(X3DMaterialNode* material) { setSlot(material_, material); }
void Appearance::setTexture(X3DTextureNode* texture) { setSlot(texture_, texture); }
void Appearance::setTextureTransform(X3DTextureTransformNode* textureTransform) {
    setSlot(textureTransform_, textureTransform);
}
void Appearance::setLineProperties(LineProperties* lineProperties) {
    setSlot(lineProperties_, lineProperties);
}
void Appearance::setFillProperties(FillProperties* fillProperties) {
    setSlot(fillProperties_, fillProperties);
}

// Appearance children

X3DAppearanceChildNode::X3DAppearanceChildNode() {
    defineTypeName("X3DAppearanceChildNode", "Shape");
}
X3DAppearanceChildNode::~X3DAppearanceChildNode() = default;

X3DMaterialNode::X3DMaterialNode() { defineTypeName("X3DMaterialNode", "Shape"); }
X3DMaterialNode::~X3DMaterialNode() = default;

Material::Material() : diffuseColor_(), ambientColor_(), emissiveColor_(), specularColor_() {
    defineTypeName("Material", "Shape");
    diffuseColor_.assign(4, 0.0f);
    ambientColor_.assign(4, 0.0f);
    emissiveColor_.assign(4, 0.0f);
    specularColor_.assign(4, 0.0f);
}

X3DAbstractNode* Material::clone() const { return new Material(*this); }

namespace {

void setRGBA(MFFloat& target, float r, float g, float b, float a) { target.assign({r, g, b, a}); }

}  // namespace

void Material::update() {
    auto const* x3d = dynamic_cast<X3D::Material const*>(getX3DReference());
    if (!x3d) return;
    float const alpha = 1.0f - x3d->getTransparency();
    SFColor const& d = x3d->getDiffuseColor();
    SFColor const& e = x3d->getEmissiveColor();
    SFColor const& s = x3d->getSpecularColor();
    float const a = x3d->getAmbientIntensity();
    setRGBA(diffuseColor_, d.red, d.green, d.blue, alpha);
    setRGBA(ambientColor_, a * d.red, a * d.green, a * d.blue, alpha);
    setRGBA(emissiveColor_, e.red, e.green, e.blue, alpha);
    // OpenGL refuses a shininess outside 0..128 (and keeps the previous one), so a file's
    // value outside X3D's 0..1 is clamped; NaN counts as 0.
    float h = x3d->getShininess() * 128.0f;
    if (!(h >= 0.0f)) h = 0.0f;
    if (h > 128.0f) h = 128.0f;
    shininess_ = h;
    setRGBA(specularColor_, s.red, s.green, s.blue, alpha);
}

FillProperties::FillProperties() { defineTypeName("FillProperties", "Shape"); }
X3DAbstractNode* FillProperties::clone() const { return new FillProperties(*this); }

LineProperties::LineProperties() { defineTypeName("LineProperties", "Shape"); }
X3DAbstractNode* LineProperties::clone() const { return new LineProperties(*this); }

ShapeVisitor::ShapeVisitor() { defineComponentName("Shape", "GL"); }

}  // namespace GL
}  // namespace Orvex
