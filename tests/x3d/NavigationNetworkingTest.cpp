/*
 * Checks the Collision and Inline nodes and the X3DSensorNode base: types, defaults, attribute
 * text, child handling, copying and destruction. Parents and children are linked both ways, so the
 * tests look at a parent's child list and at the children's parent lists. Parents do not own their
 * children, which lets the tests keep nodes on the stack and destroy either side first. Small
 * local classes supply a sensor with its own type and a second class that shares the virtual child
 * base. Tests that compare the log clear it first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orvex/core/SFType.h"
#include "orvex/kernel/X3DComponentVisitor.h"
#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/Grouping.h"
#include "orvex/x3d/Navigation.h"
#include "orvex/x3d/Networking.h"
#include "orvex/x3d/Shape.h"
#include "orvex/x3d/X3DSensorNode.h"
#include "support/MemoryFileElement.h"
#include "support/TestSupport.h"
#include "x3d/NodeTestSupport.h"

using namespace Orvex;
using namespace Orvex::X3D;
using OrvexTest::MemoryFileElement;

using OrvexTest::written;

namespace {

using Lines = std::vector<std::string>;

// A sensor as an application would write one: it declares its own type.
class TouchProbe : public X3DSensorNode {
  public:
    // The type is declared in the constructor body, after the bases have run, so it replaces the
    // X3DChildNode type that a bare X3DSensorNode keeps.
    TouchProbe() { defineTypeName("TouchProbe", "PointingDeviceSensor"); }
    // This constructor does not delegate to the default one, so it has to declare the type itself;
    // otherwise the sensor would report X3DChildNode.
    explicit TouchProbe(bool const& enabled) : X3DSensorNode(enabled) {
        defineTypeName("TouchProbe", "PointingDeviceSensor");
    }
    // Without this override the sensor could not be copied, as the base's clone() gives null. The
    // caller owns the result.
    X3DAbstractNode* clone() const override { return new TouchProbe(*this); }

  protected:
    // Defaulted, so the virtual child base is copied too. A hand-written version would have to
    // name that base in its initializer list, or it would be default-built and the name and type
    // lost. Being protected, it leaves clone() as the way to copy from outside.
    TouchProbe(TouchProbe const&) = default;
};

// Another class sharing the child part, to build a sensor that derives from both.
class ChildMarker : public virtual X3DChildNode {
  public:
    ChildMarker() { defineTypeName("ChildMarker", "Test"); }
};

// Both bases inherit X3DChildNode virtually, so the object holds one child part; with two, the
// conversion to X3DChildNode* in the sensor test would be ambiguous. The child part is built
// first, then X3DSensorNode, ChildMarker and this class, so the type declared last is
// MarkedSensor.
class MarkedSensor : public X3DSensorNode, public ChildMarker {
  public:
    MarkedSensor() { defineTypeName("MarkedSensor", "Test"); }
};

}  // namespace

// Both nodes write nothing and list no children while at their defaults; the getters below then
// show what those defaults are.
TEST(NavigationNetworkingNodes, TypesAndDefaults) {
    struct Case {
        std::unique_ptr<X3DNode> node;
        char const* type;
        char const* component;
        char const* base;
    };
    Case cases[] = {
        {std::make_unique<Collision>(), "Collision", "Navigation", "X3DGroupingNode"},
        {std::make_unique<Inline>(), "Inline", "Networking", "X3DChildNode"},
    };
    for (Case const& c : cases) {
        SFType* t = c.node->getType();
        EXPECT_EQ(t->getName(), c.type);
        EXPECT_EQ(t->getComponentName(), c.component);
        EXPECT_EQ(t->getSceneGraphName(), "X3D");
        EXPECT_EQ(t->getParent()->getName(), c.base);
        EXPECT_EQ(written(*c.node), "") << c.type;
        EXPECT_TRUE(c.node->getChildList().empty()) << c.type;
    }
    Collision collision;
    EXPECT_TRUE(collision.getCollide());
    EXPECT_EQ(collision.getProxy(), nullptr);
    Inline in;
    EXPECT_TRUE(in.getLoad());
    // This default size is what the next test uses to tell whether a load touched the box.
    EXPECT_EQ(in.getBBoxSize(), SFVec3f(-1, -1, -1));

    NavigationVisitor navigation;
    NetworkingVisitor networking;
    EXPECT_EQ(navigation.getName(), "Navigation");
    EXPECT_EQ(networking.getName(), "Networking");
    EXPECT_EQ(networking.getComponent()->getSceneGraphName(), "X3D");
}

TEST(NavigationNetworkingNodes, LoadAndWrite) {
    struct Case {
        std::unique_ptr<X3DNode> node;
        MemoryFileElement::Attributes attributes;
        char const* expected;
    };
    // A url list is read with blanks between its quoted strings and written with commas, inside
    // single quotes because the strings keep their double ones. A load flag of no reads as false,
    // and a flag equal to its default is not written.
    Case cases[] = {
        {std::make_unique<Collision>(),
         {{"bboxSize", "1 1 1"}, {"collide", "false"}},
         " collide=\"FALSE\""},
        {std::make_unique<Collision>(), {{"collide", "TRUE"}}, ""},
        {std::make_unique<Inline>(),
         {{"load", "FALSE"}, {"bboxCenter", "1 2 3"}, {"url", "\"a.x3d\" \"b.x3d\""}},
         " url='\"a.x3d\", \"b.x3d\"' load=\"FALSE\""},
        {std::make_unique<Inline>(), {{"url", "\"a.x3d\""}, {"load", "true"}}, " url='\"a.x3d\"'"},
        {std::make_unique<Inline>(), {{"load", "no"}}, " load=\"FALSE\""},
    };
    for (Case const& c : cases) {
        MemoryFileElement e("element", c.attributes);
        c.node->load(&e);
        EXPECT_EQ(written(*c.node), c.expected) << c.node->getTypeName();
    }

    // Collision ignores the bounding-box attributes; Inline reads them without writing them.
    MemoryFileElement boxed("element", {{"bboxCenter", "1 2 3"}, {"bboxSize", "4 5 6"}});
    Collision collision;
    collision.load(&boxed);
    // These are the defaults, not the 1 2 3 and 4 5 6 given in the element.
    EXPECT_EQ(collision.getBBoxCenter(), SFVec3f(0, 0, 0));
    EXPECT_EQ(collision.getBBoxSize(), SFVec3f(-1, -1, -1));
    Inline in;
    X3DBoundedObject& view = in;  // the mix-in's view runs the node's own load
    MemoryFileElement inlined("Inline", {{"bboxSize", "4 5 6"}, {"load", "false"}});
    view.load(&inlined);
    EXPECT_EQ(in.getBBoxSize(), SFVec3f(4, 5, 6));
    EXPECT_FALSE(in.getLoad());
    SFString text;
    EXPECT_EQ(view.write(text), " load=\"FALSE\"");
}

// Follows one Collision through adding, proxy changes, removal, refusal and the loss of its proxy.
// c is declared before the nodes it refers to, so it is destroyed last, after a and b.
TEST(NavigationNetworkingNodes, CollisionChildrenAndProxy) {
    OrvexTest::clearLog();
    Collision c;
    Shape a, b;
    Group proxy, other;
    X3DAbstractNode* pa = &a;
    X3DAbstractNode* pb = &b;
    X3DAbstractNode* pp = &proxy;
    X3DAbstractNode* po = &other;

    // Child elements go to the grouping list, never to the proxy.
    EXPECT_TRUE(c.setChild(pa));
    EXPECT_TRUE(c.addChild(pb));
    // setChild() appends here just as addChild() does: both shapes are in the list, in call order.
    EXPECT_EQ(c.getChildren(), (MFNode{&a, &b}));
    EXPECT_EQ(c.getProxy(), nullptr);
    EXPECT_EQ(c.getChildList(), (MFAbstractNode{pa, pb}));

    // The proxy is listed after the children; setting another moves the parent record.
    c.setProxy(&proxy);
    EXPECT_EQ(c.getChildList(), (MFAbstractNode{pa, pb, pp}));
    EXPECT_EQ(proxy.getParentList(), (MFAbstractNode{&c}));
    c.setProxy(&other);
    EXPECT_TRUE(proxy.getParentList().empty());
    EXPECT_EQ(other.getParentList(), (MFAbstractNode{&c}));
    EXPECT_EQ(c.getChildList(), (MFAbstractNode{pa, pb, po}));

    // Removal: the grouping entry first, then the proxy.
    EXPECT_TRUE(c.addChild(po));
    EXPECT_TRUE(c.removeChild(po));
    EXPECT_EQ(c.getChildren(), (MFNode{&a, &b}));
    EXPECT_EQ(c.getProxy(), &other);
    EXPECT_TRUE(c.removeChild(po));
    EXPECT_EQ(c.getProxy(), nullptr);
    EXPECT_TRUE(other.getParentList().empty());
    EXPECT_FALSE(c.removeChild(po));

    // Refusals report as the grouping base, which implements addChild and setChild.
    Box box;
    X3DAbstractNode* pbox = &box;
    EXPECT_FALSE(c.addChild(pbox));
    EXPECT_FALSE(c.setChild(nullptr));
    // Compares the whole log since clearLog(), so it also shows that the failed removeChild()
    // above logged nothing.
    EXPECT_EQ(OrvexTest::logLines(),
              (Lines{"X3D::X3DGroupingNode::addChild : a node of type Box cannot be a child!",
                     "X3D::X3DGroupingNode::setChild : cannot add a NULL node!"}));

    // A proxy destroyed first leaves the slot empty.
    auto* doomed = new Group();
    c.setProxy(doomed);
    // The dying node has to be cleared from its parent, or getProxy() would return a dangling
    // pointer.
    delete doomed;
    EXPECT_EQ(c.getProxy(), nullptr);
    EXPECT_EQ(c.getChildList(), (MFAbstractNode{pa, pb}));
}

TEST(NavigationNetworkingNodes, CollisionCopyAndDestruction) {
    Shape a;
    Group proxy;
    X3DAbstractNode* pa = &a;
    X3DAbstractNode* pp = &proxy;
    // Built on the heap so that it can be destroyed while its copy and the shared nodes live on.
    auto* c = new Collision(false, SFVec3f(1, 2, 3), SFVec3f(4, 5, 6), &proxy);
    EXPECT_FALSE(c->getCollide());
    EXPECT_EQ(c->getBBoxCenter(), SFVec3f(1, 2, 3));
    EXPECT_EQ(c->getBBoxSize(), SFVec3f(4, 5, 6));
    EXPECT_EQ(c->getProxy(), &proxy);
    c->setName("C");
    c->addChild(pa);

    std::unique_ptr<X3DAbstractNode> copy(c->clone());
    auto* cc = dynamic_cast<Collision*>(copy.get());
    ASSERT_NE(cc, nullptr);
    EXPECT_EQ(cc->getTypeName(), "Collision");
    EXPECT_EQ(cc->getName(), "C");
    EXPECT_FALSE(cc->getCollide());
    EXPECT_EQ(cc->getBBoxSize(), SFVec3f(4, 5, 6));
    // Children and proxy are shared once each, not the proxy twice.
    EXPECT_EQ(cc->getChildren(), (MFNode{&a}));
    EXPECT_EQ(cc->getChildList(), (MFAbstractNode{pa, pp}));
    // Parents are listed in the order they were linked: the original, then the copy.
    EXPECT_EQ(a.getParentList(), (MFAbstractNode{c, cc}));
    EXPECT_EQ(proxy.getParentList(), (MFAbstractNode{c, cc}));

    // Deleting one parent removes just its own record; the shared nodes stay alive and stay linked
    // to the copy.
    delete c;
    EXPECT_EQ(a.getParentList(), (MFAbstractNode{cc}));
    EXPECT_EQ(proxy.getParentList(), (MFAbstractNode{cc}));
    copy.reset();
    EXPECT_TRUE(a.getParentList().empty());
    EXPECT_TRUE(proxy.getParentList().empty());
}

// Inline is a child node but not a grouping node, so addChild() ends in the X3DAbstractNode
// version, which logs a warning with the type name, returns false and links nothing.
TEST(NavigationNetworkingNodes, InlineHoldsNoChildren) {
    OrvexTest::clearLog();
    Inline in;
    Shape s;
    X3DAbstractNode* ps = &s;
    EXPECT_FALSE(in.addChild(ps));
    EXPECT_EQ(OrvexTest::logLines(),
              (Lines{"warning : X3DAbstractNode::addChild must not be called, check that Inline "
                     "defines addChild!"}));
    EXPECT_TRUE(s.getParentList().empty());

    // It is a child node, and its copy keeps the url and the flag.
    Group g;
    X3DAbstractNode* pi = &in;
    EXPECT_TRUE(g.addChild(pi));
    in.setUrl(MFString{"a.x3d"});
    in.setLoad(false);
    std::unique_ptr<X3DAbstractNode> copy(in.clone());
    EXPECT_EQ(written(*static_cast<X3DNode*>(copy.get())), " url='\"a.x3d\"' load=\"FALSE\"");
    // g is a parent of in, yet the copy starts with none: parent links are not copied.
    EXPECT_TRUE(copy->getParentList().empty());
}

TEST(NavigationNetworkingNodes, SensorBaseTypesAndCopies) {
    // The base declares no type: a sensor's type hangs below X3DChildNode.
    TouchProbe t(false);
    EXPECT_EQ(t.getTypeName(), "TouchProbe");
    EXPECT_EQ(t.getType()->getComponentName(), "PointingDeviceSensor");
    EXPECT_EQ(t.getType()->getSceneGraphName(), "X3D");
    EXPECT_EQ(t.getType()->getParent()->getName(), "X3DChildNode");
    EXPECT_FALSE(t.getEnabled());
    // enabled is written when false; loading True brings back the default, and the text is empty
    // again.
    EXPECT_EQ(written(t), " enabled=\"FALSE\"");
    MemoryFileElement on("TouchProbe", {{"enabled", "True"}});
    t.load(&on);
    EXPECT_TRUE(t.getEnabled());
    EXPECT_EQ(written(t), "");

    // Copies take the source's type and name through the shared child part.
    t.setName("touch");
    t.setEnabled(false);
    std::unique_ptr<X3DAbstractNode> copy(t.clone());
    EXPECT_EQ(copy->getType(), t.getType());
    EXPECT_EQ(copy->getName(), "touch");
    EXPECT_EQ(written(*dynamic_cast<X3DNode*>(copy.get())), " enabled=\"FALSE\"");

    // The base alone and the visitors' probe of it carry the child type.
    X3DSensorNode base;
    EXPECT_EQ(base.getTypeName(), "X3DChildNode");
    EXPECT_EQ(base.clone(), nullptr);
    std::unique_ptr<X3DAbstractNode> probe(Orvex::detail::makeTypeProbe<X3DSensorNode>());
    EXPECT_EQ(probe->getTypeName(), "X3DChildNode");
    std::unique_ptr<X3DAbstractNode> sensorProbe(Orvex::detail::makeTypeProbe<TouchProbe>());
    EXPECT_EQ(sensorProbe->getType(), t.getType());

    // A sensor that is also another child class holds one child part.
    MarkedSensor marked;
    X3DChildNode* asChild = &marked;
    // A static_cast cannot go down from a virtual base, so code that holds an X3DChildNode* needs
    // dynamic_cast to reach the sensor.
    EXPECT_EQ(dynamic_cast<X3DSensorNode*>(asChild), &marked);
    EXPECT_EQ(marked.getTypeName(), "MarkedSensor");
    // ChildMarker declares its type before MarkedSensor does and so sits between it and
    // X3DChildNode; the sensor base adds no level.
    EXPECT_EQ(marked.getType()->getParent()->getName(), "ChildMarker");
    EXPECT_EQ(marked.getType()->getParent()->getParent()->getName(), "X3DChildNode");

    // Grouping nodes accept sensors, found through the virtual base.
    Group g;
    X3DAbstractNode* pt = &t;
    EXPECT_TRUE(g.addChild(pt));
    EXPECT_EQ(t.getParentList(), (MFAbstractNode{&g}));
}
