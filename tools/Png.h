#ifndef ORVEX_TOOLS_PNG_H
#define ORVEX_TOOLS_PNG_H

#include <string>
#include <vector>

namespace OrvexTool {

/// An RGB picture, 3 bytes per pixel, rows bottom-up as OpenGL reads them.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

/// Reads the current framebuffer (width × height from the origin) after finishing the
/// frame.
Picture readFramebuffer(int width, int height);

/// Writes the picture as a PNG file, top row first. False with libpng's reason in `error`
/// when the file cannot be written.
bool writePng(std::string const& path, Picture const& picture, std::string& error);

}  // namespace OrvexTool

#endif
