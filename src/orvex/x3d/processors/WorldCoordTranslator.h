#ifndef ORVEX_X3D_PROCESSORS_WORLDCOORDTRANSLATOR_H
#define ORVEX_X3D_PROCESSORS_WORLDCOORDTRANSLATOR_H

#include <unordered_set>
#include <vector>

#include "orvex/core/SFMatrix34f.h"
#include "orvex/kernel/ProcessorSupport.h"
#include "orvex/kernel/StateVariables.h"
#include "orvex/kernel/X3DProcessor.h"
#include "orvex/x3d/Grouping.h"
#include "orvex/x3d/Rendering.h"

namespace Orvex {
namespace X3D {

/// Working data of the world-coordinate translator: the stack of matrices from the
/// current node's coordinates to the start node's, and the Coordinate and Normal nodes
/// already moved in this run. An empty stack reads as the identity.
class WorldCoordTranslatorStateVariables : public StateVariables {
  public:
    WorldCoordTranslatorStateVariables() = default;
    WorldCoordTranslatorStateVariables(WorldCoordTranslatorStateVariables const&) = default;
    WorldCoordTranslatorStateVariables& operator=(WorldCoordTranslatorStateVariables const&) =
        default;
    ~WorldCoordTranslatorStateVariables() override;

    /// Starts a run with the identity on the stack.
    void init();
    /// Empties the stack and the list of moved nodes.
    void finish();
    /// Pushes top x m.
    void pushMatrix(SFMatrix34f const& m);
    void popMatrix();
    SFMatrix34f getMatrix() const;
    bool findNode(X3DNode* node) const { return nodes_.count(node) != 0; }
    void pushNode(X3DNode* node) { nodes_.insert(node); }

  private:
    std::vector<SFMatrix34f> matrices_;  // back = top
    std::unordered_set<X3DNode*> nodes_;
};

/// Collects the matrix of every Transform and resets the Transform to the identity.
class WorldCoordTranslatorGroupingVisitor : public GroupingVisitor {
  public:
    WorldCoordTranslatorGroupingVisitor();
    static void enterTransform(Transform* node);
    static void leaveTransform(Transform* node);
};

/// Moves points and normals into the start node's coordinates, once per node.
class WorldCoordTranslatorRenderingVisitor : public RenderingVisitor {
  public:
    WorldCoordTranslatorRenderingVisitor();
    static void enterCoordinate(Coordinate* node);
    static void enterNormal(Normal* node);
};

/// Flattens the transform hierarchy below a node: every Coordinate point and Normal
/// vector is moved into the start node's coordinates (a node reached through several
/// paths with the matrix of the first) and every Transform is reset to the identity.
/// Normals go through the inverse transpose of the linear part and are normalised, so
/// they stay perpendicular to their faces under non-uniform scales. Primitive geometry
/// has no points to move and keeps its size and place in its own coordinates.
class WorldCoordTranslator : public X3DOnePassProcessor {
  public:
    WorldCoordTranslator();
    WorldCoordTranslator(WorldCoordTranslator const&) = default;
    WorldCoordTranslator& operator=(WorldCoordTranslator const&) = default;
    /// Deletes the shared state (the next run of any translator creates a new one).
    ~WorldCoordTranslator() override;

    /// Flattens the graph below `node` (nothing for null).
    virtual void translate(X3DNode* node);

  private:
    StateOwner<WorldCoordTranslatorStateVariables> stateOwner_;
};

}  // namespace X3D
}  // namespace Orvex

#endif
