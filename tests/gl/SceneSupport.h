#ifndef ORVEX_TESTS_GL_SCENESUPPORT_H
#define ORVEX_TESTS_GL_SCENESUPPORT_H

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace Orvex {
class X3DAbstractNode;
namespace X3D {
class Scene;
}
namespace GL {
class Scene;
}
}  // namespace Orvex

namespace OrvexTest {

/// Side of the test program's one headless context.
constexpr int glSide = 64;

/// Makes the program's headless context current (created on first use); fails the test
/// when there is none.
bool glReady();
/// A clean frame: full viewport, projection glOrtho(-1, 1, -1, 1, -1, 1), identity
/// modelview and texture matrices, lighting, depth test and texturing off, black.
void resetView();
/// One pixel of the frame, (0, 0) at the bottom left, after glFinish.
std::array<int, 4> pixel(int x, int y);
/// The pixel at the centre of the frame cell (x, y) in an n × n grid.
std::array<int, 4> cell(int x, int y, int n);
/// Whether the colour's RGB is within 2 of the expected one.
bool nearColour(std::array<int, 4> const& got, int r, int g, int b);

/// The graph below `node` as text: each node's type name (and, for GL nodes, the type
/// of its X3D reference after a colon when it differs), its children in brackets.
std::string describe(Orvex::X3DAbstractNode* node);
/// What `f` writes to the standard output.
std::string captureStdout(std::function<void()> const& f);
/// The X3D document around a scene body.
std::string x3d(std::string const& sceneBody);
/// An indexed face set over a rectangle at depth z, counter-clockwise seen from +z, with
/// texture coordinates 0..1 when asked.
std::string quad(float x0, float y0, float x1, float y1, float z = 0, bool texCoords = false);
/// The current working directory.
std::string currentDirectory();

}  // namespace OrvexTest

#endif
