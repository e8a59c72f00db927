#include "orvex/offscreen/Picture.h"

#include <GL/gl.h>
#include <png.h>

// libjpeg's header needs FILE declared first.
#include <jpeglib.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include "orvex/core/detail/AtomicFile.h"

namespace Orvex {
namespace Offscreen {

namespace {

bool hasPixels(Picture const& picture) {
    return picture.width > 0 && picture.height > 0 &&
           picture.rgb.size() == std::size_t(picture.width) * std::size_t(picture.height) * 3;
}

/// The reason for a failed open or write, from the file's own error.
std::string reasonOf(detail::AtomicFile const& file) { return std::strerror(file.error()); }

struct JpegErrors {
    jpeg_error_mgr manager;  // first: libjpeg hands back a pointer to it
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpegFailed(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

/// Compresses the picture into the open file. Only trivially destructible objects live
/// here: a libjpeg error long-jumps back past them. False with libjpeg's reason.
bool compressJpeg(std::FILE* file, Picture const& picture, int quality, JpegErrors& errors) {
    jpeg_compress_struct info;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFailed;
    errors.message[0] = '\0';
    if (setjmp(errors.jump)) {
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
        // The picture's rows are bottom-up; a JPEG file holds the top row first.
        std::size_t row = std::size_t(picture.height) - 1 - info.next_scanline;
        auto* samples = const_cast<JSAMPLE*>(picture.rgb.data() + row * stride);
        jpeg_write_scanlines(&info, &samples, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

Picture readFramebuffer(int width, int height) {
    Picture p;
    if (width < 1 || height < 1) return p;
    try {
        p.rgb.assign(std::size_t(width) * std::size_t(height) * 3, 0);
    } catch (std::bad_alloc const&) {
        return p;
    }
    p.width = width;
    p.height = height;
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);  // rows of 3 × width bytes, no padding
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, p.rgb.data());
    return p;
}

namespace {

/// Writes `picture` through `encode` into a temporary beside `path`, which replaces the
/// file only once the whole picture is written; on failure `path` is left as it was.
template <class Encode>
bool writeWhole(std::string const& path, Picture const& picture, std::string& error,
                Encode encode) {
    if (!hasPixels(picture)) {
        error = "no picture";
        return false;
    }
    detail::AtomicFile file(path);
    if (!file.isOpen()) {
        error = reasonOf(file);
        return false;
    }
    if (!encode(file.file(), error)) return false;  // the file abandons what was written
    if (!file.commit()) {
        error = reasonOf(file);
        return false;
    }
    return true;
}

}  // namespace

bool writePng(std::string const& path, Picture const& picture, std::string& error) {
    return writeWhole(path, picture, error, [&picture](std::FILE* out, std::string& why) {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(picture.width);
        image.height = static_cast<png_uint_32>(picture.height);
        image.format = PNG_FORMAT_RGB;
        // A negative stride starts at the last row: OpenGL's bottom-up rows come out top-down.
        png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
        if (png_image_write_to_stdio(&image, out, 0, picture.rgb.data(), stride, nullptr))
            return true;
        why = image.message[0] ? image.message : "cannot be written";
        png_image_free(&image);
        return false;
    });
}

bool writeJpeg(std::string const& path, Picture const& picture, int quality, std::string& error) {
    return writeWhole(path, picture, error, [&](std::FILE* out, std::string& why) {
        JpegErrors errors;
        if (compressJpeg(out, picture, std::clamp(quality, 1, 100), errors)) return true;
        why = errors.message;
        return false;
    });
}

PictureFormat pictureFormatOf(std::string const& path) {
    std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0) return PictureFormat::unknown;
    std::string extension = name.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "png") return PictureFormat::png;
    if (extension == "jpg" || extension == "jpeg") return PictureFormat::jpeg;
    return PictureFormat::unknown;
}

bool writePicture(std::string const& path, Picture const& picture, std::string& error) {
    switch (pictureFormatOf(path)) {
        case PictureFormat::png:
            return writePng(path, picture, error);
        case PictureFormat::jpeg:
            return writeJpeg(path, picture, error);
        case PictureFormat::unknown:
            break;
    }
    error = "the name must end in .png, .jpg or .jpeg";
    return false;
}

}  // namespace Offscreen
}  // namespace Orvex
