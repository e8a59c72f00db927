// Cost of the processor framework over a wide, shallow graph: dispatch per node,
// release and clone of the whole graph.
#include <benchmark/benchmark.h>

#include <map>
#include <vector>

#include "core/TestNodes.h"
#include "orvex/kernel/AbstractVisitor.h"
#include "orvex/kernel/Cloner.h"
#include "orvex/kernel/GraphTraversal.h"
#include "orvex/kernel/MemReleaser.h"
#include "orvex/kernel/X3DProcessor.h"

namespace {

using namespace Orvex;
using OrvexTest::TestGroup;
using OrvexTest::TestLeaf;

constexpr int fanOut = 1000;

/// A root with `nodes / fanOut` groups of `fanOut - 1` leaves each.
X3DAbstractNode* buildGraph(int nodes) {
    auto* root = new TestGroup();
    int const groups = nodes / fanOut;
    for (int g = 0; g < groups; ++g) {
        auto* group = new TestGroup();
        for (int l = 1; l < fanOut; ++l) group->addChild(new TestLeaf());
        root->addChild(group);
    }
    return root;
}

int nodesOf(int nodes) { return 1 + (nodes / fanOut) * fanOut; }

long counted = 0;

class CountingState : public StateVariables {
  public:
    long count = 0;
};

/// Counts the nodes entered, in a plain variable.
class CountingVisitor : public AbstractVisitor {
  public:
    CountingVisitor() { defineEnterFunction(&enterX3DAbstractNode); }
    static void enterX3DAbstractNode(X3DAbstractNode*) { ++counted; }
};

/// Counts the nodes entered in its state, reached through the registry as the library's
/// processors do.
class StateCountingVisitor : public AbstractVisitor {
  public:
    StateCountingVisitor() { defineEnterFunction(&enterX3DAbstractNode); }
    static void enterX3DAbstractNode(X3DAbstractNode*) {
        ++GraphTraversal::getStateVariablesOf<CountingState>()->count;
    }
};

template <class CountingFunctions>
class Counter : public X3DOnePassProcessor {
  public:
    Counter() {
        GraphTraversal::getStateVariablesOf<CountingState>();
        setGraphTraversal(new DFSGraphTraversal());
        setComponentVisitor(new CountingFunctions());
    }
    ~Counter() override { GraphTraversal::removeStateVariablesOf<CountingState>(); }
    void count(X3DAbstractNode* root) const { getGraphTraversal()->traverse(root); }
};

/// Graphs built once per size for the whole run and released at exit.
class SharedGraphs {
  public:
    ~SharedGraphs() {
        MemReleaser releaser;
        for (auto& graph : graphs_) releaser.release(graph.second);
    }
    X3DAbstractNode* of(int nodes) {
        X3DAbstractNode*& root = graphs_[nodes];
        if (!root) root = buildGraph(nodes);
        return root;
    }

  private:
    std::map<int, X3DAbstractNode*> graphs_;
};

X3DAbstractNode* sharedGraph(int nodes) {
    static SharedGraphs graphs;
    return graphs.of(nodes);
}

template <class CountingFunctions>
void dispatch(benchmark::State& state) {
    int const nodes = static_cast<int>(state.range(0));
    X3DAbstractNode* root = sharedGraph(nodes);
    Counter<CountingFunctions> counter;
    for (auto _ : state) {
        counter.count(root);
        benchmark::ClobberMemory();
    }
    long const total = counted + GraphTraversal::getStateVariablesOf<CountingState>()->count;
    if (total != static_cast<long>(state.iterations()) * nodesOf(nodes))
        state.SkipWithError("wrong node count");
    counted = 0;
    state.counters["per_node"] =
        benchmark::Counter(nodesOf(nodes), benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
}

void BM_Dispatch(benchmark::State& state) { dispatch<CountingVisitor>(state); }
void BM_DispatchThroughStateRegistry(benchmark::State& state) {
    dispatch<StateCountingVisitor>(state);
}

void BM_Build(benchmark::State& state) {
    int const nodes = static_cast<int>(state.range(0));
    X3DAbstractNode* keeper = buildGraph(fanOut);  // the types exist already, as in a loader
    MemReleaser releaser;
    for (auto _ : state) {
        X3DAbstractNode* root = buildGraph(nodes);
        state.PauseTiming();
        releaser.release(root);
        state.ResumeTiming();
    }
    releaser.release(keeper);
}

void BM_Release(benchmark::State& state) {
    int const nodes = static_cast<int>(state.range(0));
    MemReleaser releaser;
    for (auto _ : state) {
        state.PauseTiming();
        X3DAbstractNode* root = buildGraph(nodes);
        state.ResumeTiming();
        releaser.release(root);
    }
    state.SetComplexityN(nodesOf(nodes));
}

void BM_Clone(benchmark::State& state) {
    int const nodes = static_cast<int>(state.range(0));
    X3DAbstractNode* root = buildGraph(nodes);
    MemReleaser releaser;
    Cloner cloner;
    for (auto _ : state) {
        X3DAbstractNode* copy = cloner.clone(root, true);
        state.PauseTiming();
        releaser.release(copy);
        state.ResumeTiming();
    }
    releaser.release(root);
    state.SetComplexityN(nodesOf(nodes));
}

}  // namespace

// One million nodes is the figure of interest; 100 000 nodes fit in the caches.
BENCHMARK(BM_Dispatch)->Arg(1000000)->Arg(100000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DispatchThroughStateRegistry)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Release)
    ->Arg(250000)
    ->Arg(500000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_Clone)
    ->Arg(250000)
    ->Arg(500000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
