#include "tools/Jpeg.h"

#include <csetjmp>
#include <cstdio>
// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>

namespace OrvexTool {

namespace {

/// libjpeg reports errors through a callback that must not return: it jumps back here.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->back, 1);
}

/// The compression itself, apart from the objects with destructors, since a longjmp
/// must not skip any. False with the reason in `message`.
bool compress(std::FILE* file, Picture const& picture, int quality, ErrorManager& errors) {
    jpeg_compress_struct info;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    if (setjmp(errors.back)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::size_t const stride = std::size_t(picture.width) * 3;
    while (info.next_scanline < info.image_height) {
        // OpenGL's rows are bottom-up; the file's top-down.
        std::size_t row = std::size_t(picture.height) - 1 - info.next_scanline;
        JSAMPROW line = const_cast<JSAMPROW>(picture.rgb.data() + row * stride);
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

bool writeJpeg(std::string const& path, Picture const& picture, int quality, std::string& error) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgb.size() != std::size_t(picture.width) * std::size_t(picture.height) * 3) {
        error = "no picture";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot be opened for writing";
        return false;
    }
    ErrorManager errors{};
    bool good = compress(file, picture, quality, errors);
    bool closed = std::fclose(file) == 0;
    if (!good) {
        error = errors.message;
        std::remove(path.c_str());
        return false;
    }
    if (!closed) {
        error = "cannot be written";
        std::remove(path.c_str());
        return false;
    }
    return true;
}

}  // namespace OrvexTool
