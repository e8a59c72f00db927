#ifndef ORVEX_IMAGE_IMAGE_H
#define ORVEX_IMAGE_IMAGE_H

#include "orvex/image/X3DImageType.h"

namespace Orvex {

/// An image file decoded for texturing. The decoder is chosen by the file's extension:
/// jpg or jpeg (JPEG) and png (PNG), in any letter case; any other extension writes
/// "sorry, EXT format not yet supported!" to the log. Owns the decoded picture.
class Image {
  public:
    Image() = default;
    explicit Image(char const* path);
    Image(Image const&) = delete;
    Image& operator=(Image const&) = delete;
    ~Image();

    /// Replaces the picture held before by the file's; false (and empty) when the file
    /// cannot be read or decoded, or its format is not supported.
    bool load(char const* path);
    /// As `load(path)`, for a texture with these limits (see
    /// `X3DImageType::setTextureLimits`): the picture may come reduced while decoding, by
    /// no more than `resizeGL` with the same limits then scales it.
    bool load(char const* path, unsigned int maxSide, std::size_t maxPixels);

    unsigned short getWidth() const;
    unsigned short getHeight() const;
    int getGLType() const;
    /// The pixels, rows bottom-up; null when nothing is loaded.
    unsigned char* getData() const;

    /// See `X3DImageType::resize`; false when nothing is loaded.
    bool resize(unsigned short width, unsigned short height);
    /// See `X3DImageType::resizeGL`; false when nothing is loaded.
    bool resizeGL(float (&matrix)[16]);
    /// See `X3DImageType::resizeGL` with limits; false when nothing is loaded.
    bool resizeGL(float (&matrix)[16], unsigned int maxSide, std::size_t maxPixels);
    /// See `X3DImageType::scale`; false when nothing is loaded.
    bool scale(unsigned short width, unsigned short height);

  private:
    X3DImageType* image_ = nullptr;
};

}  // namespace Orvex

#endif
