// The library's side of the connected-component comparison: load the workload, then, as
// the measured phase, build the MESH graph (the X3D graph is released once built) and
// split it into connected components.
//     orvex_bench_components FILE
#include <chrono>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "components_phase.h"
#include "orvex/kernel/MemReleaser.h"
#include "orvex/mesh/ConnectedComComputer.h"
#include "orvex/mesh/MeshBuilder.h"

using namespace Orvex;

int main(int argc, char** argv) {
    int status = 0;
    X3D::Scene* scene = bench::loadWorkload(argc, argv, status);
    if (!scene) return status;
    MemReleaser* releaser = X3DProcessor::getInstanceOf<MemReleaser>();

    std::size_t faces = 0, shapes = 0;
    {
        bench::Phase phase;
        X3D::LibraryMeshBuilder builder;
        auto const t0 = std::chrono::steady_clock::now();
        MESH::X3DNode* root = builder.build(scene);
        auto const t1 = std::chrono::steady_clock::now();
        releaser->release(scene);
        long const builtKb = bench::statusKb("VmHWM");
        auto const t2 = std::chrono::steady_clock::now();
        MESH::ConnectedComComputer computer;
        computer.compute(root);
        auto const t3 = std::chrono::steady_clock::now();
        std::unordered_set<X3DAbstractNode*> seen;
        std::vector<X3DAbstractNode*> todo{root};
        while (!todo.empty()) {
            X3DAbstractNode* n = todo.back();
            todo.pop_back();
            if (!seen.insert(n).second) continue;
            if (auto* m = dynamic_cast<MESH::LibraryMesh*>(n)) {
                ++shapes;
                faces += m->getFaces().size();
                continue;
            }
            for (X3DAbstractNode* c : n->getChildList()) todo.push_back(c);
        }
        auto seconds = [](auto a, auto b) {
            return std::to_string(std::chrono::duration<double>(b - a).count());
        };
        // The two steps apart: the build (with the X3D release after it) and the split.
        phase.report("components " + std::to_string(shapes) + " faces " + std::to_string(faces) +
                     " build_s " + seconds(t0, t1) + " release_s " + seconds(t1, t2) + " split_s " +
                     seconds(t2, t3) + " built_peak_kb " + std::to_string(builtKb));
        releaser->release(root);
    }
    X3DProcessor::removeAllInstances();
    return faces > 0 ? 0 : 1;
}
