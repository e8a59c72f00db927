// One frame through the scene facade against the raw draw of the same arrays:
//     orvex_bench_facade FILE [--size N] [--frames N]
// Loads FILE with the facade into an N × N headless context (default 512), then draws
// alternately one facade frame (`draw()`) and one raw frame (glInterleavedArrays and
// glDrawElements of the face set's own arrays, same camera and lighting), each ended by
// glFinish, after one warm-up of each. Prints the load time and the medians.
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "orvex/offscreen/Camera.h"
#include "orvex/offscreen/HeadlessContext.h"
#include "orvex/orvex.h"

namespace {

using namespace Orvex;
using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The first face set of the GL graph, depth first.
GL::IndexedFaceSet* findFaceSet(X3DAbstractNode* node) {
    if (!node) return nullptr;
    if (auto* f = dynamic_cast<GL::IndexedFaceSet*>(node)) return f;
    for (X3DAbstractNode* c : node->getChildList())
        if (GL::IndexedFaceSet* f = findFaceSet(c)) return f;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [--size N] [--frames N]\n", argv[0]);
        return 2;
    }
    int side = 512, frames = 10;
    for (int i = 2; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--size") side = std::atoi(argv[i + 1]);
        if (a == "--frames") frames = std::atoi(argv[i + 1]);
    }
    Offscreen::HeadlessContext gl(side, side);
    if (!gl.valid()) {
        std::fprintf(stderr, "no context: %s\n", gl.error().c_str());
        return 1;
    }
    int status = 0;
    {
        SimpleX3DGLScene scene;
        auto start = Clock::now();
        scene.load(argv[1], false);
        double load = seconds(start);
        GL::IndexedFaceSet* faces = findFaceSet(scene.getGLScene());
        if (!faces || faces->getVertexFormat() != GL_N3F_V3F) {
            std::fprintf(stderr, "%s: no face set of normals and positions\n", argv[1]);
            status = 1;
        } else {
            Offscreen::Camera camera = Offscreen::frameBox(
                {scene.getBBoxMin().x, scene.getBBoxMin().y, scene.getBBoxMin().z},
                {scene.getBBoxMax().x, scene.getBBoxMax().y, scene.getBBoxMax().z},
                Offscreen::ViewAngles(), side, side);
            auto frame = [&](bool facade) {
                Offscreen::beginFrame(side, side, {0.2f, 0.2f, 0.2f});
                Offscreen::loadProjection(camera);
                Offscreen::loadView(camera);
                auto t = Clock::now();
                if (facade) {
                    scene.draw();
                } else {
                    // What the face set's own draw issues, without the walk around it.
                    glInterleavedArrays(GL_N3F_V3F, 0, faces->N3F_V3F_vertexArray().data());
                    glDrawElements(GL_TRIANGLES, GLsizei(faces->indexArray().size()),
                                   GL_UNSIGNED_INT, faces->indexArray().data());
                }
                glFinish();
                return seconds(t);
            };
            frame(true);
            frame(false);
            std::vector<double> viaFacade, raw;
            for (int i = 0; i < frames; ++i) {
                viaFacade.push_back(frame(true));
                raw.push_back(frame(false));
            }
            double f = median(viaFacade), r = median(raw);
            std::printf("file %s\nvertices %zu triangles %zu\n", argv[1],
                        faces->N3F_V3F_vertexArray().size(), faces->indexArray().size() / 3);
            std::printf("load+bbox+build %.3f s\n", load);
            std::printf("frame %dx%d, median of %d: facade %.4f s, raw %.4f s, ratio %.3f\n", side,
                        side, frames, f, r, r > 0 ? f / r : 0.0);
        }
    }
    X3DProcessor::removeAllInstances();
    X3DLoader::removeAllInstances();
    return status;
}
