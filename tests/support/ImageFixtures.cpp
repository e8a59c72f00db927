#include "support/ImageFixtures.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

// After <cstdio>: jpeglib.h needs FILE declared first.
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace OrvexTest {

Picture solidPicture(unsigned int width, unsigned int height,
                     std::vector<unsigned char> const& colour) {
    Picture p;
    p.width = width;
    p.height = height;
    p.components = static_cast<int>(colour.size());
    p.pixels.reserve(std::size_t(width) * height * colour.size());
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i)
        p.pixels.insert(p.pixels.end(), colour.begin(), colour.end());
    return p;
}

bool writeJpeg(std::string const& path, Picture const& picture, bool progressive) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = picture.width;
    c.image_height = picture.height;
    c.input_components = picture.components;
    c.in_color_space = picture.components == 1   ? JCS_GRAYSCALE
                       : picture.components == 4 ? JCS_CMYK
                                                 : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    for (int i = 0; i < c.num_components; ++i) {
        c.comp_info[i].h_samp_factor = 1;
        c.comp_info[i].v_samp_factor = 1;
    }
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::size_t const row = std::size_t(picture.width) * picture.components;
    while (c.next_scanline < c.image_height) {
        JSAMPROW line = const_cast<unsigned char*>(picture.pixels.data()) + c.next_scanline * row;
        jpeg_write_scanlines(&c, &line, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return std::fclose(f) == 0;
}

namespace {
png_uint_32 pngFormat(int components) {
    switch (components) {
        case 1:
            return PNG_FORMAT_GRAY;
        case 2:
            return PNG_FORMAT_GA;
        case 3:
            return PNG_FORMAT_RGB;
        default:
            return PNG_FORMAT_RGBA;
    }
}
}  // namespace

bool writePng(std::string const& path, Picture const& picture, bool sixteenBits) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = picture.width;
    image.height = picture.height;
    image.format = pngFormat(picture.components);
    if (!sixteenBits)
        return png_image_write_to_file(&image, path.c_str(), 0, picture.pixels.data(), 0,
                                       nullptr) != 0;
    image.format |= PNG_FORMAT_FLAG_LINEAR;
    std::vector<png_uint_16> wide(picture.pixels.begin(), picture.pixels.end());
    for (auto& v : wide) v = static_cast<png_uint_16>(v * 257);
    return png_image_write_to_file(&image, path.c_str(), 0, wide.data(), 0, nullptr) != 0;
}

namespace {
// libpng's error jump lands in the setjmp here: false.
bool writeAdam7(png_structp png, png_infop info, std::FILE* f, Picture const& picture,
                png_bytep* rows) {
    static int const colourTypes[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA,
                                      PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA};
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, f);
    png_set_IHDR(png, info, picture.width, picture.height, 8, colourTypes[picture.components - 1],
                 PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}
}  // namespace

bool writeInterlacedPng(std::string const& path, Picture const& picture) {
    if (picture.components < 1 || picture.components > 4) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_bytep> rows;
    std::size_t const row = std::size_t(picture.width) * picture.components;
    for (unsigned int y = 0; y < picture.height; ++y)
        rows.push_back(const_cast<png_bytep>(picture.pixels.data() + y * row));
    bool const ok = info && writeAdam7(png, info, f, picture, rows.data());
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0 && ok;
}

bool writePalettePng(std::string const& path, Picture const& picture) {
    std::map<unsigned int, unsigned char> index;
    std::vector<unsigned char> colormap;
    std::vector<unsigned char> indices;
    for (std::size_t i = 0; i + 2 < picture.pixels.size(); i += 3) {
        unsigned int const key =
            picture.pixels[i] << 16 | picture.pixels[i + 1] << 8 | picture.pixels[i + 2];
        auto it = index.find(key);
        if (it == index.end()) {
            if (index.size() == 256) return false;
            it = index.emplace(key, static_cast<unsigned char>(index.size())).first;
            colormap.insert(colormap.end(), picture.pixels.begin() + i,
                            picture.pixels.begin() + i + 3);
        }
        indices.push_back(it->second);
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = picture.width;
    image.height = picture.height;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = static_cast<png_uint_32>(index.size());
    return png_image_write_to_file(&image, path.c_str(), 0, indices.data(), 0, colormap.data()) !=
           0;
}

namespace {
void put32(std::string& s, unsigned int v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
}
}  // namespace

std::string pngChunk(std::string const& type, std::string const& data) {
    std::string s;
    put32(s, static_cast<unsigned int>(data.size()));
    std::string const body = type + data;
    s += body;
    put32(s, static_cast<unsigned int>(
                 crc32(0, reinterpret_cast<Bytef const*>(body.data()), body.size())));
    return s;
}

std::string pngChunkClaiming(std::string const& type, unsigned int length,
                             std::string const& data) {
    std::string s;
    put32(s, length);
    return s + type + data;
}

std::string pngHeader(unsigned int width, unsigned int height, int colourType,
                      std::string const& tail) {
    std::string header;
    put32(header, width);
    put32(header, height);
    header += static_cast<char>(8);           // bit depth
    header += static_cast<char>(colourType);  // 0 grey, 2 RGB, 6 RGBA
    header += std::string(3, '\0');           // compression, filter, interlace
    return "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", header) + tail;
}

std::string patchJpegFrame(std::string bytes, int precision, unsigned int height,
                           unsigned int width) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // Walk the marker segments after SOI up to the first start of frame.
    for (std::size_t i = 2; i + 9 < bytes.size() && byte(i) == 0xFF;) {
        unsigned char const m = byte(i + 1);
        if (m >= 0xC0 && m <= 0xC2) {
            bytes[i + 4] = static_cast<char>(precision);
            bytes[i + 5] = static_cast<char>(height >> 8);
            bytes[i + 6] = static_cast<char>(height & 0xFF);
            bytes[i + 7] = static_cast<char>(width >> 8);
            bytes[i + 8] = static_cast<char>(width & 0xFF);
            break;
        }
        i += 2 + (std::size_t(byte(i + 2)) << 8 | byte(i + 3));
    }
    return bytes;
}

bool returnsInTime(std::string const& fifo, std::function<void()> const& work, int seconds) {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool late = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (finished.wait_for(lock, std::chrono::seconds(seconds), [&] { return done; })) return;
        late = true;
        // A reader is waiting, so this open does not block; closing ends its file.
        int const fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) close(fd);
    });
    work();
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    finished.notify_one();
    watchdog.join();
    return !late;
}

}  // namespace OrvexTest
