#include "gl/GLTestSupport.h"

#include <GL/gl.h>

namespace OrvexTest {

Orvex::Offscreen::HeadlessContext* glContext() {
    static Orvex::Offscreen::HeadlessContext context(64, 64);
    if (!context.valid()) return nullptr;
    context.makeCurrent();
    return &context;
}

void beginFrame() {
    glViewport(0, 0, 64, 64);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1, 1, 1);
}

Pixel pixelAt(int x, int y) {
    Orvex::Offscreen::HeadlessContext* c = glContext();
    return c ? c->pixel(x, y) : Pixel{0, 0, 0, 0};
}

bool near(Pixel const& p, int r, int g, int b) {
    return std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2;
}

}  // namespace OrvexTest
