#ifndef ORVEX_OFFSCREEN_PICTURE_H
#define ORVEX_OFFSCREEN_PICTURE_H

#include <string>
#include <vector>

namespace Orvex {
namespace Offscreen {

/// An RGB picture, 3 bytes per pixel, rows bottom-up as OpenGL reads them.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

/// Reads the current framebuffer (width × height from the origin) after finishing the
/// frame. An empty picture when the size is below 1 x 1 or the memory cannot be had.
Picture readFramebuffer(int width, int height);

/// Writes the picture as a PNG file, top row first. False with the reason in `error`
/// when the picture is empty or the file cannot be written. The file replaces what was at
/// `path` only once it is whole: after a failure the name is as it was (a symbolic link
/// stays a link, to the new file on success; a device is written directly).
bool writePng(std::string const& path, Picture const& picture, std::string& error);
/// Writes the picture as a baseline JPEG file, top row first, at a quality from 1 to 100
/// (other values are taken as the nearest). False with the reason in `error` when the
/// picture is empty or the file cannot be written; replaces the file as writePng does.
bool writeJpeg(std::string const& path, Picture const& picture, int quality, std::string& error);
inline bool writeJpeg(std::string const& path, Picture const& picture, std::string& error) {
    return writeJpeg(path, picture, 90, error);
}

enum class PictureFormat { png, jpeg, unknown };

/// The format a file name asks for, by its extension in any case: `.png`; `.jpg` or
/// `.jpeg`. Anything else (no extension, `.bmp`, a name that is only an extension) is
/// unknown.
PictureFormat pictureFormatOf(std::string const& path);

/// Writes the picture in the format its name asks for (JPEG at quality 90). A name of
/// no known format is refused with the reason in `error`, and nothing is written.
bool writePicture(std::string const& path, Picture const& picture, std::string& error);

}  // namespace Offscreen
}  // namespace Orvex

#endif
