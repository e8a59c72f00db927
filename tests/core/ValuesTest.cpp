/*
 * Pins down how values are read from text and written back, for single values and for lists of
 * them. The readers accept malformed, incomplete and oversized input and turn it into definite
 * values, so many expectations record that tolerance and not a strict grammar. Separators and
 * precision differ between the families of types and between toSFString and stream output, which
 * is why each is checked apart. A round trip at the end of the text forms ties writers and readers
 * together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "orvex/core/MFTypes.h"
#include "orvex/core/SFTypes.h"

using namespace Orvex;

namespace {

// Uses a fresh stream each time, so the default formatting applies and no precision carries over
// between checks.
template <typename T>
std::string streamed(T const& v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

}  // namespace

// The scanner is reached through the single-number lists.
TEST(NumberScanner, ReadsFloatForms) {
    // Inside a number an unexpected character counts as the digit 0: "1x2" reads as 1, 0, 2 and
    // gives 102, and the second dot of "1.2.3" makes the fraction 203, hence 1.203. A value beyond
    // the float range, such as 1e40, becomes infinity.
    struct Case {
        char const* text;
        float value;
    } const cases[] = {
        {"2.5e2", 250.0f}, {"-1E-1", -0.1f}, {"+3", 3.0f},    {".5", 0.5f},       {"1x2", 102.0f},
        {"1.2.3", 1.203f}, {"-0", -0.0f},    {"7e+1", 70.0f}, {"1e40", INFINITY},
    };
    for (Case const& c : cases) {
        MFFloat f{SFString(c.text)};
        ASSERT_EQ(f.size(), 1u) << c.text;
        // This comparison treats 0 and -0 as equal, so the sign of the "-0" case is not checked.
        EXPECT_FLOAT_EQ(f[0], c.value) << c.text;
    }
}

TEST(NumberScanner, ReadsIntForms) {
    // Integers skip a fraction but still apply the exponent: "1.9e1" keeps the 1, drops the 9 and
    // multiplies by ten, giving 10. In "2e-1" the exponent reads as 01, so the result is 2 times
    // 10. Separators alone yield an empty list.
    struct Case {
        char const* text;
        std::vector<int> values;
    } const cases[] = {
        {"0 1 2 -1 3 4 5 -1", {0, 1, 2, -1, 3, 4, 5, -1}},
        {"0,1,2,-1", {0, 1, 2, -1}},
        {" \t\n1\n2 ", {1, 2}},
        {"+7", {7}},
        {"2e3", {2000}},
        {"2e-1", {20}},     // a '-' in the exponent counts as the digit 0
        {"1.5 2", {1, 2}},  // the fraction is skipped, reading goes on
        {"3. 4", {3, 4}},
        {"1.9e1", {10}},
        {"", {}},
        {"  ,, ", {}},
    };
    for (Case const& c : cases) {
        MFInt32 v{SFString(c.text)};
        EXPECT_EQ(std::vector<int>(v.begin(), v.end()), c.values) << c.text;
    }
}

TEST(NumberScanner, SurvivesAbsurdNumbers) {
    // Neither the first number nor the exponent of the second fits an int. The scanner must still
    // find where each number ends, or the -5 behind them would be lost.
    MFInt32 big{SFString("99999999999999999999 1e99999999999 -5")};
    ASSERT_EQ(big.size(), 3u);
    EXPECT_EQ(big[1], 2147483647);  // saturated, never the face separator
    EXPECT_EQ(big[2], -5);
    MFFloat tiny{SFString("1e-99999999999 1e99999999999")};
    ASSERT_EQ(tiny.size(), 2u);
    // For floats the minus sign of an exponent is honoured, unlike for integers, so the value
    // underflows to zero.
    EXPECT_EQ(tiny[0], 0.0f);
    EXPECT_TRUE(std::isinf(tiny[1]));
}

TEST(SingleValues, ReadFromText) {
    EXPECT_EQ(SFColor(SFString("1,0.5,0")), SFColor(1, 0.5f, 0));
    // Missing components become zero, and in the next check the surplus 9 is ignored.
    EXPECT_EQ(SFColor(SFString("1 0.5")), SFColor(1, 0.5f, 0));
    EXPECT_EQ(SFColorRGBA(SFString("1 0 0 0.5 9")), SFColorRGBA(1, 0, 0, 0.5f));
    SFRotation r(SFString("0 1 0 1.5708"));
    EXPECT_EQ(SFVec3f(r.x, r.y, r.z), SFVec3f(0, 1, 0));
    EXPECT_FLOAT_EQ(r.angle, 1.5708f);
    EXPECT_EQ(SFVec3f(SFString("1 2 3")), SFVec3f(1, 2, 3));
    EXPECT_EQ(SFVec2f(SFString("1.5 -2")), SFVec2f(1.5f, -2));
    // Stream extraction stops at a comma; the rest stays zero.
    EXPECT_EQ(SFVec3f(SFString("1,2,3")), SFVec3f(1, 0, 0));
    EXPECT_EQ(SFVec3f(SFString("")), SFVec3f(0, 0, 0));
    SFPoint3f p(SFString("4 5"));
    EXPECT_EQ(SFVec3f(p), SFVec3f(4, 5, 0));
}

TEST(SingleValues, DoublesKeepDoublePrecision) {
    SFVec3d v(SFString("0.1, 1e-300 +2"));
    // Exact comparison is intended: passing through a float would change 0.1 and turn 1e-300 into
    // 0. The comma is accepted here, which the single SFVec3f reader does not do.
    EXPECT_EQ(v.x, 0.1);
    EXPECT_EQ(v.y, 1e-300);
    EXPECT_EQ(v.z, 2.0);
    SFVec2d w(SFString("3.141592653589793"));
    EXPECT_EQ(w.x, 3.141592653589793);
    EXPECT_EQ(w.y, 0.0);
}

TEST(SingleValues, Arithmetic) {
    SFVec2f v(3, 4);
    // normalize() changes the vector itself and returns the result, while normalized() leaves its
    // object alone. The length of (3, 4) is 5, hence 0.6 and 0.8.
    EXPECT_EQ(v.normalize(), SFVec2f(0.6f, 0.8f));
    EXPECT_EQ(v, SFVec2f(0.6f, 0.8f));
    SFVec3f zero(0, 0, 0);
    // A zero vector has no direction; both forms give it back as zero and not as the NaN that
    // dividing by its length would produce.
    EXPECT_EQ(zero.normalized(), SFVec3f(0, 0, 0));
    EXPECT_EQ(zero.normalize(), SFVec3f(0, 0, 0));
    SFVec3f w(0, 3, 4);
    EXPECT_EQ(w.normalized(), SFVec3f(0, 0.6f, 0.8f));
    EXPECT_EQ(w, SFVec3f(0, 3, 4));
    EXPECT_EQ(crossprod(SFVec3f(1, 0, 0), SFVec3f(0, 1, 0)), SFVec3f(0, 0, 1));
    // Between two vectors, * is the dot product: 4 + 10 + 18 = 32.
    EXPECT_EQ(SFVec3f(1, 2, 3) * SFVec3f(4, 5, 6), 32.0f);
    EXPECT_EQ(SFVec2f(1, 2) * SFVec2f(3, 4), 11.0f);
    EXPECT_EQ(-SFVec3f(1, -2, 3), SFVec3f(-1, 2, -3));
    EXPECT_EQ(2.0f * SFVec3f(1, 2, 3) - SFVec3f(1, 1, 1), SFVec3f(1, 3, 5));
    EXPECT_EQ(distance(SFPoint3f(0, 0, 0), SFPoint3f(1, 2, 2)), 3.0f);
    // Subtracting points gives a vector, whereas adding two points gives a point, so that the
    // midpoint below can be formed.
    SFVec3f d = SFPoint3f(1, 1, 1) - SFPoint3f(0, 1, 2);
    EXPECT_EQ(d, SFVec3f(1, 0, -1));
    SFPoint3f mid = 0.5f * (SFPoint3f(0, 0, 0) + SFPoint3f(2, 4, 6));
    EXPECT_EQ(SFVec3f(mid), SFVec3f(1, 2, 3));
    SFPoint3f q(1, 1, 1);
    q += SFVec3f(1, 0, 0);
    q -= SFVec3f(0, 1, 0);
    // Starting at (1, 1, 1), the two steps lead to (2, 0, 1), and the last sum to (2, 0, 2).
    EXPECT_EQ(SFVec3f(q + SFVec3f(0, 0, 1)), SFVec3f(2, 0, 2));
}

TEST(SingleValues, ConstantsAndConversions) {
    // The implicit conversion makes the colour opaque by setting alpha to 1, whereas the null
    // constant has alpha 0.
    SFColorRGBA c = SFColor(1, 0, 0);
    EXPECT_EQ(c, SFColorRGBA(1, 0, 0, 1));
    EXPECT_EQ(SFColorRGBA::null, SFColorRGBA(0, 0, 0, 0));
    EXPECT_EQ(SFVec3f::null, SFVec3f(0, 0, 0));
    EXPECT_EQ(SFVec2f(), SFVec2f::null);
    SFVec3f v(1, 2, 3);
    EXPECT_EQ(v.f_data()[2], 3.0f);
    // Values are compared without tolerance, so even a ten-thousandth in the angle makes them
    // differ.
    EXPECT_NE(SFRotation(0, 1, 0, 1), SFRotation(0, 1, 0, 1.0001f));
}

TEST(MultipleValues, ReadFromText) {
    EXPECT_EQ(MFVec3f(SFString("0 0 0, 1 0 0, 1 1 0")).size(), 3u);
    EXPECT_TRUE(MFVec3f(SFString("")).empty());
    // An unfinished last tuple is kept and filled up with zeros instead of being dropped.
    MFVec3f partial(SFString("1 2"));
    ASSERT_EQ(partial.size(), 1u);
    EXPECT_EQ(partial[0], SFVec3f(1, 2, 0));
    // In lists commas are mere separators and need not fall between tuples, in contrast to the
    // single SFVec3f.
    EXPECT_EQ(MFVec3f(SFString("1 2 3, 4 5 6")), MFVec3f(SFString("1,2,3,4,5,6")));
    EXPECT_EQ(MFVec2f(SFString("1 2 3")), (MFVec2f{{1, 2}, {3, 0}}));
    EXPECT_EQ(MFColor(SFString("1 0 0 0 1 0")), (MFColor{{1, 0, 0}, {0, 1, 0}}));
    EXPECT_EQ(MFColorRGBA(SFString("1 0 0 1, 0 1 0 .5")),
              (MFColorRGBA{{1, 0, 0, 1}, {0, 1, 0, 0.5f}}));
    MFRotation rotations(SFString("0 1 0 3.14, 1 0 0"));
    ASSERT_EQ(rotations.size(), 2u);
    EXPECT_FLOAT_EQ(rotations[0].angle, 3.14f);
    EXPECT_EQ(rotations[1], SFRotation(1, 0, 0, 0));
    MFColorRGBA opaque = MFColor{{0.5f, 0.5f, 0.5f}};
    EXPECT_EQ(opaque, (MFColorRGBA{{0.5f, 0.5f, 0.5f, 1}}));
    // Parentheses mean count and value, here three times 7; braces would list the elements 3 and
    // 7.
    EXPECT_EQ(MFInt32(3, 7), (MFInt32{7, 7, 7}));
}

TEST(MultipleValues, ReadsDoublesAndBooleans) {
    MFDouble d(SFString("0.1 2, 1e-20"));
    EXPECT_EQ(d, (MFDouble{0.1, 2.0, 1e-20}));
    MFVec3d v(SFString("0.1 0.2 0.3, 1 2"));
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].z, 0.3);
    EXPECT_EQ(v[1].z, 0.0);
    MFVec2d w(SFString("1.25 2.5 3.75 5"));
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[1].x, 3.75);
    // Case does not matter, and a word that is not a boolean still takes a place in the list, as
    // false.
    EXPECT_EQ(MFBool(SFString("TRUE false,True\tFALSE x")),
              (MFBool{true, false, true, false, false}));
    EXPECT_TRUE(MFBool(SFString("")).empty());
}

TEST(MultipleValues, ReadsQuotedStrings) {
    // Only quoted text counts, so plain.jpg yields nothing, while an unclosed string runs to the
    // end. A newline also ends a string: after "line" the word next lies outside quotes, and the
    // final quote opens one more string, which is empty.
    struct Case {
        char const* text;
        std::vector<std::string> values;
    } const cases[] = {
        {"\"my file.jpg\" \"b.png\"", {"my file.jpg", "b.png"}},
        {"\"a\",\"b\"", {"a", "b"}},
        {"plain.jpg", {}},
        {"\"open", {"open"}},
        {"\"a\\\" \"b\"", {"a\\", "b"}},  // a backslash escapes nothing
        {"\"line\nnext\"", {"line", ""}},
        {"", {}},
    };
    for (Case const& c : cases) {
        // Parentheses matter: with braces the text could be taken as the single element of a list
        // instead of being parsed.
        MFString v((SFString(c.text)));
        EXPECT_EQ(std::vector<std::string>(v.begin(), v.end()), c.values) << c.text;
    }
}

TEST(TextForms, NumbersAndVectors) {
    // Single numbers get six significant digits, even doubles, while a double in a list gets
    // fifteen. Lists of plain numbers are joined by a space, tuples and quoted strings by a comma
    // and a space. The two-argument form writes DEF and USE with a leading blank and leaves out an
    // empty name.
    struct Case {
        SFString actual;
        char const* expected;
    } const cases[] = {
        {toSFString(true), "TRUE"},
        {toSFString(false), "FALSE"},
        {toSFString(-42), "-42"},
        {toSFString(1.0f / 3.0f), "0.333333"},
        {toSFString(1.0 / 3.0), "0.333333"},
        {toSFString(1e-7f), "1e-07"},
        {toSFString(123456789.0f), "1.23457e+08"},
        {toSFString(0.5f), "0.5"},
        {toSFString(SFVec2f(1, 2.5f)), "1 2.5"},
        {toSFString(SFVec3f(0, -1, 100)), "0 -1 100"},
        {toSFString(SFColor(1, 0.5f, 0)), "1 0.5 0"},
        {toSFString(SFColorRGBA(1, 0, 0, 0.25f)), "1 0 0 0.25"},
        {toSFString(SFRotation(0, 1, 0, 1.5708f)), "0 1 0 1.5708"},
        {toSFString(MFInt32{0, 1, -1}), "0 1 -1"},
        {toSFString(MFFloat{0.5f, 2}), "0.5 2"},
        {toSFString(MFDouble{1.0 / 3.0}), "0.333333333333333"},
        {toSFString(MFVec2f{{0, 1}, {2, 3}}), "0 1, 2 3"},
        {toSFString(MFVec3f{{0, 0.5f, 1}, {2, 3, 4}}), "0 0.5 1, 2 3 4"},
        {toSFString(MFColor{{1, 0, 0}}), "1 0 0"},
        {toSFString(MFColorRGBA{{1, 0, 0, 1}, {0, 0, 0, 0}}), "1 0 0 1, 0 0 0 0"},
        {toSFString(MFRotation{{0, 0, 1, 0}, {1, 0, 0, 3}}), "0 0 1 0, 1 0 0 3"},
        {toSFString(MFString{"a", "b"}), "\"a\", \"b\""},
        {toSFString(MFString{}), ""},
        {toSFString(MFVec3f{}), ""},
        {toSFString(SFString("box"), SFString("")), " DEF=\"box\""},
        {toSFString(SFString(""), SFString("box")), " USE=\"box\""},
        {toSFString(SFString("a"), SFString("b")), " DEF=\"a\" USE=\"b\""},
        {toSFString(SFString(""), SFString("")), ""},
    };
    for (Case const& c : cases) EXPECT_EQ(std::string(c.actual), c.expected);
}

TEST(TextForms, RoundTripThroughReaders) {
    // No component needs more than six significant digits (1000.25 has exactly six), so the text
    // loses nothing and exact comparison holds.
    MFVec3f points{{0.1f, -2.5f, 3e-5f}, {1000.25f, 0, -0}};
    EXPECT_EQ(MFVec3f(toSFString(points)), points);
    MFDouble knots{0.1, 1.0 / 3.0, 2e10};
    MFDouble back(toSFString(knots));
    ASSERT_EQ(back.size(), 3u);
    // Fifteen digits of 1/3 are off by about 3.3e-16, so exact equality would fail but this
    // tolerance holds.
    EXPECT_NEAR(back[1], 1.0 / 3.0, 1e-15);
}

TEST(StreamForms, SeparatorsPerFamily) {
    EXPECT_EQ(streamed(SFVec3f(1, 2, 3)), "1 2 3");
    EXPECT_EQ(streamed(SFVec2d(0.5, 1)), "0.5 1");
    EXPECT_EQ(streamed(SFColorRGBA(1, 0, 0, 1)), "1 0 0 1");
    EXPECT_EQ(streamed(MFInt32{1, 2, 3}), "1 2 3");
    // Streaming strings adds neither quotes nor commas, unlike toSFString, so the elements can no
    // longer be told apart.
    EXPECT_EQ(streamed(MFString{"a b", "c"}), "a b c");
    EXPECT_EQ(streamed(MFVec3f{{1, 2, 3}, {4, 5, 6}}), "1 2 3, 4 5 6");
    EXPECT_EQ(streamed(MFVec3d{{1, 2, 3}, {4, 5, 6}}), "1 2 3, 4 5 6");
    EXPECT_EQ(streamed(MFBool{true, false}), "TRUE, FALSE");
    EXPECT_EQ(streamed(MFBool{true}), "TRUE");
    EXPECT_EQ(streamed(MFBool{}), "");
    std::ostringstream precise;
    // List output follows the precision set on the stream, so 1.23456 is cut to three significant
    // digits.
    precise.precision(3);
    precise << MFFloat{1.23456f, 2};
    EXPECT_EQ(precise.str(), "1.23 2");
}
