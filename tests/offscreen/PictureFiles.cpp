#include "offscreen/PictureFiles.h"

#include <png.h>

// libjpeg's header needs FILE declared first.
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace OrvexTest {

namespace {

struct JpegErrors {
    jpeg_error_mgr manager;  // first: libjpeg hands back a pointer to it
    std::jmp_buf jump;
};

[[noreturn]] void jpegFailed(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

// Only trivially destructible objects here: an error long-jumps back past them.
bool decompress(std::FILE* file, PictureFile& picture) {
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFailed;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_components != 3 || info.output_width > 16384 || info.output_height > 16384) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    picture.width = static_cast<int>(info.output_width);
    picture.height = static_cast<int>(info.output_height);
    picture.rgb.resize(std::size_t(picture.width) * std::size_t(picture.height) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = picture.rgb.data() + std::size_t(info.output_scanline) * picture.width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

std::array<int, 3> PictureFile::at(int x, int y) const {
    std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

bool readPngFile(std::string const& path, PictureFile& picture) {
    picture = PictureFile();
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    if (image.width > 16384 || image.height > 16384) {
        png_image_free(&image);
        return false;
    }
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) ||
        PNG_IMAGE_FAILED(image)) {
        png_image_free(&image);
        return false;
    }
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb = std::move(rgb);
    return true;
}

bool readJpegFile(std::string const& path, PictureFile& picture) {
    picture = PictureFile();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    bool read = decompress(file, picture);
    std::fclose(file);
    if (!read) picture = PictureFile();
    return read;
}

bool within(std::array<int, 3> const& colour, std::array<int, 3> const& expected, int tolerance) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(colour[i] - expected[i]) > tolerance) return false;
    return true;
}

}  // namespace OrvexTest
