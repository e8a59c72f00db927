/*
 * Builds small node graphs and checks that they are released, copied and printed correctly, above
 * all when a node has several parents. The helpers build a graph from its leaves up, and shapeOf
 * turns it back into text so that two graphs can be compared as strings. The fixture sets
 * liveNodes to zero before a test and expects zero again afterwards, so a test that uses it has to
 * release its sources and its copies. Two aliases of that fixture name the suites for MemReleaser
 * and Cloner. The GraphTester test runs without it and releases its own graph.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/TestNodes.h"
#include "orvex/core/SFType.h"
#include "orvex/kernel/Cloner.h"
#include "orvex/kernel/GraphTester.h"
#include "orvex/kernel/MemReleaser.h"

using namespace Orvex;
using namespace OrvexTest;

namespace {

// Returns the node it was given, so that creation and naming fit into one expression inside a
// child list.
X3DAbstractNode* named(X3DAbstractNode* node, char const* name) {
    node->setName(name);
    return node;
}

X3DAbstractNode* group(char const* name, std::vector<X3DAbstractNode*> children) {
    X3DAbstractNode* g = named(new TestGroup(), name);
    // A child may already have a parent. Passing the same node to two groups, or twice to one, is
    // how the tests create sharing.
    for (X3DAbstractNode* child : children) g->addChild(child);
    return g;
}

X3DAbstractNode* leaf(char const* name) { return named(new TestLeaf(), name); }

/// The graph below `node` as text: "name(child,child)", shared nodes once per path.
std::string shapeOf(X3DAbstractNode* node) {
    // Recurses along each path and keeps no record of visited nodes, so the graph must be free of
    // cycles. A node without children yields its bare name, as in "outside(shared(below))".
    std::string s = node->getName();
    MFAbstractNode const children = node->getChildList();
    if (children.empty()) return s;
    s += "(";
    for (std::size_t i = 0; i < children.size(); ++i) s += (i ? "," : "") + shapeOf(children[i]);
    return s + ")";
}

void collect(X3DAbstractNode* node, std::set<X3DAbstractNode*>& nodes) {
    // The set removes duplicates but does not stop the recursion: a shared node is walked again
    // for each path and still counted once.
    nodes.insert(node);
    for (X3DAbstractNode* child : node->getChildList()) collect(child, nodes);
}

std::set<X3DAbstractNode*> nodesOf(X3DAbstractNode* root) {
    std::set<X3DAbstractNode*> nodes;
    collect(root, nodes);
    return nodes;
}

X3DAbstractNode* childOf(X3DAbstractNode* node, std::size_t index) {
    return node->getChildList().at(index);
}

class GenericProcessors : public testing::Test {
  protected:
    // The counter is global. Resetting it keeps a leak in one test from failing the next as well.
    void SetUp() override { liveNodes = 0; }
    void TearDown() override { EXPECT_EQ(liveNodes, 0) << "nodes left alive"; }
};

}  // namespace

using MemReleaserTest = GenericProcessors;

TEST_F(MemReleaserTest, ReleasingATreeDeletesItAndItsTypes) {
    X3DAbstractNode* root =
        group("root", {leaf("a"), group("g", {leaf("b"), named(new TestTransform(), "t")})});
    EXPECT_EQ(liveNodes, 5);
    MemReleaser releaser;
    releaser.release(root);
    EXPECT_EQ(liveNodes, 0);
    // With the last node gone its types must be gone too, those of base classes included, so the
    // lookup by name finds nothing. This holds only while no other test node is alive.
    for (char const* name : {"TestLeaf", "TestNode"})
        EXPECT_EQ(SFType::getTypeOfName("Test", "Core", name), nullptr) << name;
    for (char const* name : {"TestGroup", "TestTransform"})
        EXPECT_EQ(SFType::getTypeOfName("Test", "Grouping", name), nullptr) << name;
}

TEST_F(MemReleaserTest, NodesSharedInsideTheGraphAreDeletedOnce) {
    // `shared` is a child of two groups, and `twice` twice a child of one group.
    X3DAbstractNode* shared = group("shared", {leaf("below")});
    X3DAbstractNode* twice = leaf("twice");
    X3DAbstractNode* root =
        group("root", {group("l", {shared, twice, twice}), group("r", {shared})});
    // Six nodes: root, l, r, shared, below and twice. The fixture's final count catches a node
    // that is missed, or deleted more than once.
    EXPECT_EQ(liveNodes, 6);
    MemReleaser().release(root);
}

TEST_F(MemReleaserTest, NodesHeldFromOutsideSurviveWithOnlyTheirOutsideParents) {
    X3DAbstractNode* shared = group("shared", {leaf("below")});
    X3DAbstractNode* outside = group("outside", {shared});
    X3DAbstractNode* root = group("root", {leaf("a"), shared});
    MemReleaser releaser;
    releaser.release(root);
    // Left are outside, shared and below, while root and a are deleted. below survives because its
    // parent does.
    EXPECT_EQ(liveNodes, 3);
    // The link to the deleted root must be removed from the parent list, or it would dangle.
    EXPECT_EQ(shared->getParentList(), MFAbstractNode{outside});
    EXPECT_EQ(shapeOf(outside), "outside(shared(below))");

    // A sub-graph still linked to a parent is left alone.
    releaser.release(shared);
    EXPECT_EQ(liveNodes, 3);
    EXPECT_EQ(shapeOf(outside), "outside(shared(below))");
    // Nothing holds outside from above, so this release takes the remaining three nodes with it.
    releaser.release(outside);
}

TEST_F(MemReleaserTest, ASecondReleaserDestroyedFirstLeavesTheFirstUsable) {
    MemReleaser first;
    { MemReleaser second; }  // removes the shared state
    // The release has to work although the state that existed when `first` was created is gone.
    first.release(group("root", {leaf("a"), leaf("b")}));
}

using ClonerTest = GenericProcessors;

TEST_F(ClonerTest, ATreeIsCopiedWithItsShapeAndNoLinkToTheSource) {
    X3DAbstractNode* a = leaf("a");
    X3DAbstractNode* root =
        group("root", {a, group("g", {leaf("b"), named(new TestTransform(), "t")})});
    Cloner cloner;
    // With true the call is a complete run of its own. With false the caller encloses several
    // calls between init and finish, as CallsOfOneRunShareTheirCopies does.
    X3DAbstractNode* copy = cloner.clone(root, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(shapeOf(copy), shapeOf(root));
    EXPECT_EQ(copy->getType(), root->getType());
    EXPECT_EQ(childOf(childOf(copy, 1), 1)->getTypeName(), "TestTransform");
    std::set<X3DAbstractNode*> const sources = nodesOf(root);
    for (X3DAbstractNode* node : nodesOf(copy)) EXPECT_EQ(sources.count(node), 0u);
    // Copying must not add parents to the source nodes, nor give the copied root a parent.
    EXPECT_EQ(a->getParentList(), MFAbstractNode{root});
    EXPECT_TRUE(copy->getParentList().empty());
    // Five source nodes and five copies.
    EXPECT_EQ(liveNodes, 10);
    MemReleaser releaser;
    releaser.release(copy);
    releaser.release(root);
}

TEST_F(ClonerTest, SharingIsPreserved) {
    X3DAbstractNode* shared = group("shared", {leaf("x"), leaf("y")});
    X3DAbstractNode* root = group("root", {group("l", {shared}), group("r", {shared})});
    Cloner cloner;
    X3DAbstractNode* copy = cloner.clone(root, true);
    X3DAbstractNode* sharedCopy = childOf(childOf(copy, 0), 0);
    EXPECT_NE(sharedCopy, shared);
    EXPECT_EQ(childOf(childOf(copy, 1), 0), sharedCopy);
    // The copied node has the two copied groups as parents, in order, and no parent from the
    // source graph.
    EXPECT_EQ(sharedCopy->getParentList(), (MFAbstractNode{childOf(copy, 0), childOf(copy, 1)}));
    EXPECT_EQ(shapeOf(sharedCopy), "shared(x,y)");
    // Six source nodes, each copied once. Copying per path would duplicate shared, x and y again
    // and give 15.
    EXPECT_EQ(liveNodes, 12);
    MemReleaser releaser;
    releaser.release(copy);
    releaser.release(root);
}

TEST_F(ClonerTest, CallsOfOneRunShareTheirCopies) {
    X3DAbstractNode* shared = leaf("shared");
    X3DAbstractNode* first = group("first", {shared});
    X3DAbstractNode* second = group("second", {shared});
    Cloner cloner;
    cloner.init();
    // Both roots hold the same leaf. Since init and finish enclose the two calls, the second must
    // reuse the copy that the first made of it.
    X3DAbstractNode* firstCopy = cloner.clone(first, false);
    X3DAbstractNode* secondCopy = cloner.clone(second, false);
    cloner.finish();
    ASSERT_NE(secondCopy, firstCopy);
    EXPECT_EQ(secondCopy->getName(), "second");
    EXPECT_EQ(childOf(firstCopy, 0), childOf(secondCopy, 0));
    EXPECT_NE(childOf(firstCopy, 0), shared);

    // A new run copies anew.
    X3DAbstractNode* third = cloner.clone(second, true);
    EXPECT_NE(childOf(third, 0), childOf(secondCopy, 0));
    // Three sources, three nodes from the first run (two groups and one common leaf) and two from
    // the second run.
    EXPECT_EQ(liveNodes, 8);
    MemReleaser releaser;
    // The order is free: a leaf held by two roots survives the release of the first and goes with
    // the second.
    for (X3DAbstractNode* root : {first, second, firstCopy, secondCopy, third})
        releaser.release(root);
}

namespace {

/// A group whose class cannot be copied.
class FixedGroup : public TestGroup {
  public:
    X3DAbstractNode* clone() const override { return nullptr; }
};

}  // namespace

TEST_F(ClonerTest, NodesThatCannotBeCopiedAreLeftOutWithTheirSubGraph) {
    Cloner cloner;
    X3DAbstractNode* fixedRoot = named(new FixedGroup(), "fixed");
    fixedRoot->addChild(leaf("below"));
    EXPECT_EQ(cloner.clone(fixedRoot, true), nullptr);
    // Just the two sources exist: the leaf could be copied, but without a copied parent nothing
    // would own it.
    EXPECT_EQ(liveNodes, 2);

    // The group that failed as a root now sits below one, next to a leaf that cannot be copied
    // either. Here the refusal must drop the child and not the whole copy.
    X3DAbstractNode* root = group("root", {leaf("a"), fixedRoot, named(new TestFixed(), "leaf")});
    X3DAbstractNode* copy = cloner.clone(root, true);
    EXPECT_EQ(shapeOf(copy), "root(a)");
    EXPECT_EQ(liveNodes, 5 + 2);  // no copy of "below" left without a parent
    MemReleaser releaser;
    releaser.release(copy);
    releaser.release(root);
}

TEST(GraphTester, PrintsOneLinePerNodeAndPath) {
    X3DAbstractNode* shared = leaf("");
    X3DAbstractNode* inner = group("", {shared});
    X3DAbstractNode* root = group("top", {inner, shared});
    // Formats the address through a stream, so the expected text follows the platform's way of
    // printing pointers.
    auto at = [](X3DAbstractNode* node) {
        std::ostringstream s;
        s << static_cast<void const*>(node);
        return s.str();
    };
    // The names after the arrow are the types of the parents, so the leaf, held by inner and root,
    // lists TestGroup twice. It is printed once per path, indented by depth, and the DEF part
    // appears just for the node that has a name.
    std::string const expected =
        "testing TestGroup\n"
        "TestGroup DEF = top := " +
        at(root) +
        " -> \n"
        "  TestGroup := " +
        at(inner) +
        " -> TestGroup, \n"
        "    TestLeaf := " +
        at(shared) +
        " -> TestGroup, TestGroup, \n"
        "  TestLeaf := " +
        at(shared) + " -> TestGroup, TestGroup, \n";
    GraphTester tester;
    testing::internal::CaptureStdout();
    tester.test(root);
    // A null root must print nothing, since the expected text covers the first call alone.
    tester.test(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
    MemReleaser().release(root);
}
