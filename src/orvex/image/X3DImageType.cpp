#include "orvex/image/X3DImageType.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <vector>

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

bool X3DImageType::fittedSize(unsigned int width, unsigned int height, unsigned int maxSide,
                              std::size_t maxPixels, unsigned int& fittedWidth,
                              unsigned int& fittedHeight) {
    if (width == 0 || height == 0) return false;
    // The enlarged sides, the longer halved first until both limits hold.
    std::size_t w = powerOfTwo(width);
    std::size_t h = powerOfTwo(height);
    while (w > maxSide || h > maxSide || w * h > maxPixels) {
        if (w == 1 && h == 1) return false;
        if (w >= h)
            w /= 2;
        else
            h /= 2;
    }
    // The picture scaled by the smaller of the two ratios fills one enlarged side exactly.
    fittedWidth = width;
    fittedHeight = height;
    if (w * height <= h * width) {
        if (w < width) {
            fittedWidth = static_cast<unsigned int>(w);
            fittedHeight = static_cast<unsigned int>(
                std::max<std::size_t>(1, std::size_t(height) * w / width));
        }
    } else if (h < height) {
        fittedHeight = static_cast<unsigned int>(h);
        fittedWidth =
            static_cast<unsigned int>(std::max<std::size_t>(1, std::size_t(width) * h / height));
    }
    return true;
}

bool X3DImageType::resizeGL(float (&matrix)[16], unsigned int maxSide, std::size_t maxPixels) {
    unsigned int w = 0;
    unsigned int h = 0;
    if (!data_ || !fittedSize(width_, height_, maxSide, maxPixels, w, h)) return false;
    if ((w != width_ || h != height_) &&
        !scale(static_cast<unsigned short>(w), static_cast<unsigned short>(h)))
        return false;
    return resizeGL(matrix);
}

void X3DImageType::setTextureLimits(unsigned int maxSide, std::size_t maxPixels) {
    maxSide_ = maxSide;
    maxPixels_ = maxPixels;
}

unsigned int X3DImageType::reduction(unsigned int width, unsigned int height,
                                     unsigned int most) const {
    unsigned int w = 0;
    unsigned int h = 0;
    if (maxSide_ == 0 || !fittedSize(width, height, maxSide_, maxPixels_, w, h)) return 1;
    unsigned int factor = 1;
    while (factor * 2 <= most && width / (factor * 2) >= w && height / (factor * 2) >= h)
        factor *= 2;
    return factor;
}

bool X3DImageType::scale(unsigned short width, unsigned short height) {
    if (!data_ || width == 0 || height == 0 || width_ == 0 || height_ == 0) return false;
    std::size_t const bytes = byteSize(width, height, components_);
    if (bytes == 0) return false;
    unsigned char* const scaled = new (std::nothrow) unsigned char[bytes];
    if (!scaled) return false;
    std::size_t const pixel = std::size_t(components_);
    // The source columns of each new column: [first[x], first[x + 1]), never empty.
    std::vector<std::size_t> first(std::size_t(width) + 1);
    for (std::size_t x = 0; x <= width; ++x) first[x] = x * width_ / width;
    std::vector<std::uint64_t> sums(std::size_t(width) * pixel);
    for (std::size_t y = 0; y < height; ++y) {
        std::size_t const top = y * height_ / height;
        std::size_t const end = std::max(top + 1, (y + 1) * height_ / height);
        std::fill(sums.begin(), sums.end(), 0);
        for (std::size_t r = top; r < end; ++r) {
            unsigned char const* row = data_ + r * width_ * pixel;
            for (std::size_t x = 0; x < width; ++x) {
                std::size_t const stop = std::max(first[x] + 1, first[x + 1]);
                for (std::size_t c = first[x]; c < stop; ++c)
                    for (std::size_t k = 0; k < pixel; ++k)
                        sums[x * pixel + k] += row[c * pixel + k];
            }
        }
        unsigned char* out = scaled + y * width * pixel;
        for (std::size_t x = 0; x < width; ++x) {
            std::uint64_t const count =
                (end - top) * (std::max(first[x] + 1, first[x + 1]) - first[x]);
            for (std::size_t k = 0; k < pixel; ++k)
                out[x * pixel + k] =
                    static_cast<unsigned char>((sums[x * pixel + k] + count / 2) / count);
        }
    }
    delete[] data_;
    data_ = scaled;
    width_ = width;
    height_ = height;
    return true;
}

std::FILE* X3DImageType::openFile(char const* path) {
    if (!path) return nullptr;
    // Without O_NONBLOCK, opening a FIFO waits for a writer; the descriptor is checked
    // before anything is read, so no race between a check and the open.
    int const fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return nullptr;
    }
    // Reads of a regular file never block; the flag only mattered for the open.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* const file = fdopen(fd, "rb");
    if (!file) close(fd);
    return file;
}

}  // namespace Orvex
