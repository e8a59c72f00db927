// The text constructors of every field type, the number scanner and the string
// conversions on arbitrary text. The integer and string lists must read back their own
// text form unchanged; the text form of the float values must read back as itself; the
// in-place readers of 16-bit attribute text and the quick stream reader must agree with
// the readers they stand in for.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "orvex/core/MFTypes.h"
#include "orvex/core/Profile.h"
#include "orvex/core/SFTypes.h"
#include "orvex/core/detail/NumberScanner.h"

using namespace Orvex;

namespace {
template <class T>
void readBack(SFString const& text) {
    T const value(text);
    if (T(toSFString(value)) != value) std::abort();
}
template <class... T>
void construct(SFString const& text) {
    (static_cast<void>(T(text)), ...);
}
template <class T>
void stableText(SFString const& text) {
    SFString const once = toSFString(T(text));
    if (toSFString(T(once)) != once) std::abort();
}
template <class... T>
void stableTexts(SFString const& text) {
    (stableText<T>(text), ...);
}
template <class T>
void sameFromWideText(SFString const& text, std::u16string const& wide) {
    T fromWide;
    if (readAsciiList(wide.c_str(), fromWide) && !(fromWide == T(text))) std::abort();
}
template <class... T>
void sameFromWideTexts(SFString const& text, std::u16string const& wide) {
    (sameFromWideText<T>(text, wide), ...);
}
// What the quick stream reader stands in for: one formatted extraction per number.
void sameAsStream(SFString const& text, std::u16string const& wide) {
    for (int count = 1; count <= 4; ++count) {
        float quick[4], quickWide[4], slow[4] = {0, 0, 0, 0}, scanned[4];
        std::istringstream in(text);
        for (int i = 0; i < count; ++i) in >> slow[i];
        bool const q = readStreamFloats(text.data(), text.data() + text.size(), quick, count);
        if (q && std::memcmp(quick, slow, sizeof(float) * count) != 0) std::abort();
        if (readStreamFloats(wide.c_str(), quickWide, count) != q) std::abort();
        if (q && std::memcmp(quickWide, quick, sizeof(float) * count) != 0) std::abort();
        NumberScanner scanner(text);
        for (int i = 0; i < count; ++i) scanned[i] = scanner.readFloat();
        if (readAsciiFloats(wide.c_str(), quick, count) &&
            std::memcmp(quick, scanned, sizeof(float) * count) != 0)
            std::abort();
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Threads that share the coverage counters make big lists many times slower to read
    // under the fuzzer than one thread; the split reading is compared with the one-thread
    // reading by the tests.
    setParsingThreads(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    SFString const text(reinterpret_cast<char const*>(data), size);
    for (NumberScanner s(text); !s.atEnd();) s.readFloat();
    for (NumberScanner s(text); !s.atEnd();) s.readInt();
    for (NumberScanner s(text); !s.atEnd();) s.readDouble();
    for (NumberScanner s(text); !s.atEnd();) s.readBool();
    construct<SFVec2f, SFVec3f, SFPoint3f, SFVec2d, SFVec3d, SFColor, SFColorRGBA, SFRotation>(
        text);
    construct<MFBool, MFDouble, MFVec2d, MFVec3d>(text);
    stableTexts<SFVec2f, SFVec3f, SFColor, SFColorRGBA, SFRotation, MFFloat, MFVec2f, MFVec3f,
                MFColor, MFColorRGBA, MFRotation>(text);
    // The 16-bit readers take zero-terminated text: only text without a NUL compares.
    if (std::memchr(text.data(), 0, text.size()) == nullptr) {
        std::u16string const wide(text.begin(), text.end());
        sameFromWideTexts<MFInt32, MFFloat, MFVec2f, MFVec3f, MFColor, MFColorRGBA, MFRotation>(
            text, wide);
        sameAsStream(text, wide);
    }
    readBack<MFInt32>(text);
    readBack<MFString>(text);
    static_cast<void>(text.toInt() + text.toUint() + text.toFloat() + text.toDouble());
    return 0;
}
