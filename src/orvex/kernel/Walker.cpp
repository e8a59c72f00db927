#include "orvex/kernel/Walker.h"

#include <cstddef>

#include "orvex/core/X3DAbstractNode.h"
#include "orvex/kernel/Visitor.h"

namespace Orvex {

namespace {

inline void prefetch(void const* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

}  // namespace

Walker::~Walker() = default;

void Walker::walk(X3DAbstractNode*) const {}

DFSWalker::~DFSWalker() = default;

void DFSWalker::walk(X3DAbstractNode* node) const {
    Visitor const* visitor = getVisitor();
    if (!visitor || !node) return;
    // The same steps as visitor->enter, walkOn and leave, with one table look-up per node.
    VisitingFunctions const* functions = visitor->getVisitingFunctionsOf(node);
    if (functions && functions->getEnterFunction()) functions->getEnterFunction()->enter(node);
    // Fixed for this step: the visiting functions may relink the node's children.
    MFAbstractNode const children = node->getChildList();
    std::size_t const n = children.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Wide graphs are memory bound: fetch a child ahead while this one is walked.
        if (i + 8 < n) prefetch(children[i + 8]);
        X3DAbstractNode* child = children[i];
        if (!child) continue;
        WalkOnFunction const* walkOn = functions ? functions->getWalkOnFunction() : nullptr;
        if (!walkOn || walkOn->walkOn(node, child)) walk(child);
    }
    // May delete the node: touch nothing of it afterwards.
    if (functions && functions->getLeaveFunction()) functions->getLeaveFunction()->leave(node);
}

}  // namespace Orvex
