// OpenMesh's side of the connected-component comparison, as a whole process: load the
// workload with the library's fast reader, add every point and triangle to a TriMesh
// (the X3D graph is released once copied), and walk its faces breadth first to number
// the components.
//     orvex_bench_components_openmesh FILE
#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "components_phase.h"
#include "orvex/kernel/MemReleaser.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/Rendering.h"

using namespace Orvex;

using TriMesh = OpenMesh::TriMesh_ArrayKernelT<>;

int main(int argc, char** argv) {
    bench::Steps steps;
    int status = 0;
    X3D::Scene* scene = bench::loadWorkload(argc, argv, status);
    if (!scene) return status;
    steps.step("load");
    X3D::IndexedFaceSet* set = bench::firstFaceSet(scene);
    auto* coord = set ? dynamic_cast<X3D::Coordinate*>(set->getCoord()) : nullptr;
    if (!coord) return 1;

    TriMesh mesh;
    std::vector<TriMesh::VertexHandle> vertices;
    vertices.reserve(coord->getPoint().size());
    for (SFVec3f const& p : coord->getPoint())
        vertices.push_back(mesh.add_vertex(TriMesh::Point(p.x, p.y, p.z)));
    std::vector<TriMesh::VertexHandle> corners;
    for (int i : set->getCoordIndex()) {
        if (i >= 0) {
            corners.push_back(vertices[static_cast<std::size_t>(i)]);
            continue;
        }
        if (corners.size() >= 3) mesh.add_face(corners);
        corners.clear();
    }
    steps.step("build");
    X3DProcessor::getInstanceOf<MemReleaser>()->release(scene);
    steps.step("release");

    std::vector<int> component(mesh.n_faces(), -1);
    std::deque<TriMesh::FaceHandle> queue;
    int count = 0;
    for (TriMesh::FaceHandle seed : mesh.faces()) {
        if (component[seed.idx()] >= 0) continue;
        component[seed.idx()] = count;
        queue.push_back(seed);
        while (!queue.empty()) {
            TriMesh::FaceHandle f = queue.front();
            queue.pop_front();
            for (TriMesh::FaceHandle g : mesh.ff_range(f)) {
                if (component[g.idx()] >= 0) continue;
                component[g.idx()] = count;
                queue.push_back(g);
            }
        }
        ++count;
    }
    steps.step("split");
    steps.report("components " + std::to_string(count) + " faces " +
                 std::to_string(mesh.n_faces()));
    X3DProcessor::removeAllInstances();
    return 0;
}
