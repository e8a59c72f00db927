#include "gl/SceneSupport.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <sstream>

#include "gl/GLTestSupport.h"
#include "orvex/core/X3DAbstractNode.h"
#include "orvex/gl/X3DNode.h"
#include "orvex/x3d/X3DNode.h"

namespace OrvexTest {

bool glReady() {
    Orvex::Offscreen::HeadlessContext* context = glContext();
    if (!context) {
        ADD_FAILURE() << "no headless OpenGL context";
        return false;
    }
    return context->width() == glSide && context->makeCurrent();
}

void resetView() {
    glViewport(0, 0, glSide, glSide);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glColor4f(1, 1, 1, 1);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

std::array<int, 4> pixel(int x, int y) {
    glFinish();
    unsigned char p[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

std::array<int, 4> cell(int x, int y, int n) {
    int const size = glSide / n;
    return pixel(x * size + size / 2, y * size + size / 2);
}

bool nearColour(std::array<int, 4> const& got, int r, int g, int b) {
    return std::abs(got[0] - r) <= 2 && std::abs(got[1] - g) <= 2 && std::abs(got[2] - b) <= 2;
}

std::string describe(Orvex::X3DAbstractNode* node) {
    if (!node) return "null";
    std::string s = node->getTypeName();
    if (auto* gl = dynamic_cast<Orvex::GL::X3DNode*>(node)) {
        Orvex::X3D::X3DNode* x = gl->getX3DReference();
        std::string const ref = x ? std::string(x->getTypeName()) : std::string("none");
        if (ref != s) s += ":" + ref;
    }
    Orvex::MFAbstractNode const children = node->getChildList();
    if (children.empty()) return s;
    s += "(";
    for (std::size_t i = 0; i < children.size(); ++i) s += (i ? "," : "") + describe(children[i]);
    return s + ")";
}

std::string captureStdout(std::function<void()> const& f) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}

std::string x3d(std::string const& sceneBody) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<X3D profile=\"Interchange\" "
           "version=\"3.2\"><Scene>" +
           sceneBody + "</Scene></X3D>\n";
}

std::string quad(float x0, float y0, float x1, float y1, float z, bool texCoords) {
    std::ostringstream s;
    s << "<IndexedFaceSet coordIndex=\"0 1 2 3 -1\"><Coordinate point=\"" << x0 << " " << y0 << " "
      << z << ", " << x1 << " " << y0 << " " << z << ", " << x1 << " " << y1 << " " << z << ", "
      << x0 << " " << y1 << " " << z << "\"/>";
    if (texCoords) s << "<TextureCoordinate point=\"0 0, 1 0, 1 1, 0 1\"/>";
    s << "</IndexedFaceSet>";
    return s.str();
}

std::string currentDirectory() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

}  // namespace OrvexTest
