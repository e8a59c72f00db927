#ifndef ORVEX_KERNEL_BUILDERSTATEVARIABLES_H
#define ORVEX_KERNEL_BUILDERSTATEVARIABLES_H

#include <unordered_map>
#include <vector>

#include "orvex/kernel/StateVariables.h"

namespace Orvex {

/// The working data every builder of a mirrored graph keeps during one build: the node
/// made for the first source node paired (the root), the stack of made nodes along the
/// walk (null for a source node without counterpart; the bottom entry is always null),
/// and the pairing of each source node with the node made for it, so that a node reached
/// again through sharing gives the same made node. Made nodes link their children with
/// `addChild`. The root stays readable after a build until the next one starts.
template <class Source, class Made>
class BuilderStateVariables : public StateVariables {
  public:
    /// The node made for `node` in this build, or null.
    Made* getNode(Source* node) const {
        auto const it = pairs_.find(node);
        return it == pairs_.end() ? nullptr : it->second;
    }
    /// Pairs the nodes (replacing an earlier pair of `node`); the first pair gives the root.
    void addCoupleNode(Source* node, Made* made) {
        pairs_[node] = made;
        if (!root_) root_ = made;
    }
    /// Offers `node` to the node on top (if any) as a child, then pushes it (also null).
    void pushNode(Made* node) {
        if (Made* top = getTop()) top->addChild(node);
        stack_.push_back(node);
    }
    /// Pushes a null entry without offering anything to the node on top.
    void pushUnlinked() { stack_.push_back(nullptr); }
    void popNode() {
        if (!stack_.empty()) stack_.pop_back();
    }
    /// The top entry, or null when the stack is empty.
    Made* getTop() const { return stack_.empty() ? nullptr : stack_.back(); }
    Made* getRoot() const { return root_; }

  protected:
    BuilderStateVariables() = default;
    BuilderStateVariables(BuilderStateVariables const&) = default;
    BuilderStateVariables& operator=(BuilderStateVariables const&) = default;
    ~BuilderStateVariables() override = default;

    /// Starts a build: no root, only the null entry on the stack, no pairs.
    void startBuild() {
        root_ = nullptr;
        stack_.assign(1, nullptr);
        pairs_.clear();
    }
    /// Ends a build: empties the stack and the pairing; the root stays.
    void endBuild() {
        stack_.clear();
        pairs_.clear();
    }

  private:
    Made* root_ = nullptr;
    std::vector<Made*> stack_;  // top at the back
    std::unordered_map<Source*, Made*> pairs_;
};

}  // namespace Orvex

#endif
