// Loads an X3D file and prints, per material, the shapes that use it, the triangles of
// their polygonal geometry and the curved primitives among them.
//
//   orvex_triangle_counter_example FILE
#include <cstdio>
#include <sstream>
#include <string>

#include "TriangleCounter.h"
#include "orvex/orvex.h"

namespace {

std::string labelOf(Orvex::X3D::Material const* material) {
    if (!material) return "(no material)";
    if (!material->getName().empty()) return material->getName();
    std::ostringstream colour;
    colour << material->getDiffuseColor();
    return colour.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    Orvex::X3D::Loader loader;
    Orvex::X3D::Scene* scene = loader.load(argv[1], false);
    if (!scene) {
        std::fprintf(stderr, "%s: cannot be loaded (see orvex.log)\n", argv[1]);
        return 1;
    }
    Example::MaterialTally total;
    std::printf("%-16s %7s %10s %7s\n", "material", "shapes", "triangles", "curved");
    Example::TriangleCounter counter;
    for (Example::MaterialTally const& t : counter.count(scene)) {
        std::printf("%-16s %7zu %10zu %7zu\n", labelOf(t.material).c_str(), t.shapes, t.triangles,
                    t.curved);
        total.shapes += t.shapes;
        total.triangles += t.triangles;
        total.curved += t.curved;
    }
    std::printf("%-16s %7zu %10zu %7zu\n", "total", total.shapes, total.triangles, total.curved);
    Orvex::MemReleaser().release(scene);
    return 0;
}
