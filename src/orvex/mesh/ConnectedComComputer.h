#ifndef ORVEX_MESH_CONNECTEDCOMCOMPUTER_H
#define ORVEX_MESH_CONNECTEDCOMCOMPUTER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "orvex/kernel/Progress.h"
#include "orvex/kernel/StateVariables.h"
#include "orvex/kernel/X3DProcessor.h"
#include "orvex/mesh/Core.h"
#include "orvex/mesh/Mesh.h"

namespace Orvex {
namespace MESH {

/// Working data of the connected-component computer: the Vertex nodes handled in this
/// run (those split and those made by the split), the meshes to work on (all when
/// empty), the progress to report to, and the nodes to release at the end of the run.
///
/// Beside these, the record of origins: the shapes a caller named before a run and, for
/// each, the new shapes that show its components. The named shapes are released by the
/// run, so the record keeps their positions in the caller's list, never their pointers.
class ConnectedComComputerStateVariables : public StateVariables {
  public:
    ConnectedComComputerStateVariables() = default;
    ConnectedComComputerStateVariables(ConnectedComComputerStateVariables const&) = default;
    ConnectedComComputerStateVariables& operator=(ConnectedComComputerStateVariables const&) =
        default;
    ~ConnectedComComputerStateVariables() override;

    virtual void init() {}
    /// Forgets the handled nodes and releases the scheduled ones, in order.
    virtual void finish();

    /// Whether `node` was handled in this run: split, or made by a split.
    bool getNode(LibraryVertex const* node) const {
        return run_ != 0 && node->getSplitRun() == run_;
    }
    void addNode(LibraryVertex* node);
    /// Schedules a node for release at the end of the run (once).
    void addToDeleteNode(X3DAbstractNode* node);
    MFNode getSelectedNodes() const { return selected_; }
    void setSelectedNodes(MFNode const& nodes) { selected_ = nodes; }
    Progress* getProgress() const { return progress_; }
    void setProgress(Progress* progress) { progress_ = progress; }

    /// The shapes whose new shapes the next run records (none: nothing is recorded).
    void setOrigins(std::vector<Shape*> const& shapes);
    /// Starts a run's record: one empty list per origin.
    void beginRecord();
    /// Ends a run's record: the origins are forgotten (the run released them), the lists
    /// stay until the next run.
    void endRecord();
    /// Files `piece`, a new shape placed in the graph, under `original` when it is an origin.
    void addPiece(Shape* original, Shape* piece);
    /// Per origin, in the order given: the new shapes of the last run, in the order made.
    std::vector<std::vector<Shape*>> const& getPieces() const { return pieces_; }

  private:
    // The number of this run, which the handled nodes carry (0 between runs): a split may
    // make a node per component, a million for a triangle soup, and a set of them cost
    // a hash entry each.
    std::uint64_t run_ = 0;
    MFNode selected_;
    Progress* progress_ = nullptr;
    std::vector<X3DAbstractNode*> toDelete_;
    std::unordered_set<X3DAbstractNode*> toDeleteSet_;
    std::unordered_map<Shape*, std::size_t> origins_;  // shape: its position in the list
    std::size_t originCount_ = 0;
    std::vector<std::vector<Shape*>> pieces_;
};

/// Splits every Vertex node of the library's mesh instance that the walk reaches, and
/// walks below shapes only into the selected meshes (all when none is selected).
class ConnectedComComputerCoreVisitor : public CoreVisitor {
  public:
    explicit ConnectedComComputerCoreVisitor(Progress* progress);
    static bool walkOnShape(Shape* node, X3DAbstractNode* child);
    static void enterVertex(LibraryVertex* node);
};

/// Splits the meshes of a MESH graph into connected components, in place. Two faces are
/// connected when a chain of faces sharing edges (in either direction) joins them;
/// meeting at a vertex does not connect. Meshes that share a Vertex node are split
/// together. Each component gets a new Vertex node with just the vertices it uses (in
/// the order its faces first use them) and, per old mesh it touches, a new mesh with its
/// faces (in the old mesh order, then face order) and their attributes, shown by a copy
/// of each old shape under each of that shape's parents. The old shapes are detached and
/// released at the end of the run; a shape without parents is left as it is. Meshes
/// without faces have no component, so their shapes are removed.
///
/// When a mesh's records nothing else holds, each component whose records link only
/// among themselves has them moved into its new nodes rather than copied (vertex and face
/// ids renumbered as a copy would number them), the pieces then sharing the old storage,
/// which goes with the last of them: the result is the same, without a second copy of the
/// records. Either way, no record of the old graph is to be used after a run.
class ConnectedComComputer : public X3DMultiPassProcessor {
  public:
    ConnectedComComputer();
    /// The copy shares the progress object.
    ConnectedComComputer(ConnectedComComputer const&) = default;
    ConnectedComComputer& operator=(ConnectedComComputer const&) = default;
    /// Withdraws the shared state.
    ~ConnectedComComputer() override;

    /// Splits the meshes below `node` (nothing for null).
    virtual void compute(X3DNode* node);
    /// Only these meshes (and those sharing their Vertex nodes) are split from now on;
    /// an empty list selects all.
    void setSelectedNodes(MFNode const& nodes);
    /// Reports the faces reached: the total once per Vertex node, every 256 faces after.
    Progress* getProgress() const { return progress_.get(); }

    /// Names shapes, before a run, whose replacements that run is to record: after it,
    /// getPieces()[i] lists the new shapes that show the components of `shapes[i]`, in
    /// the order they were made (component by component). The list applies to the next
    /// run only, since the run releases the shapes it replaces.
    void setOrigins(std::vector<Shape*> const& shapes);
    /// The record of the last run: one list per shape named before it, empty for a
    /// shape that was not replaced (a mesh without faces, one not selected, a shape
    /// without parents); no lists when none were named.
    std::vector<std::vector<Shape*>> const& getPieces() const;

  private:
    std::shared_ptr<Progress> progress_;
};

}  // namespace MESH
}  // namespace Orvex

#endif
