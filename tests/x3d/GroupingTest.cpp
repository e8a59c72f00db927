/*
 * Exercises the X3D grouping nodes and Scene through their public calls: type names, attribute
 * text, child links, copies and destruction. Attribute tests pass a MemoryFileElement to load and
 * compare what written returns with exact text. Link tests look at both ends, the parent's child
 * list and the child's parent list, because the two have to change together. Two small leaf
 * classes serve as a refused and an accepted child. Refusals are read back from a common log, so
 * it is cleared before a sequence whose lines are compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "orvex/core/SFType.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/Grouping.h"
#include "support/MemoryFileElement.h"
#include "support/TestSupport.h"
#include "x3d/NodeTestSupport.h"

using namespace Orvex;
using namespace Orvex::X3D;
using OrvexTest::MemoryFileElement;

using OrvexTest::written;

namespace {

// A leaf that is not a child node, standing in for geometry.
class Leaf : public X3DNode {
  public:
    // The name given here is what the refusal lines quote, as in "a node of type Leaf". The class
    // is refused because it doesn't derive from X3DChildNode; the component name plays no part in
    // that.
    Leaf() { defineTypeName("Leaf", "Rendering"); }
};

// An accepted child leaf.
class ChildLeaf : public X3DChildNode {
  public:
    // Deriving from X3DChildNode is what makes the groups accept this node.
    ChildLeaf() { defineTypeName("ChildLeaf", "Grouping"); }
};

}  // namespace

TEST(GroupingNodes, TypesAndComponents) {
    struct Case {
        std::unique_ptr<X3DNode> node;
        char const* type;
        char const* component;
    };
    // A plain array can be filled with unique_ptrs directly; a vector's initializer list would
    // have to copy them, which they don't allow.
    Case cases[] = {
        {std::make_unique<Scene>(), "Scene", "Core"},
        {std::make_unique<Group>(), "Group", "Grouping"},
        {std::make_unique<StaticGroup>(), "StaticGroup", "Grouping"},
        {std::make_unique<Switch>(), "Switch", "Grouping"},
        {std::make_unique<Transform>(), "Transform", "Grouping"},
    };
    for (Case const& c : cases) {
        SFType* t = c.node->getType();
        EXPECT_EQ(t->getName(), c.type);
        EXPECT_EQ(t->getComponentName(), c.component) << c.type;
        EXPECT_EQ(t->getSceneGraphName(), "X3D") << c.type;
        EXPECT_EQ(written(*c.node), "") << c.type;
        EXPECT_TRUE(c.node->getChildList().empty());
    }
    Transform t;
    // Follows the registered types up to X3DNode. This chain is data kept beside the C++
    // inheritance, so it is checked link by link.
    EXPECT_EQ(t.getType()->getParent()->getName(), "X3DGroupingNode");
    EXPECT_EQ(t.getType()->getParent()->getParent()->getName(), "X3DChildNode");
    EXPECT_EQ(t.getType()->getParent()->getParent()->getParent()->getName(), "X3DNode");
    EXPECT_EQ(t.getType()->getParent()->getParent()->getParent()->getComponentName(), "Core");
}

// Loads each node from attributes in memory and compares its full output, then looks at stored
// values that the text doesn't reveal.
TEST(GroupingNodes, LoadAndWrite) {
    struct Case {
        std::unique_ptr<X3DNode> node;
        MemoryFileElement::Attributes attributes;
        char const* expected;
    };
    // The rows show what gets lost or changed. Transform and Switch read their bounding box
    // attributes but don't write them, while Group, StaticGroup and Scene do. Commas count as
    // separators, so "1,0,0,3" comes back as "1 0 0 3". Names are case-sensitive, so BBOXCENTER is
    // ignored like an unknown attribute.
    Case cases[] = {
        {std::make_unique<Transform>(),
         {{"translation", "1 2 3"}, {"bboxCenter", "1 0 0"}},
         " translation=\"1 2 3\""},
        {std::make_unique<Transform>(),
         {{"scaleOrientation", "0 1 0 0.5"},
          {"scale", "2 2 2"},
          {"rotation", "1,0,0,3"},
          {"center", "0 0 1"},
          {"translation", "0 0 0"}},
         " center=\"0 0 1\" rotation=\"1 0 0 3\" scale=\"2 2 2\" scaleOrientation=\"0 1 0 0.5\""},
        {std::make_unique<Group>(), {{"bboxSize", "-1 -1 -1"}}, ""},
        {std::make_unique<Group>(), {{"bboxCenter", "1 0 0"}}, " bboxCenter=\"1 0 0\""},
        {std::make_unique<Group>(),
         {{"bboxSize", "2 2 2"}, {"bboxCenter", "1 0 0"}},
         " bboxCenter=\"1 0 0\" bboxSize=\"2 2 2\""},
        {std::make_unique<StaticGroup>(), {{"bboxSize", "1 2 3"}}, " bboxSize=\"1 2 3\""},
        {std::make_unique<Scene>(), {{"bboxSize", "1 2 3"}}, " bboxSize=\"1 2 3\""},
        {std::make_unique<Switch>(), {{"whichChoice", "-1"}}, ""},
        {std::make_unique<Switch>(),
         {{"whichChoice", "0"}, {"bboxSize", "1 1 1"}},
         " whichChoice=\"0\""},
        {std::make_unique<Group>(), {{"unknown", "1"}, {"BBOXCENTER", "1 1 1"}}, ""},
    };
    for (Case const& c : cases) {
        MemoryFileElement e("element", c.attributes);
        c.node->load(&e);
        EXPECT_EQ(written(*c.node), c.expected) << c.node->getTypeName();
    }
    // Loading an element without attributes must leave the defaults in place: no rotation about
    // the z axis and a scale of 1.
    Transform defaults;
    MemoryFileElement none("Transform", {});
    defaults.load(&none);
    EXPECT_EQ(defaults.getRotation(), SFRotation(0, 0, 1, 0));
    EXPECT_EQ(defaults.getScale(), SFVec3f(1, 1, 1));
    // The getter is needed here because a Switch leaves bboxCenter out of its text, although load
    // does store it.
    Switch s;
    MemoryFileElement bounded("Switch", {{"bboxCenter", "4 5 6"}});
    s.load(&bounded);
    EXPECT_EQ(s.getBBoxCenter(), SFVec3f(4, 5, 6));
    // Through the mix-in's view the node's own load and write run.
    Transform t;
    // The calls must dispatch virtually. If the mix-in's own load ran, translation would be
    // ignored and the text would be empty.
    X3DBoundedObject& view = t;
    MemoryFileElement moved("Transform", {{"translation", "1 0 0"}});
    view.load(&moved);
    SFString text;
    EXPECT_EQ(view.write(text), " translation=\"1 0 0\"");
}

TEST(GroupingNodes, ChildRulesAndRefusalLines) {
    OrvexTest::clearLog();
    Group g;
    Leaf leaf;
    ChildLeaf a, b;
    Scene nested;
    EXPECT_FALSE(g.addChild(nullptr));
    EXPECT_FALSE(g.setChild(nullptr));
    X3DAbstractNode* leafNode = &leaf;
    EXPECT_FALSE(g.addChild(leafNode));
    EXPECT_FALSE(g.setChild(leafNode));
    // StaticGroup reports refusals under its own name and not under X3DGroupingNode's.
    StaticGroup sg;
    EXPECT_FALSE(sg.addChild(leafNode));
    EXPECT_FALSE(sg.setChild(nullptr));
    EXPECT_EQ(OrvexTest::logLines(),
              (std::vector<std::string>{
                  "X3D::X3DGroupingNode::addChild : cannot add a NULL node!",
                  "X3D::X3DGroupingNode::setChild : cannot add a NULL node!",
                  "X3D::X3DGroupingNode::addChild : a node of type Leaf cannot be a child!",
                  "X3D::X3DGroupingNode::setChild : a node of type Leaf cannot be a child!",
                  "X3D::StaticGroup::addChild : a node of type Leaf cannot be a child!",
                  "X3D::StaticGroup::setChild : cannot add a NULL node!",
              }));
    OrvexTest::clearLog();
    X3DAbstractNode* pa = &a;
    X3DAbstractNode* pb = &b;
    X3DAbstractNode* pn = &nested;
    EXPECT_TRUE(g.addChild(pa));
    // In a group setChild appends and replaces nothing, unlike in the geometry nodes with their
    // single slots.
    EXPECT_TRUE(g.setChild(pb));
    // The same child may be linked twice. The parent list counts links, not distinct parents, so a
    // then lists g two times.
    EXPECT_TRUE(g.addChild(pa));
    EXPECT_TRUE(g.addChild(pn));  // a scene is a child node too
    EXPECT_EQ(g.getChildList(), (MFAbstractNode{pa, pb, pa, pn}));
    EXPECT_EQ(a.getParentList().size(), 2u);
    // Removal takes out the first of the repeated links: {a, b, a, nested} becomes {b, a, nested},
    // and one parent entry remains.
    EXPECT_TRUE(g.removeChild(pa));
    EXPECT_EQ(g.getChildList(), (MFAbstractNode{pb, pa, pn}));
    EXPECT_EQ(a.getParentList().size(), 1u);
    X3DAbstractNode* stranger = &leaf;
    // Removing a node that isn't held returns false without a log line.
    EXPECT_FALSE(g.removeChild(stranger));
    EXPECT_TRUE(OrvexTest::logLines().empty());
    EXPECT_EQ(g.getChildren().size(), 3u);
}

TEST(GroupingNodes, CopyShareAndDestructionUnlinks) {
    ChildLeaf a, b;
    X3DAbstractNode* pa = &a;
    X3DAbstractNode* pb = &b;
    auto* t = new Transform();
    t->setTranslation(SFVec3f(1, 2, 3));
    t->setName("T");
    t->addChild(pa);
    t->addChild(pb);
    std::unique_ptr<X3DAbstractNode> copy(t->clone());
    auto* tc = dynamic_cast<Transform*>(copy.get());
    ASSERT_NE(tc, nullptr);
    EXPECT_EQ(tc->getTranslation(), SFVec3f(1, 2, 3));
    EXPECT_EQ(tc->getName(), "T");
    EXPECT_EQ(tc->getChildList(), (MFAbstractNode{pa, pb}));
    // The child now lists both transforms, the source first. The copy takes over the children but
    // no parents of its own.
    EXPECT_EQ(a.getParentList(), (MFAbstractNode{t, tc}));
    EXPECT_TRUE(tc->getParentList().empty());
    delete t;
    EXPECT_EQ(a.getParentList(), (MFAbstractNode{tc}));
    copy.reset();
    EXPECT_TRUE(a.getParentList().empty());
    EXPECT_TRUE(b.getParentList().empty());

    // A child destroyed first leaves its parents' lists.
    Group g;
    auto* c = new ChildLeaf();
    X3DAbstractNode* pc = c;
    g.addChild(pc);
    g.addChild(pa);
    // The group doesn't own its children, so the test deletes this one. Its destructor must leave
    // g's list, or g would keep a dangling pointer in front of a.
    delete c;
    EXPECT_EQ(g.getChildList(), (MFAbstractNode{pa}));

    // Static groups and scenes copy the same way; a scene copy forgets its file name.
    StaticGroup sg;
    sg.addChild(pb);
    std::unique_ptr<X3DAbstractNode> sgc(sg.clone());
    EXPECT_EQ(sgc->getChildList(), (MFAbstractNode{pb}));
    EXPECT_EQ(b.getParentList().size(), 2u);
    Scene scene;
    scene.setFileName("a.x3d");
    std::unique_ptr<X3DAbstractNode> sc(scene.clone());
    EXPECT_EQ(dynamic_cast<Scene*>(sc.get())->getFileName(), "");
    Scene assigned;
    // Assignment keeps the file name that clone() drops, so the two ways of copying a scene are
    // not interchangeable.
    assigned = scene;
    EXPECT_EQ(assigned.getFileName(), "a.x3d");
}

// Children fields keep one child inside the node and drop their first entry without
// moving the rest: every sequence of links and unlinks must still list what a plain
// array would (links to one node may repeat; an unlink drops the first).
TEST(GroupingNodes, ChildrenStayInOrderThroughLinksAndUnlinks) {
    // Declared before the group, so the leaves outlive it and its destructor can still unlink
    // them.
    std::vector<std::unique_ptr<ChildLeaf>> leaves;
    MFAbstractNode nodes;
    for (int i = 0; i < 7; ++i) {
        leaves.push_back(std::make_unique<ChildLeaf>());
        nodes.push_back(leaves.back().get());
    }
    Group g;
    MFAbstractNode model;
    // Applies one removal to the group and to the model. std::find stops at the first match, as
    // removeChild does, so both lose the same entry. The node must be present in the model, since
    // erasing end() is undefined. It is passed by value, so erasing the element it was read from
    // does no harm.
    auto unlink = [&](X3DAbstractNode* n) {
        EXPECT_TRUE(g.removeChild(n));
        model.erase(std::find(model.begin(), model.end(), n));
    };
    unsigned step = 1;
    for (int round = 0; round < 300; ++round) {
        // Unsigned overflow wraps, so the sequence is well defined. In the first round step
        // becomes 1103527590, which picks node 16838 % 7 = 3 and op 6; the model is still empty,
        // so the node is added.
        step = step * 1103515245u + 12345u;  // the same sequence on every run
        X3DAbstractNode* n = nodes[(step >> 16) % nodes.size()];
        unsigned op = (step >> 8) % 8;
        // Five of the eight op values add, so the list tends to grow. The empty check also guards
        // the branches below, where front() and back() need an element.
        if (op < 5 || model.empty()) {
            EXPECT_TRUE(g.addChild(n));
            model.push_back(n);
        } else if (op == 5) {
            unlink(model.front());
        } else if (op == 6) {
            // Picks a node from the middle, but an earlier link to the same node goes first if
            // there is one.
            unlink(model[model.size() / 2]);
        } else {
            unlink(model.back());
        }
        // An ASSERT stops at the first mismatch; later rounds would just repeat the same
        // difference.
        ASSERT_EQ(g.getChildList(), model) << "round " << round;
    }
    // Draining from the front past the point where the storage is compacted.
    while (model.size() > 1) unlink(model.front());
    EXPECT_EQ(g.getChildList(), model);
    unlink(model.front());
    EXPECT_TRUE(g.getChildList().empty());
    EXPECT_FALSE(g.removeChild(nodes[0]));
    // Refilling the drained group shows that it still works, and a parent count of 1 proves that
    // no repeated link from the random rounds was left behind.
    for (X3DAbstractNode* n : nodes) {
        EXPECT_TRUE(g.addChild(n));
        EXPECT_EQ(n->getParentNumber(), 1u);
    }
    std::unique_ptr<X3DAbstractNode> copy(g.clone());
    EXPECT_EQ(copy->getChildList(), nodes);
    EXPECT_EQ(nodes[3]->getParentNumber(), 2u);
}

// The abstract classes can be constructed and have a type name, but clone() gives null, so callers
// that copy nodes must check for it.
TEST(GroupingNodes, AbstractClassesDoNotClone) {
    X3DGroupingNode grouping;
    X3DChildNode child;
    EXPECT_EQ(grouping.clone(), nullptr);
    EXPECT_EQ(child.clone(), nullptr);
    EXPECT_EQ(child.getType()->getName(), "X3DChildNode");
}

TEST(GroupingNodes, BooleanAndNumberConversions) {
    // Switch stores an int read with toInt; bad text gives 0.
    Switch s;
    MemoryFileElement e("Switch", {{"whichChoice", "x"}});
    s.load(&e);
    // The default is -1, which is not written, so the 0 in the text shows that the bad value
    // replaced it.
    EXPECT_EQ(s.getWhichChoice(), 0);
    EXPECT_EQ(written(s), " whichChoice=\"0\"");
}
