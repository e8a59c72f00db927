// The loader inside one process, for profiling its own work: files loaded again and again,
// so that the process's start and the first touch of memory drop out. The same shapes as
// the workloads of bench/generate, written here: many DEF/USE transforms, and one
// indexed face set of 100k vertices.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "orvex/kernel/MemReleaser.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/io/Loader.h"

namespace {

using namespace Orvex;

bool writeFile(char const* path, std::string const& text) {
    std::FILE* f = std::fopen(path, "w");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

std::string transforms(int count) {
    std::string s = "<X3D><Scene><Shape DEF='S'><Box size='0.5 0.5 0.5'/></Shape>\n";
    char buf[200];
    for (int k = 0; k < count; ++k) {
        std::snprintf(buf, sizeof buf,
                      "<Transform DEF='T%d' translation='%g %g 0' rotation='0 0 1 %g' "
                      "scale='1 1 1'><Shape USE='S'/></Transform>\n",
                      k, (k % 142) * 1.5, (k / 142) * 1.5, (k % 360) * 0.0174533);
        s += buf;
    }
    return s + "</Scene></X3D>\n";
}

std::string faceSet(int side) {
    std::string s = "<X3D><Scene><Shape><IndexedFaceSet coordIndex='";
    char buf[100];
    for (int j = 0; j + 1 < side; ++j)
        for (int i = 0; i + 1 < side; ++i) {
            int a = j * side + i;
            std::snprintf(buf, sizeof buf, "%d %d %d -1 %d %d %d -1 ", a, a + 1, a + side + 1, a,
                          a + side + 1, a + side);
            s += buf;
        }
    s += "'><Coordinate point='";
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            double x = i / (side - 1.0) - 0.5, y = j / (side - 1.0) - 0.5;
            std::snprintf(buf, sizeof buf, "%g %g %g, ", x, y,
                          0.05 * std::sin(7 * x) * std::cos(5 * y));
            s += buf;
        }
    return s + "'/></IndexedFaceSet></Shape></Scene></X3D>\n";
}

void load(benchmark::State& state, char const* path, std::string (*make)(int), int size) {
    if (!writeFile(path, make(size))) {
        state.SkipWithError("cannot write the workload");
        return;
    }
    X3D::Loader loader;
    for (auto _ : state) {
        X3D::Scene* scene = loader.load(path, false);
        if (!scene) {
            state.SkipWithError("the workload did not load");
            break;
        }
        state.PauseTiming();
        MemReleaser().release(scene);
        state.ResumeTiming();
    }
    std::remove(path);
}

void BM_LoadDefUseTransforms(benchmark::State& state) {
    load(state, "orvex_bench_transforms.x3d", transforms, 20000);
    state.SetItemsProcessed(state.iterations() * 20000);
}

void BM_LoadFaceSet100k(benchmark::State& state) {
    load(state, "orvex_bench_faceset.x3d", faceSet, 316);
    state.SetItemsProcessed(state.iterations() * 316 * 316);
}

}  // namespace

BENCHMARK(BM_LoadDefUseTransforms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFaceSet100k)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
