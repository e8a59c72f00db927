/*
 * Moves geometry into world coordinates by pushing the effect of each Transform down into the
 * points and normals below it. Entering a Transform puts its accumulated matrix on a stack in the
 * shared state and resets its fields to identity; leaving it pops the matrix. Coordinate and
 * Normal nodes are rewritten in place with the matrix on top, once per run.
 */
#include "orvex/x3d/processors/WorldCoordTranslator.h"

#include "orvex/kernel/ProcessorSupport.h"

namespace Orvex {
namespace X3D {

namespace {

// The matrix that carries normals: the cofactor matrix of the linear part, which is the
// inverse transpose times the determinant. Its sign is undone so that a mirroring keeps
// normals facing out; a singular part still gives finite values.
SFMatrix34f normalMatrix(SFMatrix34f const& w) {
    float const* m = w.m;  // element (row r, column c) at 3c + r
    auto at = [m](int r, int c) { return m[3 * c + r]; };
    SFMatrix34f n;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Cyclic indices supply the cofactor signs, so no separate factor of -1 is needed.
            int const r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            n.m[3 * c + r] = at(r1, c1) * at(r2, c2) - at(r1, c2) * at(r2, c1);
        }
    }
    // Expansion along row 0. A scale of 2 1 1 has cofactors 1 2 2 on the diagonal, so the normal 1
    // 1 0 becomes 1 2 0 before normalising. A scale of -1 1 1 has cofactors 1 -1 -1 and
    // determinant -1, and the flip gives -1 1 1.
    float const det = at(0, 0) * n.m[0] + at(0, 1) * n.m[3] + at(0, 2) * n.m[6];
    return det < 0.0f ? -1.0f * n : n;
}

}  // namespace

// State

WorldCoordTranslatorStateVariables::~WorldCoordTranslatorStateVariables() = default;

void WorldCoordTranslatorStateVariables::init() { matrices_.push_back(SFMatrix34f::identity); }

void WorldCoordTranslatorStateVariables::finish() {
    matrices_.clear();
    nodes_.clear();
}

void WorldCoordTranslatorStateVariables::pushMatrix(SFMatrix34f const& m) {
    // The parent's matrix stands on the left, so a point passes through the innermost Transform
    // first. With translation 1 0 0 outside and scale 2 inside, the point 1 0 0 goes to 2 0 0 and
    // then to 3 0 0.
    matrices_.push_back(matrices_.empty() ? m : matrices_.back() * m);
}

void WorldCoordTranslatorStateVariables::popMatrix() {
    if (!matrices_.empty()) matrices_.pop_back();
}

SFMatrix34f WorldCoordTranslatorStateVariables::getMatrix() const {
    return matrices_.empty() ? SFMatrix34f::identity : matrices_.back();
}

// Visitors

WorldCoordTranslatorGroupingVisitor::WorldCoordTranslatorGroupingVisitor() {
    defineEnterFunction(&enterTransform);
    defineLeaveFunction(&leaveTransform);
}

void WorldCoordTranslatorGroupingVisitor::enterTransform(Transform* node) {
    // The matrix has to be built before the fields are reset, since it is the only remaining
    // record of the old transformation.
    SFMatrix34f const m(node->getTranslation(), node->getCenter(), node->getRotation(),
                        node->getScaleOrientation(), node->getScale());
    node->setCenter(SFVec3f(0, 0, 0));
    node->setRotation(SFRotation(0, 0, 1, 0));
    node->setScale(SFVec3f(1, 1, 1));
    node->setScaleOrientation(SFRotation(0, 0, 1, 0));
    node->setTranslation(SFVec3f(0, 0, 0));
    stateOf<WorldCoordTranslatorStateVariables>()->pushMatrix(m);
}

void WorldCoordTranslatorGroupingVisitor::leaveTransform(Transform*) {
    stateOf<WorldCoordTranslatorStateVariables>()->popMatrix();
}

WorldCoordTranslatorRenderingVisitor::WorldCoordTranslatorRenderingVisitor() {
    defineEnterFunction(&enterCoordinate);
    defineEnterFunction(&enterNormal);
}

void WorldCoordTranslatorRenderingVisitor::enterCoordinate(Coordinate* node) {
    WorldCoordTranslatorStateVariables* s = stateOf<WorldCoordTranslatorStateVariables>();
    // The points are overwritten in place, so a second visit through another parent would
    // transform them twice.
    if (s->findNode(node)) return;
    s->pushNode(node);
    SFMatrix34f const w = s->getMatrix();
    MFVec3f points = node->getPoint();
    for (SFVec3f& p : points) p = SFVec3f(w * SFPoint3f(p));
    node->setPoint(points);
}

void WorldCoordTranslatorRenderingVisitor::enterNormal(Normal* node) {
    WorldCoordTranslatorStateVariables* s = stateOf<WorldCoordTranslatorStateVariables>();
    if (s->findNode(node)) return;
    s->pushNode(node);
    SFMatrix34f const n = normalMatrix(s->getMatrix());
    MFVec3f vectors = node->getVector();
    for (SFVec3f& v : vectors) {
        v = n * v;
        // The cofactor matrix does not preserve length: a uniform scale of 2 multiplies each
        // normal by 4.
        v.normalize();
    }
    node->setVector(vectors);
}

// Processor

WorldCoordTranslator::WorldCoordTranslator() {
    setGraphTraversal(newTraversal(
        {new WorldCoordTranslatorGroupingVisitor(), new WorldCoordTranslatorRenderingVisitor()}));
}

WorldCoordTranslator::~WorldCoordTranslator() = default;

void WorldCoordTranslator::translate(X3DNode* node) {
    WorldCoordTranslatorStateVariables* s = stateOf<WorldCoordTranslatorStateVariables>();
    // Puts an identity matrix at the bottom of the stack, so nodes outside any Transform keep
    // their coordinates.
    s->init();
    if (getGraphTraversal()) getGraphTraversal()->traverse(node);
    // Clears both the stack and the visited nodes, so the next run starts from identity and
    // handles every node afresh.
    s->finish();
}

}  // namespace X3D
}  // namespace Orvex
