/*
 * Tallies shapes, triangles and curved primitives per material in one graph traversal. count()
 * resets the state variables and starts the walk; entering a shape selects its material's row, and
 * the geometry callbacks that follow add to that row. The callbacks are static, so they reach the
 * tallies through stateOf. init() must run before them, because they index the current row without
 * a check.
 */
#include "TriangleCounter.h"

using namespace Orvex;

namespace Example {

void TriangleCounterStateVariables::init() {
    // Geometry outside any shape still has a row to go to.
    tallies_.assign(1, MaterialTally());
    current_ = 0;
}

void TriangleCounterStateVariables::beginShape(X3D::Material* material) {
    // The search starts at row 0, whose material is null, so a shape without a material uses that
    // row instead of adding one.
    current_ = 0;
    while (current_ < tallies_.size() && tallies_[current_].material != material) ++current_;
    if (current_ == tallies_.size()) {
        // current_ equals the old size here, so it already indexes the row being appended.
        tallies_.emplace_back();
        tallies_.back().material = material;
    }
    ++tallies_[current_].shapes;
}

TriangleCounterShapeVisitor::TriangleCounterShapeVisitor() { defineEnterFunction(&enterShape); }

void TriangleCounterShapeVisitor::enterShape(X3D::Shape* node) {
    // The geometry slot comes before the appearance, so the material is read here, not
    // met on the walk.
    auto* appearance = dynamic_cast<X3D::Appearance*>(node->getAppearance());
    auto* material = appearance ? dynamic_cast<X3D::Material*>(appearance->getMaterial()) : nullptr;
    stateOf<TriangleCounterStateVariables>()->beginShape(material);
}

TriangleCounterGeometry3DVisitor::TriangleCounterGeometry3DVisitor() {
    defineEnterFunction(&enterBox);
    defineEnterFunction(&enterCone);
    defineEnterFunction(&enterCylinder);
    defineEnterFunction(&enterSphere);
    defineEnterFunction(&enterIndexedFaceSet);
}

void TriangleCounterGeometry3DVisitor::enterBox(X3D::Box*) {
    stateOf<TriangleCounterStateVariables>()->addTriangles(12);
}

void TriangleCounterGeometry3DVisitor::enterCone(X3D::Cone*) {
    stateOf<TriangleCounterStateVariables>()->addCurved();
}

void TriangleCounterGeometry3DVisitor::enterCylinder(X3D::Cylinder*) {
    stateOf<TriangleCounterStateVariables>()->addCurved();
}

void TriangleCounterGeometry3DVisitor::enterSphere(X3D::Sphere*) {
    stateOf<TriangleCounterStateVariables>()->addCurved();
}

void TriangleCounterGeometry3DVisitor::enterIndexedFaceSet(X3D::IndexedFaceSet* node) {
    // Polygons end at -1; one of n >= 3 corners gives n - 2 triangles.
    std::size_t triangles = 0;
    std::size_t corners = 0;
    for (int i : node->getCoordIndex()) {
        if (i >= 0) {
            ++corners;
            continue;
        }
        if (corners >= 3) triangles += corners - 2;
        corners = 0;
    }
    // The last polygon may lack its closing -1: 0 1 2 3 -1 4 5 6 gives 2 + 1 = 3 triangles.
    if (corners >= 3) triangles += corners - 2;
    stateOf<TriangleCounterStateVariables>()->addTriangles(triangles);
}

TriangleCounter::TriangleCounter() {
    setGraphTraversal(
        newTraversal({new TriangleCounterShapeVisitor(), new TriangleCounterGeometry3DVisitor()}));
}

std::vector<MaterialTally> TriangleCounter::count(X3D::X3DNode* node) {
    TriangleCounterStateVariables* s = stateOf<TriangleCounterStateVariables>();
    s->init();
    if (node && getGraphTraversal()) getGraphTraversal()->traverse(node);
    // A copy, so the erase below leaves the state's own rows alone. init() made row 0, so front()
    // is valid even for a null node, which yields an empty result.
    std::vector<MaterialTally> tallies = s->getTallies();
    // The row of geometry outside shapes is only shown when something went there.
    if (tallies.front().shapes == 0 && tallies.front().triangles == 0 &&
        tallies.front().curved == 0)
        tallies.erase(tallies.begin());
    return tallies;
}

}  // namespace Example
