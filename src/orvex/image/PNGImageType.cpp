#include "orvex/image/PNGImageType.h"

#include <png.h>

#include <cstdio>

#include "orvex/core/X3DOfstream.h"

namespace Orvex {

namespace {

// libpng's text says why a picture fails: one warning line in the log that names the
// file. The jump goes back to the setjmp in `load`.
[[noreturn]] void pngError(png_structp png, png_const_charp message) {
    LogLine() << "warning: " << static_cast<char const*>(png_get_error_ptr(png)) << ": " << message;
    png_longjmp(png, 1);
}

// A warning leaves a usable picture: nothing worth a line.
void pngWarning(png_structp, png_const_charp) {}

// The most any single chunk may make libpng hold; the picture data has its own limit.
constexpr png_alloc_size_t chunkLimit = png_alloc_size_t(1) << 20;
// The most ancillary chunks libpng keeps a record of.
constexpr png_uint_32 chunkCount = 32;

}  // namespace

bool PNGImageType::load(char const* path) {
    release();
    std::FILE* const file = openFile(path);
    if (!file) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, const_cast<char*>(path),
                                             pngError, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::fclose(file);
        return false;
    }
    // Nothing changed after this point is read after the jump but members.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        release();
        return false;
    }
    png_init_io(png, file);
    // Texts, profiles, gamma and the other ancillary chunks do not change the samples a
    // texture takes: they are skipped unread, so a chunk claiming gigabytes costs nothing.
    // Only the transparency chunk is kept (with the palette, whose size is fixed).
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_chunk_malloc_max(png, chunkLimit);
    png_set_chunk_cache_max(png, chunkCount);
    png_set_user_limits(png, 0xFFFF, 0xFFFF);
    png_read_info(png, info);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colour = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
    // Palettes expand to colour, small grey depths to 8 bits, transparency to alpha, and
    // 16-bit samples are scaled to 8: grey and colour stay as the file has them.
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_scale_16(png);
    int const passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    int const components = png_get_channels(png, info);
    std::size_t const row = std::size_t(width) * std::size_t(components);
    bool const ok = png_get_bit_depth(png, info) == 8 && png_get_rowbytes(png, info) == row &&
                    allocate(components, static_cast<unsigned short>(width),
                             static_cast<unsigned short>(height));
    if (ok) {
        // Each row goes straight to its place, the picture's top row last; the passes of an
        // interlaced file fill the same rows. What follows the pixels is not read.
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 y = 0; y < height; ++y)
                png_read_row(png, getData() + std::size_t(height - 1 - y) * row, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    if (!ok) release();
    return ok;
}

}  // namespace Orvex
