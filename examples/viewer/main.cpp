// A viewer in the fewest lines: makes an OpenGL context, loads a file through the facade
// (load, bounding box, GL scene), draws one frame looking down -z at the whole scene and
// reports how many pixels the scene covers.
//
//   orvex_viewer_example FILE
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "orvex/offscreen/HeadlessContext.h"
#include "orvex/orvex.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    int const side = 256;
    // An application's window toolkit gives the context; here a context without a display.
    Orvex::Offscreen::HeadlessContext gl(side, side);
    if (!gl.valid()) {
        std::fprintf(stderr, "no OpenGL context: %s\n", gl.error().c_str());
        return 1;
    }
    int covered = 0;
    {
        // The facade's scenes are released with the context current: it ends first.
        Orvex::SimpleX3DGLScene scene;
        if (!scene.load(argv[1], false)) {
            std::fprintf(stderr, "%s: cannot be loaded (see orvex.log)\n", argv[1]);
            return 1;
        }
        // An orthographic view holding the box whichever way it is turned.
        Orvex::SFVec3f const lo = scene.getBBoxMin(), hi = scene.getBBoxMax();
        Orvex::SFVec3f const centre = 0.5f * (lo + hi);
        Orvex::SFVec3f const d = hi - lo;
        float const r = std::max(0.5f * std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 1e-3f);

        glViewport(0, 0, side, side);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        // Primitives scale unit normals by their size; lighting needs them unit length again.
        glEnable(GL_NORMALIZE);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-r, r, -r, r, -r, r);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(30, 1, 0, 0);  // from a little above
        glTranslatef(-centre.x, -centre.y, -centre.z);
        scene.draw();
        glFinish();

        std::vector<std::uint8_t> const pixels = gl.readPixels();
        for (std::size_t i = 0; i < pixels.size(); i += 4)
            if (pixels[i] || pixels[i + 1] || pixels[i + 2]) ++covered;
    }
    std::printf("%s: %d of %d pixels drawn\n", argv[1], covered, side * side);
    Orvex::X3DProcessor::removeAllInstances();
    Orvex::X3DLoader::removeAllInstances();
    return 0;
}
