#ifndef ORVEX_KERNEL_GRAPHTESTER_H
#define ORVEX_KERNEL_GRAPHTESTER_H

#include "orvex/core/SFString.h"
#include "orvex/kernel/AbstractVisitor.h"
#include "orvex/kernel/ProcessorSupport.h"
#include "orvex/kernel/StateVariables.h"
#include "orvex/kernel/X3DProcessor.h"

namespace Orvex {

class X3DAbstractNode;

/// Working data of the graph tester: the indentation of the current line.
class GraphTesterStateVariables : public StateVariables {
  public:
    GraphTesterStateVariables() = default;
    GraphTesterStateVariables(GraphTesterStateVariables const&) = default;
    GraphTesterStateVariables& operator=(GraphTesterStateVariables const&) = default;
    ~GraphTesterStateVariables() override;

    void init() { tab_.clear(); }
    void addTab() { tab_ += "  "; }
    void removeTab() { tab_.resize(tab_.size() < 2 ? 0 : tab_.size() - 2); }
    SFString getTab() const { return tab_; }

  private:
    SFString tab_;
};

/// Visiting functions of the graph tester, for every node type.
class GraphTesterAbstractVisitor : public AbstractVisitor {
  public:
    GraphTesterAbstractVisitor();
    GraphTesterAbstractVisitor(GraphTesterAbstractVisitor const&) = default;
    GraphTesterAbstractVisitor& operator=(GraphTesterAbstractVisitor const&) = default;
    ~GraphTesterAbstractVisitor() override;

    /// Prints the node's line and indents for its children.
    static void enterX3DAbstractNode(X3DAbstractNode* node);
    static void leaveX3DAbstractNode(X3DAbstractNode* node);
};

/// Prints the structure of a graph to std::cout, one line per node and path:
/// indentation, type name, " DEF = " and the name when there is one, " := ", the
/// node's address, " -> " and the type name of each parent followed by ", ".
class GraphTester : public X3DOnePassProcessor {
  public:
    GraphTester();
    GraphTester(GraphTester const&) = default;
    GraphTester& operator=(GraphTester const&) = default;
    ~GraphTester() override;

    /// Prints "testing " and the root's type name, then the graph. Nothing for null.
    virtual void test(X3DAbstractNode* root) const;

  private:
    StateOwner<GraphTesterStateVariables> stateOwner_;
};

}  // namespace Orvex

#endif
