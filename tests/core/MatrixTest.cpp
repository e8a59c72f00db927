#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "orvex/core/BBox.h"
#include "orvex/core/SFMatrix34f.h"

using namespace Orvex;

namespace {

float const halfPi = static_cast<float>(M_PI / 2);

void expectNear(SFVec3f const& a, SFVec3f const& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

void expectNear(SFMatrix34f const& a, SFMatrix34f const& b) {
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(a.m[i], b.m[i], 1e-5f) << "element " << i;
}

}  // namespace

TEST(SFMatrix34f, ConstructionAndConstants) {
    EXPECT_EQ(SFMatrix34f(), SFMatrix34f::null);
    EXPECT_NE(SFMatrix34f(), SFMatrix34f::identity);
    SFPoint3f p(1, 2, 3);
    EXPECT_EQ(SFVec3f(SFMatrix34f::identity * p), SFVec3f(1, 2, 3));
    float gl[16] = {1, 2, 3, 9, 4, 5, 6, 9, 7, 8, 9, 9, 10, 11, 12, 1};
    EXPECT_EQ(SFMatrix34f(gl), SFMatrix34f(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12));
    EXPECT_EQ(
        SFMatrix34f(SFVec3f(1, 2, 3), SFVec3f(4, 5, 6), SFVec3f(7, 8, 9), SFPoint3f(10, 11, 12)),
        SFMatrix34f(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12));
    EXPECT_EQ(SFMatrix34f::scale34(2, 3, 4) * SFVec3f(1, 1, 1), SFVec3f(2, 3, 4));
}

TEST(SFMatrix34f, TranslationAndRotationSenses) {
    SFMatrix34f t = SFMatrix34f::translation(SFVec3f(1, 2, 3));
    EXPECT_EQ(SFVec3f(t * SFPoint3f(0, 0, 0)), SFVec3f(1, 2, 3));
    EXPECT_EQ(t * SFVec3f(0, 0, 1), SFVec3f(0, 0, 1));
    expectNear(SFMatrix34f::rotationZ(halfPi) * SFVec3f(1, 0, 0), SFVec3f(0, -1, 0));
    expectNear(SFMatrix34f::rotation(halfPi, SFVec3f(0, 0, 1)) * SFVec3f(1, 0, 0),
               SFVec3f(0, 1, 0));
    expectNear(SFMatrix34f::rotationX(halfPi) * SFVec3f(0, 1, 0), SFVec3f(0, 0, 1));
    expectNear(SFMatrix34f::rotationY(halfPi) * SFVec3f(0, 0, 1), SFVec3f(1, 0, 0));
    expectNear(SFMatrix34f::rotationZ(0.3f), SFMatrix34f::rotation(-0.3f, SFVec3f(0, 0, 1)));
    expectNear(SFMatrix34f::rotation(0.7f, SFVec3f(0, 0, 5)),
               SFMatrix34f::rotation(0.7f, SFVec3f(0, 0, 1)));
    expectNear(SFMatrix34f::rotation(0.7f, SFVec3f(1, 0, 0)), SFMatrix34f::rotationX(0.7f));
    expectNear(SFMatrix34f::rotation(0.7f, SFVec3f(0, 1, 0)), SFMatrix34f::rotationY(0.7f));
}

// Files write "0 0 0 a" for no rotation; a directionless axis must not scale by cos(a).
TEST(SFMatrix34f, AxisWithoutDirectionIsNoRotation) {
    float const nan = std::nanf("");
    float const inf = INFINITY;
    SFVec3f const directionless[] = {SFVec3f(0, 0, 0), SFVec3f(0, 0, 1e-7f), SFVec3f(-1e-7f, 0, 0),
                                     SFVec3f(nan, 0, 1), SFVec3f(inf, 0, 0)};
    for (SFVec3f const& axis : directionless) {
        for (float angle : {halfPi, 3.0f, -1.0f}) {
            SCOPED_TRACE(::testing::Message() << "axis " << axis << " angle " << angle);
            EXPECT_EQ(SFMatrix34f::rotation(angle, axis), SFMatrix34f::identity);
            // The whole Transform: only the translation and scale remain.
            SFRotation r(axis.x, axis.y, axis.z, angle);
            SFMatrix34f m(SFVec3f(1, 2, 3), SFVec3f(0, 0, 0), r, r, SFVec3f(2, 2, 2));
            expectNear(SFVec3f(m * SFPoint3f(1, 1, 1)), SFVec3f(3, 4, 5));
        }
    }
    // Just above the tolerance the axis still has its direction.
    expectNear(SFMatrix34f::rotation(halfPi, SFVec3f(0, 0, 1e-5f)),
               SFMatrix34f::rotation(halfPi, SFVec3f(0, 0, 1)));
}

TEST(SFMatrix34f, TransformFormula) {
    SFRotation none(0, 0, 1, 0);
    SFMatrix34f m(SFVec3f(1, 0, 0), SFVec3f(0, 0, 0), SFRotation(0, 1, 0, halfPi), none,
                  SFVec3f(1, 1, 1));
    expectNear(SFVec3f(m * SFPoint3f(1, 0, 0)), SFVec3f(1, 0, -1));
    // Scaling about the centre: the centre stays put.
    SFMatrix34f c(SFVec3f(0, 0, 0), SFVec3f(1, 1, 1), none, SFRotation(0, 0, 1, 0.4f),
                  SFVec3f(2, 3, 4));
    expectNear(SFVec3f(c * SFPoint3f(1, 1, 1)), SFVec3f(1, 1, 1));
    expectNear(SFVec3f(c * SFPoint3f(2, 1, 1)) - SFVec3f(1, 1, 1),
               SFMatrix34f::rotation(0.4f, SFVec3f(0, 0, 1)) *
                   (SFMatrix34f::scale34(2, 3, 4) *
                    (SFMatrix34f::rotation(-0.4f, SFVec3f(0, 0, 1)) * SFVec3f(1, 0, 0))));
}

TEST(SFMatrix34f, CompositionAndInverses) {
    SFMatrix34f a = SFMatrix34f::translation(SFVec3f(1, 0, 0));
    SFMatrix34f b = SFMatrix34f::scale34(2, 2, 2);
    // b applies first, then a.
    EXPECT_EQ(SFVec3f((a * b) * SFPoint3f(1, 1, 1)), SFVec3f(3, 2, 2));
    SFMatrix34f general(2, 1, 0, 0, 3, 1, 1, 0, 4, 5, -6, 7);
    expectNear(general * general.i(), SFMatrix34f::identity);
    expectNear(general.i() * general, SFMatrix34f::identity);
    SFMatrix34f rigid =
        SFMatrix34f::translation(SFVec3f(1, 2, 3)) * SFMatrix34f::rotation(1.1f, SFVec3f(1, 2, 3));
    expectNear(rigid.iu(), rigid.i());
    EXPECT_EQ(a + b - b, a);
    EXPECT_EQ(2.0f * SFMatrix34f::identity, SFMatrix34f::scale34(2, 2, 2));
    SFMatrix34f singular = SFMatrix34f::scale34(0, 1, 1).i();
    EXPECT_FALSE(std::isfinite(singular.m[0]));
}

TEST(SFMatrix34f, OpenGLFormAndText) {
    float const* g = SFMatrix34f::translation(SFVec3f(1, 2, 3)).toFloat16();
    float const expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(g[i], expected[i]) << i;
    std::ostringstream o;
    o << SFMatrix34f(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
    EXPECT_EQ(o.str(), "| 1 4 7 10 |\n| 2 5 8 11 |\n| 3 6 9 12 |\n");
}

TEST(BBox, CentreAndSize) {
    BBox none;
    EXPECT_EQ(none.getSize(), SFVec3f(-1, -1, -1));
    EXPECT_EQ(none.getCenter(), SFVec3f(0, 0, 0));
    BBox two(MFVec3f{{0, 0, 0}, {2, 4, 6}});
    EXPECT_EQ(two.getCenter(), SFVec3f(1, 2, 3));
    EXPECT_EQ(two.getSize(), SFVec3f(2, 4, 6));
    BBox one(MFVec3f{{5, -1, 2}});
    EXPECT_EQ(one.getCenter(), SFVec3f(5, -1, 2));
    EXPECT_EQ(one.getSize(), SFVec3f(0, 0, 0));
    BBox empty{MFVec3f{}};
    EXPECT_EQ(empty.getSize(), SFVec3f(0, 0, 0));
    BBox spread(MFVec3f{{1, -3, 0}, {-1, 3, 0}, {0, 0, 2}});
    EXPECT_EQ(spread.getCenter(), SFVec3f(0, 0, 1));
    EXPECT_EQ(spread.getSize(), SFVec3f(2, 6, 2));
    spread.setSize(SFVec3f(1, 1, 1));
    EXPECT_EQ(spread.getSize(), SFVec3f(1, 1, 1));
}

TEST(BBox, Corners) {
    BBox box(SFVec3f(1, 2, 3), SFVec3f(2, 4, 6));
    EXPECT_FALSE(box.isEmpty());
    EXPECT_EQ(box.getMin(), SFVec3f(0, 0, 0));
    EXPECT_EQ(box.getMax(), SFVec3f(2, 4, 6));
    // No box: the unit box around the centre, axis by axis.
    BBox none(SFVec3f(1, 0, 0), SFVec3f(-1, -1, -1));
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(none.getMin(), SFVec3f(0.5f, -0.5f, -0.5f));
    EXPECT_EQ(none.getMax(), SFVec3f(1.5f, 0.5f, 0.5f));
    EXPECT_TRUE(BBox(SFVec3f(0, 0, 0), SFVec3f(1, -1, 1)).isEmpty());
}
