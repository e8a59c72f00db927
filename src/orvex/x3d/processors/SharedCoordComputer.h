#ifndef ORVEX_X3D_PROCESSORS_SHAREDCOORDCOMPUTER_H
#define ORVEX_X3D_PROCESSORS_SHAREDCOORDCOMPUTER_H

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

#include "orvex/kernel/ProcessorSupport.h"
#include "orvex/kernel/StateVariables.h"
#include "orvex/kernel/X3DProcessor.h"
#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/Rendering.h"
#include "orvex/x3d/processors/CoordinateUsers.h"

namespace Orvex {
namespace X3D {

/// Working data of the shared-coordinate computer: the Coordinate nodes handled in this
/// run, and the frames of the face sets that share the Coordinate being handled.
class SharedCoordComputerStateVariables : public StateVariables {
  public:
    /// For one face set: whether it has been given its Coordinate, and for each upward
    /// path from it, the first Transform or Scene met on that path.
    struct Frames {
        bool assigned = false;
        MFAbstractNode frames;
    };
    /// Face sets with at least one frame, in the order of the list given to `find`.
    using FrameMap = std::vector<std::pair<IndexedFaceSet*, Frames>>;

    SharedCoordComputerStateVariables() = default;
    SharedCoordComputerStateVariables(SharedCoordComputerStateVariables const&) = default;
    SharedCoordComputerStateVariables& operator=(SharedCoordComputerStateVariables const&) =
        default;
    ~SharedCoordComputerStateVariables() override;

    bool getNode(Coordinate* node) const { return nodes_.contains(node); }
    void addNode(Coordinate* node) { nodes_.add(node); }
    /// Rebuilds the frame map for these sets; a set from which no path leads to a
    /// Transform or a Scene gets no entry.
    FrameMap& find(std::vector<IndexedFaceSet*> const& sets);
    /// Forgets the handled nodes.
    virtual void finish() { nodes_.clear(); }

  private:
    void pfind(IndexedFaceSet* set, X3DAbstractNode* node);

    HandledCoordinates nodes_;
    FrameMap frameMap_;
    std::unordered_map<IndexedFaceSet*, std::size_t> entryOf_;
};

/// Decides, for every Coordinate the walk reaches, which of its face sets keep sharing it.
class SharedCoordComputerRenderingVisitor : public RenderingVisitor {
  public:
    SharedCoordComputerRenderingVisitor();
    static void enterCoordinate(Coordinate* node);
};

/// Leaves a Coordinate shared only by indexed face sets whose one and only nearest
/// enclosing Transform or Scene is the same node; every other such set gets an unnamed
/// copy of its own. The first set (in the Coordinate's parent order) keeps the original.
/// Coordinates used by one face set, and other users than face sets, are left alone.
class SharedCoordComputer : public X3DOnePassProcessor {
  public:
    SharedCoordComputer();
    SharedCoordComputer(SharedCoordComputer const&) = default;
    SharedCoordComputer& operator=(SharedCoordComputer const&) = default;
    /// Deletes the shared state (the next run of any computer creates a new one).
    ~SharedCoordComputer() override;

    /// Works on the graph below `node` (nothing for null).
    virtual void compute(X3DAbstractNode* node);

  private:
    StateOwner<SharedCoordComputerStateVariables> stateOwner_;
};

}  // namespace X3D
}  // namespace Orvex

#endif
