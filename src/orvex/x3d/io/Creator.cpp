#include "orvex/x3d/io/Creator.h"

#include <algorithm>

#include "orvex/core/SFType.h"
#include "orvex/core/X3DOfstream.h"
#include "orvex/x3d/CADGeometry.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/EnvironmentalEffects.h"
#include "orvex/x3d/Geometry2D.h"
#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/Grouping.h"
#include "orvex/x3d/Interpolation.h"
#include "orvex/x3d/Lighting.h"
#include "orvex/x3d/NURBS.h"
#include "orvex/x3d/Navigation.h"
#include "orvex/x3d/Networking.h"
#include "orvex/x3d/Rendering.h"
#include "orvex/x3d/Shape.h"
#include "orvex/x3d/Text.h"
#include "orvex/x3d/Texturing.h"

namespace Orvex {
namespace X3D {

// CreationFunction

CreationFunction::CreationFunction(Method method, X3DComponentCreator const* creator,
                                   bool imageTexture)
    : method_(method), creator_(creator), imageTexture_(imageTexture) {}

CreationFunction::~CreationFunction() = default;

X3DNode* CreationFunction::create() const { return (creator_->*method_)(); }

// X3DComponentCreator

X3DComponentCreator::X3DComponentCreator() = default;

X3DComponentCreator::X3DComponentCreator(X3DComponentCreator const& other) : X3DComponent(other) {
    copyDict(other);
}

X3DComponentCreator& X3DComponentCreator::operator=(X3DComponentCreator const& other) {
    if (this != &other) {
        X3DComponent::operator=(other);
        clearDict();
        copyDict(other);
    }
    return *this;
}

X3DComponentCreator::~X3DComponentCreator() { clearDict(); }

void X3DComponentCreator::copyDict(X3DComponentCreator const& other) {
    // Bound to this creator, so that no function outlives the creator it calls.
    for (auto const& entry : other.dict_)
        dict_[entry.first] = new CreationFunction(entry.second->getMethod(), this,
                                                  entry.second->makesImageTextures());
}

void X3DComponentCreator::clearDict() {
    for (auto& entry : dict_) delete entry.second;
    dict_.clear();
}

bool X3DComponentCreator::contains(SFString const& name) const {
    return dict_.find(name) != dict_.end();
}

CreationFunction* X3DComponentCreator::getCreationFunctionOf(SFString const& name) const {
    auto it = dict_.find(name);
    return it == dict_.end() ? nullptr : it->second;
}

X3DComponentCreator::NodeClass X3DComponentCreator::describe(X3DNode const* probe) {
    SFType const* type = probe->getType();
    return NodeClass{type->getName(), type->getComponentName(), type->getSceneGraphName(),
                     dynamic_cast<ImageTexture const*>(probe) != nullptr};
}

void X3DComponentCreator::storeNode(CreationFunction::Method method, NodeClass const& node,
                                    bool replace) {
    SFComponent const* component = getComponent();
    SFString const& typeName = node.typeName;
    // Components are registered once per name pair, so equal names are the same component.
    if (component && component->getName() == node.componentName &&
        component->getSceneGraphName() == node.sceneGraphName) {
        auto it = dict_.find(typeName);
        if (it == dict_.end()) {
            dict_[typeName] = new CreationFunction(method, this, node.imageTexture);
        } else if (replace) {
            delete it->second;
            it->second = new CreationFunction(method, this, node.imageTexture);
        }
        return;
    }
    SFString mine = component ? component->getSceneGraphName() : SFString();
    SFString const& theirs = node.sceneGraphName;
    LogLine() << "warning: defineNode for " << typeName << " which doesn't belong to the "
              << getName() << " component"
              << (mine.empty() ? SFString() : " of the " + mine + " scene graph") << ",";
    LogLine() << "         but to the " << node.componentName << " component"
              << (theirs.empty() ? SFString() : " of the " + theirs + " scene graph");
}

// Creator

Creator::Creator() {
    addActor(this);
    installStandardCreators();
}

Creator::Creator(Creator const& other)
    : X3DActor(other), extendedNodes_(other.extendedNodes_), lossless_(other.lossless_) {
    addActor(this);
    for (X3DComponentCreator* c : other.creators_) setComponentCreator(c);
    // The copy can switch the extended creators off again like the original.
    for (Extension const& e : other.extensions_) {
        e.extended->addOneActor();
        if (e.replaced) e.replaced->addOneActor();
        extensions_.push_back(e);
    }
}

Creator& Creator::operator=(Creator const& other) {
    if (this != &other) {
        // Take the new creators before releasing the old ones, which may be the same.
        std::vector<X3DComponentCreator*> incoming = other.creators_;
        std::vector<Extension> extensions = other.extensions_;
        for (X3DComponentCreator* c : incoming) c->addOneActor();
        for (Extension const& e : extensions) {
            e.extended->addOneActor();
            if (e.replaced) e.replaced->addOneActor();
        }
        releaseComponents();
        setAutoDeleteComponents(other.getAutoDeleteComponents());
        for (X3DComponentCreator* c : incoming) {
            setComponentCreator(c);
            c->removeOneActor();
        }
        extensions_ = extensions;  // the holds taken above are theirs now
        extendedNodes_ = other.extendedNodes_;
        lossless_ = other.lossless_;
    }
    return *this;
}

Creator::~Creator() {
    releaseComponents();
    removeActor(this);
}

void Creator::installStandardCreators() {
    setComponentCreator(new CoreCreator());
    setComponentCreator(new Geometry3DCreator());
    setComponentCreator(new GroupingCreator());
    setComponentCreator(new RenderingCreator());
    setComponentCreator(new ShapeCreator());
    setComponentCreator(new TexturingCreator());
    setComponentCreator(new InterpolationCreator());
    setComponentCreator(new LightingCreator());
    setComponentCreator(new NURBSCreator());
    setComponentCreator(new NetworkingCreator());
    setComponentCreator(new NavigationCreator());
}

void Creator::setComponentCreator(X3DComponentCreator* creator) {
    if (!creator) return;
    RegistryLock hold;  // addType reads the creators and names from other threads
    X3DComponentCreator* replaced = nullptr;
    for (X3DComponentCreator*& entry : creators_) {
        if (entry->getName() != creator->getName()) continue;
        if (entry == creator) continue;  // already installed: nothing to replace
        entry->removeOneActor();
        creator->addOneActor();
        for (auto const& name : entry->getCreationDict()) names_.erase(name.first);
        replaced = entry;
        entry = creator;
    }
    bool installed = std::find(creators_.begin(), creators_.end(), creator) != creators_.end();
    if (!installed) {
        creators_.push_back(creator);
        creator->addOneActor();
    }
    if (replaced && getAutoDeleteComponents() && replaced->getActorNumber() == 0) delete replaced;
    for (auto const& name : creator->getCreationDict()) names_[name.first] = name.second;
}

bool Creator::knows(SFString const& name) const {
    auto it = names_.find(name);
    return it != names_.end() && it->second != nullptr;
}

X3DNode* Creator::createIfKnown(SFString const& name) const {
    auto it = names_.find(name);
    if (it == names_.end() || it->second == nullptr) return nullptr;
    X3DNode* node = it->second->create();
    // A lossless load keeps every field it can: the wrapping flags of an image texture are
    // the one field a standard class leaves to the file.
    if (lossless_ && it->second->makesImageTextures())
        if (auto* texture = dynamic_cast<ImageTexture*>(node)) texture->setWrapFromFile(true);
    return node;
}

X3DNode* Creator::createFromName(SFString const& name) const {
    X3DNode* node = createIfKnown(name);
    if (!node) LogLine() << "warning: " << name << " node not implemented!";
    return node;
}

SFString Creator::getComponentNameOf(SFString const& name) {
    for (X3DComponentCreator* c : creators_)
        if (c->contains(name)) return c->getName();
    return SFString();
}

CreationFunction* Creator::getCreationFunctionOf(SFString const& name) const {
    for (X3DComponentCreator* c : creators_)
        if (CreationFunction* f = c->getCreationFunctionOf(name)) return f;
    return nullptr;
}

void Creator::addType(SFType const* type) {
    // Told on the thread that made the type, while this creator may be looking names up on
    // its own: write only when the answer changes (a known name has it already, an unknown
    // one reads as absent).
    SFString const name = type->getName();
    CreationFunction* function = getCreationFunctionOf(name);
    auto it = names_.find(name);
    if (function != (it == names_.end() ? nullptr : it->second)) names_[name] = function;
}

void Creator::removeComponentCreator(SFString const& name) {
    RegistryLock hold;
    auto it = std::find_if(creators_.begin(), creators_.end(),
                           [&name](X3DComponentCreator* c) { return c->getName() == name; });
    if (it == creators_.end()) return;
    X3DComponentCreator* removed = *it;
    creators_.erase(it);
    for (auto const& entry : removed->getCreationDict()) {
        names_.erase(entry.first);
        // Another installed component may define the same name.
        if (CreationFunction* f = getCreationFunctionOf(entry.first)) names_[entry.first] = f;
    }
    dropHold(removed);
}

void Creator::dropHold(X3DComponentCreator* creator) {
    creator->removeOneActor();
    if (getAutoDeleteComponents() && creator->getActorNumber() == 0) delete creator;
}

void Creator::dropExtendedHolds() {
    for (Extension const& e : extensions_) {
        dropHold(e.extended);
        if (e.replaced) dropHold(e.replaced);
    }
    extensions_.clear();
}

namespace {

// Every extended component creator, one per component: a class beyond the standard ones
// joins its component's creator here (a component of its own gets a new one).
std::vector<X3DComponentCreator*> newExtendedCreators() {
    return {
        new ExtendedNavigationCreator(), new EnvironmentalEffectsCreator(),
        new ExtendedRenderingCreator(),  new CADGeometryCreator(),
        new Geometry2DCreator(),         new ExtendedShapeCreator(),
        new ExtendedTexturingCreator(),  new ExtendedNetworkingCreator(),
        new ExtendedGeometry3DCreator(), new ExtendedCoreCreator(),
        new ExtendedNURBSCreator(),      new TextCreator(),
    };
}

}  // namespace

void Creator::setExtendedNodes(bool on) {
    if (on == extendedNodes_) return;
    extendedNodes_ = on;
    if (on) {
        for (X3DComponentCreator* extended : newExtendedCreators()) {
            X3DComponentCreator* replaced = nullptr;
            for (X3DComponentCreator* c : creators_)
                if (c->getName() == extended->getName()) replaced = c;
            // Held, so that switching back finds both.
            extended->addOneActor();
            if (replaced) replaced->addOneActor();
            extensions_.push_back({extended, replaced});
            setComponentCreator(extended);
        }
        return;
    }
    for (Extension const& e : extensions_) {
        bool const installed =
            std::find(creators_.begin(), creators_.end(), e.extended) != creators_.end();
        if (!installed) continue;
        if (e.replaced)
            setComponentCreator(e.replaced);
        else
            removeComponentCreator(e.extended->getName());
    }
    dropExtendedHolds();
}

void Creator::releaseComponents() {
    dropExtendedHolds();
    RegistryLock hold;
    for (X3DComponentCreator* c : creators_) {
        c->removeOneActor();
        if (getAutoDeleteComponents() && c->getActorNumber() == 0) delete c;
    }
    creators_.clear();
    names_.clear();
}

void Creator::reset() {
    releaseComponents();
    extendedNodes_ = false;
}

// Standard component creators

CoreCreator::CoreCreator() {
    defineComponentName("Core", "X3D");
    defineNode<Scene>();
}

Geometry3DCreator::Geometry3DCreator() {
    defineComponentName("Geometry3D", "X3D");
    defineNode<Box>();
    defineNode<Cone>();
    defineNode<Cylinder>();
    defineNode<IndexedFaceSet>();
    defineNode<Sphere>();
}

GroupingCreator::GroupingCreator() {
    defineComponentName("Grouping", "X3D");
    defineNode<Group>();
    defineNode<StaticGroup>();
    defineNode<Transform>();
    defineNode<Switch>();
}

RenderingCreator::RenderingCreator() {
    defineComponentName("Rendering", "X3D");
    defineNode<Color>();
    defineNode<ColorRGBA>();
    defineNode<Coordinate>();
    defineNode<IndexedLineSet>();
    defineNode<Normal>();
    defineNode<PointSet>();
    defineNode<TriangleFanSet>();
    defineNode<TriangleSet>();
    defineNode<TriangleStripSet>();
}

ShapeCreator::ShapeCreator() {
    defineComponentName("Shape", "X3D");
    defineNode<Appearance>();
    defineNode<FillProperties>();
    defineNode<LineProperties>();
    defineNode<Material>();
    defineNode<Shape>();
}

TexturingCreator::TexturingCreator() {
    defineComponentName("Texturing", "X3D");
    defineNode<ImageTexture>();
    defineNode<TextureCoordinate>();
    defineNode<TextureTransform>();
}

InterpolationCreator::InterpolationCreator() {
    defineComponentName("Interpolation", "X3D");
    defineNode<ColorInterpolator>();
    defineNode<CoordinateInterpolator>();
    defineNode<CoordinateInterpolator2D>();
    defineNode<NormalInterpolator>();
    defineNode<OrientationInterpolator>();
    defineNode<PositionInterpolator>();
    defineNode<PositionInterpolator2D>();
    defineNode<ScalarInterpolator>();
}

LightingCreator::LightingCreator() {
    defineComponentName("Lighting", "X3D");
    defineNode<DirectionalLight>();
    defineNode<PointLight>();
    defineNode<SpotLight>();
}

NURBSCreator::NURBSCreator() {
    defineComponentName("NURBS", "X3D");
    defineNode<Contour2D>();
    defineNode<ContourPolyline2D>();
    defineNode<NurbsCurve>();
    defineNode<NurbsCurve2D>();
    defineNode<NurbsGroup>();
    defineNode<NurbsPositionInterpolator>();
    defineNode<NurbsSurface>();
    defineNode<NurbsTextureSurface>();
    defineNode<TrimmedSurface>();
}

NetworkingCreator::NetworkingCreator() {
    defineComponentName("Networking", "X3D");
    defineNode<Inline>();
}

NavigationCreator::NavigationCreator() {
    defineComponentName("Navigation", "X3D");
    defineNode<Collision>();
}

ExtendedCoreCreator::ExtendedCoreCreator() { defineNode<WorldInfo>(); }

ExtendedNavigationCreator::ExtendedNavigationCreator() {
    defineNode<Billboard>();
    defineNode<LOD>();
    defineNode<NavigationInfo>();
    defineNode<OrthoViewpoint>();
    defineNode<Viewpoint>();
}

EnvironmentalEffectsCreator::EnvironmentalEffectsCreator() {
    defineComponentName("EnvironmentalEffects", "X3D");
    defineNode<Background>();
    defineNode<Fog>();
}

ExtendedRenderingCreator::ExtendedRenderingCreator() {
    defineNode<IndexedTriangleFanSet>();
    defineNode<IndexedTriangleSet>();
    defineNode<IndexedTriangleStripSet>();
    defineNode<LineSet>();
}

ExtendedNURBSCreator::ExtendedNURBSCreator() {
    defineNode<NurbsPatchSurface>();
    defineNode<NurbsTrimmedSurface>();
}

CADGeometryCreator::CADGeometryCreator() {
    defineComponentName("CADGeometry", "X3D");
    defineNode<IndexedQuadSet>();
    defineNode<QuadSet>();
    defineNode<CADAssembly>();
    defineNode<CADFace>();
    defineNode<CADLayer>();
    defineNode<CADPart>();
}

Geometry2DCreator::Geometry2DCreator() {
    defineComponentName("Geometry2D", "X3D");
    defineNode<Arc2D>();
    defineNode<ArcClose2D>();
    defineNode<Circle2D>();
    defineNode<Disk2D>();
    defineNode<Polyline2D>();
    defineNode<Polypoint2D>();
    defineNode<Rectangle2D>();
    defineNode<TriangleSet2D>();
}

TextCreator::TextCreator() {
    defineComponentName("Text", "X3D");
    defineNode<FontStyle>();
    defineNode<Text>();
}

ExtendedShapeCreator::ExtendedShapeCreator() {
    replaceNode<ExtendedFillProperties>();
    replaceNode<ExtendedLineProperties>();
    defineNode<TwoSidedMaterial>();
}

ExtendedTexturingCreator::ExtendedTexturingCreator() {
    defineNode<MultiTexture>();
    defineNode<MultiTextureCoordinate>();
}

ExtendedNetworkingCreator::ExtendedNetworkingCreator() { defineNode<Anchor>(); }

ExtendedGeometry3DCreator::ExtendedGeometry3DCreator() {
    defineNode<ElevationGrid>();
    defineNode<Extrusion>();
}

}  // namespace X3D
}  // namespace Orvex
