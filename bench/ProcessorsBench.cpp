// Cost of the X3D scene processors on one large mesh, against the cost of loading it: a
// grid of 1000 x 500 points whose point list holds every point twice, triangulated once
// per copy (about two million triangles), under one Transform.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "orvex/kernel/MemReleaser.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/Grouping.h"
#include "orvex/x3d/Rendering.h"
#include "orvex/x3d/Shape.h"
#include "orvex/x3d/io/Loader.h"
#include "orvex/x3d/processors/BBoxUpdater.h"
#include "orvex/x3d/processors/CoordMerger.h"
#include "orvex/x3d/processors/WorldCoordTranslator.h"

namespace {

using namespace Orvex;
using namespace Orvex::X3D;
using Clock = std::chrono::steady_clock;

constexpr int columns = 1000;
constexpr int rows = 500;
constexpr int gridPoints = columns * rows;
char const* const meshFile = "orvex_bench_mesh.x3d";

// The same text for both copies of a point, so that they read back exactly equal.
bool writeMesh(char const* path) {
    std::FILE* f = std::fopen(path, "w");
    if (!f) return false;
    std::fputs(
        "<X3D><Scene><Transform translation='1 2 3' rotation='0 1 0 0.5' scale='2 2 2'>"
        "<Shape><IndexedFaceSet coordIndex='",
        f);
    for (int copy = 0; copy < 2; ++copy) {
        int const base = copy * gridPoints;
        for (int r = 0; r + 1 < rows; ++r) {
            for (int c = 0; c + 1 < columns; ++c) {
                int const a = base + r * columns + c, b = a + 1, d = a + columns, e = d + 1;
                std::fprintf(f, "%d %d %d -1 %d %d %d -1 ", a, b, e, a, e, d);
            }
        }
    }
    std::fputs("'><Coordinate point='", f);
    for (int copy = 0; copy < 2; ++copy) {
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c)
                std::fprintf(f, "%.2f %.2f %.3f ", c * 0.01, r * 0.01,
                             ((c * 7 + r * 13) % 100) * 0.001);
        }
    }
    std::fputs("'/></IndexedFaceSet></Shape></Transform></Scene></X3D>\n", f);
    return std::fclose(f) == 0;
}

double seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

Scene* loadMesh() {
    Loader loader;
    return loader.load(meshFile, false);
}

double measuredLoad = 0;  // mean seconds of one load, once measured

double loadSeconds() {
    if (measuredLoad == 0) {
        Clock::time_point t = Clock::now();
        Scene* s = loadMesh();
        measuredLoad = seconds(t);
        MemReleaser().release(s);
    }
    return measuredLoad;
}

// The loaded mesh with its fields as read, to put back before each timed run.
struct Mesh {
    Scene* scene = nullptr;
    Transform* transform = nullptr;
    IndexedFaceSet* faces = nullptr;
    Coordinate* coord = nullptr;
    MFVec3f points;
    MFInt32 coordIndex;

    void restore() const {
        coord->setPoint(points);
        faces->setCoordIndex(coordIndex);
        transform->setTranslation(SFVec3f(1, 2, 3));
        transform->setRotation(SFRotation(0, 1, 0, 0.5f));
        transform->setScale(SFVec3f(2, 2, 2));
    }
};

Mesh loaded;  // loaded on first use, released by main

Mesh& mesh() {
    Mesh& m = loaded;
    if (!m.scene) {
        m.scene = loadMesh();
        if (!m.scene) return m;
        m.transform = dynamic_cast<Transform*>(m.scene->getChildren().at(0));
        auto* shape = dynamic_cast<Shape*>(m.transform->getChildren().at(0));
        m.faces = dynamic_cast<IndexedFaceSet*>(shape->getGeometry());
        m.coord = dynamic_cast<Coordinate*>(m.faces->getCoord());
        m.points = m.coord->getPoint();
        m.coordIndex = m.faces->getCoordIndex();
    }
    return m;
}

void report(benchmark::State& state, double total, char const* name) {
    double const mean = total / static_cast<double>(state.iterations());
    state.counters["ratio_to_load"] = mean / loadSeconds();
    std::printf("%s: %.4f s, %.3f x load (%.3f s)\n", name, mean, mean / loadSeconds(),
                loadSeconds());
}

void BM_Load(benchmark::State& state) {
    double total = 0;
    for (auto _ : state) {
        Clock::time_point t = Clock::now();
        Scene* s = loadMesh();
        double const took = seconds(t);
        state.SetIterationTime(took);
        total += took;
        if (!s) {
            state.SkipWithError("the mesh did not load");
            break;
        }
        MemReleaser().release(s);
    }
    if (state.iterations() > 0) measuredLoad = total / static_cast<double>(state.iterations());
    std::printf("load: %.4f s\n", measuredLoad);
}

void BM_BBoxUpdate(benchmark::State& state) {
    Mesh& m = mesh();
    if (!m.scene) return state.SkipWithError("the mesh did not load");
    m.restore();
    BBoxUpdater updater;
    double total = 0;
    for (auto _ : state) {
        Clock::time_point t = Clock::now();
        updater.update(m.scene, true);
        double const took = seconds(t);
        state.SetIterationTime(took);
        total += took;
    }
    report(state, total, "bounding boxes");
}

void BM_CoordMerge(benchmark::State& state) {
    Mesh& m = mesh();
    if (!m.scene) return state.SkipWithError("the mesh did not load");
    CoordMerger merger;
    double total = 0;
    for (auto _ : state) {
        m.restore();
        Clock::time_point t = Clock::now();
        merger.merge(m.scene);
        double const took = seconds(t);
        state.SetIterationTime(took);
        total += took;
        if (m.coord->getPoint().size() != static_cast<std::size_t>(gridPoints))
            return state.SkipWithError("the duplicates were not merged");
    }
    report(state, total, "coordinate merging");
}

void BM_WorldCoordTranslate(benchmark::State& state) {
    Mesh& m = mesh();
    if (!m.scene) return state.SkipWithError("the mesh did not load");
    WorldCoordTranslator translator;
    double total = 0;
    for (auto _ : state) {
        m.restore();
        Clock::time_point t = Clock::now();
        translator.translate(m.scene);
        double const took = seconds(t);
        state.SetIterationTime(took);
        total += took;
    }
    report(state, total, "world coordinates");
}

BENCHMARK(BM_Load)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BBoxUpdate)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoordMerge)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldCoordTranslate)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!writeMesh(meshFile)) {
        std::fprintf(stderr, "cannot write %s\n", meshFile);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (loaded.scene) MemReleaser().release(loaded.scene);
    Orvex::X3DProcessor::removeAllInstances();
    std::remove(meshFile);
    return 0;
}
