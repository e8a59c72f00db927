#include "orvex/gl/Texturing.h"

#include <GL/gl.h>

#include "orvex/core/SFMatrix34f.h"
#include "orvex/x3d/Texturing.h"

namespace Orvex {
namespace GL {

X3DTextureNode::X3DTextureNode() { defineTypeName("X3DTextureNode", "Texturing"); }
X3DTextureNode::~X3DTextureNode() = default;

X3DTexture2DNode::X3DTexture2DNode() { defineTypeName("X3DTexture2DNode", "Texturing"); }
X3DTexture2DNode::~X3DTexture2DNode() = default;

// ImageTexture

ImageTexture::ImageTexture() { defineTypeName("ImageTexture", "Texturing"); }

ImageTexture::~ImageTexture() {
    // Without a texture object there is nothing to give back (and no context needed).
    if (texName_ != 0) glDeleteTextures(1, &texName_);
}

X3DAbstractNode* ImageTexture::clone() const { return new ImageTexture(*this); }

void ImageTexture::update() {}

// Texture transforms

X3DTextureTransformNode::X3DTextureTransformNode() {
    defineTypeName("X3DTextureTransformNode", "Texturing");
}
X3DTextureTransformNode::~X3DTextureTransformNode() = default;

X3DTextureTransform2DNode::X3DTextureTransform2DNode() : transformMatrix_() {
    defineTypeName("X3DTextureTransform2DNode", "Texturing");
    transformMatrix_.assign(16, 0.0f);
}
X3DTextureTransform2DNode::~X3DTextureTransform2DNode() = default;

void X3DTextureTransform2DNode::update() {
    auto const* x3d = dynamic_cast<X3D::X3DTextureTransform2DNode const*>(getX3DReference());
    if (!x3d) return;
    SFVec2f const& t = x3d->getTranslation();
    SFVec2f const& c = x3d->getCenter();
    SFVec2f const& s = x3d->getScale();
    SFMatrix34f const m(SFVec3f(t.x, t.y, 0.0f), SFVec3f(c.x, c.y, 0.0f),
                        SFRotation(0.0f, 0.0f, 1.0f, x3d->getRotation()),
                        SFRotation(0.0f, 0.0f, 1.0f, 0.0f), SFVec3f(s.x, s.y, 1.0f));
    float const* gl16 = m.toFloat16();
    transformMatrix_.assign(gl16, gl16 + 16);
}

TextureTransform::TextureTransform() { defineTypeName("TextureTransform", "Texturing"); }
X3DAbstractNode* TextureTransform::clone() const { return new TextureTransform(*this); }

TexturingVisitor::TexturingVisitor() { defineComponentName("Texturing", "GL"); }

}  // namespace GL
}  // namespace Orvex
