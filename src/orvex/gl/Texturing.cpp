#include "orvex/gl/Texturing.h"

#include <GL/gl.h>

#include <algorithm>
#include <iterator>
#include <memory>

#include "orvex/core/SFMatrix34f.h"
#include "orvex/core/X3DOfstream.h"
#include "orvex/image/Image.h"
#include "orvex/x3d/Texturing.h"

namespace Orvex {
namespace GL {

X3DTextureNode::X3DTextureNode() { defineTypeName("X3DTextureNode", "Texturing"); }
X3DTextureNode::~X3DTextureNode() = default;

X3DTexture2DNode::X3DTexture2DNode() { defineTypeName("X3DTexture2DNode", "Texturing"); }
X3DTexture2DNode::~X3DTexture2DNode() = default;

// ImageTexture

// One OpenGL texture object, deleted when the last node naming it lets go.
struct TextureObject {
    explicit TextureObject(GLuint n) : name(n) {}
    TextureObject(TextureObject const&) = delete;
    TextureObject& operator=(TextureObject const&) = delete;
    ~TextureObject() { glDeleteTextures(1, &name); }
    GLuint name;
};

ImageTexture::ImageTexture() { defineTypeName("ImageTexture", "Texturing"); }

ImageTexture::~ImageTexture() = default;

X3DAbstractNode* ImageTexture::clone() const { return new ImageTexture(*this); }

void ImageTexture::update() {
    auto* x3d = dynamic_cast<X3D::ImageTexture*>(getX3DReference());
    if (!x3d || x3d->getUrl().empty()) return;
    SFString const file = x3d->getUrl().front();
    Image image;
    float matrix[16];
    // A picture beyond the context's largest texture or the byte limit is scaled down to
    // fit before it is enlarged, so neither our buffers nor the driver's copy exceed it.
    GLint maxSide = static_cast<GLint>(X3DImageType::maxGLSide);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    unsigned int const side = static_cast<unsigned int>(std::max(maxSide, 1));
    std::size_t const pixels = maxTextureBytes / driverTexelBytes;
    if (!image.load(file.c_str(), side, pixels) || !image.resizeGL(matrix, side, pixels)) {
        LogLine() << "cannot load the image " << file << "!";
        return;
    }
    std::copy(std::begin(matrix), std::end(matrix), std::begin(textureTransform_));
    // The previous object goes first (unless a copy still names it): no object is lost.
    texture_.reset();
    GLuint name = 0;
    glGenTextures(1, &name);
    texture_ = std::make_shared<TextureObject>(name);
    texName_ = name;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, x3d->getRepeatS() ? GL_REPEAT : GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, x3d->getRepeatT() ? GL_REPEAT : GL_CLAMP);
    // The rows are tightly packed (an RGB row of 2 pixels is 6 bytes): OpenGL's default
    // 4-byte row alignment would shear narrow pictures.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, image.getWidth(), image.getHeight(), 0,
                 static_cast<GLenum>(image.getGLType()), GL_UNSIGNED_BYTE, image.getData());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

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
