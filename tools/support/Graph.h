// The one walk over a whole scene graph that the commands share.
#ifndef ORVEX_TOOLS_SUPPORT_GRAPH_H
#define ORVEX_TOOLS_SUPPORT_GRAPH_H

#include <set>
#include <utility>
#include <vector>

#include "orvex/core/X3DAbstractNode.h"

namespace OrvexTool {

/// Walks the graph below `root` depth first, children in file order. `visit(node, value)`
/// gets the value the node's parent handed down (`start` for the root) and returns the
/// value for the node's children. A node is entered once per distinct value, so a walk
/// with one value meets every node once, at its first use in the file.
template <class Value, class Visit>
void walkGraph(Orvex::X3DAbstractNode* root, Value start, Visit visit) {
    std::set<std::pair<Orvex::X3DAbstractNode*, Value>> entered;
    std::vector<std::pair<Orvex::X3DAbstractNode*, Value>> todo{{root, start}};
    while (!todo.empty()) {
        auto [node, value] = todo.back();
        todo.pop_back();
        if (!node || !entered.emplace(node, value).second) continue;
        Value down = visit(node, value);
        Orvex::MFAbstractNode const children = node->getChildList();
        // Reversed, so that the children are met in file order.
        for (auto it = children.rbegin(); it != children.rend(); ++it) todo.emplace_back(*it, down);
    }
}

/// Every node below `root` once, at its first use in file order.
std::vector<Orvex::X3DAbstractNode*> graphNodes(Orvex::X3DAbstractNode* root);

}  // namespace OrvexTool

#endif
