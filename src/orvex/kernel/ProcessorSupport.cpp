#include "orvex/kernel/ProcessorSupport.h"

namespace Orvex {

DFSGraphTraversal* newTraversal(std::initializer_list<X3DComponentVisitor*> componentVisitors) {
    auto* traversal = new DFSGraphTraversal();
    for (X3DComponentVisitor* v : componentVisitors)
        if (v) traversal->setComponentVisitor(v);
    return traversal;
}

}  // namespace Orvex
