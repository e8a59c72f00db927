#ifndef ORVEX_TESTS_CORE_TESTNODES_H
#define ORVEX_TESTS_CORE_TESTNODES_H

// Small node classes of a scene graph "Test" for the node-model and kernel suites:
// TestNode (Core) <- TestGroup (Grouping, a child list) <- TestTransform (Grouping),
// TestNode <- TestLeaf (Core), TestNode <- TestFixed (Core, cannot be copied).
// Every node counts itself in `liveNodes`, so suites can check that a graph is gone.

#include <algorithm>
#include <deque>

#include "orvex/core/X3DAbstractNode.h"

namespace OrvexTest {

using Orvex::MFAbstractNode;
using Orvex::X3DAbstractNode;

inline int liveNodes = 0;

class TestNode : public X3DAbstractNode {
  public:
    TestNode() {
        defineTypeName("TestNode", "Core", "Test");
        ++liveNodes;
    }
    ~TestNode() override { --liveNodes; }

  protected:
    TestNode(TestNode const& other) : X3DAbstractNode(other) { ++liveNodes; }
};

class TestLeaf : public TestNode {
  public:
    TestLeaf() { defineTypeName("TestLeaf"); }
    X3DAbstractNode* clone() const override { return new TestLeaf(*this); }

  protected:
    TestLeaf(TestLeaf const&) = default;
};

class TestFixed : public TestNode {
  public:
    TestFixed() { defineTypeName("TestFixed"); }
};

// A deque, so that removing the first child (as the releaser and the cloner do, child
// after child) costs constant time.
class TestGroup : public TestNode {
  public:
    TestGroup() { defineTypeName("TestGroup", "Grouping"); }
    ~TestGroup() override {
        for (X3DAbstractNode* child : children_) removeParentFromChild(this, child);
    }
    X3DAbstractNode* clone() const override { return new TestGroup(*this); }

    MFAbstractNode getChildList() override {
        return MFAbstractNode(children_.begin(), children_.end());
    }
    bool addChild(X3DAbstractNode* const& child) override {
        if (!child) return false;
        children_.push_back(child);
        addParentToChild(this, child);
        return true;
    }
    bool setChild(X3DAbstractNode* const& child) override { return addChild(child); }
    bool removeChild(X3DAbstractNode* const& child) override {
        auto it = std::find(children_.begin(), children_.end(), child);
        if (it == children_.end()) return false;
        children_.erase(it);
        removeParentFromChild(this, child);
        return true;
    }

  protected:
    TestGroup(TestGroup const& other) : TestNode(other) {
        for (X3DAbstractNode* child : other.children_) setChild(child);
    }

  private:
    std::deque<X3DAbstractNode*> children_;
};

class TestTransform : public TestGroup {
  public:
    TestTransform() { defineTypeName("TestTransform"); }
    X3DAbstractNode* clone() const override { return new TestTransform(*this); }

  protected:
    TestTransform(TestTransform const&) = default;
};

}  // namespace OrvexTest

#endif
