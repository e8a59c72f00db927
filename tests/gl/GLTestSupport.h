#ifndef ORVEX_TESTS_GL_GLTESTSUPPORT_H
#define ORVEX_TESTS_GL_GLTESTSUPPORT_H

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "orvex/core/X3DAbstractNode.h"
#include "orvex/offscreen/HeadlessContext.h"

namespace OrvexTest {

/// The process's one headless context (64 x 64 pixels), current on the calling thread;
/// null when none could be made.
Orvex::Offscreen::HeadlessContext* glContext();

/// Clears to black and sets up an unlit view of the square -1..1 (x, y), depth -10..10.
void beginFrame();

using Pixel = std::array<std::uint8_t, 4>;
/// The pixel at window coordinates (x, y), bottom left (0, 0).
Pixel pixelAt(int x, int y);
/// Within 2 per channel of the expected colour (alpha ignored).
bool near(Pixel const& p, int r, int g, int b);

/// The first node of class T in a depth-first walk of the child lists, or null.
template <class T>
T* findFirst(Orvex::X3DAbstractNode* node) {
    if (!node) return nullptr;
    if (auto* t = dynamic_cast<T*>(node)) return t;
    for (Orvex::X3DAbstractNode* child : node->getChildList())
        if (T* t = findFirst<T>(child)) return t;
    return nullptr;
}

}  // namespace OrvexTest

#endif
