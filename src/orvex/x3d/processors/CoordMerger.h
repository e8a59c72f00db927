#ifndef ORVEX_X3D_PROCESSORS_COORDMERGER_H
#define ORVEX_X3D_PROCESSORS_COORDMERGER_H

#include "orvex/kernel/ProcessorSupport.h"
#include "orvex/kernel/StateVariables.h"
#include "orvex/kernel/X3DProcessor.h"
#include "orvex/x3d/Rendering.h"
#include "orvex/x3d/processors/CoordinateUsers.h"

namespace Orvex {
namespace X3D {

/// The Coordinate nodes already merged in the current run.
class CoordMergerStateVariables : public StateVariables {
  public:
    CoordMergerStateVariables() = default;
    CoordMergerStateVariables(CoordMergerStateVariables const&) = default;
    CoordMergerStateVariables& operator=(CoordMergerStateVariables const&) = default;
    ~CoordMergerStateVariables() override;

    /// Whether the node was merged in this run.
    bool getNode(Coordinate* node) const { return nodes_.contains(node); }
    void addNode(Coordinate* node) { nodes_.add(node); }
    /// Forgets the merged nodes.
    virtual void finish() { nodes_.clear(); }

  private:
    HandledCoordinates nodes_;
};

/// Merges every Coordinate the walk reaches, once per run.
class CoordMergerRenderingVisitor : public RenderingVisitor {
  public:
    CoordMergerRenderingVisitor();
    static void enterCoordinate(Coordinate* node);
};

/// Removes exactly equal duplicate points from every Coordinate node of a graph and
/// renumbers the coordIndex of the indexed face and line sets that use it. The first
/// occurrence of each point keeps its order, so a node without duplicates is unchanged.
/// Index entries that are neither -1 nor a valid point index are kept as they are.
/// Per-vertex colours, normals and texture coordinates that followed coordIndex get
/// their own copy of the old coordIndex, so they stay on their vertices. A Coordinate
/// also used by a node that takes its points by position (point and triangle sets) is
/// left as it is.
class CoordMerger : public X3DOnePassProcessor {
  public:
    CoordMerger();
    CoordMerger(CoordMerger const&) = default;
    CoordMerger& operator=(CoordMerger const&) = default;
    /// Deletes the shared state (the next merge of any merger creates a new one).
    ~CoordMerger() override;

    /// Merges the graph below `node` (nothing for null).
    virtual void merge(X3DAbstractNode* node);

  private:
    StateOwner<CoordMergerStateVariables> stateOwner_;
};

}  // namespace X3D
}  // namespace Orvex

#endif
