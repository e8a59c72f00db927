// The image decoders on arbitrary bytes: inputs that start like a PNG are named .png, all
// others .jpg. A picture that loads must have a sane format, its buffer its claimed size
// (both ends of every row are read, so the sanitizers check it), and enlarge to
// power-of-two sides with a matching texture matrix.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "orvex/image/Image.h"

using namespace Orvex;

namespace {
int componentsOf(int glType) {
    switch (glType) {
        case 0x1909:
            return 1;
        case 0x190A:
            return 2;
        case 0x1907:
            return 3;
        case 0x1908:
            return 4;
        default:
            std::abort();
    }
}

void touchRows(Image const& image, int components) {
    std::size_t const row = std::size_t(image.getWidth()) * components;
    volatile unsigned char sum = 0;
    for (std::size_t r = 0; r < image.getHeight(); ++r)
        sum = sum + image.getData()[r * row] + image.getData()[r * row + row - 1];
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    bool const png = size >= 4 && std::memcmp(data, "\x89PNG", 4) == 0;
    std::string const file = OrvexFuzz::writeInput(data, size, png ? "input.png" : "input.jpg");
    Image image;
    if (!image.load(file.c_str())) {
        if (image.getData() || image.getWidth() || image.getHeight()) std::abort();
        return 0;
    }
    unsigned int const width = image.getWidth();
    unsigned int const height = image.getHeight();
    if (!image.getData() || width == 0 || height == 0) std::abort();
    int const components = componentsOf(image.getGLType());
    touchRows(image, components);
    float m[16];
    if (!image.resizeGL(m)) {
        // Only sides that cannot grow to a 16-bit power of two are refused.
        if (width <= X3DImageType::maxGLSide && height <= X3DImageType::maxGLSide) std::abort();
        return 0;
    }
    unsigned int const w = image.getWidth();
    unsigned int const h = image.getHeight();
    if ((w & (w - 1)) != 0 || (h & (h - 1)) != 0 || w < width || h < height) std::abort();
    if (w >= 2 * width || h >= 2 * height) std::abort();
    if (m[0] != float(width) / float(w) || m[5] != float(height) / float(h)) std::abort();
    touchRows(image, components);
    return 0;
}
