#include "tools/support/Graph.h"

namespace OrvexTool {

std::vector<Orvex::X3DAbstractNode*> graphNodes(Orvex::X3DAbstractNode* root) {
    std::vector<Orvex::X3DAbstractNode*> nodes;
    walkGraph(root, false, [&nodes](Orvex::X3DAbstractNode* node, bool) {
        nodes.push_back(node);
        return false;
    });
    return nodes;
}

}  // namespace OrvexTool
