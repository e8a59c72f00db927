#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/TestNodes.h"
#include "orvex/core/ChildSlots.h"
#include "orvex/core/SFType.h"
#include "support/TestSupport.h"

using namespace Orvex;
using namespace OrvexTest;

namespace {

/// Exposes the parent-record helpers.
class Linker : public TestNode {
  public:
    using X3DAbstractNode::addParentToChild;
    using X3DAbstractNode::removeParentFromChild;
};

/// Records the type name of every child it is asked to remove.
class RecordingGroup : public TestGroup {
  public:
    bool removeChild(X3DAbstractNode* const& child) override {
        removed.push_back(child->getTypeName());
        return TestGroup::removeChild(child);
    }
    std::vector<std::string> removed;
};

/// Makes the protected copy constructor reachable.
class CopyableLeaf : public TestLeaf {
  public:
    CopyableLeaf() = default;
    CopyableLeaf(CopyableLeaf const&) = default;
};

/// Two slots, a leaf then a group; what neither takes goes to the hook, which takes the
/// children it is told to and records all it is offered.
class Slotted : public TestNode {
    auto hook() {
        return [this](X3DAbstractNode* child) {
            offered.push_back(child);
            return takeOffered;
        };
    }

  public:
    ~Slotted() override { slots().unlink(); }
    MFAbstractNode getChildList() override { return slots().children(); }
    bool addChild(X3DAbstractNode* const& child) override { return slots().add(child, hook()); }
    bool setChild(X3DAbstractNode* const& child) override { return slots().set(child, hook()); }
    bool removeChild(X3DAbstractNode* const& child) override { return slots().remove(child); }

    std::vector<X3DAbstractNode*> offered;
    bool takeOffered = false;

  private:
    ChildSlots<TestNode, 2> slots() {
        return {this, {{childSlot<TestLeaf>(leaf_), childSlot<TestGroup>(group_)}}};
    }

    TestNode* leaf_ = nullptr;
    TestNode* group_ = nullptr;
};

}  // namespace

TEST(AbstractNode, AFreshNodeHasOnlyItsType) {
    TestLeaf leaf;
    EXPECT_TRUE(leaf.getName().empty());
    EXPECT_TRUE(leaf.getParentList().empty());
    EXPECT_TRUE(leaf.getChildList().empty());
    EXPECT_EQ(leaf.getTypeName(), "TestLeaf");
    X3DAbstractNode* copy = leaf.clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getType(), leaf.getType());
    delete copy;
    TestFixed fixed;
    EXPECT_EQ(fixed.clone(), nullptr);
}

TEST(AbstractNode, DefaultChildOperationsWarnAndRefuse) {
    struct Case {
        bool (X3DAbstractNode::*operation)(X3DAbstractNode* const&);
        char const* line;
    };
    Case const cases[] = {
        {&X3DAbstractNode::addChild,
         "warning : X3DAbstractNode::addChild must not be called, check that TestFixed defines "
         "addChild!"},
        {&X3DAbstractNode::setChild,
         "warning : X3DAbstractNode::setChild must not be called, check that TestFixed defines "
         "setChild!"},
        {&X3DAbstractNode::removeChild,
         "warning : X3DAbstractNode::removeChild must not be called, check that TestFixed "
         "defines removeChild!"},
    };
    TestFixed fixed;
    TestLeaf leaf;
    for (Case const& c : cases) {
        clearLog();
        X3DAbstractNode* child = &leaf;
        EXPECT_FALSE((fixed.*c.operation)(child));
        EXPECT_EQ(logLines(), std::vector<std::string>{c.line});
        EXPECT_TRUE(leaf.getParentList().empty());
    }
}

TEST(AbstractNode, ParentRecords) {
    Linker parent, other;
    TestLeaf child;
    Linker::addParentToChild(nullptr, &child);
    Linker::addParentToChild(&parent, nullptr);
    EXPECT_TRUE(child.getParentList().empty());

    Linker::addParentToChild(&parent, &child);
    Linker::addParentToChild(&other, &child);
    Linker::addParentToChild(&parent, &child);
    EXPECT_EQ(child.getParentList(), (MFAbstractNode{&parent, &other, &parent}));
    EXPECT_EQ(child.getParentNumber(), 3u);

    Linker::removeParentFromChild(&parent, &child);  // the first occurrence only
    EXPECT_EQ(child.getParentList(), (MFAbstractNode{&other, &parent}));
    Linker::removeParentFromChild(&child, &child);  // absent: nothing
    Linker::removeParentFromChild(nullptr, &child);
    Linker::removeParentFromChild(&parent, nullptr);
    EXPECT_EQ(child.getParentList(), (MFAbstractNode{&other, &parent}));
    Linker::removeParentFromChild(&parent, &child);
    Linker::removeParentFromChild(&other, &child);
}

TEST(AbstractNode, ADestroyedChildLeavesEveryParentWhileItsTypeStillLives) {
    RecordingGroup first, second;
    auto* child = new TestLeaf();
    first.addChild(child);
    second.addChild(child);
    EXPECT_EQ(child->getParentList(), (MFAbstractNode{&first, &second}));
    delete child;
    EXPECT_EQ(first.removed, std::vector<std::string>{"TestLeaf"});
    EXPECT_EQ(second.removed, std::vector<std::string>{"TestLeaf"});
    EXPECT_TRUE(first.getChildList().empty());
    EXPECT_TRUE(second.getChildList().empty());
    EXPECT_EQ(SFType::getTypeOfName("Test", "Core", "TestLeaf"), nullptr);
}

TEST(AbstractNode, ACopyKeepsNameAndTypeButNoParents) {
    TestGroup parent;
    CopyableLeaf source;
    source.setName("shared");
    parent.addChild(&source);
    std::vector<int> before;
    for (SFType* t = source.getType(); t; t = t->getParent())
        before.push_back(t->getReferenceCount());
    {
        CopyableLeaf copy(source);
        EXPECT_EQ(copy.getName(), "shared");
        EXPECT_EQ(copy.getType(), source.getType());
        EXPECT_TRUE(copy.getParentList().empty());
        std::size_t level = 0;
        for (SFType* t = copy.getType(); t; t = t->getParent(), ++level)
            EXPECT_EQ(t->getReferenceCount(), before[level] + 1) << t->getName();
    }
    std::size_t level = 0;
    for (SFType* t = source.getType(); t; t = t->getParent(), ++level)
        EXPECT_EQ(t->getReferenceCount(), before[level]) << t->getName();
    EXPECT_EQ(source.getParentList(), MFAbstractNode{&parent});
}

TEST(ChildSlots, FillReplaceRemoveAndHandTheRestToTheHook) {
    clearLog();
    TestLeaf first, second;
    TestGroup group;
    TestFixed other;
    {
        Slotted node;
        EXPECT_TRUE(node.addChild(&group));
        EXPECT_TRUE(node.addChild(&first));
        EXPECT_EQ(node.getChildList(), (MFAbstractNode{&first, &group}));  // slot order
        // A filled slot refuses quietly; set replaces, moving the parent record.
        EXPECT_FALSE(node.addChild(&second));
        EXPECT_TRUE(second.getParentList().empty());
        EXPECT_TRUE(node.setChild(&second));
        EXPECT_TRUE(first.getParentList().empty());
        EXPECT_EQ(second.getParentList(), (MFAbstractNode{&node}));
        // Null and an unaccepted class go to the hook, whose answer is the result.
        EXPECT_FALSE(node.addChild(nullptr));
        EXPECT_FALSE(node.setChild(&other));
        node.takeOffered = true;
        EXPECT_TRUE(node.addChild(&other));
        EXPECT_EQ(node.offered, (std::vector<X3DAbstractNode*>{nullptr, &other, &other}));
        EXPECT_TRUE(logLines().empty());

        EXPECT_FALSE(node.removeChild(&first));
        EXPECT_TRUE(node.removeChild(&second));
        EXPECT_TRUE(second.getParentList().empty());
        EXPECT_EQ(node.getChildList(), (MFAbstractNode{&group}));
    }
    EXPECT_TRUE(group.getParentList().empty());  // the destructor unlinked it
}

TEST(ChildSlots, AChildDestroyedFirstLeavesItsSlot) {
    Slotted node;
    {
        TestLeaf leaf;
        ASSERT_TRUE(node.addChild(&leaf));
    }
    EXPECT_TRUE(node.getChildList().empty());
}

TEST(ChildSlots, RefusalWritesTheLineForNullAndForAClass) {
    clearLog();
    TestFixed fixed;
    EXPECT_FALSE(Refusal{"Test::Node::addChild"}(nullptr));
    EXPECT_FALSE(Refusal{"Test::Node::addChild"}(&fixed));
    EXPECT_EQ(logLines(),
              (std::vector<std::string>{
                  "Test::Node::addChild : cannot add a NULL node!",
                  "Test::Node::addChild : a node of type TestFixed cannot be a child!"}));
}
