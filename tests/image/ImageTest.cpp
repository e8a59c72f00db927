// Images: decoders chosen by extension, bottom-up rows, cropping and power-of-two
// enlarging, and files that must fail (truncated, corrupt, oversized, unsupported).
// The fixtures are written here with libjpeg and libpng.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "orvex/core/SFString.h"
#include "orvex/image/Image.h"
#include "orvex/image/JPGImageType.h"
#include "orvex/image/PNGImageType.h"
#include "support/ImageFixtures.h"
#include "support/TestSupport.h"

using namespace Orvex;
using OrvexTest::Picture;

namespace {

// Rows top-down: top row white, bottom row red, green, blue (blocks of 8 × 8 pixels each
// so that JPEG keeps the colours nearly exact).
Picture stripes(int components = 3) {
    // Accepts 1, 3 or 4 components. A two-channel picture is derived by its test from the
    // one-channel form, since the loop below has no two-channel branch.
    Picture p;
    p.width = 24;
    p.height = 16;
    p.components = components;
    for (unsigned int y = 0; y < p.height; ++y)
        for (unsigned int x = 0; x < p.width; ++x) {
            // White is the default, so only the lower half (y from 8 to 15) needs to pick a
            // colour. At x = 10, y = 9 the three tests give {0, 255, 0}.
            unsigned char rgb[3] = {255, 255, 255};
            if (y >= 8) {
                rgb[0] = x < 8 ? 255 : 0;
                rgb[1] = x >= 8 && x < 16 ? 255 : 0;
                rgb[2] = x >= 16 ? 255 : 0;
            }
            // The grey picture has no colour blocks: its upper eight rows are 255 and its lower
            // eight are 0.
            if (components == 1) {
                p.pixels.push_back(y >= 8 ? 0 : 255);
            } else {
                p.pixels.insert(p.pixels.end(), rgb, rgb + 3);
                // The alpha ramp runs with the column and peaks at 23 * 10 = 230, so it still fits
                // a byte and differs between neighbouring pixels.
                if (components == 4) p.pixels.push_back(static_cast<unsigned char>(x * 10));
            }
        }
    return p;
}

// The pixel at column x of row r counted from the bottom.
std::vector<int> pixelAt(Image const& image, int components, unsigned int x, unsigned int r) {
    // Assumes rows packed without padding and a picture that has pixels, so tests check getData()
    // or the size first where loading is in doubt. The offset is computed in std::size_t: column 0
    // of row 65534 in a one-pixel-wide RGB picture lies at byte 196602, beyond what 16 bits can
    // hold.
    unsigned char const* p =
        image.getData() + (std::size_t(r) * image.getWidth() + x) * std::size_t(components);
    return std::vector<int>(p, p + components);
}

::testing::AssertionResult near(std::vector<int> const& got, std::vector<int> const& want,
                                int tolerance) {
    // The expected vector sets the length, so `got` must be at least as long. The tolerance is
    // inclusive: with 4, a value of 251 passes for 255 and 250 does not.
    for (std::size_t i = 0; i < want.size(); ++i)
        if (std::abs(got[i] - want[i]) > tolerance) {
            std::string g, w;
            for (int v : got) g += std::to_string(v) + " ";
            for (int v : want) w += std::to_string(v) + " ";
            return ::testing::AssertionFailure() << "got " << g << "want " << w;
        }
    return ::testing::AssertionSuccess();
}

}  // namespace

// The same encoded bytes are stored under several names, so a difference in the result can come
// from the name alone.
TEST(Image, ExtensionsChooseTheDecoderInAnyCase) {
    ASSERT_TRUE(OrvexTest::writeJpeg("a.jpg", stripes()));
    ASSERT_TRUE(OrvexTest::writePng("a.png", stripes()));
    std::string const jpeg = OrvexTest::readFile("a.jpg");
    std::string const png = OrvexTest::readFile("a.png");
    struct Case {
        char const* name;
        std::string const* bytes;
    } const decoded[] = {{"b.jpg", &jpeg},  {"b.JPG", &jpeg}, {"b.jpeg", &jpeg},
                         {"b.Jpeg", &jpeg}, {"b.png", &png},  {"b.PnG", &png}};
    for (Case const& c : decoded) {
        OrvexTest::writeFile(c.name, *c.bytes);
        // Cleared for each name, so a line left by an earlier load cannot fail this one.
        OrvexTest::clearLog();
        Image image;
        EXPECT_TRUE(image.load(c.name)) << c.name;
        EXPECT_EQ(image.getWidth(), 24) << c.name;
        EXPECT_TRUE(OrvexTest::logLines().empty()) << c.name;
    }
    // A PNG named .jpg is not a JPEG: the extension decides, and the decoder refuses it.
    OrvexTest::writeFile("png.jpg", png);
    EXPECT_FALSE(Image().load("png.jpg"));

    // The content is a valid JPEG in each case, so the refusal rests on the extension. The message
    // repeats the extension in the case it was written in, and c.jpg.txt shows that the part after
    // the last dot counts.
    struct Refused {
        char const* name;
        char const* line;
    } const refused[] = {{"c.gif", "sorry, gif format not yet supported!"},
                         {"c.BMP", "sorry, BMP format not yet supported!"},
                         {"c.jpg.txt", "sorry, txt format not yet supported!"}};
    for (Refused const& c : refused) {
        OrvexTest::writeFile(c.name, jpeg);
        OrvexTest::clearLog();
        Image image;
        EXPECT_FALSE(image.load(c.name)) << c.name;
        EXPECT_EQ(OrvexTest::logLines(), std::vector<std::string>{c.line});
    }
    // A missing file fails without a line: the texture that asked reports it.
    OrvexTest::clearLog();
    EXPECT_FALSE(Image().load("missing.png"));
    EXPECT_FALSE(Image().load("missing.jpg"));
    EXPECT_TRUE(OrvexTest::logLines().empty());
}

TEST(Image, JpegRowsComeBottomUp) {
    // A width of three makes rows of 9 bytes, not a multiple of four. If the decoder padded its
    // rows to four bytes, the second would start at byte 12 instead of 9 and the checks of row 1
    // would read shifted data.
    ASSERT_TRUE(OrvexTest::writeJpeg("small.jpg", [] {
        Picture p;
        p.width = 3;
        p.height = 2;
        p.pixels = {255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        return p;
    }()));
    Image image("small.jpg");
    ASSERT_NE(image.getData(), nullptr);
    EXPECT_EQ(image.getWidth(), 3);
    EXPECT_EQ(image.getHeight(), 2);
    EXPECT_EQ(image.getGLType(), 0x1907);
    for (unsigned int x = 0; x < 3; ++x) {
        // The file's second row is black and becomes row 0, its white first row becomes row 1.
        // JPEG is lossy, hence the tolerance instead of equality.
        EXPECT_TRUE(near(pixelAt(image, 3, x, 0), {0, 0, 0}, 4));
        EXPECT_TRUE(near(pixelAt(image, 3, x, 1), {255, 255, 255}, 4));
    }

    ASSERT_TRUE(OrvexTest::writeJpeg("stripes.jpg", stripes()));
    ASSERT_TRUE(OrvexTest::writeJpeg("progressive.jpg", stripes(), true));
    // Both files hold the same picture, so the two ways of encoding must give the same colours
    // within the tolerance.
    for (char const* name : {"stripes.jpg", "progressive.jpg"}) {
        Image s(name);
        ASSERT_EQ(s.getHeight(), 16) << name;
        // The samples lie inside the 8 × 8 blocks, away from their edges: columns 2, 10 and 20
        // fall into the red, green and blue blocks. Row 12 from the bottom is row 3 from the top
        // (16 - 1 - 12), which is white.
        EXPECT_TRUE(near(pixelAt(s, 3, 2, 2), {255, 0, 0}, 4)) << name;
        EXPECT_TRUE(near(pixelAt(s, 3, 10, 2), {0, 255, 0}, 4)) << name;
        EXPECT_TRUE(near(pixelAt(s, 3, 20, 2), {0, 0, 255}, 4)) << name;
        EXPECT_TRUE(near(pixelAt(s, 3, 20, 12), {255, 255, 255}, 4)) << name;
    }

    ASSERT_TRUE(OrvexTest::writeJpeg("grey.jpg", stripes(1)));
    Image grey("grey.jpg");
    // One channel reports another type than three do, and pixelAt must then step by one byte per
    // pixel.
    EXPECT_EQ(grey.getGLType(), 0x1909);
    EXPECT_TRUE(near(pixelAt(grey, 1, 0, 0), {0}, 2));
    EXPECT_TRUE(near(pixelAt(grey, 1, 0, 15), {255}, 2));
}

TEST(Image, PngKeepsItsChannelsExactly) {
    enum Kind { plain, sixteen, palette, interlaced };
    struct Case {
        char const* name;
        int components;
        Kind kind;
        int glType;
    } const cases[] = {{"grey.png", 1, plain, 0x1909},
                       {"grey-alpha.png", 2, plain, 0x190A},
                       {"rgb.png", 3, plain, 0x1907},
                       {"rgba.png", 4, plain, 0x1908},
                       {"rgb16.png", 3, sixteen, 0x1907},
                       {"palette.png", 3, palette, 0x1907},
                       {"grey-alpha-interlaced.png", 2, interlaced, 0x190A},
                       {"rgba-interlaced.png", 4, interlaced, 0x1908}};
    for (Case const& c : cases) {
        Picture p = stripes(c.components == 2 ? 1 : c.components);
        if (c.components == 2) {  // grey plus an alpha ramp
            Picture ga = p;
            ga.components = 2;
            ga.pixels.clear();
            for (std::size_t i = 0; i < p.pixels.size(); ++i)
                ga.pixels.insert(ga.pixels.end(), {p.pixels[i], static_cast<unsigned char>(i)});
            p = ga;
        }
        bool const written = c.kind == palette ? OrvexTest::writePalettePng(c.name, p)
                             : c.kind == interlaced
                                 ? OrvexTest::writeInterlacedPng(c.name, p)
                                 : OrvexTest::writePng(c.name, p, c.kind == sixteen);
        ASSERT_TRUE(written) << c.name;
        Image image(c.name);
        ASSERT_NE(image.getData(), nullptr) << c.name;
        EXPECT_EQ(image.getGLType(), c.glType) << c.name;
        // Every row of the file, bottom-up, byte for byte.
        std::size_t const row = std::size_t(p.width) * c.components;
        for (unsigned int y = 0; y < p.height; ++y)
            EXPECT_TRUE(std::equal(p.pixels.begin() + (p.height - 1 - y) * row,
                                   p.pixels.begin() + (p.height - y) * row,
                                   image.getData() + y * row))
                << c.name << " row " << y;
    }
}

TEST(Image, RowsLongerThan16BitsLoad) {
    // 30,000 RGB pixels make a row of 90,000 bytes; 1 × 65,535 is the tallest picture.
    ASSERT_TRUE(OrvexTest::writeJpeg("wide.jpg", OrvexTest::solidPicture(30000, 2, {0, 0, 255})));
    Image wide("wide.jpg");
    ASSERT_EQ(wide.getWidth(), 30000);
    // This is the last pixel of the buffer, at byte (30000 + 29999) * 3 = 179997. A row length cut
    // to 16 bits would be 90000 - 65536 = 24464 and would put it elsewhere.
    EXPECT_TRUE(near(pixelAt(wide, 3, 29999, 1), {0, 0, 255}, 2));

    ASSERT_TRUE(OrvexTest::writePng("tall.png", OrvexTest::solidPicture(1, 65535, {10, 20, 30})));
    Image tall("tall.png");
    // 65535 is the largest value of an unsigned 16-bit side, so the height must arrive without
    // wrapping.
    ASSERT_EQ(tall.getHeight(), 65535);
    EXPECT_EQ(pixelAt(tall, 3, 0, 65534), (std::vector<int>{10, 20, 30}));
    // Its power of two would not fit in 16 bits: refused, picture and matrix unchanged.
    float m[16] = {7};
    // The next power of two is 65536, one more than a side can hold. The 7 in the first element is
    // a mark: a matrix written before the refusal would overwrite it.
    EXPECT_FALSE(tall.resizeGL(m));
    EXPECT_EQ(tall.getHeight(), 65535);
    EXPECT_EQ(m[0], 7);
}

TEST(Image, ResizeGLEnlargesToPowersOfTwo) {
    // Sides that already are powers of two must stay as they are, 257 lies just past one and jumps
    // to 512, and 32768 is the largest power of two that fits in 16 bits.
    struct Case {
        unsigned int width, height, newWidth, newHeight;
    } const cases[] = {{300, 200, 512, 256}, {256, 256, 256, 256}, {1, 1, 1, 1},
                       {100, 50, 128, 64},   {64, 64, 64, 64},     {257, 3, 512, 4},
                       {32768, 1, 32768, 1}};
    for (Case const& c : cases) {
        // One channel of value 9, so below an index into the data is also a pixel index.
        ASSERT_TRUE(OrvexTest::writePng("p.png", OrvexTest::solidPicture(c.width, c.height, {9})));
        Image image("p.png");
        float m[16];
        ASSERT_TRUE(image.resizeGL(m)) << c.width;
        EXPECT_EQ(image.getWidth(), c.newWidth);
        EXPECT_EQ(image.getHeight(), c.newHeight);
        for (int i = 0; i < 16; ++i) {
            // The matrix is a pure scale, with the used share of each side on the diagonal: 300 ×
            // 200 in 512 × 256 gives 300 / 512 = 0.5859375 in element 0 and 200 / 256 = 0.78125 in
            // element 5.
            float want = i == 10 || i == 15 ? 1.0f : 0.0f;
            if (i == 0) want = float(c.width) / float(c.newWidth);
            if (i == 5) want = float(c.height) / float(c.newHeight);
            EXPECT_FLOAT_EQ(m[i], want) << c.width << "x" << c.height << " element " << i;
        }
        // The picture stays at the bottom left of the enlarged buffer.
        EXPECT_EQ(image.getData()[std::size_t(c.height - 1) * c.newWidth + c.width - 1], 9);
    }
    // An image that has loaded nothing has no pixels to enlarge, so both calls must refuse, even
    // for a small size.
    Image none;
    float m[16];
    EXPECT_FALSE(none.resizeGL(m));
    EXPECT_FALSE(none.resize(4, 4));
}

TEST(Image, ResizeKeepsTheBottomLeft) {
    ASSERT_TRUE(OrvexTest::writePng("s.png", stripes()));
    Image image("s.png");
    // Cropping 24 × 16 to 12 × 4 keeps columns 0 to 11 of the four lowest rows: eight red columns,
    // then four green ones. Had the top been kept, both samples would be white.
    ASSERT_TRUE(image.resize(12, 4));
    EXPECT_EQ(image.getWidth(), 12);
    EXPECT_EQ(image.getHeight(), 4);
    EXPECT_EQ(pixelAt(image, 3, 0, 0), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(pixelAt(image, 3, 11, 3), (std::vector<int>{0, 255, 0}));
    // Growing changes the row stride from 36 to 120 bytes, so pixel (11, 3) moves from byte 141 to
    // byte 393 and must still be green.
    ASSERT_TRUE(image.resize(40, 20));
    EXPECT_EQ(pixelAt(image, 3, 11, 3), (std::vector<int>{0, 255, 0}));
    // A buffer beyond the limit is refused and the picture kept.
    EXPECT_FALSE(image.resize(65535, 65535));
    EXPECT_EQ(image.getWidth(), 40);
    // A zero side leaves a picture without pixels that keeps its format and can be
    // enlarged again.
    struct Case {
        unsigned short width, height;
    } const sizes[] = {{0, 3}, {5, 0}, {4, 2}};
    // The order counts: the same image passes through both empty sizes before it gets 4 × 2, which
    // shows that it can grow again from nothing.
    for (Case const& c : sizes) {
        ASSERT_TRUE(image.resize(c.width, c.height)) << c.width << "x" << c.height;
        EXPECT_EQ(image.getWidth(), c.width);
        EXPECT_EQ(image.getHeight(), c.height);
        EXPECT_EQ(image.getGLType(), 0x1907);
    }
    // Checked after the loop because of the three sizes just the last one has pixels.
    EXPECT_NE(image.getData(), nullptr);
}

TEST(Image, DamagedFilesFail) {
    ASSERT_TRUE(OrvexTest::writeJpeg("good.jpg", stripes()));
    ASSERT_TRUE(OrvexTest::writePng("good.png", stripes()));
    std::string const jpeg = OrvexTest::readFile("good.jpg");
    std::string const png = OrvexTest::readFile("good.png");
    std::string corruptJpeg = jpeg;
    // Bytes in the middle of the entropy-coded data, before the end marker.
    for (std::size_t i = jpeg.size() - 40; i < jpeg.size() - 10; ++i) corruptJpeg[i] = '\xFF';
    std::string corruptPng = png;
    // XOR with a non-zero value is certain to change the byte. The end of the file holds the
    // 4-byte CRC of IDAT and the 12-byte IEND chunk, so 20 bytes from the end is still data.
    corruptPng[png.size() - 20] ^= 0x55;  // inside IDAT: its CRC no longer matches
    // The cases range from no bytes at all to no-end.jpg, which lacks just the two-byte end marker
    // and must fail although its picture data is there. over-limit.png merely claims its size in a
    // header.
    struct Case {
        char const* name;
        std::string bytes;
    } const cases[] = {
        {"truncated.jpg", jpeg.substr(0, jpeg.size() / 2)},
        {"no-end.jpg", jpeg.substr(0, jpeg.size() - 2)},
        {"corrupt.jpg", corruptJpeg},
        {"header-only.jpg", jpeg.substr(0, 200)},
        {"empty.jpg", ""},
        {"truncated.png", png.substr(0, png.size() / 2)},
        {"corrupt.png", corruptPng},
        {"empty.png", ""},
        {"over-limit.png", OrvexTest::pngHeader(16000, 16000, 6)},
    };
    for (Case const& c : cases) {
        OrvexTest::writeFile(c.name, c.bytes);
        Image image;
        // False alone is not enough: rows decoded before the damage was met must not remain in the
        // image, so data and width are checked too.
        EXPECT_FALSE(image.load(c.name)) << c.name;
        EXPECT_EQ(image.getData(), nullptr) << c.name;
        EXPECT_EQ(image.getWidth(), 0) << c.name;
        // A direct decoder ends empty as well.
        JPGImageType jpg;
        PNGImageType pngType;
        // The casts give both branches the type X3DImageType&. Without them the conditional would
        // have two different decoder classes and no common type.
        X3DImageType& decoder = std::string(c.name).find(".png") != std::string::npos
                                    ? static_cast<X3DImageType&>(pngType)
                                    : static_cast<X3DImageType&>(jpg);
        EXPECT_FALSE(decoder.load(c.name)) << c.name;
        EXPECT_EQ(decoder.getComponents(), 0) << c.name;
    }
}

TEST(Image, LoadReplacesThePicture) {
    ASSERT_TRUE(OrvexTest::writePng("a.png", OrvexTest::solidPicture(4, 2, {1, 2, 3})));
    ASSERT_TRUE(OrvexTest::writeJpeg("b.jpg", OrvexTest::solidPicture(8, 16, {200})));
    Image image("a.png");
    EXPECT_EQ(image.getWidth(), 4);
    // The new picture differs in size, format and channel count, so a value left over from a.png
    // would show.
    EXPECT_TRUE(image.load("b.jpg"));
    EXPECT_EQ(image.getWidth(), 8);
    EXPECT_EQ(image.getGLType(), 0x1909);
    // An unsupported name keeps the picture; a failing file leaves the image empty.
    EXPECT_FALSE(image.load("b.tga"));
    EXPECT_EQ(image.getWidth(), 8);
    // The extension is supported, so this gets past the check of the name, and the old picture is
    // gone even though no file could be read.
    EXPECT_FALSE(image.load("missing.jpg"));
    EXPECT_EQ(image.getWidth(), 0);
    EXPECT_EQ(image.getGLType(), 0);
    EXPECT_EQ(image.getData(), nullptr);
}

TEST(Image, CorpusPicturesLoad) {
    ORVEX_REQUIRE_CORPUS();
    int count = 0;
    std::error_code error;
    // With the error code a missing directory gives an empty range instead of an exception from
    // the constructor, and the loop then runs zero times.
    for (auto const& entry :
         std::filesystem::recursive_directory_iterator(ORVEX_CORPUS_DIR, error)) {
        std::string const extension = SFString(entry.path().extension().string()).lower();
        if (extension != ".jpg" && extension != ".jpeg" && extension != ".png") continue;
        ++count;
        std::string const path = entry.path().string();
        Image image;
        ASSERT_TRUE(image.load(path.c_str())) << path;
        float m[16];
        EXPECT_TRUE(image.resizeGL(m)) << path;
        // The chosen side is the smallest power of two that is not below the width, so the share
        // lies above one half: 257 in 512 gives about 0.502. A width that is a power of two gives
        // exactly 1.
        EXPECT_GT(m[0], 0.5f) << path;
        EXPECT_LE(m[0], 1.0f) << path;
    }
    // Without this an empty corpus would count as a pass that checked nothing.
    if (count == 0) GTEST_SKIP() << "no corpus pictures";
}

// Hostile files (tests/data/invalid/image-*, also seeds of the decoder fuzz target) go the
// fuzz target's road, load then resizeGL: each ends with false or a correct picture.
TEST(Image, HostileFilesEndCleanly) {
    struct Case {
        char const* file;
        bool loads;
        unsigned int width, height;
        std::vector<int> bottomLeft;
        bool enlarges;
    } const cases[] = {
        {"image-png-100000x100000.png", false, 0, 0, {}, false},
        {"image-png-1x65535.png", true, 1, 65535, {10, 20, 30}, false},
        {"image-png-truncated.png", false, 0, 0, {}, false},
        {"image-png-text-2gb.png", false, 0, 0, {}, false},
        {"image-jpeg-cmyk.jpg", false, 0, 0, {}, false},
        {"image-jpeg-12bit.jpg", false, 0, 0, {}, false},
        {"image-jpeg-65500x65500.jpg", false, 0, 0, {}, false},
        {"image-jpeg-truncated.jpg", false, 0, 0, {}, false},
    };
    // A header claiming a PNG too large to hold, made in a few bytes, also over the limit.
    OrvexTest::writeFile("over-limit.png", OrvexTest::pngHeader(16000, 16000, 6));
    EXPECT_FALSE(Image().load("over-limit.png"));
    for (Case const& c : cases) {
        std::string const path = ORVEX_TEST_DATA_DIR "/invalid/" + std::string(c.file);
        ASSERT_TRUE(OrvexTest::fileExists(path)) << path;
        Image image;
        ASSERT_EQ(image.load(path.c_str()), c.loads) << c.file;
        EXPECT_EQ(image.getWidth(), c.width) << c.file;
        EXPECT_EQ(image.getHeight(), c.height) << c.file;
        if (c.loads) {
            EXPECT_EQ(pixelAt(image, 3, 0, 0), c.bottomLeft) << c.file;
        }
        float m[16];
        EXPECT_EQ(image.resizeGL(m), c.enlarges) << c.file;
    }
}

// The valid files (tests/data/valid/, seeds of the decoder fuzz target too) load without
// a line, each with the channels its format gives.
TEST(Image, ValidFilesLoadCleanly) {
    struct Case {
        char const* file;
        int glType;
    } const cases[] = {
        {"grey.jpg", 0x1909},  {"rgb.jpg", 0x1907},     {"progressive.jpg", 0x1907},
        {"grey.png", 0x1909},  {"rgb.png", 0x1907},     {"rgba.png", 0x1908},
        {"rgb16.png", 0x1907}, {"palette.png", 0x1907},
    };
    for (Case const& c : cases) {
        OrvexTest::clearLog();
        Image image;
        ASSERT_TRUE(image.load((ORVEX_TEST_DATA_DIR "/valid/" + std::string(c.file)).c_str()))
            << c.file;
        EXPECT_EQ(image.getWidth(), 24) << c.file;
        EXPECT_EQ(image.getHeight(), 16) << c.file;
        EXPECT_EQ(image.getGLType(), c.glType) << c.file;
        EXPECT_TRUE(OrvexTest::logLines().empty()) << c.file;
    }
}

// Only the chunks a texture uses are read: big or lying ancillary chunks cost nothing,
// while transparency is still honoured and gamma leaves the samples as stored.
TEST(Image, PngSkipsTheChunksATextureDoesNotUse) {
    ASSERT_TRUE(OrvexTest::writePng("base.png", OrvexTest::solidPicture(2, 1, {10, 20, 30})));
    std::string const png = OrvexTest::readFile("base.png");
    std::string const head = png.substr(0, 33);  // signature and IHDR
    std::string const pixels = png.substr(33);
    std::string const withoutEnd = png.substr(0, png.size() - 12);
    std::string const comment = std::string("Comment") + '\0';
    struct Case {
        char const* name;
        std::string bytes;
        std::vector<int> pixel;
    } const cases[] = {
        {"text-3mb.png",
         head + OrvexTest::pngChunk("tEXt", comment + std::string(3 << 20, 'x')) + pixels,
         {10, 20, 30}},
        {"unknown-3mb.png",
         head + OrvexTest::pngChunk("abCD", std::string(3 << 20, 'y')) + pixels,
         {10, 20, 30}},
        // A text claiming 2 GiB after the pixels: the picture is whole before it.
        {"text-2gb-after-pixels.png",
         withoutEnd + OrvexTest::pngChunkClaiming("tEXt", 0x7ffffff0, comment + "xxxx"),
         {10, 20, 30}},
        // Gamma 1.0: the samples stay as stored, as a texture takes them.
        {"gamma.png",
         head + OrvexTest::pngChunk("gAMA", std::string("\0\1\x86\xa0", 4)) + pixels,
         {10, 20, 30}},
        // A colour key makes the keyed colour transparent.
        {"colour-key.png",
         head + OrvexTest::pngChunk("tRNS", std::string("\0\x0a\0\x14\0\x1e", 6)) + pixels,
         {10, 20, 30, 0}},
    };
    for (Case const& c : cases) {
        OrvexTest::writeFile(c.name, c.bytes);
        OrvexTest::clearLog();
        Image image;
        ASSERT_TRUE(image.load(c.name)) << c.name;
        EXPECT_EQ(image.getWidth(), 2) << c.name;
        int const components = static_cast<int>(c.pixel.size());
        EXPECT_EQ(pixelAt(image, components, 1, 0), c.pixel) << c.name;
        EXPECT_TRUE(OrvexTest::logLines().empty()) << c.name;
    }
    // Before the pixels, the claim runs past the end of the file: refused, with libpng's
    // reason as a warning.
    OrvexTest::writeFile(
        "text-2gb.png",
        OrvexTest::pngHeader(1, 1, 0,
                             OrvexTest::pngChunkClaiming("tEXt", 0x7ffffff0, comment + "xxxx")));
    OrvexTest::clearLog();
    EXPECT_FALSE(Image().load("text-2gb.png"));
    EXPECT_EQ(OrvexTest::logLines(), std::vector<std::string>{"warning: text-2gb.png: Read Error"});
}

TEST(Image, ScaleAveragesThePixelsItCovers) {
    ASSERT_TRUE(OrvexTest::writePng("s.png", stripes()));
    // The blocks of 8 × 8 pixels become single pixels, then blocks of 2 × 2 again.
    struct Case {
        unsigned short width, height, blockWidth, blockHeight;
    } const sizes[] = {{3, 2, 1, 1}, {6, 4, 2, 2}, {48, 32, 16, 16}};
    for (Case const& c : sizes) {
        Image image("s.png");
        ASSERT_TRUE(image.scale(c.width, c.height)) << c.width;
        EXPECT_EQ(image.getWidth(), c.width);
        EXPECT_EQ(image.getHeight(), c.height);
        for (unsigned int x = 0; x < c.width; ++x) {
            std::vector<int> bottom{0, 0, 0};
            bottom[x / c.blockWidth] = 255;
            EXPECT_EQ(pixelAt(image, 3, x, 0), bottom) << c.width << " column " << x;
            EXPECT_EQ(pixelAt(image, 3, x, c.height - 1), (std::vector<int>{255, 255, 255}));
        }
    }
    // An uneven cover: black and white halves average, rounded.
    ASSERT_TRUE(OrvexTest::writePng("half.png", {3, 1, 1, {0, 255, 255}}));
    Image half("half.png");
    ASSERT_TRUE(half.scale(2, 1));
    EXPECT_EQ(pixelAt(half, 1, 0, 0), std::vector<int>{0});
    EXPECT_EQ(pixelAt(half, 1, 1, 0), std::vector<int>{255});
    ASSERT_TRUE(half.scale(1, 1));
    EXPECT_EQ(pixelAt(half, 1, 0, 0), std::vector<int>{128});
    EXPECT_FALSE(half.scale(0, 1));
    EXPECT_EQ(half.getWidth(), 1);
    EXPECT_FALSE(Image().scale(1, 1));
}

// The texture path's limits: the enlarged sides stay within a largest side and a pixel
// count, by scaling the picture down first (keeping its aspect), never by cropping.
TEST(Image, ResizeGLScalesDownToTheLimits) {
    struct Case {
        unsigned int width, height, maxSide;
        std::size_t maxPixels;
        unsigned int scaledWidth, scaledHeight, newWidth, newHeight;
    } const cases[] = {
        {300, 200, 1024, 1 << 20, 300, 200, 512, 256},  // fits: only enlarged
        {300, 200, 128, 1 << 20, 128, 85, 128, 128},    // the largest side
        {5, 3, 4, 1 << 20, 4, 2, 4, 2},
        {3000, 5000, 16384, 1 << 22, 1228, 2048, 2048, 2048},  // the pixel count
        {1, 65535, 16384, 1 << 22, 1, 16384, 1, 16384},        // too tall to enlarge at all
    };
    for (Case const& c : cases) {
        ASSERT_TRUE(
            OrvexTest::writePng("p.png", OrvexTest::solidPicture(c.width, c.height, {9, 8, 7})));
        Image image("p.png");
        float m[16];
        ASSERT_TRUE(image.resizeGL(m, c.maxSide, c.maxPixels)) << c.width << "x" << c.height;
        EXPECT_EQ(image.getWidth(), c.newWidth) << c.width << "x" << c.height;
        EXPECT_EQ(image.getHeight(), c.newHeight) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(m[0], float(c.scaledWidth) / float(c.newWidth)) << c.width;
        EXPECT_FLOAT_EQ(m[5], float(c.scaledHeight) / float(c.newHeight)) << c.width;
        // The scaled picture's top-right pixel still has the colour.
        EXPECT_EQ(pixelAt(image, 3, c.scaledWidth - 1, c.scaledHeight - 1),
                  (std::vector<int>{9, 8, 7}))
            << c.width << "x" << c.height;
    }
    ASSERT_TRUE(OrvexTest::writePng("q.png", OrvexTest::solidPicture(4, 4, {1})));
    Image image("q.png");
    float m[16] = {7};
    EXPECT_FALSE(image.resizeGL(m, 0, 1 << 20));
    EXPECT_FALSE(image.resizeGL(m, 1024, 0));
    EXPECT_EQ(image.getWidth(), 4);
    EXPECT_EQ(m[0], 7);
}

// A FIFO would block the open until a writer comes, a device may never end: only regular
// files (also through a link) are read, and the others fail at once without a line.
TEST(Image, OnlyRegularFilesAreOpened) {
    ASSERT_TRUE(OrvexTest::writePng("good.png", OrvexTest::solidPicture(2, 2, {1, 2, 3})));
    ASSERT_EQ(mkfifo("pipe.png", 0600), 0);
    ASSERT_EQ(mkfifo("pipe.jpg", 0600), 0);
    ASSERT_EQ(mkdir("folder.png", 0700), 0);
    ASSERT_EQ(symlink("/dev/zero", "zero.jpg"), 0);
    ASSERT_EQ(symlink("good.png", "link.png"), 0);
    struct Case {
        char const* name;
        bool loads;
    } const cases[] = {{"pipe.png", false},
                       {"pipe.jpg", false},
                       {"folder.png", false},
                       {"zero.jpg", false},
                       {"link.png", true}};
    for (Case const& c : cases) {
        OrvexTest::clearLog();
        bool loaded = !c.loads;
        EXPECT_TRUE(OrvexTest::returnsInTime(c.name, [&] { loaded = Image().load(c.name); }))
            << c.name;
        EXPECT_EQ(loaded, c.loads) << c.name;
        EXPECT_TRUE(OrvexTest::logLines().empty()) << c.name;
    }
}

// libjpeg's and libpng's reasons reach the log as warnings naming the file, never the
// process's standard error.
TEST(Image, DecoderMessagesAreLogWarnings) {
    std::string const dir = ORVEX_TEST_DATA_DIR "/invalid/";
    struct Case {
        std::string file;
        std::string line;
    } const cases[] = {
        {dir + "image-jpeg-truncated.jpg", "Premature end of JPEG file"},
        {dir + "image-jpeg-12bit.jpg", "Unsupported JPEG data precision 12"},
        {dir + "image-png-truncated.png", "Read Error"},
    };
    for (Case const& c : cases) {
        OrvexTest::clearLog();
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(Image().load(c.file.c_str())) << c.file;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.file;
        EXPECT_EQ(OrvexTest::logLines(),
                  std::vector<std::string>{"warning: " + c.file + ": " + c.line});
    }
}

// Loaded for a texture with limits, a picture comes divided by a power of two while it is
// decoded (libjpeg up to 8, PNG by averaging blocks as the rows come), never below what
// resizeGL with the same limits scales it to: the result is the same texture.
TEST(Image, LoadForATextureReducesWhileDecoding) {
    OrvexTest::Picture const large = OrvexTest::solidPicture(4000, 3000, {200, 100, 50});
    ASSERT_TRUE(OrvexTest::writePng("large.png", large));
    ASSERT_TRUE(OrvexTest::writeJpeg("large.jpg", large));
    struct Case {
        char const* file;
        unsigned int maxSide, loadedWidth, loadedHeight;
        float t;  // the texture matrix's height ratio, with or without the reduction
    } const cases[] = {
        {"large.png", 1024, 2000, 1500, 0.75f},
        {"large.jpg", 1024, 2000, 1500, 0.75f},
        {"large.png", 64, 125, 94, 0.75f},
        {"large.jpg", 64, 500, 375, 0.75f},
        {"large.png", 4096, 4000, 3000, 3000.0f / 4096.0f},  // fits: not reduced
    };
    for (Case const& c : cases) {
        Image image;
        ASSERT_TRUE(image.load(c.file, c.maxSide, 1 << 24)) << c.file << " " << c.maxSide;
        EXPECT_EQ(image.getWidth(), c.loadedWidth) << c.file << " " << c.maxSide;
        EXPECT_EQ(image.getHeight(), c.loadedHeight) << c.file << " " << c.maxSide;
        EXPECT_TRUE(
            near(pixelAt(image, 3, c.loadedWidth - 1, c.loadedHeight - 1), {200, 100, 50}, 2))
            << c.file;
        float m[16];
        ASSERT_TRUE(image.resizeGL(m, c.maxSide, 1 << 24));
        EXPECT_EQ(image.getWidth(), std::min(c.maxSide, 4096u)) << c.file << " " << c.maxSide;
        EXPECT_FLOAT_EQ(m[5], c.t) << c.file << " " << c.maxSide;
    }

    // Blocks of 2 × 2, counted from the picture's top left; those cut by the right and
    // bottom edges average the pixels they have.
    ASSERT_TRUE(OrvexTest::writePng(
        "ramp.png", {5, 3, 1, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140}}));
    Image ramp;
    ASSERT_TRUE(ramp.load("ramp.png", 2, 4));
    ASSERT_EQ(ramp.getWidth(), 3);
    ASSERT_EQ(ramp.getHeight(), 2);
    std::vector<int> const bottomUp(ramp.getData(), ramp.getData() + 6);
    EXPECT_EQ(bottomUp, (std::vector<int>{105, 125, 140, 30, 50, 65}));
    // The stripes stay exact in blocks of 4 × 4.
    ASSERT_TRUE(OrvexTest::writePng("s.png", stripes()));
    Image s;
    ASSERT_TRUE(s.load("s.png", 8, 64));
    ASSERT_EQ(s.getWidth(), 12);
    EXPECT_EQ(pixelAt(s, 3, 3, 0), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(pixelAt(s, 3, 4, 3), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(pixelAt(s, 3, 11, 4), (std::vector<int>{255, 255, 255}));
}
