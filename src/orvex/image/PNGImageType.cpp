#include "orvex/image/PNGImageType.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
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
// The largest block averaged while reading: its sums fit in 32 bits.
constexpr unsigned int maxReduction = 256;

}  // namespace

void PNGImageType::freeRows() {
    std::vector<unsigned char>().swap(row_);
    std::vector<std::uint32_t>().swap(sums_);
}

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
        freeRows();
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
    // The passes of an interlaced file fill the same rows again: it is read whole.
    png_uint_32 const factor = passes == 1 ? reduction(width, height, maxReduction) : 1;
    bool const ok = png_get_bit_depth(png, info) == 8 && png_get_rowbytes(png, info) == row &&
                    allocate(components, static_cast<unsigned short>((width + factor - 1) / factor),
                             static_cast<unsigned short>((height + factor - 1) / factor));
    if (ok && factor == 1) {
        // Each row goes straight to its place, the picture's top row last. What follows
        // the pixels is not read.
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 y = 0; y < height; ++y)
                png_read_row(png, getData() + std::size_t(height - 1 - y) * row, nullptr);
    } else if (ok) {
        // Each block of factor × factor pixels becomes their average as the rows come, so
        // the full picture is never held.
        std::size_t const reducedRow = std::size_t(getWidth()) * std::size_t(components);
        row_.resize(row);
        sums_.assign(reducedRow, 0);
        png_uint_32 rows = 0;
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, row_.data(), nullptr);
            for (std::size_t x = 0; x < width; ++x)
                for (std::size_t k = 0; k < std::size_t(components); ++k)
                    sums_[x / factor * components + k] += row_[x * components + k];
            if (++rows < factor && y + 1 < height) continue;
            unsigned char* const out =
                getData() + std::size_t(getHeight() - 1 - y / factor) * reducedRow;
            for (std::size_t x = 0; x < getWidth(); ++x) {
                std::uint32_t const count =
                    rows * std::min<std::uint32_t>(factor, width - x * factor);
                for (std::size_t k = 0; k < std::size_t(components); ++k)
                    out[x * components + k] =
                        static_cast<unsigned char>((sums_[x * components + k] + count / 2) / count);
            }
            std::fill(sums_.begin(), sums_.end(), 0);
            rows = 0;
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    freeRows();
    if (!ok) release();
    return ok;
}

}  // namespace Orvex
