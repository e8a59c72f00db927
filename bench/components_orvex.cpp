// The library's side of the connected-component comparison, as a whole process doing
// what `orvex components FILE --json` does: load with the fast reader, build the meshes,
// release the X3D scene, split, report per shape, release.
//     orvex_bench_components FILE
#include <cstdio>
#include <string>

#include "components_phase.h"
#include "orvex/kernel/MemReleaser.h"
#include "orvex/mesh/ComponentSplitter.h"

using namespace Orvex;

int main(int argc, char** argv) {
    bench::Steps steps;
    int status = 0;
    X3D::Scene* scene = bench::loadWorkload(argc, argv, status);
    if (!scene) return status;
    steps.step("load");
    std::size_t faces = 0;
    {
        X3D::ComponentSplitter splitter;
        splitter.build(scene);
        steps.step("build");
        X3DProcessor::getInstanceOf<MemReleaser>()->release(scene);
        steps.step("release");
        splitter.split();
        steps.step("split");
        splitter.release();
        steps.step("free");
        // The report, as the command prints it.
        std::string json = "{\"shapes\": [";
        for (std::size_t i = 0; i < splitter.getShapes().size(); ++i) {
            X3D::ShapeComponents const& s = splitter.getShapes()[i];
            json +=
                (i ? ", " : "") + std::string("{\"name\": \"") + s.name + "\", \"components\": [";
            for (std::size_t k = 0; k < s.components.size(); ++k) {
                json += (k ? ", " : "") + std::string("{\"faces\": ") +
                        std::to_string(s.components[k].faces) +
                        ", \"vertices\": " + std::to_string(s.components[k].vertices) + "}";
                faces += s.components[k].faces;
            }
            json += "]}";
        }
        json += "], \"components\": " + std::to_string(splitter.getComponentCount()) + "}";
        std::fprintf(stderr, "%s\n", json.c_str());
        steps.report("components " + std::to_string(splitter.getComponentCount()) + " faces " +
                     std::to_string(faces));
    }
    X3DProcessor::removeAllInstances();
    return faces > 0 ? 0 : 1;
}
