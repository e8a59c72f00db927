// Parsing attribute text of big meshes: the library's readers next to
// std::from_chars over the same text.
#include <benchmark/benchmark.h>

#include <charconv>
#include <random>
#include <vector>

#include "orvex/core/MFTypes.h"

namespace {

using Orvex::SFString;

SFString const& coordinateText() {
    static SFString const text = [] {
        std::mt19937 rng(42);
        std::uniform_real_distribution<float> d(-100.0f, 100.0f);
        SFString s;
        Orvex::MFVec3f points;
        for (int i = 0; i < 1000000; ++i) points.emplace_back(d(rng), d(rng), d(rng));
        return Orvex::toSFString(points);
    }();
    return text;
}

SFString const& indexText() {
    static SFString const text = [] {
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> d(0, 999999);
        Orvex::MFInt32 index;
        for (int i = 0; i < 4000000; ++i) index.push_back(i % 4 == 3 ? -1 : d(rng));
        return Orvex::toSFString(index);
    }();
    return text;
}

bool isSeparator(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\n'; }

void BM_MFVec3f(benchmark::State& state) {
    SFString const& text = coordinateText();
    for (auto _ : state) {
        Orvex::MFVec3f v(text);
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * 3000000);
}

void BM_FromCharsFloat(benchmark::State& state) {
    SFString const& text = coordinateText();
    for (auto _ : state) {
        std::vector<Orvex::SFVec3f> v;
        char const* p = text.data();
        char const* end = p + text.size();
        float c[3];
        int k = 0;
        while (p != end) {
            while (p != end && isSeparator(*p)) ++p;
            if (p == end) break;
            p = std::from_chars(p, end, c[k]).ptr;
            if (++k == 3) {
                v.emplace_back(c[0], c[1], c[2]);
                k = 0;
            }
        }
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * 3000000);
}

void BM_MFInt32(benchmark::State& state) {
    SFString const& text = indexText();
    for (auto _ : state) {
        Orvex::MFInt32 v(text);
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * 4000000);
}

void BM_FromCharsInt(benchmark::State& state) {
    SFString const& text = indexText();
    for (auto _ : state) {
        std::vector<int> v;
        char const* p = text.data();
        char const* end = p + text.size();
        while (p != end) {
            while (p != end && isSeparator(*p)) ++p;
            if (p == end) break;
            int x = 0;
            p = std::from_chars(p, end, x).ptr;
            v.push_back(x);
        }
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * 4000000);
}

}  // namespace

BENCHMARK(BM_MFVec3f)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FromCharsFloat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MFInt32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FromCharsInt)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
