#include "orvex/image/X3DImageType.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

namespace Orvex {

namespace {
// The OpenGL pixel formats, without including the OpenGL headers here.
constexpr unsigned int glLuminance = 0x1909;
constexpr unsigned int glLuminanceAlpha = 0x190A;
constexpr unsigned int glRGB = 0x1907;
constexpr unsigned int glRGBA = 0x1908;
}  // namespace

X3DImageType::~X3DImageType() { release(); }

unsigned int X3DImageType::getGLType() const {
    switch (components_) {
        case 1:
            return glLuminance;
        case 2:
            return glLuminanceAlpha;
        case 3:
            return glRGB;
        case 4:
            return glRGBA;
        default:
            return 0;
    }
}

void X3DImageType::release() {
    delete[] data_;
    data_ = nullptr;
    components_ = 0;
    width_ = 0;
    height_ = 0;
}

std::size_t X3DImageType::byteSize(unsigned int width, unsigned int height, int components) {
    if (components < 1 || components > 4) return 0;
    // Each factor is below 2^32, so dividing first never overflows.
    std::size_t const row = std::size_t(width) * std::size_t(components);
    if (row == 0) return 0;
    if (height > maxBytes / row) return 0;
    return row * height;
}

unsigned int X3DImageType::powerOfTwo(unsigned int side) {
    unsigned int p = 1;
    while (p < side) p <<= 1;
    return p;
}

bool X3DImageType::allocate(int components, unsigned short width, unsigned short height) {
    release();
    std::size_t const bytes = byteSize(width, height, components);
    if (bytes == 0) return false;
    data_ = new (std::nothrow) unsigned char[bytes];
    if (!data_) return false;
    components_ = components;
    width_ = width;
    height_ = height;
    return true;
}

bool X3DImageType::resize(unsigned short width, unsigned short height) {
    if (components_ == 0) return false;
    // A zero side is a legal empty picture; only a non-empty size can exceed the limit.
    bool const empty = width == 0 || height == 0;
    std::size_t const bytes = empty ? 0 : byteSize(width, height, components_);
    if (!empty && bytes == 0) return false;
    unsigned char* resized = nullptr;
    if (!empty) {
        resized = new (std::nothrow) unsigned char[bytes];
        if (!resized) return false;
    }
    std::size_t const pixel = std::size_t(components_);
    std::size_t const oldRow = width_ * pixel;
    std::size_t const newRow = width * pixel;
    std::size_t const copied = std::min(oldRow, newRow);
    unsigned int const rows = resized && data_ ? std::min(height_, height) : 0u;
    for (unsigned int r = 0; r < rows; ++r)
        std::memcpy(resized + r * newRow, data_ + r * oldRow, copied);
    delete[] data_;
    data_ = resized;
    width_ = width;
    height_ = height;
    return true;
}

bool X3DImageType::resizeGL(float (&matrix)[16]) {
    // A picture without pixels has nothing to address.
    if (!data_ || width_ > maxGLSide || height_ > maxGLSide) return false;
    unsigned int const oldWidth = width_;
    unsigned int const oldHeight = height_;
    unsigned int const w = powerOfTwo(oldWidth);
    unsigned int const h = powerOfTwo(oldHeight);
    if ((w != oldWidth || h != oldHeight) &&
        !resize(static_cast<unsigned short>(w), static_cast<unsigned short>(h)))
        return false;
    std::fill(std::begin(matrix), std::end(matrix), 0.0f);
    matrix[0] = float(oldWidth) / float(w);
    matrix[5] = float(oldHeight) / float(h);
    matrix[10] = 1.0f;
    matrix[15] = 1.0f;
    return true;
}

}  // namespace Orvex
