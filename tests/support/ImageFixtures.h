#ifndef ORVEX_TESTS_IMAGEFIXTURES_H
#define ORVEX_TESTS_IMAGEFIXTURES_H

#include <functional>
#include <string>
#include <vector>

namespace OrvexTest {

/// Pixels of a picture, rows from the top of the picture down, each row left to right.
struct Picture {
    unsigned int width = 0;
    unsigned int height = 0;
    int components = 3;
    std::vector<unsigned char> pixels;
};

/// A picture of one colour; `colour` has `components` samples.
Picture solidPicture(unsigned int width, unsigned int height,
                     std::vector<unsigned char> const& colour);

/// Writes a baseline JPEG with libjpeg (quality 100, no chroma subsampling): 1 component
/// is greyscale, 3 RGB, 4 CMYK. Progressive when asked. False when it cannot be written.
bool writeJpeg(std::string const& path, Picture const& picture, bool progressive = false);
/// Writes a PNG with libpng: 1 to 4 components as grey, grey+alpha, RGB, RGBA; 8 bits,
/// or 16 bits per sample (each 8-bit value v becomes v * 257).
bool writePng(std::string const& path, Picture const& picture, bool sixteenBits = false);
/// Writes an interlaced (Adam7) 8-bit PNG with libpng's full interface: 1 to 4 components.
bool writeInterlacedPng(std::string const& path, Picture const& picture);
/// Writes a palette PNG of the RGB picture (at most 256 distinct colours).
bool writePalettePng(std::string const& path, Picture const& picture);

/// A PNG signature and an IHDR chunk (with a correct CRC) claiming the given size,
/// followed by `tail` (raw bytes, e.g. a few IDAT bytes or nothing).
std::string pngHeader(unsigned int width, unsigned int height, int colourType,
                      std::string const& tail = std::string());
/// A complete PNG chunk: length, type, data and CRC.
std::string pngChunk(std::string const& type, std::string const& data);
/// The start of a chunk whose length claims `length` bytes, followed by `data` alone: a
/// chunk cut off by the end of the file.
std::string pngChunkClaiming(std::string const& type, unsigned int length, std::string const& data);
/// The file's bytes with the first start-of-frame's precision, height and width replaced.
std::string patchJpegFrame(std::string bytes, int precision, unsigned int height,
                           unsigned int width);

/// Runs `work` and says whether it returned within `seconds`. When it has not, `fifo` is
/// opened for writing and closed, so that a reader blocked opening it reads an empty file
/// and returns: a regression then fails the test instead of hanging it.
bool returnsInTime(std::string const& fifo, std::function<void()> const& work, int seconds = 10);

}  // namespace OrvexTest

#endif
