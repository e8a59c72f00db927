#ifndef ORVEX_TESTS_X3D_NODETESTSUPPORT_H
#define ORVEX_TESTS_X3D_NODETESTSUPPORT_H

#include <string>
#include <utility>

#include "orvex/x3d/X3DNode.h"
#include "support/MemoryFileElement.h"

namespace OrvexTest {

/// A new default node of class T, for tables of cases.
using Factory = Orvex::X3D::X3DNode* (*)();
template <class T>
Orvex::X3D::X3DNode* make() {
    return new T();
}

/// The attribute text the node writes.
inline std::string written(Orvex::X3D::X3DNode const& node) {
    Orvex::SFString s;
    return node.write(s);
}

/// Loads the attributes into the node, then returns what it writes.
inline std::string loadAndWrite(Orvex::X3D::X3DNode& node,
                                MemoryFileElement::Attributes attributes) {
    MemoryFileElement e("Element", std::move(attributes));
    node.load(&e);
    return written(node);
}

}  // namespace OrvexTest

#endif
