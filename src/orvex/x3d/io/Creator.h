#ifndef ORVEX_X3D_IO_CREATOR_H
#define ORVEX_X3D_IO_CREATOR_H

#include <cstddef>
#include <cstring>
#include <functional>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "orvex/core/SFString.h"
#include "orvex/core/X3DActor.h"
#include "orvex/core/X3DComponent.h"
#include "orvex/kernel/X3DFunction.h"
#include "orvex/x3d/X3DNode.h"

namespace Orvex {
namespace X3D {

class X3DComponentCreator;

/// A creation member function of a component creator, bound to that creator.
class CreationFunction : public X3DFunction {
  public:
    using Method = X3DNode* (X3DComponentCreator::*)() const;

    /// `imageTexture`: the class defined with the function is an ImageTexture.
    CreationFunction(Method method, X3DComponentCreator const* creator, bool imageTexture = false);
    CreationFunction(CreationFunction const&) = default;
    CreationFunction& operator=(CreationFunction const&) = default;
    ~CreationFunction() override;

    /// A new node, owned by the caller.
    X3DNode* create() const;
    X3DComponentCreator const* getComponent() const { return creator_; }
    Method getMethod() const { return method_; }
    /// Whether the nodes made are ImageTextures, known when the class is defined, so that
    /// a lossless load tests only those (a dynamic_cast per element costs more than the
    /// rest of the creation).
    bool makesImageTextures() const { return imageTexture_; }

  private:
    Method method_;
    X3DComponentCreator const* creator_;
    bool imageTexture_;
};

/// The node classes of one component by element name; owns its creation functions.
class X3DComponentCreator : public X3DComponent {
  public:
    using CreationDict = std::map<SFString, CreationFunction*, ltSFString>;

    X3DComponentCreator();
    /// The copy has its own functions, bound to itself.
    X3DComponentCreator(X3DComponentCreator const& other);
    X3DComponentCreator& operator=(X3DComponentCreator const& other);
    ~X3DComponentCreator() override;

    bool contains(SFString const& name) const;
    CreationFunction* getCreationFunctionOf(SFString const& name) const;
    /// A copy of the dictionary; the functions stay owned by this creator.
    CreationDict getCreationDict() const { return dict_; }

  protected:
    /// Makes class T creatable under its type name, if T belongs to this component;
    /// otherwise writes two warning lines.
    template <class T>
    void defineNode() {
        // Named here rather than in a default argument: a derived creator may not form a
        // pointer to this protected member (clang enforces it).
        defineNode<T>(&X3DComponentCreator::makeNode<T>);
    }
    template <class T>
    void defineNode(CreationFunction::Method method) {
        storeNode(method, classOf<T>());
    }

    /// As defineNode, in place of the class defined so far under T's type name: for a
    /// subclass that keeps the type of its base and reads more of the file.
    template <class T>
    void replaceNode() {
        storeNode(&X3DComponentCreator::makeNode<T>, classOf<T>(), true);
    }

    template <class T>
    X3DNode* makeNode() const {
        return new T();
    }

  private:
    /// What a creator needs to know of a node class, read from one node made for it.
    struct NodeClass {
        SFString typeName;
        SFString componentName;
        SFString sceneGraphName;
        bool imageTexture;
    };
    static NodeClass describe(X3DNode const* probe);
    /// Made once per class and process: every creator defines every class again, and a
    /// node made and destroyed for each costs more than the rest of the definition.
    template <class T>
    static NodeClass const& classOf() {
        // The registry lock first, then the initialisation's guard, in every thread: a
        // thread holding the lock never waits on a guard held by one waiting for it.
        beginFunctionDefinition();
        static NodeClass const described = [] {
            X3DNode* probe = new T();
            NodeClass result = describe(probe);
            delete probe;
            return result;
        }();
        endFunctionDefinition();
        return described;
    }
    void storeNode(CreationFunction::Method method, NodeClass const& node, bool replace = false);
    void copyDict(X3DComponentCreator const& other);
    void clearDict();

    CreationDict dict_;
};

/// The creation registry: element names to creation functions, filled by the
/// installed component creators (the last installed wins for a shared name).
class Creator : public X3DActor {
  public:
    Creator();
    /// The copy installs the same component creators (shared, counted by their actors).
    Creator(Creator const& other);
    Creator& operator=(Creator const& other);
    ~Creator() override;

    /// Installs `creator`, replacing any installed creator of the same component.
    void setComponentCreator(X3DComponentCreator* creator);
    /// A new node for the element name, or null with "warning: NAME node not implemented!".
    /// Whether the name has a node class.
    bool knows(SFString const& name) const;
    /// As createFromName, without the line for a name that has no node class.
    X3DNode* createIfKnown(SFString const& name) const;
    X3DNode* createFromName(SFString const& name) const;
    /// The first installed component that defines the name, or the empty text.
    SFString getComponentNameOf(SFString const& name);
    /// Releases the component creators; every name is then "not implemented".
    void reset() override;

    /// The node types beyond the standard ones (Profile::extendedNodes; off at
    /// construction). On, every extended component creator is installed, replacing the
    /// installed creator of its component (an extended creator knows the standard names
    /// of its component too); off, the creators they replaced come back and a component
    /// that only an extended creator named is removed. An extended creator that was
    /// replaced meanwhile (setComponentCreator) is left alone.
    void setExtendedNodes(bool on);
    bool getExtendedNodes() const { return extendedNodes_; }
    /// Lossless loading (off at construction): the nodes made also read, and write back,
    /// the fields that the standard classes leave to the file (ImageTexture::setWrapFromFile).
    void setLossless(bool on) { lossless_ = on; }
    bool getLossless() const { return lossless_; }

  private:
    // Equal as ltSFString orders names, as zero-terminated strings, so that the hashed
    // table finds exactly what an ordered one would.
    struct NameHash {
        std::size_t operator()(SFString const& s) const {
            return std::hash<std::string_view>()(std::string_view(s.c_str()));
        }
    };
    struct NameEqual {
        bool operator()(SFString const& a, SFString const& b) const {
            return std::strcmp(a.c_str(), b.c_str()) == 0;
        }
    };
    // Looked up once per element of every file.
    using NameMap = std::unordered_map<SFString, CreationFunction*, NameHash, NameEqual>;

    void addType(SFType const* type) override;
    CreationFunction* getCreationFunctionOf(SFString const& name) const;
    void releaseComponents();
    void installStandardCreators();
    /// Unlinks the installed creator of the component (named as the creator is), if any.
    void removeComponentCreator(SFString const& name);
    /// Gives back a hold taken with addOneActor, deleting the creator when it was the last.
    void dropHold(X3DComponentCreator* creator);
    void dropExtendedHolds();

    std::vector<X3DComponentCreator*> creators_;
    NameMap names_;
    // An installed extended creator and the creator it replaced (null: none); both held
    // (addOneActor) while listed.
    struct Extension {
        X3DComponentCreator* extended;
        X3DComponentCreator* replaced;
    };
    std::vector<Extension> extensions_;
    bool extendedNodes_ = false;
    bool lossless_ = false;
};

// The standard component creators: the element names the loader turns into nodes.
class CoreCreator : public X3DComponentCreator {
  public:
    CoreCreator();
};
class Geometry3DCreator : public X3DComponentCreator {
  public:
    Geometry3DCreator();
};
class GroupingCreator : public X3DComponentCreator {
  public:
    GroupingCreator();
};
class RenderingCreator : public X3DComponentCreator {
  public:
    RenderingCreator();
};
class ShapeCreator : public X3DComponentCreator {
  public:
    ShapeCreator();
};
class TexturingCreator : public X3DComponentCreator {
  public:
    TexturingCreator();
};
class InterpolationCreator : public X3DComponentCreator {
  public:
    InterpolationCreator();
};
class LightingCreator : public X3DComponentCreator {
  public:
    LightingCreator();
};
class NURBSCreator : public X3DComponentCreator {
  public:
    NURBSCreator();
};
class NetworkingCreator : public X3DComponentCreator {
  public:
    NetworkingCreator();
};
class NavigationCreator : public X3DComponentCreator {
  public:
    NavigationCreator();
};

// The extended component creators, installed by Creator::setExtendedNodes: each names the
// standard classes of its component (when there are any) and the classes beyond them.
class ExtendedCoreCreator : public CoreCreator {
  public:
    ExtendedCoreCreator();
};
class ExtendedNavigationCreator : public NavigationCreator {
  public:
    ExtendedNavigationCreator();
};
class EnvironmentalEffectsCreator : public X3DComponentCreator {
  public:
    EnvironmentalEffectsCreator();
};
class ExtendedRenderingCreator : public RenderingCreator {
  public:
    ExtendedRenderingCreator();
};
class CADGeometryCreator : public X3DComponentCreator {
  public:
    CADGeometryCreator();
};
class Geometry2DCreator : public X3DComponentCreator {
  public:
    Geometry2DCreator();
};
class TextCreator : public X3DComponentCreator {
  public:
    TextCreator();
};
/// The appearance properties with X3D's fields in place of the standard ones, and
/// TwoSidedMaterial.
class ExtendedShapeCreator : public ShapeCreator {
  public:
    ExtendedShapeCreator();
};
class ExtendedTexturingCreator : public TexturingCreator {
  public:
    ExtendedTexturingCreator();
};
class ExtendedNetworkingCreator : public NetworkingCreator {
  public:
    ExtendedNetworkingCreator();
};
class ExtendedGeometry3DCreator : public Geometry3DCreator {
  public:
    ExtendedGeometry3DCreator();
};
class ExtendedNURBSCreator : public NURBSCreator {
  public:
    ExtendedNURBSCreator();
};

}  // namespace X3D
}  // namespace Orvex

#endif
