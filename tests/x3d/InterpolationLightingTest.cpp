/*
 * Checks the interpolator and light nodes in four tests: their registered type data and defaults,
 * the attribute text they read and write, their value constructors, and the visitors of the two
 * components. The table-driven tests load a node from an in-memory element, turn it back into text
 * with written(), and compare a clone as well. An attribute that holds its default is left out of
 * that text, so an empty string means that nothing differs from the defaults. The tests share no
 * nodes with each other.
 */
#include <gtest/gtest.h>

#include <memory>

#include "orvex/core/SFType.h"
#include "orvex/kernel/X3DComponentVisitor.h"
#include "orvex/x3d/Interpolation.h"
#include "orvex/x3d/Lighting.h"
#include "support/MemoryFileElement.h"
#include "x3d/NodeTestSupport.h"

using namespace Orvex;
using namespace Orvex::X3D;
using OrvexTest::MemoryFileElement;

using OrvexTest::written;

namespace {}  // namespace

// Each row is checked fresh, then after loading an element without attributes, then as a clone.
// Node and clone must report the same SFType object, since the last check compares pointers and
// not names.
TEST(InterpolationLightingNodes, TypesAndDefaults) {
    struct Case {
        std::unique_ptr<X3DNode> node;
        char const* type;
        char const* component;
        char const* base;
    };
    Case cases[] = {
        {std::make_unique<ColorInterpolator>(), "ColorInterpolator", "Interpolation",
         "X3DInterpolatorNode"},
        {std::make_unique<CoordinateInterpolator>(), "CoordinateInterpolator", "Interpolation",
         "X3DInterpolatorNode"},
        {std::make_unique<CoordinateInterpolator2D>(), "CoordinateInterpolator2D", "Interpolation",
         "X3DInterpolatorNode"},
        {std::make_unique<NormalInterpolator>(), "NormalInterpolator", "Interpolation",
         "X3DInterpolatorNode"},
        {std::make_unique<OrientationInterpolator>(), "OrientationInterpolator", "Interpolation",
         "X3DInterpolatorNode"},
        {std::make_unique<PositionInterpolator>(), "PositionInterpolator", "Interpolation",
         "X3DInterpolatorNode"},
        {std::make_unique<PositionInterpolator2D>(), "PositionInterpolator2D", "Interpolation",
         "X3DInterpolatorNode"},
        {std::make_unique<ScalarInterpolator>(), "ScalarInterpolator", "Interpolation",
         "X3DInterpolatorNode"},
        {std::make_unique<DirectionalLight>(), "DirectionalLight", "Lighting", "X3DLightNode"},
        {std::make_unique<PointLight>(), "PointLight", "Lighting", "X3DLightNode"},
        {std::make_unique<SpotLight>(), "SpotLight", "Lighting", "X3DLightNode"},
    };
    // A row holds a unique_ptr and cannot be copied, so the loop takes it by reference. The const
    // covers the pointer and not the node behind it, which is why load() can still be called.
    for (Case const& c : cases) {
        SFType* t = c.node->getType();
        EXPECT_EQ(t->getName(), c.type);
        EXPECT_EQ(t->getComponentName(), c.component) << c.type;
        EXPECT_EQ(t->getSceneGraphName(), "X3D") << c.type;
        // An ASSERT and not an EXPECT, because the lines below go through the parent pointer; a
        // null ends the test here instead of crashing it.
        ASSERT_NE(t->getParent(), nullptr) << c.type;
        EXPECT_EQ(t->getParent()->getName(), c.base) << c.type;
        EXPECT_EQ(t->getParent()->getComponentName(), c.component) << c.type;
        EXPECT_EQ(t->getParent()->getParent()->getName(), "X3DChildNode") << c.type;
        // A fresh node gives no text. If a constructor and write() disagreed about a default, the
        // attribute would show up here.
        EXPECT_EQ(written(*c.node), "") << c.type;
        // Loading an element without attributes keeps the defaults.
        MemoryFileElement empty("element", {});
        c.node->load(&empty);
        EXPECT_EQ(written(*c.node), "") << c.type;
        // clone() hands back a raw pointer to a new node; the unique_ptr takes it over so that it
        // is freed on each pass.
        std::unique_ptr<X3DAbstractNode> copy(c.node->clone());
        ASSERT_NE(copy, nullptr) << c.type;
        EXPECT_EQ(copy->getType(), t) << c.type;
    }

    // The abstract bases: their own types, no copy, and a probe (as the visitors build
    // one) that carries the same type.
    X3DInterpolatorNode interpolator;
    X3DLightNode light;
    EXPECT_EQ(interpolator.getTypeName(), "X3DInterpolatorNode");
    EXPECT_EQ(light.getTypeName(), "X3DLightNode");
    EXPECT_EQ(light.getType()->getComponentName(), "Lighting");
    // The bases can be constructed but not copied: clone() gives null, so code that copies a node
    // of unknown class has to test the result.
    EXPECT_EQ(interpolator.clone(), nullptr);
    EXPECT_EQ(light.clone(), nullptr);
    // The probe is a separate heap object owned by the test. It must report the very SFType that a
    // directly built X3DLightNode has.
    std::unique_ptr<X3DAbstractNode> probe(Orvex::detail::makeTypeProbe<X3DLightNode>());
    EXPECT_EQ(probe->getType(), light.getType());

    PointLight p;
    // Read through the getters, because the empty text above shows that writer and defaults agree
    // but not what the defaults are.
    EXPECT_EQ(p.getRadius(), 100.0f);
    EXPECT_EQ(p.getAttenuation(), SFVec3f(1, 0, 0));
    SpotLight s;
    // EXPECT_EQ compares floats exactly, so the stored default must be the float nearest to
    // 1.570796; 1.5708 would fail.
    EXPECT_EQ(s.getBeamWidth(), 1.570796f);
    EXPECT_EQ(s.getCutOffAngle(), 0.785398f);
    EXPECT_EQ(s.getDirection(), SFVec3f(0, 0, -1));
    EXPECT_EQ(s.getColor(), SFColor(1, 1, 1));
    EXPECT_TRUE(s.getOn());
}

// Compares the whole output string, so the expected text fixes order, spacing and the omission of
// defaults together. Each attribute is written with a space in front, hence the leading blank.
TEST(InterpolationLightingNodes, LoadAndWrite) {
    struct Case {
        std::unique_ptr<X3DNode> node;
        MemoryFileElement::Attributes attributes;
        char const* expected;
    };
    // Lists are regrouped on output: the CoordinateInterpolator row reads six bare numbers and
    // writes "1 2 3, 4 5 6", with a comma between vectors. For the on flag, TrUe reads as true,
    // while yes and 1 read as false and come out as FALSE. A value equal to the default, such as
    // radius 100, leaves no trace.
    Case cases[] = {
        // The key part comes first, whatever the order in the file.
        {std::make_unique<ScalarInterpolator>(),
         {{"keyValue", "0 10"}, {"key", "0 1"}},
         " key=\"0 1\" keyValue=\"0 10\""},
        {std::make_unique<ScalarInterpolator>(), {{"key", ""}}, ""},
        {std::make_unique<ColorInterpolator>(),
         {{"key", "0 0.5"}, {"keyValue", "1 0 0, 0 0 1"}},
         " key=\"0 0.5\" keyValue=\"1 0 0, 0 0 1\""},
        {std::make_unique<CoordinateInterpolator>(),
         {{"keyValue", "1 2 3 4 5 6"}},
         " keyValue=\"1 2 3, 4 5 6\""},
        {std::make_unique<CoordinateInterpolator2D>(),
         {{"key", "0"}, {"keyValue", "1 2"}},
         " key=\"0\" keyValue=\"1 2\""},
        {std::make_unique<NormalInterpolator>(), {{"keyValue", "0 1 0"}}, " keyValue=\"0 1 0\""},
        {std::make_unique<OrientationInterpolator>(),
         {{"keyValue", "0 1 0 1.5, 1 0 0 3"}},
         " keyValue=\"0 1 0 1.5, 1 0 0 3\""},
        {std::make_unique<PositionInterpolator>(), {{"keyValue", "1 1 1"}}, " keyValue=\"1 1 1\""},
        {std::make_unique<PositionInterpolator2D>(), {{"keyValue", "3 4"}}, " keyValue=\"3 4\""},
        // Lights: the base part in attribute order, on last and only as FALSE, then the
        // class's own fields.
        {std::make_unique<PointLight>(),
         {{"radius", "5"},
          {"on", "false"},
          {"location", "1 2 3"},
          {"intensity", "0.5"},
          {"attenuation", "0 1 0"},
          {"color", "1 0 0"},
          {"ambientIntensity", "0.25"}},
         " ambientIntensity=\"0.25\" color=\"1 0 0\" intensity=\"0.5\" on=\"FALSE\""
         " attenuation=\"0 1 0\" location=\"1 2 3\" radius=\"5\""},
        {std::make_unique<PointLight>(), {{"on", "TrUe"}, {"radius", "100"}}, ""},
        {std::make_unique<PointLight>(), {{"on", "yes"}}, " on=\"FALSE\""},
        {std::make_unique<PointLight>(), {{"on", "1"}}, " on=\"FALSE\""},
        {std::make_unique<DirectionalLight>(),
         {{"direction", "1 0 0"}, {"on", "FALSE"}},
         " on=\"FALSE\" direction=\"1 0 0\""},
        {std::make_unique<DirectionalLight>(), {{"direction", "0 0 -1"}}, ""},
        // The angle defaults are exact single-precision values: 1.5708 is another value.
        {std::make_unique<SpotLight>(),
         {{"beamWidth", "1.570796"}, {"cutOffAngle", "0.785398"}},
         ""},
        {std::make_unique<SpotLight>(), {{"beamWidth", "1.5708"}}, " beamWidth=\"1.5708\""},
        {std::make_unique<SpotLight>(),
         {{"radius", "7"},
          {"location", "0 1 0"},
          {"direction", "0 -1 0"},
          {"cutOffAngle", "0.5"},
          {"beamWidth", "0.25"},
          {"attenuation", "0 0 1"},
          {"intensity", "0.75"}},
         " intensity=\"0.75\" attenuation=\"0 0 1\" beamWidth=\"0.25\" cutOffAngle=\"0.5\""
         " direction=\"0 -1 0\" location=\"0 1 0\" radius=\"7\""},
    };
    for (Case const& c : cases) {
        MemoryFileElement e("element", c.attributes);
        // The node is still at its defaults here, so a field missing from the row's attributes
        // keeps its default and is not written.
        c.node->load(&e);
        EXPECT_EQ(written(*c.node), c.expected) << c.node->getTypeName();
        // The copy writes the same fields.
        std::unique_ptr<X3DAbstractNode> copy(c.node->clone());
        EXPECT_EQ(written(*static_cast<X3DNode*>(copy.get())), c.expected) << c.node->getTypeName();
    }

    // An empty key attribute reads as an empty array; the typed arrays hold what was read.
    ScalarInterpolator scalar;
    MemoryFileElement e("ScalarInterpolator", {{"key", "0 1"}, {"keyValue", "0 10"}});
    scalar.load(&e);
    // The extra parentheses are needed: the macro would otherwise split its arguments at the comma
    // inside the braces.
    EXPECT_EQ(scalar.getKey(), (MFFloat{0.0f, 1.0f}));
    EXPECT_EQ(scalar.getKeyValue(), (MFFloat{0.0f, 10.0f}));
}

// Arguments of the same type get different values, so two swapped in a constructor make a check
// fail. For SpotLight the five floats are 0.1, 0.2, 0.3, 0.4 and 9, and the three vectors differ
// as well.
TEST(InterpolationLightingNodes, ValueConstructorsKeepArgumentOrder) {
    SpotLight s(0.1f, SFVec3f(1, 2, 3), 0.2f, SFColor(0.5f, 0.5f, 0), 0.3f, SFVec3f(0, 1, 0), 0.4f,
                SFVec3f(4, 5, 6), false, 9.0f);
    EXPECT_EQ(s.getAmbientIntensity(), 0.1f);
    EXPECT_EQ(s.getAttenuation(), SFVec3f(1, 2, 3));
    EXPECT_EQ(s.getBeamWidth(), 0.2f);
    EXPECT_EQ(s.getColor(), SFColor(0.5f, 0.5f, 0));
    EXPECT_EQ(s.getCutOffAngle(), 0.3f);
    EXPECT_EQ(s.getDirection(), SFVec3f(0, 1, 0));
    EXPECT_EQ(s.getIntensity(), 0.4f);
    EXPECT_EQ(s.getLocation(), SFVec3f(4, 5, 6));
    EXPECT_FALSE(s.getOn());
    EXPECT_EQ(s.getRadius(), 9.0f);
    EXPECT_EQ(s.getTypeName(), "SpotLight");

    // The same order as SpotLight without beamWidth, cutOffAngle and direction, so the third
    // argument is the color here.
    PointLight p(0.1f, SFVec3f(1, 2, 3), SFColor(0, 1, 0), 0.4f, SFVec3f(4, 5, 6), false, 9.0f);
    EXPECT_EQ(p.getAmbientIntensity(), 0.1f);
    EXPECT_EQ(p.getAttenuation(), SFVec3f(1, 2, 3));
    EXPECT_EQ(p.getColor(), SFColor(0, 1, 0));
    EXPECT_EQ(p.getIntensity(), 0.4f);
    EXPECT_EQ(p.getLocation(), SFVec3f(4, 5, 6));
    EXPECT_FALSE(p.getOn());
    EXPECT_EQ(p.getRadius(), 9.0f);

    // With no attenuation, location or radius, the color moves up to second place and the
    // direction to third.
    DirectionalLight d(0.1f, SFColor(0, 0, 1), SFVec3f(1, 0, 0), 0.4f, false);
    EXPECT_EQ(d.getAmbientIntensity(), 0.1f);
    EXPECT_EQ(d.getColor(), SFColor(0, 0, 1));
    EXPECT_EQ(d.getDirection(), SFVec3f(1, 0, 0));
    EXPECT_EQ(d.getIntensity(), 0.4f);
    EXPECT_FALSE(d.getOn());
    EXPECT_EQ(d.getTypeName(), "DirectionalLight");

    // Two keys with a single rotation: the constructor accepts arrays of unequal length and keeps
    // one rotation, as given.
    OrientationInterpolator o(MFFloat{0, 1}, MFRotation{SFRotation(0, 1, 0, 1)});
    EXPECT_EQ(o.getKey(), (MFFloat{0, 1}));
    EXPECT_EQ(o.getKeyValue().size(), 1u);
    EXPECT_EQ(o.getTypeName(), "OrientationInterpolator");
}

TEST(InterpolationLightingNodes, ComponentVisitors) {
    InterpolationVisitor interpolation;
    LightingVisitor lighting;
    EXPECT_EQ(interpolation.getName(), "Interpolation");
    EXPECT_EQ(lighting.getName(), "Lighting");
    // The component's scene graph name must match the one that the node types report in the first
    // test.
    EXPECT_EQ(lighting.getComponent()->getSceneGraphName(), "X3D");
}
