// Pictures written as PNG and JPEG files and read back with libpng and libjpeg: size,
// orientation and colours (JPEG within a wider tolerance), the quality setting, the
// choice of writer by name and the refusals.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "offscreen/PictureFiles.h"
#include "orvex/offscreen/Picture.h"
#include "support/OutputTargets.h"
#include "support/TestSupport.h"

namespace {

using namespace Orvex::Offscreen;
using OrvexTest::PictureFile;
using Colour = std::array<int, 3>;

int const width = 64, height = 32;
// Quarters of the picture as the viewer sees them (the picture's rows are bottom-up).
Colour const topLeft{200, 30, 30}, topRight{240, 240, 240}, bottomLeft{30, 180, 40},
    bottomRight{20, 40, 210};

Picture quarters() {
    Picture p;
    p.width = width;
    p.height = height;
    for (int y = 0; y < height; ++y)  // bottom row first
        for (int x = 0; x < width; ++x) {
            bool top = y >= height / 2, left = x < width / 2;
            Colour const& c = top ? (left ? topLeft : topRight) : (left ? bottomLeft : bottomRight);
            p.rgb.insert(p.rgb.end(),
                         {static_cast<unsigned char>(c[0]), static_cast<unsigned char>(c[1]),
                          static_cast<unsigned char>(c[2])});
        }
    return p;
}

/// Reads the file back in the format its writer used and checks the quarters at their
/// centres (rows of the file from the top).
void expectQuarters(std::string const& path, PictureFormat format, int tolerance) {
    PictureFile read;
    ASSERT_TRUE(format == PictureFormat::png ? OrvexTest::readPngFile(path, read)
                                             : OrvexTest::readJpegFile(path, read))
        << path;
    ASSERT_EQ(read.width, width);
    ASSERT_EQ(read.height, height);
    int const l = width / 4, r = 3 * width / 4, t = height / 4, b = 3 * height / 4;
    EXPECT_TRUE(OrvexTest::within(read.at(l, t), topLeft, tolerance));
    EXPECT_TRUE(OrvexTest::within(read.at(r, t), topRight, tolerance));
    EXPECT_TRUE(OrvexTest::within(read.at(l, b), bottomLeft, tolerance));
    EXPECT_TRUE(OrvexTest::within(read.at(r, b), bottomRight, tolerance));
}

long fileSize(std::string const& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

TEST(Picture, WritersKeepSizeOrientationAndColours) {
    Picture p = quarters();
    std::string error;
    ASSERT_TRUE(writePng("direct.png", p, error)) << error;
    expectQuarters("direct.png", PictureFormat::png, 0);
    ASSERT_TRUE(writeJpeg("direct.jpg", p, error)) << error;
    expectQuarters("direct.jpg", PictureFormat::jpeg, 12);
    // The lowest quality still keeps flat colours recognisable.
    ASSERT_TRUE(writeJpeg("poor.jpg", p, 1, error)) << error;
    expectQuarters("poor.jpg", PictureFormat::jpeg, 60);
}

TEST(Picture, WritePicturePicksTheWriterByExtension) {
    Picture p = quarters();
    struct Case {
        char const* name;
        PictureFormat format;
    };
    for (Case c : {Case{"a.png", PictureFormat::png}, Case{"B.PNG", PictureFormat::png},
                   Case{"c.jpg", PictureFormat::jpeg}, Case{"d.JPeG", PictureFormat::jpeg}}) {
        SCOPED_TRACE(c.name);
        std::string error;
        ASSERT_TRUE(writePicture(c.name, p, error)) << error;
        expectQuarters(c.name, c.format, c.format == PictureFormat::png ? 0 : 12);
    }
}

TEST(Picture, QualityChangesTheJpegFile) {
    Picture p;
    p.width = p.height = 64;
    unsigned state = 1;
    for (int i = 0; i < 64 * 64 * 3; ++i) {
        state = state * 1103515245u + 12345u;  // noise compresses in proportion to quality
        p.rgb.push_back(static_cast<unsigned char>(state >> 24));
    }
    std::string error;
    ASSERT_TRUE(writeJpeg("low.jpg", p, 10, error)) << error;
    ASSERT_TRUE(writeJpeg("high.jpg", p, 100, error)) << error;
    ASSERT_TRUE(writeJpeg("clamped.jpg", p, 1000, error)) << error;
    EXPECT_LT(fileSize("low.jpg") * 2, fileSize("high.jpg"));
    EXPECT_EQ(OrvexTest::readFile("clamped.jpg"), OrvexTest::readFile("high.jpg"));
}

TEST(Picture, FormatOfName) {
    struct Case {
        char const* name;
        PictureFormat format;
    } const cases[] = {
        {"a.png", PictureFormat::png},           {"dir/A.PnG", PictureFormat::png},
        {"x.jpg", PictureFormat::jpeg},          {"x.JPEG", PictureFormat::jpeg},
        {"dir.png/x.jpeg", PictureFormat::jpeg}, {"x.bmp", PictureFormat::unknown},
        {"x", PictureFormat::unknown},           {"png", PictureFormat::unknown},
        {".png", PictureFormat::unknown},        {"dir/.jpg", PictureFormat::unknown},
        {"x.png.txt", PictureFormat::unknown},   {"dir.png/x", PictureFormat::unknown},
        {"x.", PictureFormat::unknown},          {"", PictureFormat::unknown},
    };
    for (Case const& c : cases) EXPECT_EQ(pictureFormatOf(c.name), c.format) << c.name;
}

TEST(Picture, RefusalsWriteNothing) {
    Picture p = quarters();
    for (char const* name : {"x.bmp", "x", "x.png.txt"}) {
        std::string error;
        EXPECT_FALSE(writePicture(name, p, error)) << name;
        EXPECT_NE(error.find(".png, .jpg or .jpeg"), std::string::npos) << error;
        EXPECT_FALSE(OrvexTest::fileExists(name)) << name;
    }
    Picture broken = p;
    broken.rgb.pop_back();
    for (Picture const& q : {Picture(), broken}) {
        for (char const* name : {"empty.png", "empty.jpg"}) {
            std::string error;
            EXPECT_FALSE(writePicture(name, q, error)) << name;
            EXPECT_EQ(error, "no picture");
            EXPECT_FALSE(OrvexTest::fileExists(name)) << name;
        }
    }
}

TEST(Picture, WriteFailuresSayWhyAndLeaveNoFile) {
    Picture p = quarters();
    for (char const* name : {"missing/x.png", "missing/x.jpg"}) {
        std::string error;
        EXPECT_FALSE(writePicture(name, p, error)) << name;
        EXPECT_EQ(error, "No such file or directory");
    }
    // A full disk fails in the middle of the write, not at the open.
    if (!OrvexTest::fileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    std::string error;
    EXPECT_FALSE(writePng("/dev/full", p, error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(writeJpeg("/dev/full", p, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(OrvexTest::fileExists("/dev/full"));  // a device is never removed
}

// A picture replaces what was at its name only once it is whole: a failed write leaves
// the old file, the link and the device as they were, and no temporary file behind.
TEST(Picture, WritesReplaceTheOutputWholeOrNotAtAll) {
    Picture p = quarters();
    for (PictureFormat format : {PictureFormat::png, PictureFormat::jpeg}) {
        bool const png = format == PictureFormat::png;
        SCOPED_TRACE(png ? "PNG" : "JPEG");
        for (OrvexTest::OutputTarget const& target :
             OrvexTest::makeOutputTargets(png ? ".png" : ".jpg")) {
            std::string error;
            bool written = OrvexTest::writeTo(target, [&](std::string const& name) {
                return png ? writePng(name, p, error) : writeJpeg(name, p, error);
            });
            OrvexTest::expectOutputTarget(target, written);
            // A disk that fills up is written in a child, which keeps the reason.
            if (target.kind != OrvexTest::OutputTarget::fillingDisk) {
                EXPECT_EQ(error.empty(), written) << target.what << ": " << error;
            }
            if (written) expectQuarters(target.name, format, png ? 0 : 12);
        }
    }
}

// Writers in several threads at once, on one name: each temporary is their own, and the
// name ends up holding one whole picture.
TEST(Picture, ConcurrentWritersOfOneNameLeaveOneWholePicture) {
    std::string const folder = OrvexTest::makeTempDir("concurrent");
    std::string const name = folder + "/shared.png";
    Picture p = quarters();
    std::vector<std::thread> writers;
    std::atomic<int> failures{0};
    for (int k = 0; k < 8; ++k)
        writers.emplace_back([&] {
            std::string error;
            for (int round = 0; round < 5; ++round)
                if (!writePng(name, p, error)) ++failures;
        });
    for (std::thread& t : writers) t.join();
    EXPECT_EQ(failures, 0);
    expectQuarters(name, PictureFormat::png, 0);
    auto entries = std::filesystem::directory_iterator(folder);
    EXPECT_EQ(std::distance(begin(entries), end(entries)), 1);
}

}  // namespace
