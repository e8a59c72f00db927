#include "support/GraphCompare.h"

#include <map>
#include <vector>

#include "orvex/core/X3DAbstractNode.h"
#include "orvex/x3d/X3DNode.h"

namespace OrvexTest {

namespace {

using Orvex::X3DAbstractNode;

std::string written(X3DAbstractNode* node) {
    Orvex::SFString text;
    if (auto* x = dynamic_cast<Orvex::X3D::X3DNode*>(node)) x->write(text);
    return text;
}

class Comparison {
  public:
    std::string run(X3DAbstractNode* a, X3DAbstractNode* b) {
        // Depth first with an explicit stack, so deep graphs cannot exhaust the call stack.
        std::vector<Pending> todo{{a, b, "root"}};
        while (!todo.empty()) {
            Pending p = todo.back();
            todo.pop_back();
            std::string difference = visit(p, todo);
            if (!difference.empty()) return p.path + ": " + difference;
        }
        return std::string();
    }

  private:
    struct Pending {
        X3DAbstractNode* a;
        X3DAbstractNode* b;
        std::string path;
    };

    std::string visit(Pending const& p, std::vector<Pending>& todo) {
        if (!p.a || !p.b) return p.a == p.b ? std::string() : "a node against no node";
        auto ab = aToB_.find(p.a);
        auto ba = bToA_.find(p.b);
        if (ab != aToB_.end() || ba != bToA_.end()) {
            // Met before: both sides must be the same pair again.
            if (ab != aToB_.end() && ab->second == p.b && ba != bToA_.end() && ba->second == p.a)
                return std::string();
            return "sharing differs (" + p.a->getTypeName() + " against " + p.b->getTypeName() +
                   ")";
        }
        aToB_[p.a] = p.b;
        bToA_[p.b] = p.a;
        if (p.a->getTypeName() != p.b->getTypeName())
            return "type " + p.a->getTypeName() + " against " + p.b->getTypeName();
        if (p.a->getName() != p.b->getName())
            return p.a->getTypeName() + " named \"" + p.a->getName() + "\" against \"" +
                   p.b->getName() + "\"";
        std::string wa = written(p.a), wb = written(p.b);
        if (wa != wb) return p.a->getTypeName() + " fields [" + wa + "] against [" + wb + "]";
        Orvex::MFAbstractNode ca = p.a->getChildList(), cb = p.b->getChildList();
        if (ca.size() != cb.size())
            return p.a->getTypeName() + " has " + std::to_string(ca.size()) + " children against " +
                   std::to_string(cb.size());
        // Pushed in reverse so that the children are compared in order.
        for (std::size_t i = ca.size(); i-- > 0;)
            todo.push_back({ca[i], cb[i], p.path + "/" + std::to_string(i)});
        return std::string();
    }

    std::map<X3DAbstractNode*, X3DAbstractNode*> aToB_;
    std::map<X3DAbstractNode*, X3DAbstractNode*> bToA_;
};

}  // namespace

std::string graphDifference(Orvex::X3DAbstractNode* a, Orvex::X3DAbstractNode* b) {
    return Comparison().run(a, b);
}

}  // namespace OrvexTest
