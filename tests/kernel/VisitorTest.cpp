/*
 * Checks how a Visitor picks the enter, leave and walk-on functions for a node: the function
 * registered for the nearest type up the node's type chain wins, whichever component visitor
 * supplies it. The test component visitors register static functions that write into a shared
 * trace, and the tests compare that trace with the expected lines. The other half concerns
 * ownership: component visitors are shared between visitors by replacing, resetting, joining and
 * copying, and their actor number tells how many visitors hold them. The last tests cover the
 * pointer a function receives and the refusal of functions for classes of another component.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/TestNodes.h"
#include "orvex/kernel/AbstractVisitor.h"
#include "orvex/kernel/Visitor.h"
#include "orvex/kernel/X3DComponentVisitor.h"
#include "support/TestSupport.h"

using namespace Orvex;
using namespace OrvexTest;

namespace {

// The registered functions are static and have no object to write to, so they share this list. It
// outlives a single test, so a test clears it before the calls it wants to look at.
std::vector<std::string> trace;
// Other tests delete component visitors too, so a test that reads this count sets it to zero
// first.
int deletedComponentVisitors = 0;

// Writes the type name of the node itself, not of the class the function was registered for. A
// TestTransform handled by the group function therefore reads "group TestTransform", which shows
// both what was chosen and for what.
void record(char const* what, X3DAbstractNode* node) {
    trace.push_back(std::string(what) + " " + node->getTypeName());
}

/// Counts its deletions; the base of the test component visitors.
class CountedVisitor : public X3DComponentVisitor {
  public:
    ~CountedVisitor() override { ++deletedComponentVisitors; }
};

class GroupingFunctions : public CountedVisitor {
  public:
    // The component name comes before the functions, because a definition is refused when the node
    // class belongs to a different component.
    GroupingFunctions() {
        defineComponentName("Grouping", "Test");
        defineEnterFunction(&enterTestGroup);
        defineWalkOnFunction(&walkOnTestGroup);
    }
    static void enterTestGroup(TestGroup* node) { record("group", node); }
    // Answers false for any pair, so a result of true in a test proves that this function was not
    // the one chosen.
    static bool walkOnTestGroup(TestGroup*, X3DAbstractNode*) { return false; }
};

/// Overrides its base's registration for one derived class only.
class TransformFunctions : public GroupingFunctions {
  public:
    // The base constructor has already set the component name and registered the group functions,
    // so this only adds a nearer enter function for transforms. Groups keep the inherited one.
    TransformFunctions() { defineEnterFunction(&enterTestTransform); }
    static void enterTestTransform(TestTransform* node) { record("transform", node); }
};

// Registers for TestNode, a base of the other test nodes, and so serves as the fallback where
// nothing nearer is registered. It has no walk-on function, which leaves that choice to the
// abstract default.
class CoreFunctions : public CountedVisitor {
  public:
    CoreFunctions() {
        defineComponentName("Core", "Test");
        defineEnterFunction(&enterTestNode);
        defineLeaveFunction(&leaveTestNode);
    }
    static void enterTestNode(TestNode* node) { record("core", node); }
    static void leaveTestNode(TestNode* node) { record("leave", node); }
};

/// Core functions of another visitor, to tell joined visitors apart.
class OtherCoreFunctions : public CountedVisitor {
  public:
    // Has the same component name as CoreFunctions, so within one visitor the two compete for a
    // single place.
    OtherCoreFunctions() {
        defineComponentName("Core", "Test");
        defineEnterFunction(&enterTestNode);
    }
    static void enterTestNode(TestNode* node) { record("other core", node); }
};

// Enters the nodes one after the other, without leave or walk-on calls, and returns a copy of the
// trace that later calls don't change.
std::vector<std::string> enterAll(Visitor const& visitor, std::vector<X3DAbstractNode*> nodes) {
    trace.clear();
    for (X3DAbstractNode* node : nodes) visitor.enter(node);
    return trace;
}

}  // namespace

TEST(Visitor, ANewVisitorDescendsEverywhereAndDoesNothing) {
    Visitor visitor;
    TestGroup group;
    TestLeaf leaf;
    trace.clear();
    visitor.enter(&group);
    visitor.leave(&leaf);
    EXPECT_TRUE(visitor.walkOn(&group, &leaf));
    EXPECT_TRUE(visitor.walkOn(&leaf, &group));
    EXPECT_TRUE(trace.empty());
    // A new visitor isn't empty: it already holds the abstract component visitor, which is why
    // list sizes below are one more than the number of visitors added.
    ASSERT_EQ(visitor.getComponentVisitorList().size(), 1u);
    EXPECT_EQ(visitor.getComponentVisitorList()[0]->getName(), "Abstract");
}

TEST(Visitor, FunctionsResolveToTheNearestRegisteredTypeOfTheChain) {
    TestTransform transform;
    TestGroup group;
    TestLeaf leaf;
    Visitor visitor;
    // Grouping first: the list order must not matter, only the nearness in the chain.
    visitor.setComponentVisitor(new GroupingFunctions());
    visitor.setComponentVisitor(new CoreFunctions());
    EXPECT_EQ(
        enterAll(visitor, {&transform, &group, &leaf}),
        (std::vector<std::string>{"group TestTransform", "group TestGroup", "core TestLeaf"}));
    // The first argument decides which walk-on function is used. The transform has none of its own
    // and finds the one of TestGroup.
    EXPECT_FALSE(visitor.walkOn(&transform, &leaf));  // the group's walk-on
    EXPECT_TRUE(visitor.walkOn(&leaf, &group));       // the abstract default
    trace.clear();
    // Enter and leave are resolved separately: the transform is entered by the grouping component
    // but left by the core component.
    visitor.leave(&transform);  // only the core component has a leave function
    EXPECT_EQ(trace, std::vector<std::string>{"leave TestTransform"});

    // Takes the place of the GroupingFunctions, being of the same component. The plain group must
    // still reach the enter function registered by the base constructor.
    visitor.setComponentVisitor(new TransformFunctions());
    EXPECT_EQ(enterAll(visitor, {&transform, &group}),
              (std::vector<std::string>{"transform TestTransform", "group TestGroup"}));
}

TEST(Visitor, TypesBornAfterTheVisitorAreDispatched) {
    Visitor visitor;
    visitor.setComponentVisitor(new GroupingFunctions());  // no TestGroup type exists yet
    {
        // This node brings its type into being after the component visitor was added, so dispatch
        // can't rely on a table filled at that moment. The block ends the node's life before the
        // next one is made.
        TestTransform transform;
        EXPECT_EQ(enterAll(visitor, {&transform}), std::vector<std::string>{"group TestTransform"});
    }
    TestLeaf keeper;  // the transform's type is gone; a new one gets a new id
    TestTransform again;
    // The leaf is entered as well but adds no line, since no grouping function is registered along
    // its chain.
    EXPECT_EQ(enterAll(visitor, {&again, &keeper}),
              std::vector<std::string>{"group TestTransform"});
}

TEST(Visitor, OneComponentVisitorPerComponentInItsFirstPlace) {
    deletedComponentVisitors = 0;
    TestLeaf leaf;
    TestGroup group;
    Visitor visitor;
    auto* grouping = new GroupingFunctions();
    auto* core = new CoreFunctions();
    visitor.setComponentVisitor(grouping);
    visitor.setComponentVisitor(core);
    visitor.setComponentVisitor(grouping);  // already held: nothing changes
    visitor.setComponentVisitor(nullptr);   // ignored
    // Setting the same object twice must not count it twice, or it would never drop to zero when
    // its visitor lets go.
    EXPECT_EQ(grouping->getActorNumber(), 1u);
    ASSERT_EQ(visitor.getComponentVisitorList().size(), 3u);

    // Belongs to the Grouping component through its base constructor, so it goes to index 1, where
    // the old one was, and not to the end of the list.
    auto* replacement = new TransformFunctions();
    visitor.setComponentVisitor(replacement);
    EXPECT_EQ(deletedComponentVisitors, 1);  // the old grouping visitor: nobody held it
    std::vector<X3DComponentVisitor*> const list = visitor.getComponentVisitorList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1], replacement);
    EXPECT_EQ(list[2], core);
    EXPECT_EQ(replacement->getActorNumber(), 1u);

    // Without auto-delete the replaced one survives, held by nobody.
    visitor.setAutoDeleteComponents(false);
    auto* otherCore = new OtherCoreFunctions();
    visitor.setComponentVisitor(otherCore);
    EXPECT_EQ(deletedComponentVisitors, 1);
    EXPECT_EQ(core->getActorNumber(), 0u);
    EXPECT_EQ(enterAll(visitor, {&leaf}), std::vector<std::string>{"other core TestLeaf"});
    // With auto-delete off and a count of zero, nobody else will free it, so the test has to.
    delete core;
    // Switched on again before the visitor goes out of scope, because the setting governs whether
    // component visitors left without a holder are deleted.
    visitor.setAutoDeleteComponents(true);
}

TEST(Visitor, ResetDropsEveryComponentVisitor) {
    TestLeaf leaf;
    TestGroup group;
    auto* kept = new CoreFunctions();
    {
        Visitor holder;  // a second holder, so that `kept` outlives the reset
        holder.setComponentVisitor(kept);
        Visitor visitor;
        visitor.setComponentVisitor(kept);
        EXPECT_EQ(kept->getActorNumber(), 2u);
        visitor.reset();
        EXPECT_EQ(kept->getActorNumber(), 1u);
        // The abstract component visitor goes as well, so the list is empty here and not back at
        // the single entry of a new visitor.
        EXPECT_TRUE(visitor.getComponentVisitorList().empty());
        // Re-resolved without root functions: the core functions are gone, types without
        // any function do nothing and descend.
        visitor.setComponentVisitor(new GroupingFunctions());
        EXPECT_EQ(enterAll(visitor, {&leaf, &group}), std::vector<std::string>{"group TestGroup"});
        EXPECT_TRUE(visitor.walkOn(&leaf, &group));
        EXPECT_FALSE(visitor.walkOn(&group, &leaf));
        trace.clear();
        visitor.leave(&leaf);
        EXPECT_TRUE(trace.empty());

        // Without auto-delete the holds are still counted down, nothing is deleted.
        std::vector<X3DComponentVisitor*> const held = holder.getComponentVisitorList();
        holder.setAutoDeleteComponents(false);
        holder.reset();
        EXPECT_EQ(kept->getActorNumber(), 0u);
        EXPECT_EQ(held[0]->getActorNumber(), 0u);
        delete held[0];
    }
    // Both visitors have given it up and its count is zero, so it belongs to the test by now.
    delete kept;
}

TEST(Visitor, JoinedVisitorsShareComponentVisitorsAndTheSecondWins) {
    TestLeaf leaf;
    TestGroup group;
    auto* first = new Visitor();
    auto* second = new Visitor();
    auto* coreOfFirst = new CoreFunctions();
    auto* groupingOfFirst = new GroupingFunctions();
    auto* coreOfSecond = new OtherCoreFunctions();
    first->setComponentVisitor(coreOfFirst);
    first->setComponentVisitor(groupingOfFirst);
    second->setComponentVisitor(coreOfSecond);

    // The result is a new visitor that the caller deletes. The two arguments stay usable and keep
    // their own functions, as the next lines check.
    Visitor* joined = joinVisitors(first, second);
    EXPECT_EQ(enterAll(*joined, {&leaf, &group}),
              (std::vector<std::string>{"other core TestLeaf", "group TestGroup"}));
    EXPECT_EQ(enterAll(*first, {&leaf}), std::vector<std::string>{"core TestLeaf"});
    EXPECT_EQ(enterAll(*second, {&leaf}), std::vector<std::string>{"other core TestLeaf"});
    EXPECT_EQ(coreOfSecond->getActorNumber(), 2u);
    EXPECT_EQ(groupingOfFirst->getActorNumber(), 2u);
    EXPECT_EQ(coreOfFirst->getActorNumber(), 1u);  // joined took it, then gave it up
    std::vector<X3DComponentVisitor*> const list = joined->getComponentVisitorList();
    // Places follow the first visitor's order of adding, while the second's object fills a place
    // both have: abstract and core come from the second, grouping from the first.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], second->getComponentVisitorList()[0]);  // second's AbstractVisitor
    EXPECT_EQ(list[1], coreOfSecond);
    EXPECT_EQ(list[2], groupingOfFirst);

    // Gives back just the joined visitor's holds. The shared component visitors live on until
    // first and second are deleted too.
    delete joined;
    EXPECT_EQ(groupingOfFirst->getActorNumber(), 1u);
    delete first;
    delete second;
}

TEST(Visitor, ACopySharesTheComponentVisitors) {
    TestLeaf leaf;
    Visitor original;
    auto* core = new CoreFunctions();
    original.setComponentVisitor(core);
    {
        Visitor copy(original);
        // Copying adds a holder and doesn't clone: one hold by the original and one by the copy
        // make 2, and the assigned visitor below makes 3.
        EXPECT_EQ(core->getActorNumber(), 2u);
        EXPECT_EQ(enterAll(copy, {&leaf}), std::vector<std::string>{"core TestLeaf"});
        // Starts with an abstract component visitor of its own. The equal lists below show that
        // assignment replaces it and doesn't merge.
        Visitor assigned;
        assigned = original;
        EXPECT_EQ(core->getActorNumber(), 3u);
        EXPECT_EQ(assigned.getComponentVisitorList(), original.getComponentVisitorList());
    }
    EXPECT_EQ(core->getActorNumber(), 1u);
}

namespace {

/// A node whose X3DAbstractNode part does not start at the object's address.
struct Tag {
    virtual ~Tag() = default;
    int tag = 42;
};
// Tag is listed first, so the node part lies behind it. A function that got the node's address
// without adjustment would read the tag from the wrong place.
class TaggedNode : public Tag, public TestNode {
  public:
    TaggedNode() { defineTypeName("TaggedNode"); }
};

int seenTag = 0;

class TaggedFunctions : public X3DComponentVisitor {
  public:
    TaggedFunctions() {
        defineComponentName("Core", "Test");
        defineEnterFunction(&enterTaggedNode);
    }
    static void enterTaggedNode(TaggedNode* node) { seenTag = node->tag; }
};

}  // namespace

TEST(Visitor, FunctionsReceiveTheNodeAsTheirOwnClass) {
    TaggedNode node;
    Visitor visitor;
    visitor.setComponentVisitor(new TaggedFunctions());
    seenTag = 0;
    // The call passes a pointer to the node part. Reading 42 means it was converted to the
    // TaggedNode address before the function ran.
    visitor.enter(&node);
    EXPECT_EQ(seenTag, 42);
}

namespace {

// Claims the Core component but tries to register functions for TestGroup, which belongs to
// Grouping.
class CoreOf : public X3DComponentVisitor {
  public:
    explicit CoreOf(char const* sceneGraph) { defineComponentName("Core", sceneGraph); }
    void defineForGroup(int form) {
        if (form == 0) defineEnterFunction(&GroupingFunctions::enterTestGroup);
        if (form == 1) defineWalkOnFunction(&GroupingFunctions::walkOnTestGroup);
        // The enter function serves here too, since enter and leave functions have the same
        // signature.
        if (form == 2) defineLeaveFunction(&GroupingFunctions::enterTestGroup);
    }
};

}  // namespace

TEST(Visitor, AFunctionForAClassOfAnotherComponentIsRefusedWithTwoLines) {
    struct Case {
        char const* sceneGraph;
        int form;
        char const* first;
    };
    Case const cases[] = {
        {"Test", 0,
         "warning: defineEnterFunction for TestGroup which doesn't belong to the Core component "
         "of the Test scene graph,"},
        {"Test", 1,
         "warning: defineWalkOnFunction for TestGroup which doesn't belong to the Core component "
         "of the Test scene graph,"},
        {"", 2,
         "warning: defineLeaveFunction for TestGroup which doesn't belong to the Core "
         "component,"},
    };
    TestGroup group;
    for (Case const& c : cases) {
        clearLog();
        CoreOf visitor(c.sceneGraph);
        visitor.defineForGroup(c.form);
        EXPECT_EQ(logLines(),
                  (std::vector<std::string>{
                      c.first, "         but to the Grouping component of the Test scene graph"}));
        // The refusal is more than a warning: after each form, none of the three kinds of function
        // is registered for the type.
        EXPECT_EQ(visitor.getEnterFunctionOf(group.getType()), nullptr);
        EXPECT_EQ(visitor.getWalkOnFunctionOf(group.getType()), nullptr);
        EXPECT_EQ(visitor.getLeaveFunctionOf(group.getType()), nullptr);
    }
}
