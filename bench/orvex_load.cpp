// The library's side of the loader comparison: load one file, with the standard loader or,
// with --fast, the fast one. With --release the graph is
// then released with the memory releaser; without, the process exit frees it. With
// --payload it prints what the graph holds, "nodes N payload BYTES", the floats and ints
// of its fields (a walk that is not part of loading). With --lossless the loader keeps
// what it has no class for (X3DLoader::setLossless). Exits 1 when nothing loads.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

#include "orvex/kernel/MemReleaser.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/Grouping.h"
#include "orvex/x3d/Rendering.h"
#include "orvex/x3d/io/Loader.h"

using namespace Orvex;

namespace {

template <class V>
std::size_t bytes(V const& v) {
    return v.size() * sizeof(typename V::value_type);
}

// The floats and ints the nodes of the workloads hold, each shared node once.
std::size_t payload(X3DAbstractNode* node, std::size_t& nodes) {
    std::unordered_set<X3DAbstractNode*> seen;
    std::vector<X3DAbstractNode*> todo{node};
    std::size_t total = 0;
    while (!todo.empty()) {
        X3DAbstractNode* n = todo.back();
        todo.pop_back();
        if (!seen.insert(n).second) continue;
        if (auto* c = dynamic_cast<X3D::Coordinate*>(n)) total += bytes(c->getPoint());
        if (auto* c = dynamic_cast<X3D::Normal*>(n)) total += bytes(c->getVector());
        if (auto* c = dynamic_cast<X3D::Color*>(n)) total += bytes(c->getColor());
        if (auto* f = dynamic_cast<X3D::IndexedFaceSet*>(n))
            total += bytes(f->getCoordIndex()) + bytes(f->getColorIndex()) +
                     bytes(f->getNormalIndex()) + bytes(f->getTexCoordIndex());
        // centre, rotation, scale, scale orientation, translation, box centre and size
        if (dynamic_cast<X3D::Transform*>(n)) total += 23 * sizeof(float);
        for (X3DAbstractNode* child : n->getChildList()) todo.push_back(child);
    }
    nodes = seen.size();
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    bool releaseGraph = false, report = false, usage = false, fast = false, lossless = false;
    char const* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--release") == 0)
            releaseGraph = true;
        else if (std::strcmp(argv[i], "--payload") == 0)
            report = true;
        else if (std::strcmp(argv[i], "--fast") == 0)
            fast = true;
        else if (std::strcmp(argv[i], "--lossless") == 0)
            lossless = true;
        else if (!file)
            file = argv[i];
        else
            usage = true;
    }
    if (!file || usage) {
        std::fprintf(stderr, "usage: %s [--fast] [--release] [--payload] [--lossless] FILE\n",
                     argv[0]);
        return 2;
    }
    int rc = 1;
    {
        // Only the loader measured is made: the standard one sets up Xerces-C.
        std::unique_ptr<X3DLoader> loader;
        if (fast)
            loader.reset(new X3D::FastLoader());
        else
            loader.reset(new X3D::Loader());
        loader->setLossless(lossless);
        X3D::Scene* scene = loader->load(file, false);
        if (scene) {
            if (report) {
                std::size_t nodes = 0;
                std::size_t total = payload(scene, nodes);
                std::printf("nodes %zu payload %zu\n", nodes, total);
            }
            if (releaseGraph) {
                MemReleaser releaser;
                releaser.release(scene);
            }
            rc = 0;
        }
    }
    X3DLoader::removeAllInstances();
    return rc;
}
