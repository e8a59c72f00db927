#include "orvex/core/MFTypes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "orvex/core/detail/NumberScanner.h"
#include "orvex/core/detail/NumberText.h"
#include "orvex/core/detail/ParsingPool.h"

namespace Orvex {

// Reading

MFBool::MFBool(SFString const& text) {
    NumberScanner s(text);
    while (!s.atEnd()) push_back(s.readBool());
}

MFInt32::MFInt32(SFString const& text) { readList(text.data(), text.data() + text.size(), *this); }

MFFloat::MFFloat(SFString const& text) { readList(text.data(), text.data() + text.size(), *this); }

MFDouble::MFDouble(SFString const& text) {
    NumberScanner s(text);
    while (!s.atEnd()) push_back(s.readDouble());
}

MFVec2f::MFVec2f(SFString const& text) { readList(text.data(), text.data() + text.size(), *this); }

MFVec3f::MFVec3f(SFString const& text) { readList(text.data(), text.data() + text.size(), *this); }

MFVec2d::MFVec2d(SFString const& text) {
    NumberScanner s(text);
    while (!s.atEnd()) {
        double x = s.readDouble();
        double y = s.readDouble();
        emplace_back(x, y);
    }
}

MFVec3d::MFVec3d(SFString const& text) {
    NumberScanner s(text);
    while (!s.atEnd()) {
        double x = s.readDouble();
        double y = s.readDouble();
        double z = s.readDouble();
        emplace_back(x, y, z);
    }
}

MFColor::MFColor(SFString const& text) { readList(text.data(), text.data() + text.size(), *this); }

MFColor::operator MFColorRGBA() const {
    MFColorRGBA result;
    result.reserve(size());
    for (SFColor const& c : *this) result.push_back(c);
    return result;
}

MFColorRGBA::MFColorRGBA(SFString const& text) {
    readList(text.data(), text.data() + text.size(), *this);
}

MFRotation::MFRotation(SFString const& text) {
    readList(text.data(), text.data() + text.size(), *this);
}

MFString::MFString(SFString const& text) {
    std::size_t i = 0, n = text.size();
    while (i < n) {
        if (text[i] != '"') {
            ++i;
            continue;
        }
        std::size_t start = ++i;
        while (i < n && text[i] != '"' && text[i] != '\t' && text[i] != '\n') ++i;
        push_back(SFString(text.data() + start, i - start));
        if (i < n) ++i;  // step over the character that closed the string
    }
}

// Writing

namespace {

// Set while an ExactNumberText lives on this thread; read once per value or list written.
thread_local bool exactNumbers = false;

// Room for any one number with its separator: a float's shortest text is at most 15
// characters ("-1.17549435e-38"), a double's 24, an int's 11.
constexpr std::ptrdiff_t numberRoom = 32;
// Lists longer than this reserve their text's bound at once: a big mesh's array then grows
// its string once, and the pages the bound leaves unused are never touched.
constexpr std::size_t reserveFrom = 4096;

constexpr char digitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the decimal digits of `u` at `p`; returns the end. Numbers of five digits and more
// are split in two halves whose pairs do not wait for each other.
char* digits(char* p, unsigned int u) {
    auto pair = [](char* at, unsigned int two) {
        std::memcpy(at, digitPairs + std::size_t{2} * two, 2);
    };
    if (u < 10) {
        *p = static_cast<char>('0' + u);
        return p + 1;
    }
    if (u < 100) {
        pair(p, u);
        return p + 2;
    }
    int n = 3;
    for (unsigned int bound = 1000; n < 10 && u >= bound; bound *= 10) ++n;
    char* const last = p + n;
    char* q = last;
    if (u >= 10000) {
        unsigned int const low = u % 10000;
        u /= 10000;
        pair(q - 4, low / 100);
        pair(q - 2, low % 100);
        q -= 4;
    }
    while (u >= 100) {
        pair(q - 2, u % 100);
        u /= 100;
        q -= 2;
    }
    if (u >= 10)
        pair(q - 2, u);
    else
        q[-1] = static_cast<char>('0' + u);
    return last;
}

// Formats numbers into a small buffer and moves them into the string a buffer at a time,
// instead of growing the string once per number. The exact flag is read once.
class TextBuffer {
  public:
    TextBuffer(SFString& s, std::size_t bound, bool exact) : s_(s), exact_(exact) {
        if (bound >= reserveFrom) s.reserve(s.size() + bound);
    }
    TextBuffer(TextBuffer const&) = delete;
    TextBuffer& operator=(TextBuffer const&) = delete;
    ~TextBuffer() { flush(); }

    void put(char c) {
        room();
        *p_++ = c;
    }
    void put(char const* text, std::size_t n) {
        room();
        std::memcpy(p_, text, n);
        p_ += n;
    }

    // The digits two at a time from a table: indices are most of a mesh's text. The
    // position is kept in a local, since every character stored may alias the member.
    void number(int v) {
        room();
        char* p = p_;
        auto u = static_cast<unsigned int>(v);
        if (v < 0) {
            *p++ = '-';
            u = 0U - u;
        }
        p_ = digits(p, u);
    }
    void number(float v) {
        room();
        // The shortest number that reads back as an infinity: "inf" would read back as 0.
        if (std::isinf(v)) {
            put(v < 0 ? "-1e+39" : "1e+39", v < 0 ? 6 : 5);
        } else if (exact_) {
            // Shortest for the float itself: its double would need up to 17 digits.
            p_ = std::to_chars(p_, end_, v).ptr;
        } else {
            p_ = std::to_chars(p_, end_, static_cast<double>(v), std::chars_format::general, 6).ptr;
        }
    }

    // to_chars with a precision is defined to match printf's "%.Ng"; without one it gives
    // the shortest text that reads back to the same value.
    void number(double v, int precision) {
        room();
        p_ = exact_ ? std::to_chars(p_, end_, v).ptr
                    : std::to_chars(p_, end_, v, std::chars_format::general, precision).ptr;
    }

  private:
    void room() {
        if (end_ - p_ < numberRoom) flush();
    }
    void flush() {
        s_.append(buffer_, static_cast<std::size_t>(p_ - buffer_));
        p_ = buffer_;
    }

    SFString& s_;
    bool const exact_;
    char buffer_[4096];
    char* p_ = buffer_;
    char* const end_ = buffer_ + sizeof buffer_;
};

// The bounds of the texts, separators included.
constexpr std::size_t intBound = 12;
constexpr std::size_t floatBound = 16;
constexpr std::size_t doubleBound = 25;

template <int N>
void putComponents(TextBuffer& b, float const* c) {
    for (int i = 0; i < N; ++i) {
        if (i != 0) b.put(' ');
        b.number(c[i]);
    }
}

// Set while a TextSpill lives on this thread: the line that may spill and where to.
thread_local SFString* spillLine = nullptr;
thread_local detail::TextSpill::Sink const* spillSink = nullptr;

// Lists of this many elements and more are formatted in pieces on several threads, each
// piece into a string of its own, appended in order: a big mesh's coordinates and indices
// take most of a save. The text is the same as from one piece.
constexpr std::size_t piecesFrom = std::size_t{1} << 17;
constexpr unsigned int maxPieces = 4;
// The bound of one piece's text: the pieces' strings are reused from round to round.
constexpr std::size_t pieceText = std::size_t{2} << 20;

// `put(b, i)` writes element i with the separator before it (none before the first). A
// list that spills hands the line so far and then each piece to the sink, in order.
template <typename Put>
void appendList(SFString& s, std::size_t n, std::size_t bound, Put put) {
    bool const exact = exactNumbers;
    auto format = [&](SFString& text, std::size_t begin, std::size_t end, std::size_t reserve) {
        TextBuffer b(text, reserve, exact);
        for (std::size_t i = begin; i < end; ++i) put(b, i);
    };
    if (n < piecesFrom) {
        format(s, 0, n, n * bound);
        return;
    }
    detail::TextSpill::Sink const* sink = spillLine == &s ? spillSink : nullptr;
    if (sink) {
        (*sink)(s.data(), s.size());
        s.clear();
    } else {
        s.reserve(s.size() + n * bound);
    }
    // The threads the application allows for number lists (setParsingThreads) and the
    // processors allow.
    unsigned int const pieces = std::min(std::max(detail::parsingThreads(), 1U), maxPieces);
    std::size_t const step = std::max<std::size_t>(pieceText / bound, 1);
    // Two sets of pieces: one round's text is handed on while the next round is formatted.
    std::vector<SFString> texts(std::size_t{2} * pieces);
    // A piece that failed on its thread (out of memory) is done again here, where the
    // failure is the caller's, as it would be without threads.
    std::vector<char> failed(texts.size(), 0);
    auto range = [&](std::size_t first, unsigned int k) {
        std::size_t const begin = std::min(n, first + k * step);
        return std::make_pair(begin, std::min(n, begin + step));
    };
    auto work = [&](std::size_t piece, std::size_t begin, std::size_t end) {
        try {
            format(texts[piece], begin, end, step * bound);
        } catch (...) {
            failed[piece] = 1;
        }
    };
    // Hands on the round that starts at `first`, formatted into set `set`.
    auto emit = [&](std::size_t set, std::size_t first) {
        for (unsigned int k = 0; k < pieces; ++k) {
            SFString& text = texts[set * pieces + k];
            if (failed[set * pieces + k]) {
                text.clear();
                auto const [begin, end] = range(first, k);
                format(text, begin, end, step * bound);
            }
            if (sink)
                (*sink)(text.data(), text.size());
            else
                s += text;
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(pieces);
    std::size_t set = 0;
    std::size_t waiting = n;  // the first element of the round not yet handed on
    for (std::size_t first = 0; first < n; first += step * pieces, set ^= 1) {
        threads.clear();
        for (unsigned int k = 0; k < pieces; ++k) {
            std::size_t const piece = set * pieces + k;
            texts[piece].clear();
            failed[piece] = 0;
            auto const [begin, end] = range(first, k);
            if (k == 0 || begin == end) continue;
            try {
                threads.emplace_back(work, piece, begin, end);
            } catch (std::system_error const&) {
                failed[piece] = 1;  // no thread to be had: formatted here
            }
        }
        try {
            format(texts[set * pieces], first, range(first, 0).second, step * bound);
            if (waiting != n) emit(set ^ 1, waiting);
        } catch (...) {
            // The threads end before the failure goes on: a running one would end the
            // process when its object goes.
            for (std::thread& t : threads) t.join();
            throw;
        }
        for (std::thread& t : threads) t.join();
        waiting = first;
    }
    if (waiting != n) emit(set ^ 1, waiting);
}

// Vector lists: components separated by a blank, elements by ", ".
template <int N, typename List, typename Components>
void appendVectors(SFString& s, List const& list, Components components) {
    appendList(s, list.size(), N * floatBound + 2, [&](TextBuffer& b, std::size_t i) {
        if (i != 0) b.put(", ", 2);
        putComponents<N>(b, components(list[i]));
    });
}

template <typename List, typename Put>
void appendJoined(SFString& s, List const& list, std::size_t bound, Put putOne) {
    appendList(s, list.size(), bound, [&](TextBuffer& b, std::size_t i) {
        if (i != 0) b.put(' ');
        putOne(b, list[i]);
    });
}

template <int N>
void appendComponents(SFString& s, float const* c) {
    TextBuffer b(s, 0, exactNumbers);
    putComponents<N>(b, c);
}

template <typename T>
SFString textOf(T const& v) {
    SFString s;
    detail::appendText(s, v);
    return s;
}

}  // namespace

namespace detail {

void appendText(SFString& s, int v) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    s.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

void appendText(SFString& s, float v) { appendComponents<1>(s, &v); }

void appendText(SFString& s, double v) {
    TextBuffer b(s, 0, exactNumbers);
    b.number(v, 6);
}

void appendText(SFString& s, SFVec2f const& v) { appendComponents<2>(s, &v.x); }
void appendText(SFString& s, SFVec3f const& v) { appendComponents<3>(s, &v.x); }
void appendText(SFString& s, SFColor const& v) { appendComponents<3>(s, &v.red); }
void appendText(SFString& s, SFColorRGBA const& v) { appendComponents<4>(s, &v.red); }
void appendText(SFString& s, SFRotation const& v) { appendComponents<4>(s, &v.x); }

void appendText(SFString& s, MFInt32 const& v) {
    appendJoined(s, v, intBound, [](TextBuffer& b, int e) { b.number(e); });
}

void appendText(SFString& s, MFFloat const& v) {
    appendJoined(s, v, floatBound, [](TextBuffer& b, float e) { b.number(e); });
}

void appendText(SFString& s, MFDouble const& v) {
    appendJoined(s, v, doubleBound, [](TextBuffer& b, double e) { b.number(e, 15); });
}

void appendText(SFString& s, MFVec2f const& v) {
    appendVectors<2>(s, v, [](SFVec2f const& e) { return &e.x; });
}
void appendText(SFString& s, MFVec3f const& v) {
    appendVectors<3>(s, v, [](SFVec3f const& e) { return &e.x; });
}
void appendText(SFString& s, MFColor const& v) {
    appendVectors<3>(s, v, [](SFColor const& e) { return &e.red; });
}
void appendText(SFString& s, MFColorRGBA const& v) {
    appendVectors<4>(s, v, [](SFColorRGBA const& e) { return &e.red; });
}
void appendText(SFString& s, MFRotation const& v) {
    appendVectors<4>(s, v, [](SFRotation const& e) { return &e.x; });
}

}  // namespace detail

ExactNumberText::ExactNumberText() : previous_(exactNumbers) { exactNumbers = true; }

ExactNumberText::~ExactNumberText() { exactNumbers = previous_; }

bool ExactNumberText::isActive() { return exactNumbers; }

namespace detail {

TextSpill::TextSpill(SFString& line, Sink const& sink)
    : previousLine_(spillLine), previousSink_(spillSink) {
    spillLine = &line;
    spillSink = &sink;
}

TextSpill::~TextSpill() {
    spillLine = previousLine_;
    spillSink = previousSink_;
}

}  // namespace detail

SFString toSFString(bool v) { return v ? "TRUE" : "FALSE"; }

SFString toSFString(int v) { return textOf(v); }
SFString toSFString(float v) { return textOf(v); }
SFString toSFString(double v) { return textOf(v); }
SFString toSFString(SFVec2f const& v) { return textOf(v); }
SFString toSFString(SFVec3f const& v) { return textOf(v); }
SFString toSFString(SFColor const& v) { return textOf(v); }
SFString toSFString(SFColorRGBA const& v) { return textOf(v); }
SFString toSFString(SFRotation const& v) { return textOf(v); }
SFString toSFString(MFInt32 const& v) { return textOf(v); }
SFString toSFString(MFFloat const& v) { return textOf(v); }
SFString toSFString(MFDouble const& v) { return textOf(v); }
SFString toSFString(MFVec2f const& v) { return textOf(v); }
SFString toSFString(MFVec3f const& v) { return textOf(v); }
SFString toSFString(MFColor const& v) { return textOf(v); }
SFString toSFString(MFColorRGBA const& v) { return textOf(v); }
SFString toSFString(MFRotation const& v) { return textOf(v); }

SFString toSFString(MFString const& v) {
    SFString s;
    bool first = true;
    for (SFString const& e : v) {
        if (!first) s += ", ";
        first = false;
        s += '"';
        s += e;
        s += '"';
    }
    return s;
}

SFString toSFString(SFString const& def, SFString const& use) {
    SFString s;
    if (!def.empty()) s += " DEF=\"" + def + "\"";
    if (!use.empty()) s += " USE=\"" + use + "\"";
    return s;
}

// Stream output

namespace {

template <typename List>
std::ostream& streamJoined(std::ostream& o, List const& list, char const* separator) {
    bool first = true;
    for (auto const& e : list) {
        if (!first) o << separator;
        first = false;
        o << e;
    }
    return o;
}

}  // namespace

std::ostream& operator<<(std::ostream& o, MFBool const& v) {
    for (std::size_t i = 0; i < v.size(); ++i) {
        o << (v[i] ? "TRUE" : "FALSE");
        if (i + 1 < v.size()) o << ", ";
    }
    return o;
}

std::ostream& operator<<(std::ostream& o, MFInt32 const& v) { return streamJoined(o, v, " "); }
std::ostream& operator<<(std::ostream& o, MFFloat const& v) { return streamJoined(o, v, " "); }
std::ostream& operator<<(std::ostream& o, MFDouble const& v) { return streamJoined(o, v, " "); }
std::ostream& operator<<(std::ostream& o, MFString const& v) {
    bool first = true;
    for (SFString const& e : v) {
        if (!first) o << " ";
        first = false;
        o << static_cast<std::string const&>(e);
    }
    return o;
}
std::ostream& operator<<(std::ostream& o, MFVec2f const& v) { return streamJoined(o, v, ", "); }
std::ostream& operator<<(std::ostream& o, MFVec3f const& v) { return streamJoined(o, v, ", "); }
std::ostream& operator<<(std::ostream& o, MFVec2d const& v) { return streamJoined(o, v, ", "); }
std::ostream& operator<<(std::ostream& o, MFVec3d const& v) { return streamJoined(o, v, ", "); }
std::ostream& operator<<(std::ostream& o, MFColor const& v) { return streamJoined(o, v, ", "); }
std::ostream& operator<<(std::ostream& o, MFColorRGBA const& v) { return streamJoined(o, v, ", "); }
std::ostream& operator<<(std::ostream& o, MFRotation const& v) { return streamJoined(o, v, ", "); }

}  // namespace Orvex
