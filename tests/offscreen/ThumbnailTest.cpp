// One call draws a real scene into a PNG or JPEG file; every failure is one line naming
// its file, and leaves no picture behind. Nothing is released at the end of the process:
// a call leaves no shared instance behind for the leak checker to find.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "offscreen/PictureFiles.h"
#include "orvex/offscreen/Thumbnail.h"
#include "support/TestSupport.h"

namespace {

using namespace Orvex::Offscreen;
using OrvexTest::PictureFile;

std::string const house = std::string(ORVEX_EXAMPLES_DIR) + "/scenes/house.x3d";

/// The share of pixels away from the background, and of those that are the lawn's green.
struct Shares {
    double drawn = 0;
    double green = 0;
};

Shares sharesOf(PictureFile const& p, std::array<int, 3> const& background) {
    int drawn = 0, green = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            std::array<int, 3> c = p.at(x, y);
            if (!OrvexTest::within(c, background, 8)) ++drawn;
            if (c[1] > c[0] + 30 && c[1] > c[2] + 30) ++green;
        }
    double n = double(p.width) * p.height;
    return {drawn / n, green / n};
}

TEST(Thumbnail, TheExampleSceneIsDrawnIntoPngAndJpeg) {
    std::array<int, 3> const grey{51, 51, 51};  // the default background, 0.2
    for (char const* out : {"house.png", "house.JPG"}) {
        SCOPED_TRACE(out);
        std::string error;
        ASSERT_TRUE(renderThumbnail(house, out, 160, 120, error)) << error;
        PictureFile picture;
        ASSERT_TRUE(std::string(out) == "house.png" ? OrvexTest::readPngFile(out, picture)
                                                    : OrvexTest::readJpegFile(out, picture));
        EXPECT_EQ(picture.width, 160);
        EXPECT_EQ(picture.height, 120);
        Shares shares = sharesOf(picture, grey);
        EXPECT_GT(shares.drawn, 0.2);
        EXPECT_GT(shares.green, 0.05);  // lit by the headlight, in its material's colour
        EXPECT_LT(shares.drawn, 0.95);  // framed with room around it
    }
}

TEST(Thumbnail, OptionsChooseBackgroundAndDirection) {
    ThumbnailOptions options;
    options.background = {0.0f, 0.0f, 1.0f};
    options.angles.elevation = 0;  // level, from the front: the flat lawn is a thin line
    std::string error;
    ASSERT_TRUE(renderThumbnail(house, "level.png", 100, 100, error, options)) << error;
    PictureFile picture;
    ASSERT_TRUE(OrvexTest::readPngFile("level.png", picture));
    Shares level = sharesOf(picture, {0, 0, 255});
    EXPECT_GT(level.drawn, 0.05);
    for (int x = 0; x < picture.width; ++x)  // the scene is wider than high
        ASSERT_TRUE(OrvexTest::within(picture.at(x, 0), {0, 0, 255}, 2)) << x;

    options.angles.elevation = 90;  // from straight above, the lawn fills the picture
    ASSERT_TRUE(renderThumbnail(house, "above.png", 100, 100, error, options)) << error;
    ASSERT_TRUE(OrvexTest::readPngFile("above.png", picture));
    Shares above = sharesOf(picture, {0, 0, 255});
    EXPECT_GT(above.green, 2 * level.green);
}

TEST(Thumbnail, FailuresNameTheirFileAndWriteNothing) {
    OrvexTest::writeFile("cut.x3d", OrvexTest::readFile(house).substr(0, 600));
    OrvexTest::writeFile("page.x3d", "<html><body>not a scene</body></html>\n");
    OrvexTest::makeTempDir("folder");
    struct Case {
        std::string in, out;
        int size;
        std::string error;  // the start of the line
    } const cases[] = {
        {house, "house.bmp", 32, "house.bmp: the name must end in .png, .jpg or .jpeg"},
        {house, "house", 32, "house: the name must end in .png, .jpg or .jpeg"},
        {"missing.x3d", "out.png", 32, "missing.x3d: no such file"},
        {".", "out.png", 32, ".: is a directory"},
        {"cut.x3d", "out.png", 32, "cut.x3d: incomplete: XML error at line "},
        {"page.x3d", "out.png", 32, "page.x3d: cannot be loaded"},
        {house, "out.png", 0, "no OpenGL context: "},
        {house, "missing/out.png", 32, "missing/out.png: cannot be written: "},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.in + " -> " + c.out);
        std::string error;
        EXPECT_FALSE(renderThumbnail(c.in, c.out, c.size, c.size, error));
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_FALSE(OrvexTest::fileExists(c.out));
    }
}

}  // namespace
