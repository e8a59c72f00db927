#ifndef ORVEX_TESTS_OFFSCREEN_PICTUREFILES_H
#define ORVEX_TESTS_OFFSCREEN_PICTUREFILES_H

#include <array>
#include <string>
#include <vector>

namespace OrvexTest {

/// A picture read back from a file: RGB, rows from the top of the picture down.
struct PictureFile {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    /// The colour at column x of row y, counted from the top.
    std::array<int, 3> at(int x, int y) const;
};

/// Reads a PNG file with libpng; false (and an empty picture) when it cannot be read.
bool readPngFile(std::string const& path, PictureFile& picture);
/// Reads a JPEG file with libjpeg; false (and an empty picture) when it cannot be read or
/// is not a three-component picture.
bool readJpegFile(std::string const& path, PictureFile& picture);

/// Whether each channel of `colour` lies within `tolerance` of the expected one.
bool within(std::array<int, 3> const& colour, std::array<int, 3> const& expected, int tolerance);

}  // namespace OrvexTest

#endif
