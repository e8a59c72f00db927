#ifndef ORVEX_EXAMPLES_TRIANGLECOUNTER_H
#define ORVEX_EXAMPLES_TRIANGLECOUNTER_H

#include <cstddef>
#include <vector>

#include "orvex/kernel/ProcessorSupport.h"
#include "orvex/kernel/StateVariables.h"
#include "orvex/kernel/X3DProcessor.h"
#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/Shape.h"

namespace Example {

/// What one material draws: its shapes, the triangles of their polygonal geometry (a
/// face set's polygons split into fans, a box's six faces into two each) and how many of
/// them are curved primitives, which the GL layer tessellates only when it draws them.
struct MaterialTally {
    Orvex::X3D::Material* material = nullptr;  // null: shapes without a material
    std::size_t shapes = 0;
    std::size_t triangles = 0;
    std::size_t curved = 0;
};

/// Working data of one count: the tallies in the order their materials were met and the
/// one the shape being walked adds to.
class TriangleCounterStateVariables : public Orvex::StateVariables {
  public:
    void init();
    /// Makes the tally of `material` current (creating it) and counts a shape in it.
    void beginShape(Orvex::X3D::Material* material);
    void addTriangles(std::size_t n) { tallies_[current_].triangles += n; }
    void addCurved() { ++tallies_[current_].curved; }
    std::vector<MaterialTally> const& getTallies() const { return tallies_; }

  private:
    std::vector<MaterialTally> tallies_;
    std::size_t current_ = 0;
};

/// A shape picks the tally of its appearance's material.
class TriangleCounterShapeVisitor : public Orvex::X3D::ShapeVisitor {
  public:
    TriangleCounterShapeVisitor();
    static void enterShape(Orvex::X3D::Shape* node);
};

/// The geometry of the component adds its triangles to the current tally.
class TriangleCounterGeometry3DVisitor : public Orvex::X3D::Geometry3DVisitor {
  public:
    TriangleCounterGeometry3DVisitor();
    static void enterBox(Orvex::X3D::Box* node);
    static void enterCone(Orvex::X3D::Cone* node);
    static void enterCylinder(Orvex::X3D::Cylinder* node);
    static void enterSphere(Orvex::X3D::Sphere* node);
    static void enterIndexedFaceSet(Orvex::X3D::IndexedFaceSet* node);
};

/// Counts, in one depth-first pass, the shapes and triangles of a graph per material. A
/// shape reached along several paths (USE) is counted once per path, as it is drawn.
class TriangleCounter : public Orvex::X3DOnePassProcessor {
  public:
    TriangleCounter();
    std::vector<MaterialTally> count(Orvex::X3D::X3DNode* node);

  private:
    Orvex::StateOwner<TriangleCounterStateVariables> stateOwner_;
};

}  // namespace Example

#endif
