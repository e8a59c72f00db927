#include "orvex/core/detail/NumberScanner.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "orvex/core/MFTypes.h"
#include "orvex/core/SFString.h"
#include "orvex/core/detail/ParsingPool.h"

namespace Orvex {

namespace {

// Character classes, looked up once per character on the hot path.
enum : unsigned char { kSeparator = 1, kDot = 2, kExponent = 4 };

struct CharTable {
    unsigned char cls[256] = {};
    unsigned char digit[256] = {};
    float scale[64] = {};  // 0.1, 0.1 * 0.1, ... each product rounded to float
    constexpr CharTable() {
        cls[static_cast<unsigned char>(' ')] = kSeparator;
        cls[static_cast<unsigned char>(',')] = kSeparator;
        cls[static_cast<unsigned char>('\t')] = kSeparator;
        cls[static_cast<unsigned char>('\n')] = kSeparator;
        cls[static_cast<unsigned char>('.')] = kDot;
        cls[static_cast<unsigned char>('e')] = kExponent;
        cls[static_cast<unsigned char>('E')] = kExponent;
        for (char c = '1'; c <= '9'; ++c)
            digit[static_cast<unsigned char>(c)] = static_cast<unsigned char>(c - '0');
        float f = 0.1f;
        for (float& sc : scale) {
            sc = f;
            f *= 0.1f;
        }
    }
};

constexpr CharTable table{};

// Exponents beyond this only produce infinities or zeros; capping keeps the
// integer arithmetic defined on absurd input.
constexpr int maxExponent = 100000;

long double powerOfTen(int exponent) {
    bool negative = exponent < 0;
    unsigned int e = static_cast<unsigned int>(negative ? -exponent : exponent);
    long double result = 1.0L, base = 10.0L;
    while (e != 0) {
        if (e & 1u) result *= base;
        base *= base;
        e >>= 1;
    }
    return negative ? 1.0L / result : result;
}

// The scanning steps, shared by the scanner over 8-bit text and the list readers over
// 16-bit text. The 16-bit readers check first that every unit is ASCII, so narrowing a
// unit to its low byte looks up the same character class.
template <class Char>
inline unsigned char classOf(Char c) {
    return table.cls[static_cast<unsigned char>(c)];
}
template <class Char>
inline int digitValue(Char c) {
    return table.digit[static_cast<unsigned char>(c)];
}

constexpr unsigned char kNumberEnd = kSeparator | kDot | kExponent;

// Set while an ExactNumberReading lives on this thread.
thread_local bool exactReading = false;

/// Steps over separators; true when that reaches the end.
template <class Char>
inline bool skipSeparators(Char const*& cur, Char const* end) {
    while (cur != end && classOf(*cur) == kSeparator) ++cur;
    return cur == end;
}

template <class Char>
inline int scanExponentDigits(Char const*& cur, Char const* end) {
    int exponent = 0;
    while (cur != end && classOf(*cur) != kSeparator) {
        if (exponent < maxExponent) exponent = exponent * 10 + digitValue(*cur);
        ++cur;
    }
    return exponent;
}

/// One number up to the next separator as the nearest float, for exact reading; false,
/// moving nothing, when the text is not a plain decimal number (the scanner's own rules
/// then read it).
template <class Char>
[[gnu::noinline]] bool scanNearestFloat(Char const*& cur, Char const* end, float& value) {
    // Short plain decimals, the usual case, in one pass: a mantissa up to 2^24 and a power
    // of ten up to 10^10 are exact floats, so one division rounds the exact value once.
    // Anything else goes through from_chars.
    static constexpr float powers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                       1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    Char const* start = cur;
    if (*start == '+') ++start;  // from_chars takes no plus sign
    std::uint64_t mantissa = 0;
    int scale = 0, digits = 0;
    bool simple = true, point = false;
    bool const negative = start != end && *start == '-';
    Char const* p = negative ? start + 1 : start;
    for (; p != end && classOf(*p) != kSeparator; ++p) {
        Char c = *p;
        if (c >= '0' && c <= '9') {
            if (simple) {
                mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
                if (mantissa > (1u << 24)) simple = false;
            }
            scale -= point;
            ++digits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            simple = false;
        }
    }
    if (simple && digits != 0 && scale >= -10) {
        float w = static_cast<float>(mantissa);
        value = scale == 0 ? w : w / powers[-scale];
        if (negative) value = -value;
        cur = p;
        return true;
    }
    char text[64];
    std::size_t n = static_cast<std::size_t>(p - start);
    if (n == 0 || n > sizeof text) return false;
    for (std::size_t k = 0; k < n; ++k) text[k] = static_cast<char>(start[k]);
    auto r = std::from_chars(text, text + n, value);
    if (r.ec != std::errc() || r.ptr != text + n || !std::isfinite(value)) return false;
    cur = p;
    return true;
}

/// One float from a cursor that is not at the end; leaves the cursor on what follows it.
template <class Char>
inline float scanFloat(Char const*& cur, Char const* end) {
    if (__builtin_expect(exactReading, false)) {
        float nearest;
        if (scanNearestFloat(cur, end, nearest)) return nearest;
    }
    bool negative = false;
    if (*cur == '-') {
        negative = true;
        ++cur;
    } else if (*cur == '+') {
        ++cur;
    }
    // Integer digits: below 2^24 a float holds every integer exactly, so
    // accumulating the first seven digits as an integer gives the same value.
    unsigned int whole = 0;
    int digits = 0;
    while (cur != end && digits < 7 && !(classOf(*cur) & kNumberEnd)) {
        whole = whole * 10u + static_cast<unsigned int>(digitValue(*cur));
        ++cur;
        ++digits;
    }
    float value = static_cast<float>(whole);
    while (cur != end && !(classOf(*cur) & kNumberEnd)) {
        value = value * 10.0f + static_cast<float>(digitValue(*cur));
        ++cur;
    }
    if (cur != end && *cur == '.') {
        float scale = 0.1f;
        int k = 0;
        for (++cur; cur != end && !(classOf(*cur) & (kSeparator | kExponent)); ++cur) {
            value += static_cast<float>(digitValue(*cur)) * scale;
            ++k;
            scale = k < 64 ? table.scale[k] : scale * 0.1f;
        }
    }
    if (cur != end && (*cur == 'e' || *cur == 'E')) {
        ++cur;
        bool negativeExponent = false;
        if (cur != end && *cur == '-') {
            negativeExponent = true;
            ++cur;
        } else if (cur != end && *cur == '+') {
            ++cur;
        }
        int exponent = scanExponentDigits(cur, end);
        // A zero mantissa stays zero: times an infinite power it would be NaN.
        if (value != 0.0f)
            value = static_cast<float>(value * powerOfTen(negativeExponent ? -exponent : exponent));
    }
    // Digits that overflowed to infinity times a power that underflowed to zero: the value
    // is far below the smallest float.
    if (std::isnan(value)) value = 0.0f;
    return negative ? -value : value;
}

/// One integer from a cursor that is not at the end; leaves the cursor on what follows it.
template <class Char>
inline int scanInt(Char const*& cur, Char const* end) {
    bool negative = false;
    if (*cur == '-') {
        negative = true;
        ++cur;
    } else if (*cur == '+') {
        ++cur;
    }
    // Unsigned arithmetic wraps instead of overflowing on over-long digit runs.
    unsigned int value = 0;
    while (cur != end && !(classOf(*cur) & kNumberEnd)) {
        value = value * 10u + static_cast<unsigned int>(digitValue(*cur));
        ++cur;
    }
    // A fraction is dropped; stopping on the '.' would never let the reader advance.
    if (cur != end && *cur == '.') {
        ++cur;
        while (cur != end && !(classOf(*cur) & (kSeparator | kExponent))) ++cur;
    }
    if (cur != end && (*cur == 'e' || *cur == 'E')) {
        ++cur;
        if (cur != end && *cur == '+') ++cur;
        int exponent = scanExponentDigits(cur, end);
        long double scaled = static_cast<long double>(value) * powerOfTen(exponent);
        // Out-of-range results saturate at the largest int, rather than convert with
        // undefined behaviour or wrap into -1, the face separator; a zero stays zero
        // (times an infinite power it would be NaN).
        if (value != 0u)
            value = scaled >= 2147483647.0L ? 2147483647u : static_cast<unsigned int>(scaled);
    }
    if (negative) value = 0u - value;
    return static_cast<int>(value);
}

// The scanner's loop state, kept in registers by the list readers.
template <class Char>
class Cursor {
  public:
    Cursor(Char const* begin, Char const* end) : cur_(begin), end_(end) {
        end_flag_ = skipSeparators(cur_, end_);
    }
    bool atEnd() const { return end_flag_; }
    float readFloat() {
        if (cur_ == end_) return 0.0f;
        float v = scanFloat(cur_, end_);
        end_flag_ = skipSeparators(cur_, end_);
        return v;
    }
    int readInt() {
        if (cur_ == end_) return 0;
        int v = scanInt(cur_, end_);
        end_flag_ = skipSeparators(cur_, end_);
        return v;
    }

  private:
    Char const* cur_;
    Char const* end_;
    bool end_flag_;
};

// Every read consumes one whole run of non-separators, so the runs count the reads.
std::size_t countNumbers(char const* p, char const* end) {
    std::size_t n = 0;
    bool previousSeparator = true;
    for (; p != end; ++p) {
        bool separator = classOf(*p) == kSeparator;
        n += previousSeparator && !separator;
        previousSeparator = separator;
    }
    return n;
}

// Finds the end of zero-terminated 16-bit text and counts its numbers in one pass; false
// when a unit is not ASCII.
bool surveyAscii(char16_t const* text, char16_t const*& end, std::size_t& numbers) {
    unsigned int all = 0;
    std::size_t n = 0;
    bool previousSeparator = true;
    char16_t const* p = text;
    for (; *p != 0; ++p) {
        unsigned int c = *p;
        all |= c;
        bool separator = c == ' ' || c == ',' || c == '\t' || c == '\n';
        n += previousSeparator && !separator;
        previousSeparator = separator;
    }
    if (all >= 0x80u) return false;
    end = p;
    numbers = n;
    return true;
}

// The components of one element of a list, in order.
inline float* componentsOf(float& v) { return &v; }
inline float* componentsOf(SFVec2f& v) { return &v.x; }
inline float* componentsOf(SFVec3f& v) { return &v.x; }
inline float* componentsOf(SFColor& v) { return &v.red; }
inline float* componentsOf(SFColorRGBA& v) { return &v.red; }
inline float* componentsOf(SFRotation& v) { return &v.x; }
static_assert(sizeof(SFVec2f) == 2 * sizeof(float) && sizeof(SFVec3f) == 3 * sizeof(float) &&
                  sizeof(SFColor) == 3 * sizeof(float) &&
                  sizeof(SFColorRGBA) == 4 * sizeof(float) &&
                  sizeof(SFRotation) == 4 * sizeof(float),
              "list elements are their components");

// N numbers per element; N == 0: ints, one per element.
template <int N>
constexpr std::size_t elementsFor(std::size_t numbers) {
    return N == 0 ? numbers : (numbers + N - 1) / N;
}

template <int N, class List>
void append(List& out, float const* c) {
    if constexpr (N == 1)
        out.push_back(c[0]);
    else if constexpr (N == 2)
        out.emplace_back(c[0], c[1]);
    else if constexpr (N == 3)
        out.emplace_back(c[0], c[1], c[2]);
    else
        out.emplace_back(c[0], c[1], c[2], c[3]);
}

// N floats per element; a last element with too few numbers is completed with zeros.
template <int N, class Char, class List>
void readFloats(Char const* begin, Char const* end, std::size_t numbers, List& out) {
    out.reserve(out.size() + elementsFor<N>(numbers));
    Cursor<Char> s(begin, end);
    while (!s.atEnd()) {
        float c[N];
        for (float& v : c) v = s.readFloat();
        append<N>(out, c);
    }
}

template <class Char>
void readInts(Char const* begin, Char const* end, std::size_t numbers, MFInt32& out) {
    out.reserve(out.size() + numbers);
    Cursor<Char> s(begin, end);
    while (!s.atEnd()) out.push_back(s.readInt());
}

template <int N, class Char, class List>
void readSerial(Char const* begin, Char const* end, std::size_t numbers, List& out) {
    if constexpr (N == 0)
        readInts(begin, end, numbers, out);
    else
        readFloats<N>(begin, end, numbers, out);
}

// The separators by their whole unit: split points are looked for before 16-bit text is
// known to be ASCII.
template <class Char>
inline bool isSeparatorUnit(Char c) {
    return c == ' ' || c == ',' || c == '\t' || c == '\n';
}

// Text whose pages the list readers may give back once read (DisposableListText).
thread_local char const* disposableBegin = nullptr;
thread_local char const* disposableEnd = nullptr;
constexpr std::size_t disposableMinimum = std::size_t{1024} * 1024;

std::uintptr_t pageSize() {
    static std::uintptr_t const size = [] {
        long n = sysconf(_SC_PAGESIZE);
        return n > 0 ? static_cast<std::uintptr_t>(n) : std::uintptr_t{4096};
    }();
    return size;
}

// Gives back the pages wholly inside [from, to).
void releasePages(char const* from, char const* to) {
#ifdef MADV_DONTNEED
    std::uintptr_t const page = pageSize();
    std::uintptr_t const first = (reinterpret_cast<std::uintptr_t>(from) + page - 1) & ~(page - 1);
    std::uintptr_t const last = reinterpret_cast<std::uintptr_t>(to) & ~(page - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);  // NOLINT
#else
    (void)from;
    (void)to;
#endif
}

template <class Char>
bool disposable(Char const* begin, Char const* end) {
    if constexpr (!std::is_same_v<Char, char>) {
        return false;
    } else {
        std::size_t const minimum = detail::parallelParsingForced() ? 0 : disposableMinimum;
        return disposableBegin && begin >= disposableBegin && end <= disposableEnd &&
               static_cast<std::size_t>(end - begin) >= minimum;
    }
}

// One piece of a split list: text that starts at a separator or at the start of the list,
// so that no number crosses its ends.
template <class Char>
struct Piece {
    Char const* begin;
    Char const* end;
    std::size_t first;    // ordinal of its first number in the list
    std::size_t numbers;  // numbers in it
    bool ascii;
};

// What the pieces of one list share while the pool reads them.
template <int N, class Char, class List>
struct SplitList {
    std::vector<Piece<Char>> pieces;
    std::size_t from = 0;   // the first piece of the round being read
    std::size_t reads = 0;  // pieces in that round
    typename List::value_type* out = nullptr;
    bool exact = false;
    bool release = false;
    std::uintptr_t mapFrom = 0, mapTo = 0;
    std::size_t mapParts = 1;
    std::fenv_t environment;
    std::thread::id caller = std::this_thread::get_id();

    // The calling thread's reading, on a pool thread: exact reading and the rounding. The
    // calling thread itself keeps its environment, with the flags its reading raises.
    template <class Step>
    void asCaller(Step step) {
        if (std::this_thread::get_id() == caller) {
            step();
            return;
        }
        bool const wasExact = exactReading;
        std::fenv_t own;
        std::fegetenv(&own);
        std::fesetenv(&environment);
        exactReading = exact;
        step();
        exactReading = wasExact;
        std::fesetenv(&own);
    }

    static void count(void* context, std::size_t i) {
        auto& list = *static_cast<SplitList*>(context);
        Piece<Char>& p = list.pieces[i];
        unsigned all = 0;
        std::size_t n = 0;
        bool previousSeparator = true;
        for (Char const* c = p.begin; c != p.end; ++c) {
            auto unit = static_cast<unsigned>(static_cast<std::make_unsigned_t<Char>>(*c));
            all |= unit;
            bool separator = isSeparatorUnit(*c);
            n += previousSeparator && !separator;
            previousSeparator = separator;
        }
        p.numbers = n;
        p.ascii = all < 0x80u;
    }

    // The round's reads first, then the mapping of the next round's output.
    static void step(void* context, std::size_t i) {
        auto& list = *static_cast<SplitList*>(context);
        if (i < list.reads)
            read(context, i);
        else
            map(context, i - list.reads);
    }

    static void read(void* context, std::size_t i) {
        auto& list = *static_cast<SplitList*>(context);
        Piece<Char> const& p = list.pieces[list.from + i];
        list.asCaller([&] { list.readPiece(p); });
        if constexpr (std::is_same_v<Char, char>) {
            // Its pages shared with the next piece are kept.
            if (list.release) releasePages(p.begin, p.end);
        }
    }

    // Maps part i of [mapFrom, mapTo) of the output, so that growing the output into it
    // faults in no page on the calling thread: the faults are most of that growth's time.
    static void map(void* context, std::size_t i) {
#ifdef MADV_POPULATE_WRITE
        auto& list = *static_cast<SplitList*>(context);
        std::uintptr_t const page = pageSize();
        std::uintptr_t const from = list.mapFrom & ~(page - 1);
        std::uintptr_t const pages = (list.mapTo - from + page - 1) / page;
        std::uintptr_t const first = from + pages / list.mapParts * i * page;
        std::uintptr_t const last = i + 1 == list.mapParts
                                        ? from + pages * page
                                        : from + pages / list.mapParts * (i + 1) * page;
        if (last > first)
            madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);  // NOLINT
#else
        (void)context;
        (void)i;
#endif
    }

    // Exactly its count of numbers: each read takes one run of non-separators.
    void readPiece(Piece<Char> const& p) {
        if (p.numbers == 0) return;
        Cursor<Char> s(p.begin, p.end);
        if constexpr (N == 0) {
            int* o = out + p.first;
            for (std::size_t left = p.numbers; left != 0; --left) *o++ = s.readInt();
        } else {
            std::size_t e = p.first / N;
            auto k = static_cast<int>(p.first % N);
            for (std::size_t left = p.numbers; left != 0; --left) {
                componentsOf(out[e])[k] = s.readFloat();
                if (++k == N) {
                    k = 0;
                    ++e;
                }
            }
        }
    }
};

// Reads a list split into pieces, `threads` at a time, each into its own range of the
// output sized exactly; false, leaving `out` untouched, when the text is not ASCII (only
// 16-bit text is checked). The output grows one round of pieces at a time, and the text of
// a round already read is given back where it may be, so that the text and the numbers
// are not both whole in memory.
template <int N, class Char, class List>
bool readSplit(Char const* begin, Char const* end, std::size_t pieceCount, unsigned threads,
               List& out) {
    SplitList<N, Char, List> list;
    std::size_t const length = static_cast<std::size_t>(end - begin);
    list.pieces.reserve(pieceCount);
    Char const* at = begin;
    for (std::size_t i = 1; i <= pieceCount; ++i) {
        Char const* stop = i == pieceCount ? end : begin + length / pieceCount * i;
        if (stop < at) stop = at;
        while (stop != end && !isSeparatorUnit(*stop)) ++stop;
        list.pieces.push_back({at, stop, 0, 0, true});
        at = stop;
    }
    detail::runTasks(threads, list.pieces.size(), &SplitList<N, Char, List>::count, &list);
    std::size_t numbers = 0;
    for (Piece<Char>& p : list.pieces) {
        if constexpr (!std::is_same_v<Char, char>) {
            if (!p.ascii) return false;
        }
        p.first = numbers;
        numbers += p.numbers;
    }
    std::size_t const base = out.size();
    out.reserve(base + elementsFor<N>(numbers));
    list.exact = exactReading;
    std::fegetenv(&list.environment);
    list.release = disposable(begin, end);
    std::size_t const count = list.pieces.size();
    auto roundEnd = [&](std::size_t from) { return std::min<std::size_t>(from + threads, count); };
    auto sizeAfter = [&](std::size_t to) {
        Piece<Char> const& last = list.pieces[to - 1];
        return base + elementsFor<N>(last.first + last.numbers);
    };
    // Within the storage reserved above; nothing is written to it by the mapping.
    auto mapElements = [&](std::size_t from, std::size_t to) {
        auto const data = reinterpret_cast<std::uintptr_t>(out.data());
        list.mapFrom = data + from * sizeof(typename List::value_type);
        list.mapTo = data + to * sizeof(typename List::value_type);
        list.mapParts = threads;
    };
    if (threads > 1) {
        mapElements(out.size(), sizeAfter(roundEnd(0)));
        detail::runTasks(threads, threads, &SplitList<N, Char, List>::map, &list);
    }
    for (std::size_t from = 0; from < count; from += threads) {
        std::size_t const to = roundEnd(from);
        std::size_t const size = sizeAfter(to);
        // Value-initialised, so that the components of a last element the text leaves
        // short are zeros, as the one-thread reading completes them.
        out.resize(size);
        list.out = out.data() + base;
        list.from = from;
        list.reads = to - from;
        // The next round's pages are mapped while this round is read.
        std::size_t maps = 0;
        if (threads > 1 && to < count) {
            mapElements(size, sizeAfter(roundEnd(to)));
            maps = threads;
        }
        detail::runTasks(threads, list.reads + maps, &SplitList<N, Char, List>::step, &list);
    }
    return true;
}

// The number of pieces a list of `length` characters is read in on `threads` threads; 0
// when it is read as one.
std::size_t piecesFor(std::size_t length, unsigned threads, bool release) {
    if (threads <= 1 && !release) return 0;
    std::size_t const pieceSize = detail::parallelPieceSize();
    // Rounds of `threads` pieces, several of them, so that the text read gives back its
    // pages while the numbers grow.
    std::size_t const pieces = std::min<std::size_t>(length / pieceSize, std::size_t{threads} * 4);
    return pieces < 2 ? 0 : pieces;
}

template <int N, class List>
void readList8(char const* begin, char const* end, List& out) {
    std::size_t const length = static_cast<std::size_t>(end - begin);
    if (length >= 2 * detail::parallelPieceSize()) {
        unsigned const threads = detail::parsingThreads();
        if (std::size_t pieces = piecesFor(length, threads, disposable(begin, end))) {
            readSplit<N>(begin, end, pieces, threads, out);
            return;
        }
    }
    readSerial<N>(begin, end, countNumbers(begin, end), out);
}

// The length of zero-terminated 16-bit text, or `limit` when it has at least that many.
std::size_t lengthUpTo(char16_t const* text, std::size_t limit) {
    std::size_t n = 0;
    while (n < limit && text[n] != 0) ++n;
    return n;
}

template <int N, class List>
bool readList16(char16_t const* text, List& out) {
    if (!text) return false;
    std::size_t const pieceSize = detail::parallelPieceSize();
    unsigned const threads = detail::parsingThreads();
    if (threads > 1 && lengthUpTo(text, 2 * pieceSize) == 2 * pieceSize) {
        char16_t const* end = text + std::char_traits<char16_t>::length(text);
        if (std::size_t pieces = piecesFor(static_cast<std::size_t>(end - text), threads, false))
            return readSplit<N>(text, end, pieces, threads, out);
    }
    char16_t const* end;
    std::size_t numbers;
    if (!surveyAscii(text, end, numbers)) return false;
    readSerial<N>(text, end, numbers, out);
    return true;
}

// The white space that formatted stream input skips in the classic locale.
template <class Char>
inline bool isStreamSpace(Char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
template <class Char>
inline bool isDecimalDigit(Char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

NumberScanner::NumberScanner(SFString const& text)
    : NumberScanner(text.data(), text.data() + text.size()) {}

NumberScanner::NumberScanner(char const* begin, char const* end)
    : cur_(begin), end_(end), end_flag_(false) {
    skipSeparators();
}

void NumberScanner::skipSeparators() { end_flag_ = Orvex::skipSeparators(cur_, end_); }

float NumberScanner::readFloat() {
    if (!more()) return 0.0f;
    float value = scanFloat(cur_, end_);
    skipSeparators();
    return value;
}

int NumberScanner::readInt() {
    if (!more()) return 0;
    int value = scanInt(cur_, end_);
    skipSeparators();
    return value;
}

char const* NumberScanner::tokenEnd() const {
    char const* p = cur_;
    while (p != end_ && classOf(*p) != kSeparator) ++p;
    return p;
}

double NumberScanner::readDouble() {
    if (!more()) return 0.0;
    char const* stop = tokenEnd();
    char const* start = cur_;
    if (*start == '+') ++start;
    double value = 0.0;
    // The longest valid prefix counts; a token that is no number reads as 0.
    if (std::from_chars(start, stop, value).ec != std::errc()) value = 0.0;
    cur_ = stop;
    skipSeparators();
    return value;
}

bool NumberScanner::readBool() {
    if (!more()) return false;
    char const* stop = tokenEnd();
    SFString word(cur_, static_cast<std::size_t>(stop - cur_));
    cur_ = stop;
    skipSeparators();
    return word.upper() == "TRUE";
}

// List readers

void readList(char const* begin, char const* end, MFInt32& out) { readList8<0>(begin, end, out); }
void readList(char const* begin, char const* end, MFFloat& out) { readList8<1>(begin, end, out); }
void readList(char const* begin, char const* end, MFVec2f& out) { readList8<2>(begin, end, out); }
void readList(char const* begin, char const* end, MFVec3f& out) { readList8<3>(begin, end, out); }
void readList(char const* begin, char const* end, MFColor& out) { readList8<3>(begin, end, out); }
void readList(char const* begin, char const* end, MFColorRGBA& out) {
    readList8<4>(begin, end, out);
}
void readList(char const* begin, char const* end, MFRotation& out) {
    readList8<4>(begin, end, out);
}

bool readAsciiList(char16_t const* text, MFInt32& out) { return readList16<0>(text, out); }
bool readAsciiList(char16_t const* text, MFFloat& out) { return readList16<1>(text, out); }
bool readAsciiList(char16_t const* text, MFVec2f& out) { return readList16<2>(text, out); }
bool readAsciiList(char16_t const* text, MFVec3f& out) { return readList16<3>(text, out); }
bool readAsciiList(char16_t const* text, MFColor& out) { return readList16<3>(text, out); }
bool readAsciiList(char16_t const* text, MFColorRGBA& out) { return readList16<4>(text, out); }
bool readAsciiList(char16_t const* text, MFRotation& out) { return readList16<4>(text, out); }

DisposableListText::DisposableListText(char const* begin, char const* end)
    : previousBegin_(disposableBegin), previousEnd_(disposableEnd) {
    disposableBegin = begin;
    disposableEnd = end;
}

DisposableListText::~DisposableListText() {
    disposableBegin = previousBegin_;
    disposableEnd = previousEnd_;
}

namespace {

// Powers of ten that a float holds exactly.
constexpr float exactPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                      1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

// One plain decimal number as strtof rounds it, from [start, stop) that holds only the
// sign, digits, the point and the exponent, checked by the caller.
template <class Char>
bool decimalToFloat(Char const* start, Char const* stop, bool negative, std::uint64_t mantissa,
                    bool exactMantissa, int exponent, float& value) {
    // An integer below 2^24 and a power of ten up to 10^10 are both exact floats, so one
    // multiplication or division rounds the exact decimal value once, in the current mode.
    if (exactMantissa && mantissa <= (1u << 24) && exponent >= -10 && exponent <= 10) {
        float w = static_cast<float>(mantissa);
        value = exponent >= 0 ? w * exactPowersOfTen[exponent] : w / exactPowersOfTen[-exponent];
        if (negative) value = -value;
        return true;
    }
    // from_chars rounds to nearest whatever the mode, as strtof does only in that mode.
    if (std::fegetround() != FE_TONEAREST) return false;
    char text[128];
    std::size_t n = static_cast<std::size_t>(stop - start);
    if (n >= sizeof text) return false;
    for (std::size_t k = 0; k < n; ++k) text[k] = static_cast<char>(start[k]);
    auto r = std::from_chars(text, text + n, value);
    // Out-of-range values take the stream's own path.
    return r.ec == std::errc() && r.ptr == text + n && std::isfinite(value);
}

template <class Char>
bool streamFloats(Char const* p, Char const* end, float* out, int count) {
    // `end` null: the text ends at a zero unit, which no step below takes for its own.
    if (count < 0 || count > 4) return false;
    // A stream reads numbers the way its locale (the global one) spells them.
    if (std::locale() != std::locale::classic()) return false;
    float values[4];
    for (int i = 0; i < count; ++i) {
        while (p != end && isStreamSpace(*p)) ++p;
        Char const* q = p;
        bool negative = false;
        if (q != end && (*q == '+' || *q == '-')) negative = *q++ == '-';
        Char const* start = negative ? p : q;  // from_chars accepts only '-'
        // Digits into an integer mantissa while it stays exact, for the quick conversion.
        std::uint64_t mantissa = 0;
        bool exactMantissa = true, digits = false;
        int exponent = 0;
        auto digit = [&](Char c, bool fraction) {
            digits = true;
            if (mantissa > (1u << 24)) {
                exactMantissa = false;
                return;
            }
            mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
            exponent -= fraction;
        };
        for (; q != end && isDecimalDigit(*q); ++q) digit(*q, false);
        if (q != end && *q == '.')
            for (++q; q != end && isDecimalDigit(*q); ++q) digit(*q, true);
        if (!digits) return false;
        if (q != end && (*q == 'e' || *q == 'E')) {
            ++q;
            bool negativeExponent = false;
            if (q != end && (*q == '+' || *q == '-')) negativeExponent = *q++ == '-';
            if (q == end || !isDecimalDigit(*q)) return false;
            int e = 0;
            for (; q != end && isDecimalDigit(*q); ++q)
                if (e < maxExponent) e = e * 10 + (*q - '0');
            exponent += negativeExponent ? -e : e;
        }
        // Anything glued to the number (a comma, a letter) is for the stream to judge.
        if (q != end && *q != 0 && !isStreamSpace(*q)) return false;
        if (!decimalToFloat(start, q, negative, mantissa, exactMantissa, exponent, values[i]))
            return false;
        p = q;
    }
    for (int i = 0; i < count; ++i) out[i] = values[i];
    return true;
}

}  // namespace

ExactNumberReading::ExactNumberReading() : previous_(exactReading) { exactReading = true; }

ExactNumberReading::~ExactNumberReading() { exactReading = previous_; }

bool readStreamFloats(char const* begin, char const* end, float* out, int count) {
    return streamFloats(begin, end, out, count);
}

bool readAsciiFloats(char16_t const* text, float* out, int count) {
    char16_t const* end;
    std::size_t numbers;
    if (!text || !surveyAscii(text, end, numbers)) return false;
    Cursor<char16_t> s(text, end);
    for (int i = 0; i < count; ++i) out[i] = s.readFloat();
    return true;
}

bool readStreamFloats(char16_t const* text, float* out, int count) {
    return text && streamFloats(text, static_cast<char16_t const*>(nullptr), out, count);
}

}  // namespace Orvex
