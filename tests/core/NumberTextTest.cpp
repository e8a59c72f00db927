// The text of numbers and number lists: the shortest round-trip form while an
// ExactNumberText lives, six digits otherwise, the same for a list of millions as for
// its elements one by one.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include "orvex/core/MFTypes.h"
#include "orvex/core/detail/NumberText.h"

using namespace Orvex;

namespace {

std::uint32_t bitsOf(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

std::string shortest(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string sixDigits(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", static_cast<double>(v));
    return buf;
}

// Finite floats of every exponent, subnormals included, from random bit patterns.
MFFloat randomFloats(std::size_t n) {
    std::mt19937 bits(7);
    MFFloat values;
    while (values.size() < n) {
        std::uint32_t b = bits();
        float v;
        std::memcpy(&v, &b, sizeof v);
        if (std::isfinite(v)) values.push_back(v);
    }
    return values;
}

}  // namespace

TEST(NumberText, FloatsReadBackBitForBit) {
    float const cases[] = {
        0.1f,
        1.5707963f,    // 8 digits
        123456792.0f,  // 9 digits
        2.7182817f,    // 8 digits
        16777217.0f,   // rounds to 16777216
        -0.0f,
        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::min(),         // smallest normal
        std::numeric_limits<float>::denorm_min(),  // smallest subnormal
        9.99999e-39f,                              // subnormal
        1e-30f,
        3.0e37f,
        7.038531e-26f,
        -8.589973e9f,
    };
    ExactNumberText exact;
    for (float v : cases) {
        SFString const text = toSFString(v);
        EXPECT_EQ(text, shortest(v)) << v;
        ExactNumberReading reading;
        MFFloat const back{text};
        ASSERT_EQ(back.size(), 1u) << text;
        EXPECT_EQ(bitsOf(back[0]), bitsOf(v)) << text;
    }
}

TEST(NumberText, InfinitiesAndNaNKeepTheirForms) {
    float const inf = std::numeric_limits<float>::infinity();
    for (bool exact : {false, true}) {
        std::unique_ptr<ExactNumberText> on;
        if (exact) on = std::make_unique<ExactNumberText>();
        // An infinity is written as the shortest number that reads back as one.
        EXPECT_EQ(toSFString(MFFloat{inf, -inf}), "1e+39 -1e+39") << exact;
        EXPECT_EQ(toSFString(std::numeric_limits<float>::quiet_NaN()), "nan") << exact;
        ExactNumberReading reading;
        MFFloat const back{SFString("1e+39 -1e+39")};
        EXPECT_EQ(back, (MFFloat{inf, -inf})) << exact;
    }
}

TEST(NumberText, IntegersOfEveryLength) {
    // Every length, both sides of each power of ten, and zeros inside the low half.
    MFInt32 const values = {0,
                            -1,
                            9,
                            10,
                            -10,
                            99,
                            100,
                            999,
                            1000,
                            9999,
                            10000,
                            10001,
                            99999,
                            100000,
                            1000000,
                            10000000,
                            99999999,
                            100000001,
                            999999999,
                            1000000000,
                            1000000001,
                            2000000000,
                            -99999999,
                            -2147483647,
                            std::numeric_limits<int>::max(),
                            std::numeric_limits<int>::min()};
    std::string expected;
    for (int v : values) expected += (expected.empty() ? "" : " ") + std::to_string(v);
    EXPECT_EQ(toSFString(values), expected);
    SFString s = "x=";
    detail::appendText(s, std::numeric_limits<int>::max());
    EXPECT_EQ(s, "x=2147483647");
}

// A list long enough to be formatted in pieces gives the text of its elements joined, in
// either mode (the pieces are not formatted on the thread that holds the mode), and reads
// back whole.
TEST(NumberText, BigListsEqualTheirElementsJoined) {
    MFFloat const values = randomFloats(450000);
    for (bool exact : {false, true}) {
        std::unique_ptr<ExactNumberText> on;
        if (exact) on = std::make_unique<ExactNumberText>();
        std::string expected;
        for (float v : values) {
            if (!expected.empty()) expected += ' ';
            expected += exact ? shortest(v) : sixDigits(v);
        }
        SFString text = "before ";
        detail::appendText(text, values);
        ASSERT_EQ(text, "before " + expected) << exact;
        if (!exact) continue;
        ExactNumberReading reading;
        MFFloat const back{SFString(expected)};
        ASSERT_EQ(back.size(), values.size());
        std::size_t differ = 0;
        for (std::size_t i = 0; i < values.size(); ++i)
            differ += bitsOf(back[i]) != bitsOf(values[i]) ? 1 : 0;
        EXPECT_EQ(differ, 0u);
    }

    MFVec3f points;
    MFInt32 indices;
    for (std::size_t i = 0; i + 2 < values.size(); i += 3) {
        points.emplace_back(values[i], values[i + 1], values[i + 2]);
        indices.push_back(static_cast<int>(i) - 700000);
    }
    ExactNumberText exact;
    std::string expectedPoints, expectedIndices;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i != 0) expectedPoints += ", ";
        expectedPoints += toSFString(points[i]);
        expectedIndices += (i == 0 ? "" : " ") + std::to_string(indices[i]);
    }
    // Each element on its own against the whole list, formatted in pieces.
    EXPECT_EQ(toSFString(points), expectedPoints);
    EXPECT_EQ(toSFString(indices), expectedIndices);
}

// What a spilling line hands over and what it keeps make the text it would have held;
// another string on the same thread, and small lists, never spill.
TEST(NumberText, SpilledTextAndLineMakeTheWholeText) {
    MFInt32 indices;
    for (int i = 0; i < 300000; ++i) indices.push_back(i % 7 == 6 ? -1 : i);
    MFInt32 const few = {1, 2, 3};
    std::string spilled;
    std::size_t calls = 0;
    detail::TextSpill::Sink const sink = [&](char const* data, std::size_t size) {
        spilled.append(data, size);
        ++calls;
    };
    SFString line = "<IndexedFaceSet coordIndex=\"";
    SFString other = "other ";
    {
        detail::TextSpill spill(line, sink);
        detail::appendText(line, few);
        detail::appendText(other, indices);
        EXPECT_EQ(calls, 0u);
        detail::appendText(line, indices);
        line += "\"";
    }
    EXPECT_GT(calls, 2u);
    EXPECT_EQ(spilled + line, "<IndexedFaceSet coordIndex=\"1 2 3" + toSFString(indices) + "\"");
    EXPECT_EQ(other, "other " + toSFString(indices));
    // Gone with the object: the line grows again.
    SFString const before = line;
    detail::appendText(line, indices);
    EXPECT_EQ(line, before + toSFString(indices));
}
