#include "orvex/image/PNGImageType.h"

#include <png.h>

#include <cstring>

namespace Orvex {

bool PNGImageType::load(char const* path) {
    release();
    if (!path) return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // The simplified interface keeps libpng's longjmp to itself, closes the file and
    // frees its memory on every failure.
    if (!png_image_begin_read_from_file(&image, path)) return false;

    // Keep colour and alpha as the file has them; palettes expand to colour, and every
    // sample becomes 8 bits.
    image.format &= PNG_FORMAT_FLAG_COLOR | PNG_FORMAT_FLAG_ALPHA;
    int const components = static_cast<int>(PNG_IMAGE_SAMPLE_CHANNELS(image.format));
    bool ok = image.width <= 0xFFFF && image.height <= 0xFFFF &&
              allocate(components, static_cast<unsigned short>(image.width),
                       static_cast<unsigned short>(image.height));
    if (ok) {
        // A negative stride stores the rows bottom-up, as OpenGL wants them.
        png_int_32 const stride = -static_cast<png_int_32>(image.width * components);
        ok = png_image_finish_read(&image, nullptr, getData(), stride, nullptr) != 0 &&
             PNG_IMAGE_FAILED(image) == 0;
    }
    png_image_free(&image);
    if (!ok) release();
    return ok;
}

}  // namespace Orvex
