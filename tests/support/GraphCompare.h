#ifndef ORVEX_TESTS_GRAPHCOMPARE_H
#define ORVEX_TESTS_GRAPHCOMPARE_H

#include <string>

namespace Orvex {
class X3DAbstractNode;
}

namespace OrvexTest {

/// Compares two node graphs structurally, walking both from their roots in child
/// order: the same shape (the same children in the same order, and sharing kept: the
/// nodes pair up one to one, so a node reached twice in one graph is one node reached
/// by the same two paths in the other), the same type and name per node and, for X3D
/// nodes, the same attribute text from `write`. Returns the empty string when the
/// graphs are equal, else the first difference with the path of child indices.
std::string graphDifference(Orvex::X3DAbstractNode* a, Orvex::X3DAbstractNode* b);

}  // namespace OrvexTest

#endif
