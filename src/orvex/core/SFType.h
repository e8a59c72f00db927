#ifndef ORVEX_CORE_SFTYPE_H
#define ORVEX_CORE_SFTYPE_H

#include <map>
#include <vector>

#include "orvex/core/SFString.h"

namespace Orvex {

class SFSceneGraph;
class SFComponent;
class SFType;
class X3DAbstractNode;
class X3DActor;
class X3DComponent;
class X3DComponentVisitor;

/// Name-keyed maps of descriptors, in `ltSFString` order.
using SFSceneGraphMap = std::map<SFString, SFSceneGraph*, ltSFString>;
using SFComponentMap = std::map<SFString, SFComponent*, ltSFString>;
using SFTypeMap = std::map<SFString, SFType*, ltSFString>;

/// Descriptor of one scene graph ("X3D", "GL", "MESH", ...). Owned by the registry:
/// created with its first component, destroyed with its last one.
class SFSceneGraph {
  public:
    SFSceneGraph(SFSceneGraph const&) = delete;
    SFSceneGraph& operator=(SFSceneGraph const&) = delete;

    /// The registered scene graph of that name, or null.
    static SFSceneGraph* getSceneGraph(SFString const& name);

    SFString getName() const;
    /// Components that point to this scene graph.
    int getReferenceCount() const { return referenceCount_; }
    /// Copy of the living components of this scene graph, keyed by component name.
    SFComponentMap getComponentList() const;

  private:
    friend class SFComponent;
    friend class SFType;

    explicit SFSceneGraph(SFString const& name);
    ~SFSceneGraph();

    void addComponent(SFComponent* component);
    void removeComponent(SFComponent* component);
    void addOneReference();
    static void removeOneReference(SFSceneGraph* sceneGraph);

    SFString name_;
    int referenceCount_;  ///< components pointing here
    SFComponentMap componentList_;

    static SFSceneGraphMap _sceneGraphList;
};

/// Descriptor of one component of one scene graph (key "X3D_Grouping"). Owned by the
/// registry: lives while a type of it or an X3DComponent bound to it lives.
class SFComponent {
  public:
    SFComponent(SFComponent const&) = delete;
    SFComponent& operator=(SFComponent const&) = delete;

    /// The registered component, or null.
    static SFComponent* getComponent(SFString const& sceneGraphName, SFString const& componentName);

    SFString getName() const;
    SFString getSceneGraphName() const;
    SFSceneGraph* getSceneGraph() const { return sceneGraph_; }
    /// Types plus X3DComponent objects that point to this component.
    int getReferenceCount() const { return referenceCount_; }
    /// Copy of the living types of this component, keyed by type name.
    SFTypeMap getTypeList() const;

  private:
    friend class SFType;
    friend class X3DComponent;

    SFComponent(SFString const& componentName, SFString const& sceneGraphName);
    ~SFComponent();

    SFString const& getEncodedName() const { return encodedName_; }
    static SFString encodeKey(SFString const& sceneGraphName, SFString const& componentName);
    /// Registered descriptor, created on first use (with no reference taken yet).
    static SFComponent* findOrCreate(SFString const& componentName, SFString const& sceneGraphName);
    void addType(SFType* type);
    void removeType(SFType* type);
    void addOneReference();
    static void removeOneReference(SFComponent* component);

    SFString name_;
    int referenceCount_;  ///< types plus X3DComponent objects pointing here
    SFTypeMap typeList_;
    SFSceneGraph* sceneGraph_;
    SFString encodedName_;

    static SFComponentMap _componentList;
};

/// Run-time type of a node class (key "X3D_Grouping_Transform"). Types form a tree that
/// follows the class hierarchy and carry an id that indexes per-type tables. A type
/// lives exactly as long as a node of it or of a derived type lives; ids only grow, so
/// a type created again after its last node died gets a new, larger id and is
/// announced to the actors again. Descriptors are owned by the registry.
///
/// The three registries are shared by every thread and locked: nodes may be made and
/// destroyed on any thread. A descriptor found by name or id stays valid only while a node
/// of it (or an object bound to it) lives.
class SFType {
  public:
    SFType(SFType const&) = delete;
    SFType& operator=(SFType const&) = delete;

    SFString getName() const;
    SFString getComponentName() const;
    SFString getSceneGraphName() const;
    int getId() const { return id_; }
    SFType* getParent() const { return parent_; }
    /// Copy of the direct sub-types, keyed by their encoded names.
    SFTypeMap getChildren() const;
    SFComponent* getComponent() const { return component_; }
    SFSceneGraph* getSceneGraph() const;

    /// Number of references held on this type (one per node of it or of a sub-type).
    int getReferenceCount() const { return referenceCount_; }

    /// The registered type of these three names, or null.
    static SFType* getTypeOfName(SFString const& sceneGraphName, SFString const& componentName,
                                 SFString const& typeName);
    /// The living type with that id, or null. When several living types share the id
    /// (possible only for types made during a function definition), the first in key
    /// order.
    static SFType* getTypeOfId(int id);
    /// Writes every type tree to std::cout.
    static void printInheritanceTree();
    /// Kept for compatibility: ids are never renumbered, so this does nothing.
    static void recomputeIds();

  private:
    friend class X3DAbstractNode;
    friend class X3DComponent;
    friend class X3DComponentVisitor;
    friend class X3DActor;

    SFType(SFString const& name, SFString const& componentName, SFString const& sceneGraphName);
    ~SFType();

    SFString const& getEncodedName() const { return encodedName_; }
    static SFString encodeKey(SFString const& sceneGraphName, SFString const& componentName,
                              SFString const& typeName);
    /// Declares the type of one constructor level: `*type` holds the type of the base
    /// level (null for the root) and receives the declared type, with one more reference.
    static void defineTypeName(SFType** type, SFString const& name, SFString const& componentName,
                               SFString const& sceneGraphName);
    /// The same for names given as C strings, as node constructors give them: a repeated
    /// declaration is answered from a small cache, without building or hashing strings.
    /// `fixed`: the texts are constant arrays, so the same addresses mean the same texts.
    static void defineTypeName(SFType** type, char const* name, char const* componentName,
                               char const* sceneGraphName, bool fixed = false);
    void setParent(SFType* parent);
    void addOneReference();
    void addOneReferenceRecursive();
    /// Releases one reference on `type` and on each of its ancestors.
    static void removeOneReference(SFType* type);
    /// The same with the registry locked by the caller.
    static void releaseChain(SFType* type);
    /// The living type declared with these names below `parent`, found without building
    /// its key; null if there is none.
    static SFType* findDeclared(SFType const* parent, SFString const& name,
                                SFString const& componentName, SFString const& sceneGraphName);
    static void addActor(X3DActor* actor);
    static void removeActor(X3DActor* actor);
    /// Lock and unlock the registries for an actor that changes what its `addType` reads
    /// (types created on other threads are announced from there).
    static void lockRegistry();
    static void unlockRegistry();
    /// Hold the registry lock from begin to end.
    static void beginFunctionDefinition();
    static void endFunctionDefinition();
    void printInheritanceTree(SFString indent) const;

    SFString name_;
    int id_;
    int referenceCount_;
    SFType* parent_;
    SFTypeMap children_;
    SFComponent* component_;
    SFString encodedName_;

    static int count;
    static bool _functionDefinition;
    static SFTypeMap _typeList;
    static std::vector<X3DActor*> _actorList;
};

}  // namespace Orvex

#endif
