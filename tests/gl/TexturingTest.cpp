// Texture nodes: the power-of-two compensation matrix, wrap modes, the upload, the
// failure lines, and texture objects deleted exactly once across updates and copies.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gl/SceneSupport.h"
#include "orvex/gl/Texturing.h"
#include "orvex/x3d/Texturing.h"
#include "support/ImageFixtures.h"
#include "support/TestSupport.h"

using namespace Orvex;

namespace {

// A GL texture node over an X3D one naming `url` (none when empty).
struct Texture {
    // An empty text leaves the url field untouched, which is the case of a node without any image.
    // Nothing is loaded here; the test calls gl.update() itself.
    explicit Texture(std::string const& url) {
        if (!url.empty()) x3d.setUrl(MFString{SFString(url)});
        gl.setX3DReference(&x3d);
    }
    // Declared before gl on purpose of lifetime: members are destroyed in reverse order, so the
    // node outlives the GL node that refers to it.
    X3D::ImageTexture x3d;
    GL::ImageTexture gl;
};

// A copy made through the node's own cloning.
std::unique_ptr<GL::ImageTexture> cloneOf(GL::ImageTexture const& t) {
    // The caller owns the copy. If the clone were not a GL::ImageTexture the cast would give null,
    // which the caller has to check.
    return std::unique_ptr<GL::ImageTexture>(dynamic_cast<GL::ImageTexture*>(t.clone()));
}

GLint levelParameter(GLenum name) {
    GLint v = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &v);
    return v;
}

// Reads from the texture bound to GL_TEXTURE_2D at that moment, so the texture in question must be
// bound first.
GLint parameter(GLenum name) {
    GLint v = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &v);
    return v;
}

}  // namespace

TEST(ImageTexture, CompensatesThePowerOfTwoEnlargement) {
    ASSERT_TRUE(OrvexTest::glReady());
    ASSERT_TRUE(OrvexTest::writeJpeg("a.jpg", OrvexTest::solidPicture(100, 50, {0, 200, 0})));
    ASSERT_TRUE(OrvexTest::writePng("b.png", OrvexTest::solidPicture(64, 64, {1, 2, 3})));
    struct Case {
        char const* file;
        float s, t;
        GLint width, height;
    } const cases[] = {{"a.jpg", 0.78125f, 0.78125f, 128, 64}, {"b.png", 1, 1, 64, 64}};
    for (Case const& c : cases) {
        Texture t(c.file);
        t.gl.update();
        ASSERT_NE(t.gl.getTexName(), 0u) << c.file;
        float const(&m)[16] = t.gl.getTextureTransform();
        for (int i = 0; i < 16; ++i) {
            // The matrix is the identity apart from elements 0 and 5, the diagonal entries that
            // scale s and t.
            float want = i == 10 || i == 15 ? 1.0f : 0.0f;
            if (i == 0) want = c.s;
            if (i == 5) want = c.t;
            EXPECT_FLOAT_EQ(m[i], want) << c.file << " element " << i;
        }
        glBindTexture(GL_TEXTURE_2D, t.gl.getTexName());
        GLint w = 0, h = 0, format = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        EXPECT_EQ(w, c.width) << c.file;
        EXPECT_EQ(h, c.height) << c.file;
        EXPECT_EQ(format, GL_RGB) << c.file;
        // Neither filter is OpenGL's default. The default minifying filter needs mipmaps, and a
        // texture with only level 0 would count as incomplete and not be applied.
        EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
        EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    }
}

TEST(ImageTexture, UploadsNarrowRowsExactly) {
    ASSERT_TRUE(OrvexTest::glReady());
    // Rows of 1 and 2 RGB pixels (3 and 6 bytes), and of 2 grey pixels.
    struct Case {
        char const* file;
        OrvexTest::Picture picture;
    } const cases[] = {
        {"one.png", {1, 2, 3, {10, 20, 30, 40, 50, 60}}},
        {"two.png", {2, 2, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}},
        {"grey.png", {2, 2, 1, {100, 150, 200, 250}}},
    };
    for (Case const& c : cases) {
        ASSERT_TRUE(OrvexTest::writePng(c.file, c.picture));
        Texture t(c.file);
        t.gl.update();
        ASSERT_NE(t.gl.getTexName(), 0u);
        glBindTexture(GL_TEXTURE_2D, t.gl.getTexName());
        std::vector<unsigned char> got(std::size_t(c.picture.width) * c.picture.height * 3);
        // The buffer has no padding between rows; with the default alignment of 4 glGetTexImage
        // would write beyond its end.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, got.data());
        // Texture rows are bottom-up; the picture's are top-down.
        std::vector<unsigned char> want;
        // The counter is unsigned, so it is tested before it is lowered: for height 2 the body
        // sees 1 and then 0.
        for (unsigned int y = c.picture.height; y-- > 0;)
            for (unsigned int x = 0; x < c.picture.width; ++x)
                for (int k = 0; k < 3; ++k) {
                    // A grey picture has one component, expected in all three channels: 100 reads
                    // back as 100, 100, 100.
                    int const comp = c.picture.components == 1 ? 0 : k;
                    // For two.png the first wanted byte is at y = 1, x = 0, k = 0: index (1 * 2 +
                    // 0) * 3 + 0 = 6, the value 7.
                    want.push_back(
                        c.picture.pixels[(y * c.picture.width + x) * c.picture.components + comp]);
                }
        EXPECT_EQ(got, want) << c.file;
    }
}

TEST(ImageTexture, WrapModesFollowTheRepeatFlags) {
    ASSERT_TRUE(OrvexTest::glReady());
    ASSERT_TRUE(OrvexTest::writePng("w.png", OrvexTest::solidPicture(2, 2, {5, 5, 5})));
    Texture t("w.png");
    // The two flags differ, so a mix-up of the S and T directions would show.
    t.x3d.setRepeatS(false);
    t.x3d.setRepeatT(true);
    t.gl.update();
    glBindTexture(GL_TEXTURE_2D, t.gl.getTexName());
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_CLAMP);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
}

TEST(ImageTexture, FailuresReportAndKeepTheTexture) {
    ASSERT_TRUE(OrvexTest::glReady());
    struct Case {
        char const* url;
        std::vector<std::string> lines;
    } const cases[] = {
        {"missing.png", {"cannot load the image missing.png!"}},
        {"picture.gif",
         {"sorry, gif format not yet supported!", "cannot load the image picture.gif!"}},
        {"truncated.jpg",
         {"warning: truncated.jpg: Premature end of JPEG file",
          "cannot load the image truncated.jpg!"}},
        {"", {}},
    };
    // libjpeg alone would pad the missing rows of a truncated file with grey.
    ASSERT_TRUE(OrvexTest::writeJpeg("whole.jpg", OrvexTest::solidPicture(64, 64, {0, 0, 255})));
    std::string const whole = OrvexTest::readFile("whole.jpg");
    OrvexTest::writeFile("truncated.jpg", whole.substr(0, whole.size() / 2));
    OrvexTest::writeFile("picture.gif", "GIF89a");
    for (Case const& c : cases) {
        Texture t(c.url);
        OrvexTest::clearLog();
        t.gl.update();
        EXPECT_EQ(t.gl.getTexName(), 0u) << c.url;
        EXPECT_EQ(OrvexTest::logLines(), c.lines) << c.url;
        EXPECT_EQ(t.gl.getTextureTransform()[0], 1.0f);
    }
    // A failing update keeps the texture object made before.
    ASSERT_TRUE(OrvexTest::writePng("ok.png", OrvexTest::solidPicture(2, 2, {5, 5, 5})));
    Texture t("ok.png");
    t.gl.update();
    unsigned int const name = t.gl.getTexName();
    ASSERT_NE(name, 0u);
    t.x3d.setUrl(MFString{SFString("missing.png")});
    t.gl.update();
    EXPECT_EQ(t.gl.getTexName(), name);
    EXPECT_EQ(glIsTexture(name), GL_TRUE);
}

TEST(ImageTexture, EachTextureObjectIsDeletedExactlyOnce) {
    ASSERT_TRUE(OrvexTest::glReady());
    ASSERT_TRUE(OrvexTest::writePng("a.png", OrvexTest::solidPicture(2, 2, {5, 5, 5})));
    // Held by pointer so that the test can destroy the original while its copies live on.
    auto t = std::make_unique<Texture>("a.png");
    t->gl.update();
    unsigned int const first = t->gl.getTexName();
    ASSERT_EQ(glIsTexture(first), GL_TRUE);
    // A repeated update gives the old object back before making a new one.
    t->gl.update();
    unsigned int const second = t->gl.getTexName();
    EXPECT_EQ(glIsTexture(second), GL_TRUE);
    // OpenGL may hand out a freed name again. If both names are equal, glIsTexture speaks of the
    // new object and says nothing about the old one.
    if (second != first) {
        EXPECT_EQ(glIsTexture(first), GL_FALSE);
    }

    // Copies name the same object; it lives until the last of them goes.
    std::unique_ptr<GL::ImageTexture> copy = cloneOf(t->gl);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTexName(), second);
    GL::ImageTexture assigned;
    // Three nodes now share one texture object: the original, the clone and the assigned one. They
    // go one by one below, and only the last may delete it.
    assigned = *copy;
    EXPECT_EQ(assigned.getTexName(), second);
    t.reset();
    EXPECT_EQ(glIsTexture(second), GL_TRUE);
    copy.reset();
    EXPECT_EQ(glIsTexture(second), GL_TRUE);
    // Assigning a node without a texture makes assigned give up its share, the last one, so the
    // object is deleted here and not at the end of the test.
    assigned = GL::ImageTexture();
    EXPECT_EQ(glIsTexture(second), GL_FALSE);
}

// No texture costs more than the limit once the driver has converted it to RGB, and none
// exceeds the context's largest side: bigger pictures are scaled down, keeping their
// aspect, before they are enlarged to powers of two.
TEST(ImageTexture, LargePicturesAreScaledToFit) {
    ASSERT_TRUE(OrvexTest::glReady());
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    ASSERT_GT(maxSide, 0);
    // Grey, so the picture is a third of what the driver makes of it.
    ASSERT_TRUE(OrvexTest::writePng("big.png", OrvexTest::solidPicture(3000, 5000, {90})));
    ASSERT_TRUE(OrvexTest::writePng("tall.png", OrvexTest::solidPicture(1, 40000, {1})));
    struct Case {
        char const* file;
        GLint width, height;
        float s, t;
    } const cases[] = {
        {"big.png", 2048, 2048, 1228.0f / 2048.0f, 1.0f},
        {"tall.png", 1, maxSide, 1.0f, 1.0f},  // every context of our time has sides below 40000
    };
    for (Case const& c : cases) {
        Texture t(c.file);
        OrvexTest::clearLog();
        t.gl.update();
        ASSERT_NE(t.gl.getTexName(), 0u) << c.file;
        EXPECT_TRUE(OrvexTest::logLines().empty()) << c.file;
        glBindTexture(GL_TEXTURE_2D, t.gl.getTexName());
        GLint const w = levelParameter(GL_TEXTURE_WIDTH);
        GLint const h = levelParameter(GL_TEXTURE_HEIGHT);
        EXPECT_EQ(w, c.width) << c.file;
        EXPECT_EQ(h, c.height) << c.file;
        EXPECT_LE(std::size_t(w) * std::size_t(h) * GL::ImageTexture::driverTexelBytes,
                  GL::ImageTexture::maxTextureBytes);
        EXPECT_FLOAT_EQ(t.gl.getTextureTransform()[0], c.s) << c.file;
        EXPECT_FLOAT_EQ(t.gl.getTextureTransform()[5], c.t) << c.file;
    }
}

// A url naming a FIFO fails at once with the texture's line instead of waiting for a
// writer for ever.
TEST(ImageTexture, AFifoFailsWithoutBlocking) {
    ASSERT_TRUE(OrvexTest::glReady());
    ASSERT_EQ(mkfifo("pipe.png", 0600), 0);
    Texture t("pipe.png");
    OrvexTest::clearLog();
    EXPECT_TRUE(OrvexTest::returnsInTime("pipe.png", [&] { t.gl.update(); }));
    EXPECT_EQ(t.gl.getTexName(), 0u);
    EXPECT_EQ(OrvexTest::logLines(), std::vector<std::string>{"cannot load the image pipe.png!"});
}
