// The in-place readers the loader uses must read exactly what the text constructors and
// stream extraction read; any difference would change loaded values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "orvex/core/MFTypes.h"
#include "orvex/core/SFTypes.h"
#include "orvex/core/detail/NumberScanner.h"

using namespace Orvex;

namespace {

std::u16string wide(std::string const& s) { return std::u16string(s.begin(), s.end()); }

template <class List>
std::vector<unsigned char> bytesOf(List const& list) {
    auto const* p = reinterpret_cast<unsigned char const*>(list.data());
    return std::vector<unsigned char>(p, p + list.size() * sizeof(typename List::value_type));
}

// Read in place and through the text constructor, compared bit for bit.
template <class List>
void expectSameList(std::string const& text) {
    List viaText{SFString(text)};
    List inPlace;
    ASSERT_TRUE(readAsciiList(wide(text).c_str(), inPlace)) << text;
    EXPECT_EQ(bytesOf(inPlace), bytesOf(viaText)) << text;
}

void expectSameEverywhere(std::string const& text) {
    expectSameList<MFInt32>(text);
    expectSameList<MFFloat>(text);
    expectSameList<MFVec2f>(text);
    expectSameList<MFVec3f>(text);
    expectSameList<MFColor>(text);
    expectSameList<MFColorRGBA>(text);
    expectSameList<MFRotation>(text);
    float c[4];
    ASSERT_TRUE(readAsciiFloats(wide(text).c_str(), c, 4));
    SFRotation r{SFString(text)};
    EXPECT_EQ(std::memcmp(c, &r, sizeof c), 0) << text;
    ASSERT_TRUE(readAsciiFloats(wide(text).c_str(), c, 3));
    SFColor color{SFString(text)};
    EXPECT_EQ(std::memcmp(c, &color, 3 * sizeof(float)), 0) << text;
}

// What SFVec3f's stream extraction reads: false when a component cannot be read.
bool streamRead(std::string const& text, float* out, int count) {
    std::istringstream in(text);
    for (int i = 0; i < count; ++i)
        if (!(in >> out[i])) return false;
    return true;
}

}  // namespace

TEST(InPlaceReading, ListsReadAsTheTextConstructors) {
    char const* const texts[] = {
        "0 1 2 -1 3 4 5 -1",
        "0 0 0, 1 0 0, 1 1 0",
        "1,2,3,4,5,6",
        " \t\n1\n2 ",
        "1\r2 3",  // a carriage return counts as the digit 0
        "2.5e2 -1E-1 +3 .5",
        "1x2 1.2.3 1e2e3 -- +",
        "1 2",  // a last element short of numbers
        "",
        "  ,, ",
        "3. 4 1.9e1 2e-1",
        "99999999999999999999 123456789012 0.1234567890123456789",
        "1e-45 3.4e38 1e-99999999999 1e99999999999 0e99999999999",
    };
    for (char const* text : texts) expectSameEverywhere(text);
}

TEST(InPlaceReading, ListsMatchOnRandomText) {
    // Fixed seed: texts of number characters, separators and stray letters.
    std::mt19937 rng(20240611);
    char const alphabet[] = "0123456789.eE+-  ,\t\n\rx";
    for (int n = 0; n < 3000; ++n) {
        std::string text;
        for (int i = static_cast<int>(rng() % 30); i > 0; --i)
            text += alphabet[rng() % (sizeof alphabet - 1)];
        expectSameEverywhere(text);
    }
}

TEST(InPlaceReading, TextThatIsNotAsciiIsLeftToTheConvertedReader) {
    // Conversion to the local code page may turn one character into several bytes, each
    // a digit 0 for the scanner, so only the converted text gives the right values.
    MFVec3f list(1, SFVec3f(7, 7, 7));
    EXPECT_FALSE(readAsciiList(u"1\u00e92 3 4", list));
    EXPECT_EQ(list, MFVec3f(1, SFVec3f(7, 7, 7)));
    MFInt32 ints;
    EXPECT_FALSE(readAsciiList(nullptr, ints));
    float c[3] = {7, 7, 7};
    EXPECT_FALSE(readAsciiFloats(u"0 1 \u4e00", c, 3));
    EXPECT_FALSE(readStreamFloats(u"1\u00a02 3", c, 3));   // no-break space: not white space
    ASSERT_TRUE(readStreamFloats(u"1 2 3 \u00e9", c, 3));  // what follows is never read
    EXPECT_EQ(SFVec3f(c[0], c[1], c[2]), SFVec3f(1, 2, 3));
    EXPECT_FALSE(readStreamFloats(static_cast<char16_t const*>(nullptr), c, 3));
}

TEST(InPlaceReading, StreamFloatsMatchStreamExtraction) {
    struct Case {
        char const* text;
        bool quick;  // the simple case the quick reader takes
    } const cases[] = {
        {"1 2 3", true},
        {"-0.5 1e3 +2", true},
        {"1.5\t-2\n3  junk", true},
        {"0.1 0.2 0.3", true},
        {"5. .5 -0", true},
        {"16777217 1e10 1e-10", true},
        {"16777217e1 1677721.7e-2 9.999999999e9", true},  // no exact float mantissa
        {"0.123456789012345678 3.4028235e38 1e-40", true},
        {"0000.5 1E+2 -7e-0", true},
        {"1,2,3", false},
        {"1 2", false},
        {"1e 2 3", false},
        {"inf 0 0", false},
        {"nan 0 0", false},
        {"0x10 0 0", false},
        {"1e50 0 0", false},
        {".e5 0 0", false},
        {"- 1 2 3", false},
        {"1..2 3 4", false},
    };
    for (Case const& c : cases) {
        for (int count : {2, 3}) {
            float expected[3] = {}, got[3] = {}, got16[3] = {};
            bool readable = streamRead(c.text, expected, count);
            std::string text = c.text;
            bool quick = readStreamFloats(text.data(), text.data() + text.size(), got, count);
            bool quick16 = readStreamFloats(wide(text).c_str(), got16, count);
            EXPECT_EQ(quick16, quick) << c.text;
            if (count == 3) {
                EXPECT_EQ(quick, c.quick) << c.text;
            }
            if (!quick) continue;
            ASSERT_TRUE(readable) << c.text;
            EXPECT_EQ(std::memcmp(got, expected, count * sizeof(float)), 0) << c.text;
            EXPECT_EQ(std::memcmp(got16, expected, count * sizeof(float)), 0) << c.text;
        }
    }
}

TEST(InPlaceReading, StreamFloatsMatchOnRandomNumbers) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> mantissa(-50, 50);
    char const* const formats[] = {"%.9g", "%.3f", "%+.20e", "%.1E", "%g"};
    for (int n = 0; n < 5000; ++n) {
        std::string text;
        for (int k = 0; k < 3; ++k) {
            char buf[64];
            double v = mantissa(rng) * std::pow(10.0, static_cast<int>(rng() % 80) - 40);
            std::snprintf(buf, sizeof buf, formats[rng() % 5], v);
            text += buf;
            text += ' ';
        }
        float expected[3], got[3];
        if (!readStreamFloats(text.data(), text.data() + text.size(), got, 3)) continue;
        ASSERT_TRUE(streamRead(text, expected, 3)) << text;
        EXPECT_EQ(std::memcmp(got, expected, sizeof got), 0) << text;
    }
}

namespace {
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};
}  // namespace

TEST(InPlaceReading, StreamFloatsLeaveOtherLocalesToTheStream) {
    // Streams read in the global locale, where "1,5" may be one number.
    std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    float c[3];
    std::string text = "1 2 3";
    bool quick = readStreamFloats(text.data(), text.data() + text.size(), c, 3);
    bool quick16 = readStreamFloats(u"1 2 3", c, 3);
    std::locale::global(previous);
    EXPECT_FALSE(quick);
    EXPECT_FALSE(quick16);
    EXPECT_TRUE(readStreamFloats(text.data(), text.data() + text.size(), c, 3));
}
