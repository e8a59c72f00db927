/*
 * Reads the current OpenGL frame into memory and writes such a picture as an RGB PNG through
 * libpng's simplified API. Rows stay bottom-up in memory, and only the write turns them over.
 */
#include "Png.h"

#include <GL/gl.h>
#include <png.h>

#include <cstring>

namespace OrvexTool {

Picture readFramebuffer(int width, int height) {
    Picture p;
    p.width = width;
    p.height = height;
    p.rgb.assign(std::size_t(width) * std::size_t(height) * 3, 0);
    glFinish();
    // With the default alignment of 4, a row of 5 pixels would take 16 bytes instead of 15 and
    // overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);  // rows of 3 × width bytes, no padding
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, p.rgb.data());
    return p;
}

bool writePng(std::string const& path, Picture const& picture, std::string& error) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgb.size() != std::size_t(picture.width) * std::size_t(picture.height) * 3) {
        error = "no picture";
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    // A negative stride starts at the last row: OpenGL's bottom-up rows come out top-down.
    png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    // The stride is negative: -2400 for a picture 800 pixels wide.
    if (png_image_write_to_file(&image, path.c_str(), 0, picture.rgb.data(), stride, nullptr) ==
        0) {
        error = image.message[0] ? image.message : "cannot be written";
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace OrvexTool
