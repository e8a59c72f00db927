// Number lists split into pieces and read on the parsing pool must read exactly as one
// thread reads them: the same values bit for bit, the same lists left by faulty text, the
// same refusal of 16-bit text that is not ASCII.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfenv>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "orvex/core/MFTypes.h"
#include "orvex/core/Profile.h"
#include "orvex/core/detail/NumberScanner.h"
#include "orvex/core/detail/ParsingPool.h"

using namespace Orvex;

namespace {

template <class List>
std::vector<unsigned char> bytesOf(List const& list) {
    auto const* p = reinterpret_cast<unsigned char const*>(list.data());
    return std::vector<unsigned char>(p, p + list.size() * sizeof(typename List::value_type));
}

// The list read from 8-bit and from 16-bit text, split or not; `ascii16` tells whether the
// 16-bit reader took the text.
template <class List>
struct Reading {
    List narrow, wide;
    bool ascii16 = false;
};

template <class List>
Reading<List> readBoth(std::string const& text, std::u16string const& wideText) {
    Reading<List> r;
    readList(text.data(), text.data() + text.size(), r.narrow);
    r.ascii16 = readAsciiList(wideText.c_str(), r.wide);
    return r;
}

template <class List>
void expectSplitReadsAsOne(std::string const& text, std::u16string const& wideText,
                           std::string const& what) {
    Reading<List> const alone = readBoth<List>(text, wideText);
    for (unsigned threads : {1u, 2u, 4u, 8u}) {
        detail::ForcedParallelParsing forced(threads);
        Reading<List> const split = readBoth<List>(text, wideText);
        EXPECT_EQ(bytesOf(split.narrow), bytesOf(alone.narrow)) << what << ", " << threads;
        EXPECT_EQ(split.ascii16, alone.ascii16) << what << ", " << threads;
        EXPECT_EQ(bytesOf(split.wide), bytesOf(alone.wide)) << what << ", " << threads;
    }
}

void expectSplitReadsAsOneEverywhere(std::string const& text, std::string const& what) {
    std::u16string const wideText(text.begin(), text.end());
    expectSplitReadsAsOne<MFInt32>(text, wideText, what);
    expectSplitReadsAsOne<MFFloat>(text, wideText, what);
    expectSplitReadsAsOne<MFVec2f>(text, wideText, what);
    expectSplitReadsAsOne<MFVec3f>(text, wideText, what);
    expectSplitReadsAsOne<MFColor>(text, wideText, what);
    expectSplitReadsAsOne<MFColorRGBA>(text, wideText, what);
    expectSplitReadsAsOne<MFRotation>(text, wideText, what);
}

// Plain numbers of every form the files use, joined by `separator`.
std::string numbers(int count, std::string const& separator, unsigned seed = 1) {
    std::mt19937 random(seed);
    std::string s;
    for (int i = 0; i < count; ++i) {
        if (i) s += separator;
        switch (random() % 5) {
            case 0:
                s += std::to_string(static_cast<int>(random() % 2000000) - 1000000);
                break;
            case 1:
                s += std::to_string(random() % 1000) + "." + std::to_string(random() % 100000);
                break;
            case 2:
                s += "-0." + std::to_string(random() % 10000000) + "e-" +
                     std::to_string(random() % 30);
                break;
            case 3:
                s += "-1";
                break;
            default:
                s += std::to_string(random() % 100) + "E+" + std::to_string(random() % 5);
        }
    }
    return s;
}

}  // namespace

// Split points fall everywhere in these: inside numbers, on runs of separators, next to
// faults. Faulty characters read as digits 0, and whatever the one-thread reading leaves
// for them the split one must leave too.
TEST(ParallelLists, EveryTextReadsAsOneThreadReadsIt) {
    struct Case {
        char const* what;
        std::string text;
    };
    std::vector<Case> const cases = {
        {"empty", ""},
        {"only separators", " ,, \t\n ,"},
        {"one number", "7"},
        {"one long number", "-123456789.987654321e-5"},
        {"a last element left short", "1 2 3 4 5"},
        {"comma-separated triples", "0 0 0, 1 0 0, 1 1 0, 0 1 0"},
        {"commas only", "1,2,3,4,5,6,7,8"},
        {"separator runs", "1    ,,,\t\n  2 \n\n\n 3,\t,\t4      "},
        {"leading and trailing separators", "\n\t  , 5 6 7 8 9 ,\n "},
        {"signs, points and exponents", "+7 -2.5E-3 .5 5. - + e5 1e 1e+ 1.e3 -0"},
        {"a fault at the start", "x1 2 3 4 5 6 7 8"},
        {"a fault at the end", "1 2 3 4 5 6 7 8x"},
        {"faults inside numbers", "1x2 3..4 --5 1e5e3 7-7 0x1F inf nan"},
        {"faults in two places", "1 2 3 oops 5 6 7 8 9 10 11 12 13 14 15 bad 17"},
        {"out of range", "1e40 -1e40 1e-50 99999999999999999999 4294967297 2147483648"},
        {"many numbers", numbers(3000, " ")},
        {"many comma-separated numbers", numbers(3000, ", ", 2)},
        {"many numbers on lines", numbers(3000, "\n", 3)},
        {"many numbers, faults in the first and last pieces",
         "bad " + numbers(2000, " ", 4) + " 12z4"},
    };
    for (Case const& c : cases) expectSplitReadsAsOneEverywhere(c.text, c.what);
}

TEST(ParallelLists, SixteenBitTextThatIsNotAsciiIsRefusedWhereverItIs) {
    std::string const ascii = numbers(2000, " ");
    for (std::size_t at : {std::size_t{0}, ascii.size() / 2, ascii.size() - 1}) {
        std::u16string text(ascii.begin(), ascii.end());
        text[at] = u'\u00e9';
        for (unsigned threads : {0u, 4u}) {
            std::unique_ptr<detail::ForcedParallelParsing> forced;
            if (threads) forced = std::make_unique<detail::ForcedParallelParsing>(threads);
            MFVec3f out{{1, 2, 3}};
            EXPECT_FALSE(readAsciiList(text.c_str(), out)) << at;
            EXPECT_EQ(out, (MFVec3f{{1, 2, 3}})) << at << ", left untouched";
        }
    }
}

// Pool threads read as the calling thread is set to read: exactly (lossless loads), and
// in its rounding mode.
TEST(ParallelLists, PoolThreadsReadInTheCallersModes) {
    std::string const text = numbers(20000, " ", 7);
    auto read = [&](bool split) {
        std::unique_ptr<detail::ForcedParallelParsing> forced;
        if (split) forced = std::make_unique<detail::ForcedParallelParsing>(4);
        MFFloat out;
        readList(text.data(), text.data() + text.size(), out);
        return bytesOf(out);
    };
    auto const plain = read(false);
    {
        ExactNumberReading exact;
        auto const alone = read(false);
        ASSERT_NE(alone, plain) << "the text must read differently when read exactly";
        EXPECT_EQ(read(true), alone);
    }
    int const mode = std::fegetround();
    std::fesetround(FE_UPWARD);
    auto const alone = read(false);
    auto const split = read(true);
    std::fesetround(mode);
    ASSERT_NE(alone, plain) << "the text must read differently when rounded upwards";
    EXPECT_EQ(split, alone);
}

// Big lists are split without forcing, on as many threads as the setting allows, and read
// the same at every setting.
TEST(ParallelLists, BigListsReadTheSameAtEverySetting) {
    std::string const text = numbers(400000, ", ", 9);
    ASSERT_GT(text.size(), 4 * detail::parallelPieceSize());
    std::u16string const wideText(text.begin(), text.end());
    unsigned const setting = getParsingThreads();
    setParsingThreads(1);
    EXPECT_EQ(detail::parsingThreads(), 1u);
    Reading<MFVec3f> const alone = readBoth<MFVec3f>(text, wideText);
    ASSERT_TRUE(alone.ascii16);
    for (unsigned threads : {0u, 2u, 3u, 100u}) {
        setParsingThreads(threads);
        EXPECT_LE(detail::parsingThreads(), 8u);
        Reading<MFVec3f> const r = readBoth<MFVec3f>(text, wideText);
        EXPECT_EQ(bytesOf(r.narrow), bytesOf(alone.narrow)) << threads;
        EXPECT_EQ(bytesOf(r.wide), bytesOf(alone.wide)) << threads;
    }
    setParsingThreads(setting);
}

// Text given as disposable is given back page by page once read, and only the list's own
// pages: the numbers are those read from a copy that is kept.
TEST(ParallelLists, DisposableTextGivesBackOnlyTheListsPages) {
    std::string const list = numbers(300000, " ", 11);
    std::size_t const page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::size_t const size = (list.size() + 2 * page + page - 1) / page * page;
    for (unsigned threads : {1u, 4u}) {
        void* mapped =
            mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(mapped, MAP_FAILED);
        char* buffer = static_cast<char*>(mapped);
        std::memset(buffer, 'a', size);
        char* begin = buffer + 100;  // not on a page border
        std::memcpy(begin, list.data(), list.size());
        char* end = begin + list.size();
        MFInt32 kept;
        readList(list.data(), list.data() + list.size(), kept);
        MFInt32 read;
        {
            unsigned const setting = getParsingThreads();
            setParsingThreads(threads);
            DisposableListText disposable(buffer, buffer + size);
            readList(begin, end, read);
            setParsingThreads(setting);
        }
        EXPECT_EQ(read, kept) << threads;
        // The first and last pages of the list hold other text: kept.
        EXPECT_EQ(std::string(buffer, 100), std::string(100, 'a'));
        EXPECT_EQ(std::memcmp(begin, list.data(), page - 100), 0);
        EXPECT_EQ(std::string(end, 10), std::string(10, 'a'));
        // The pages in between were given back, but for a few shared by two pieces read
        // apart: they read as zeros.
        std::size_t pages = 0, zeros = 0;
        for (std::size_t at = page; at + page <= static_cast<std::size_t>(end - buffer);
             at += page, ++pages)
            zeros += buffer[at] == 0;
        EXPECT_GT(zeros, pages * 9 / 10) << threads;
        munmap(mapped, size);
    }
}

// A process forked from one whose pool runs has none of the pool's threads: its lists are
// read on its one thread, and read the same, and its exit joins no thread that is gone.
TEST(ParallelLists, AForkedProcessReadsWithoutThePool) {
    std::string const text = numbers(50000, " ", 13);
    detail::ForcedParallelParsing forced(4);
    MFFloat expected;
    readList(text.data(), text.data() + text.size(), expected);  // the pool is made
    pid_t const child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        MFFloat read;
        readList(text.data(), text.data() + text.size(), read);
        std::exit(bytesOf(read) == bytesOf(expected) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
