#ifndef ORVEX_X3D_PROCESSORS_COORDINATEUSERS_H
#define ORVEX_X3D_PROCESSORS_COORDINATEUSERS_H

#include <unordered_set>
#include <vector>

#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/Rendering.h"

namespace Orvex {
namespace X3D {

/// The Coordinate nodes a processor has handled in its current run: a Coordinate that the
/// walk reaches again (it is shared) is handled once.
class HandledCoordinates {
  public:
    bool contains(Coordinate* node) const { return nodes_.count(node) != 0; }
    void add(Coordinate* node) { nodes_.insert(node); }
    void clear() { nodes_.clear(); }

  private:
    std::unordered_set<Coordinate*> nodes_;
};

/// The nodes that hold a Coordinate, by kind, each list in parent order.
struct CoordinateUsers {
    std::vector<IndexedFaceSet*> faceSets;
    std::vector<IndexedLineSet*> lineSets;
    /// Whether a node of another class holds it (point and triangle sets, which take the
    /// points by position).
    bool others = false;
};

/// The users of `node`, from its parent list.
CoordinateUsers usersOf(Coordinate const* node);

}  // namespace X3D
}  // namespace Orvex

#endif
