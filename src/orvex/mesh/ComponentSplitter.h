#ifndef ORVEX_MESH_COMPONENTSPLITTER_H
#define ORVEX_MESH_COMPONENTSPLITTER_H

#include <cstddef>
#include <vector>

#include "orvex/core/SFString.h"
#include "orvex/kernel/Progress.h"
#include "orvex/mesh/ConnectedComComputer.h"
#include "orvex/mesh/Core.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/Shape.h"

namespace Orvex {
namespace X3D {

/// One connected component of a shape: its faces and the vertices they use.
struct ComponentSize {
    std::size_t faces = 0;
    std::size_t vertices = 0;
};

/// A shape of an indexed face set and its connected components, in the order made.
struct ShapeComponents {
    /// The shape's DEF name (empty when it has none).
    SFString name;
    std::vector<ComponentSize> components;
};

/// Splits the indexed face sets of an X3D scene into their connected components (faces
/// joined by shared edges), reports them per shape and, on request, rewrites the scene
/// with each split shape replaced by its pieces. Three steps, so that a caller that
/// only wants the report can release the X3D scene between the first two:
///
/// 1. `build`: the mesh builder turns the scene's shapes of indexed face sets into
///    meshes; the scene is only read.
/// 2. `split`: the connected-component computer splits the meshes; the report is ready.
/// 3. `rewrite` (optional, with the scene of step 1 still alive and unchanged): every
///    shape split into two or more components is replaced, under each of its parents
///    and at its place there, by one Shape per component: a copy of the shape (same
///    appearance, same bounding-box hint, same kept attributes and children) holding
///    its own face set from the MeshWriter, with the original face set as model. The
///    pieces are named NAME_1, NAME_2, ... after a named shape. Under a Switch the pieces
///    sit in one Group, so that the Switch's choice still counts its children as before.
///    Shapes of one component (or of none) are left exactly as loaded, so is everything
///    else in the scene; a replaced shape that nothing holds any more is released.
///    Saving is the caller's (the lossless SceneSaver writes back what a lossless load
///    kept).
///
/// Shapes are reported in file order, each once however often it is used; a shape whose
/// face set has no Coordinate has no mesh and is not reported. One splitter works at a
/// time (the builder and the computer share their state).
class ComponentSplitter {
  public:
    ComponentSplitter();
    ComponentSplitter(ComponentSplitter const&) = delete;
    ComponentSplitter& operator=(ComponentSplitter const&) = delete;
    /// Releases the meshes it still holds.
    ~ComponentSplitter();

    /// Step 1: builds the meshes of `scene` (an earlier result is released first);
    /// returns the number of shapes that got a mesh. Null gives none.
    std::size_t build(Scene* scene);
    /// Step 2: splits the meshes built and fills the report; nothing without a build.
    void split();
    /// Step 3: replaces the split shapes of `scene`, the scene given to `build`, by
    /// their pieces; returns the number of shapes replaced. The meshes are released
    /// after it (the report stays); nothing happens before `split`.
    std::size_t rewrite(Scene* scene);
    /// Releases the meshes now (memory); the report stays.
    void release();

    /// Per shape of an indexed face set, in file order: its name and components.
    std::vector<ShapeComponents> const& getShapes() const { return shapes_; }
    /// The number of components of all shapes.
    std::size_t getComponentCount() const;
    /// The split's progress (faces reached; see ConnectedComComputer::getProgress).
    Progress* getProgress() const { return computer_.getProgress(); }

  private:
    struct Entry {
        Shape* x3d;                        // only good while the X3D scene lives
        MESH::Shape* mesh;                 // released by the split
        std::vector<MESH::Shape*> pieces;  // the shapes of its components, after the split
    };
    void replace(std::vector<std::pair<Shape*, std::vector<Shape*>>> const& replaced);

    MESH::ConnectedComComputer computer_;
    MESH::X3DNode* root_ = nullptr;
    bool split_ = false;
    std::vector<Entry> entries_;
    std::vector<ShapeComponents> shapes_;
};

/// The three steps in one call: builds and splits the face sets of `scene`, rewrites it
/// in place when `rewrite` is true, and returns the report.
std::vector<ShapeComponents> splitComponents(Scene* scene, bool rewrite);

}  // namespace X3D
}  // namespace Orvex

#endif
