/*
 * Checks how a Creator turns element names into nodes through its component creators, which each
 * answer for one named component. createFromName hands a new node to the caller, so results go
 * into unique_ptr; an unknown name gives null and a warning. The warnings land in a log shared by
 * the tests, so it is cleared before the calls whose lines are compared.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <memory>

#include "orvex/core/SFType.h"
#include "orvex/x3d/Grouping.h"
#include "orvex/x3d/Shape.h"
#include "orvex/x3d/io/Creator.h"
#include "support/TestSupport.h"

using namespace Orvex;
using namespace Orvex::X3D;

namespace {

// Defines only Group for the Grouping component.
class OnlyGroupCreator : public X3DComponentCreator {
  public:
    OnlyGroupCreator() {
        defineComponentName("Grouping", "X3D");
        defineNode<Group>();
    }
};

// Tries to define a Shape-component class in the Grouping component.
class WrongCreator : public X3DComponentCreator {
  public:
    WrongCreator() {
        // The component name is set first because defineNode holds a class's own component against
        // it.
        defineComponentName("Grouping", "X3D");
        defineNode<Shape>();
        defineNode<Transform>();
    }
};

}  // namespace

TEST(Creator, CreatesTheStandardElements) {
    OrvexTest::clearLog();
    Creator creator;
    EXPECT_EQ(OrvexTest::supportedElements().size(), 49u);
    for (std::string const& name : OrvexTest::supportedElements()) {
        std::unique_ptr<X3DNode> node(creator.createFromName(name));
        ASSERT_NE(node, nullptr) << name;
        EXPECT_EQ(node->getTypeName(), name);
        EXPECT_EQ(creator.getComponentNameOf(name), node->getType()->getComponentName());
    }
    EXPECT_TRUE(OrvexTest::logLines().empty());
    std::unique_ptr<X3DNode> t(creator.createFromName("Transform"));
    EXPECT_EQ(dynamic_cast<Transform*>(t.get())->getScale(), SFVec3f(1, 1, 1));
    EXPECT_EQ(creator.getComponentNameOf("Box"), "Geometry3D");
    EXPECT_EQ(creator.getComponentNameOf("head"), "");
}

TEST(Creator, UnknownNamesAreNotImplemented) {
    Creator creator;
    OrvexTest::clearLog();
    // Lookup is case-sensitive, and neither an abstract node type nor the head element can be
    // created.
    EXPECT_EQ(creator.createFromName("transform"), nullptr);
    EXPECT_EQ(creator.createFromName("X3DGroupingNode"), nullptr);
    EXPECT_EQ(creator.createFromName("head"), nullptr);
    EXPECT_EQ(OrvexTest::logLines(),
              (std::vector<std::string>{"warning: transform node not implemented!",
                                        "warning: X3DGroupingNode node not implemented!",
                                        "warning: head node not implemented!"}));
}

TEST(Creator, ReplacingAComponentDropsItsNames) {
    Creator creator;
    // The new creator also carries the name Grouping, so it replaces the standard one as a whole
    // instead of adding to it; Box, from Geometry3D, is untouched.
    creator.setComponentCreator(new OnlyGroupCreator());
    std::unique_ptr<X3DNode> g(creator.createFromName("Group"));
    EXPECT_NE(g, nullptr);
    OrvexTest::clearLog();
    EXPECT_EQ(creator.createFromName("Transform"), nullptr);
    EXPECT_EQ(creator.createFromName("StaticGroup"), nullptr);
    EXPECT_EQ(creator.createFromName("Switch"), nullptr);
    EXPECT_EQ(OrvexTest::logLines().size(), 3u);
    std::unique_ptr<X3DNode> box(creator.createFromName("Box"));
    EXPECT_NE(box, nullptr);
    // reset leaves no component behind, so even Box is unknown afterwards.
    creator.reset();
    EXPECT_EQ(creator.createFromName("Box"), nullptr);
}

TEST(Creator, SharedComponentCreatorsSurviveOneOwner) {
    auto* shared = new OnlyGroupCreator();
    {
        Creator a;
        a.setComponentCreator(shared);
        {
            Creator b;
            b.setComponentCreator(shared);
            // Both creators hold the same object, so its count is 2; when b goes out of scope it
            // drops to 1 and a can still use it.
            EXPECT_EQ(shared->getActorNumber(), 2u);
        }
        EXPECT_EQ(shared->getActorNumber(), 1u);
        std::unique_ptr<X3DNode> g(a.createFromName("Group"));
        EXPECT_NE(g, nullptr);
        // The copy must create Group too, through the component creators it takes over from a.
        Creator copy(a);
        std::unique_ptr<X3DNode> h(copy.createFromName("Group"));
        EXPECT_NE(h, nullptr);
    }  // the last holder deletes it (checked by the leak sanitizer)
}

TEST(Creator, DefineNodeOfAnotherComponentWarns) {
    OrvexTest::clearLog();
    // The constructor itself logs, so the log is cleared before this object exists. Refusing Shape
    // doesn't stop the next defineNode: Transform is still registered.
    WrongCreator wrong;
    EXPECT_FALSE(wrong.contains("Shape"));
    EXPECT_TRUE(wrong.contains("Transform"));
    EXPECT_EQ(OrvexTest::logLines(),
              (std::vector<std::string>{
                  "warning: defineNode for Shape which doesn't belong to the Grouping component "
                  "of the X3D scene graph,",
                  "         but to the Shape component of the X3D scene graph"}));
}
