/*
 * Checks how traversal, walker, visitor and shared state work together, and how instances of
 * processors and states are found by class. TraceProcessor joins a depth-first traversal to
 * TraceFunctions, whose callbacks append to the TraceState registered with GraphTraversal, and run
 * clears that state, walks a graph and returns the trace. The processor's destructor removes the
 * state, so a test that uses it without such a processor has to remove it itself. Nodes are
 * deleted by hand after the walk. The last tests count the calls that reach the observers of
 * Progress.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/TestNodes.h"
#include "orvex/kernel/GraphTraversal.h"
#include "orvex/kernel/Progress.h"
#include "orvex/kernel/Visitor.h"
#include "orvex/kernel/Walker.h"
#include "orvex/kernel/X3DComponentVisitor.h"
#include "orvex/kernel/X3DProcessor.h"

using namespace Orvex;
using namespace OrvexTest;

namespace {

/// Records the walk and refuses to descend into the node named `skipped`.
class TraceState : public StateVariables {
  public:
    std::vector<std::string> trace;
    std::string skipped;
};

class TraceFunctions : public X3DComponentVisitor {
  public:
    TraceFunctions() {
        defineComponentName("Core", "Test");
        defineEnterFunction(&enterTestNode);
        defineWalkOnFunction(&walkOnTestNode);
        defineLeaveFunction(&leaveTestNode);
    }
    // The callbacks are static and have no object to record into, so each one looks up the state
    // by its class.
    static TraceState* state() { return GraphTraversal::getStateVariablesOf<TraceState>(); }
    static void enterTestNode(TestNode* node) {
        state()->trace.push_back("enter " + node->getName());
    }
    static bool walkOnTestNode(TestNode*, X3DAbstractNode* child) {
        // Returning false keeps the walk from the child altogether: it gets neither an "enter" nor
        // a "leave" entry, and its siblings are still visited.
        return child->getName() != state()->skipped;
    }
    static void leaveTestNode(TestNode* node) {
        state()->trace.push_back("leave " + node->getName());
    }
};

// Counts destructor runs across all instances, so a test that reads it has to reset it first.
int deletedProcessors = 0;

/// A one-pass processor built the library's way.
class TraceProcessor : public X3DOnePassProcessor {
  public:
    TraceProcessor() {
        // Asking for the state creates it if there is none, so it exists before the first walk.
        GraphTraversal::getStateVariablesOf<TraceState>();
        setGraphTraversal(new DFSGraphTraversal());
        setComponentVisitor(new TraceFunctions());
    }
    ~TraceProcessor() override {
        // The state belongs to the class and not to this object: destroying one TraceProcessor
        // removes it for any other that is still alive. For that reason run looks it up each time
        // and keeps no pointer.
        GraphTraversal::removeStateVariablesOf<TraceState>();
        ++deletedProcessors;
    }
    std::vector<std::string> run(X3DAbstractNode* root, std::string const& skipped = "") {
        TraceState* s = GraphTraversal::getStateVariablesOf<TraceState>();
        s->trace.clear();
        s->skipped = skipped;
        getGraphTraversal()->traverse(root);
        // Returned by value, so the caller's trace is unaffected by later runs or by the removal
        // of the state.
        return s->trace;
    }
};

// Adds nothing but a class of its own, which is what the registry test needs to tell exact classes
// apart.
class DerivedTraceProcessor : public TraceProcessor {};

TestLeaf* leafNamed(char const* name) {
    auto* leaf = new TestLeaf();
    leaf->setName(name);
    return leaf;
}

TestGroup* groupNamed(char const* name, std::vector<X3DAbstractNode*> children) {
    auto* group = new TestGroup();
    group->setName(name);
    for (X3DAbstractNode* child : children) group->addChild(child);
    return group;
}

void deleteAll(std::vector<X3DAbstractNode*> nodes) {
    // Does not follow child links, so the caller lists each node exactly once, a shared one too.
    for (X3DAbstractNode* node : nodes) delete node;
}

/// Walks the root only.
class RootOnlyWalker : public Walker {
  public:
    void walk(X3DAbstractNode* node) const override {
        // Neither asks whether to walk on nor looks at the children, so its trace differs from the
        // depth-first one as soon as the root has a child.
        getVisitor()->enter(node);
        getVisitor()->leave(node);
    }
};

}  // namespace

TEST(Traversal, DepthFirstOrderWithARefusedChild) {
    TestLeaf *a = leafNamed("a"), *b = leafNamed("b"), *c = leafNamed("c");
    TestGroup* p = groupNamed("p", {a, b, c});
    TraceProcessor processor;
    // The refused child stands between two others, which shows that the walk goes on with c after
    // skipping b.
    EXPECT_EQ(processor.run(p, "b"), (std::vector<std::string>{"enter p", "enter a", "leave a",
                                                               "enter c", "leave c", "leave p"}));
    deleteAll({p, a, b, c});
}

TEST(Traversal, ASharedNodeIsEnteredOncePerPath) {
    TestLeaf* shared = leafNamed("s");
    TestGroup* left = groupNamed("l", {shared});
    TestGroup* right = groupNamed("r", {shared});
    TestGroup* root = groupNamed("root", {left, right});
    TraceProcessor processor;
    // There are two paths to s, through l and through r, and the walk does not remember visited
    // nodes, so s is entered and left twice.
    EXPECT_EQ(processor.run(root),
              (std::vector<std::string>{"enter root", "enter l", "enter s", "leave s", "leave l",
                                        "enter r", "enter s", "leave s", "leave r", "leave root"}));
    deleteAll({root, left, right, shared});
}

TEST(Traversal, NothingHappensWithoutRootWalkerOrVisitor) {
    TestLeaf leaf;
    TraceProcessor processor;
    EXPECT_TRUE(processor.run(nullptr).empty());

    GraphTraversal bare;  // neither walker nor visitor
    TraceFunctions functions;
    bare.setComponentVisitor(&functions);  // no visitor to forward to: not taken
    // `functions` lives on the stack, so the traversal must not delete it.
    bare.setAutoDeleteComponents(false);
    bare.traverse(&leaf);
    // Zero actors show that the functions were not registered anywhere.
    EXPECT_EQ(functions.getActorNumber(), 0u);
    bare.setWalker(new DFSWalker());
    bare.traverse(&leaf);  // still no visitor
    // The earlier run with a null root cleared the trace, so an entry here could only come from
    // `bare`.
    EXPECT_TRUE(GraphTraversal::getStateVariablesOf<TraceState>()->trace.empty());
}

TEST(Traversal, AReplacedWalkerIsUsedAndGoesBackToTheCaller) {
    TestLeaf* a = leafNamed("a");
    TestGroup* root = groupNamed("root", {a});
    TraceProcessor processor;
    processor.setWalker(new RootOnlyWalker());  // the traversal still frees its own DFSWalker
    EXPECT_EQ(processor.run(root), (std::vector<std::string>{"enter root", "leave root"}));

    // The pointer must be fetched before the walker is replaced, because afterwards the traversal
    // no longer gives access to it.
    Walker* rootOnly = processor.getGraphTraversal()->getWalker();
    processor.setWalker(new DFSWalker());
    // A walker set from outside is the caller's to delete once replaced, and not before, as the
    // traversal uses it until then.
    delete rootOnly;
    EXPECT_EQ(processor.run(root),
              (std::vector<std::string>{"enter root", "enter a", "leave a", "leave root"}));
    deleteAll({root, a});
}

TEST(ProcessorRegistry, OneSharedInstancePerExactClass) {
    deletedProcessors = 0;
    auto* first = X3DProcessor::getInstanceOf<TraceProcessor>();
    EXPECT_EQ(X3DProcessor::getInstanceOf<TraceProcessor>(), first);
    auto* derived = X3DProcessor::getInstanceOf<DerivedTraceProcessor>();
    // A lookup must not accept a derived instance for its base class, nor the reverse. The cast
    // brings both pointers to one type for the comparison.
    EXPECT_NE(static_cast<TraceProcessor*>(derived), first);

    X3DProcessor::removeAllInstances();
    // One instance of each class was registered, although TraceProcessor was requested twice.
    EXPECT_EQ(deletedProcessors, 2);
    auto* renewed = X3DProcessor::getInstanceOf<TraceProcessor>();
    // Creating a new instance after the removal must not delete anything again.
    EXPECT_EQ(deletedProcessors, 2);
    // Deleted by hand: it leaves the registry, so it is not deleted twice.
    delete renewed;
    X3DProcessor::removeAllInstances();
    EXPECT_EQ(deletedProcessors, 3);

    // Its destructor runs at the end of the test, after the last check, so the count is still 3
    // there.
    TraceProcessor local;  // created directly: not the registry's business
    X3DProcessor::removeAllInstances();
    EXPECT_EQ(deletedProcessors, 3);
}

TEST(StateRegistry, StatesAreFoundByExactClass) {
    // Adds no members: the class alone must be enough to give it a separate state.
    struct DerivedState : TraceState {};
    auto* base = GraphTraversal::getStateVariablesOf<TraceState>();
    auto* derived = GraphTraversal::getStateVariablesOf<DerivedState>();
    EXPECT_NE(static_cast<TraceState*>(derived), base);
    EXPECT_EQ(GraphTraversal::getStateVariablesOf<TraceState>(), base);
    EXPECT_EQ(GraphTraversal::getStateVariablesOf<DerivedState>(), derived);
    GraphTraversal::removeStateVariablesOf<TraceState>();
    // Removing the state of the base class must leave the derived one in place, at the same
    // address.
    EXPECT_EQ(GraphTraversal::getStateVariablesOf<DerivedState>(), derived);
    GraphTraversal::removeStateVariablesOf<DerivedState>();
    GraphTraversal::removeStateVariablesOf<DerivedState>();  // none left: nothing
    GraphTraversal::removeStateVariablesOf<TraceState>();
}

namespace {

class TwoPassProcessor : public X3DMultiPassProcessor {
  public:
    TwoPassProcessor() {
        // Both passes get a traversal but no visitor, so a pass does nothing until a component
        // visitor is set for it.
        setGraphTraversalOf("First", new DFSGraphTraversal());
        setGraphTraversalOf("Second", new DFSGraphTraversal());
    }
};

}  // namespace

TEST(MultiPassProcessor, PassesAreFoundByNameAndUnknownOnesIgnored) {
    TestLeaf* leaf = leafNamed("x");
    TwoPassProcessor processor;
    EXPECT_NE(processor.getGraphTraversalOf("First"), nullptr);
    EXPECT_NE(processor.getGraphTraversalOf("First"), processor.getGraphTraversalOf("Second"));
    EXPECT_EQ(processor.getGraphTraversalOf("Third"), nullptr);

    // Both objects are on the stack. An unknown pass name must be ignored without taking
    // ownership, or they would be deleted wrongly.
    RootOnlyWalker walker;
    TraceFunctions functions;
    processor.setWalker("Third", &walker);
    processor.setComponentVisitor("Third", &functions);
    EXPECT_EQ(functions.getActorNumber(), 0u);

    processor.setComponentVisitor("Second", new TraceFunctions());
    // No TraceProcessor exists in this test, so the state is created here and removed at the end.
    TraceState* s = GraphTraversal::getStateVariablesOf<TraceState>();
    s->trace.clear();
    // The visitor was set for "Second" alone, so this walk must leave no trace. That shows the
    // passes do not share their visitors.
    processor.getGraphTraversalOf("First")->traverse(leaf);
    EXPECT_TRUE(s->trace.empty());
    processor.getGraphTraversalOf("Second")->traverse(leaf);
    EXPECT_EQ(s->trace, (std::vector<std::string>{"enter x", "leave x"}));
    GraphTraversal::removeStateVariablesOf<TraceState>();
    delete leaf;
}

TEST(Progress, NotifiesAtTheFrequencyAndRestartsWithTheTotal) {
    Progress progress(256);
    std::vector<std::string> seen;
    progress.addTotalStepsObserver(
        [&] { seen.push_back("total " + std::to_string(progress.getTotalSteps())); });
    Progress::ObserverId const id = progress.addProgressObserver(
        [&] { seen.push_back("at " + std::to_string(progress.getProgress())); });

    progress.setTotalSteps(1000);
    // 600 calls at a frequency of 256 notify at 256 and 512 and leave 88 calls counted towards the
    // next notification.
    for (int i = 1; i <= 600; ++i) progress.setProgress(i);
    EXPECT_EQ(seen, (std::vector<std::string>{"total 1000", "at 256", "at 512"}));

    seen.clear();
    progress.setTotalSteps(10);  // restarts the count: 88 calls since 512 are forgotten
    // Had the 88 calls been kept, the notification would come at 168 (88 + 168 = 256). The values
    // also run past the total of 10 and are reported unclamped.
    for (int i = 1; i <= 256; ++i) progress.setProgress(i);
    EXPECT_EQ(seen, (std::vector<std::string>{"total 10", "at 256"}));

    Progress other(1);
    // An id is of use only with the object that holds the observer, so another Progress finds
    // nothing to remove.
    EXPECT_FALSE(other.removeObserver(id));
    EXPECT_TRUE(progress.removeObserver(id));
    // The second removal of the same id returns false and changes nothing.
    EXPECT_FALSE(progress.removeObserver(id));
    seen.clear();
    for (int i = 1; i <= 256; ++i) progress.setProgress(i);
    EXPECT_TRUE(seen.empty());

    Progress copy(progress);  // values, not observers
    EXPECT_EQ(copy.getTotalSteps(), 10);
    EXPECT_EQ(copy.getFrequency(), 256);
    // The observer of the total is still attached to the original. If the copy had taken it over,
    // this call would add an entry to `seen`.
    copy.setTotalSteps(3);
    EXPECT_TRUE(seen.empty());
}

TEST(Progress, AnObserverMayDetachItselfWhileNotified) {
    Progress progress;
    int calls = 0;
    // Declared before the lambda and captured by reference, because the id is not known until
    // addProgressObserver returns. A capture by value would keep the 0.
    Progress::ObserverId id = 0;
    id = progress.addProgressObserver([&] {
        ++calls;
        // The observer removes itself while it is being called, so the notification must cope with
        // a list that changes under it, and the second setProgress must no longer reach it.
        progress.removeObserver(id);
    });
    progress.setProgress(1);
    progress.setProgress(2);
    EXPECT_EQ(calls, 1);
}
