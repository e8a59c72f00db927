#ifndef ORVEX_IMAGE_X3DIMAGETYPE_H
#define ORVEX_IMAGE_X3DIMAGETYPE_H

#include <cstddef>
#include <cstdio>

namespace Orvex {

/// A decoded picture as OpenGL 1.1 takes it: tightly packed 8-bit samples, rows from the
/// bottom of the picture to the top, 1 to 4 components per pixel (luminance, luminance
/// and alpha, RGB, RGBA). Owns its pixel buffer. Sides are 16-bit; byte sizes are
/// computed in `size_t`, and no buffer above `maxBytes` is ever allocated.
class X3DImageType {
  public:
    /// The largest pixel buffer a picture may have (256 MiB): a file whose header claims
    /// more is refused before anything is allocated.
    static constexpr std::size_t maxBytes = std::size_t(1) << 28;
    /// The largest side `resizeGL` can enlarge: the next power of two must fit in 16 bits.
    static constexpr unsigned int maxGLSide = 32768;

    X3DImageType() = default;
    X3DImageType(X3DImageType const&) = delete;
    X3DImageType& operator=(X3DImageType const&) = delete;
    virtual ~X3DImageType();

    /// Decodes the file; false (and empty) when it cannot be read or decoded.
    virtual bool load(char const* path) = 0;

    unsigned short getWidth() const { return width_; }
    unsigned short getHeight() const { return height_; }
    int getComponents() const { return components_; }
    unsigned char* getData() const { return data_; }
    /// GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB or GL_RGBA for 1 to 4 components; else 0.
    unsigned int getGLType() const;

    /// Frees the pixels; all sizes become 0.
    void release();
    /// Crops or enlarges without resampling: the picture keeps its bottom-left corner,
    /// added pixels are unset; a zero side leaves no pixels. False (picture unchanged) when
    /// nothing is held, or the new buffer would exceed `maxBytes` or cannot be allocated.
    bool resize(unsigned short width, unsigned short height);
    /// Enlarges both sides to the next power of two and fills `matrix` (column-major) with
    /// the scale that maps texture coordinates 0..1 onto the picture. False, with picture
    /// and matrix unchanged, when the image is empty, a side exceeds `maxGLSide`, or the
    /// enlarged buffer cannot be had.
    bool resizeGL(float (&matrix)[16]);
    /// As `resizeGL(matrix)`, after scaling the picture down (keeping its aspect, see
    /// `scale`) as far as needed for the enlarged sides to stay within `maxSide` and the
    /// enlarged buffer within `maxPixels` pixels; a picture that fits is not scaled. False,
    /// with picture and matrix unchanged, when the image is empty or no size fits.
    bool resizeGL(float (&matrix)[16], unsigned int maxSide, std::size_t maxPixels);
    /// The sides `resizeGL` with these limits scales a width × height picture to (the same
    /// sides when it fits); false when no size fits.
    static bool fittedSize(unsigned int width, unsigned int height, unsigned int maxSide,
                           std::size_t maxPixels, unsigned int& fittedWidth,
                           unsigned int& fittedHeight);
    /// The limits of the texture the next `load` is for: the decoder may then deliver the
    /// picture divided by a power of two while decoding, never below the sides `resizeGL`
    /// with the same limits scales it to, so that a huge picture never needs its full
    /// buffer. A `maxSide` of 0 (the default) asks for the picture as it is.
    void setTextureLimits(unsigned int maxSide, std::size_t maxPixels);
    /// Resamples the picture to the new sides: each new pixel is the average of the pixels
    /// it covers, so a shrunk picture keeps all of its content (`resize` crops instead).
    /// False (picture unchanged) when nothing is held, a side is 0, or the new buffer
    /// would exceed `maxBytes` or cannot be allocated.
    bool scale(unsigned short width, unsigned short height);

    /// Smallest power of two not below `side` (1 for 0 and 1).
    static unsigned int powerOfTwo(unsigned int side);
    /// width × height × components, or 0 when that exceeds `maxBytes`.
    static std::size_t byteSize(unsigned int width, unsigned int height, int components);

  protected:
    /// Opens the file for reading, only when it is a regular file: a FIFO would block the
    /// open until a writer comes, and a device may never end. Null otherwise.
    static std::FILE* openFile(char const* path);
    /// Releases, then allocates width × height × components bytes (contents unset). False
    /// when that is more than `maxBytes`, the components are not 1 to 4, or memory is short.
    bool allocate(int components, unsigned short width, unsigned short height);
    /// The power of two, at most `most`, by which the decoder may divide both sides of a
    /// width × height picture under the texture limits; 1 without limits.
    unsigned int reduction(unsigned int width, unsigned int height, unsigned int most) const;

  private:
    unsigned char* data_ = nullptr;
    int components_ = 0;
    unsigned short width_ = 0;
    unsigned short height_ = 0;
    unsigned int maxSide_ = 0;
    std::size_t maxPixels_ = 0;
};

}  // namespace Orvex

#endif
