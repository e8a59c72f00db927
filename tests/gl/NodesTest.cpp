// GL node classes: types, defaults, child rules and refusal lines, copies, the updates of
// transforms, materials and texture transforms, and the vertex formats.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "orvex/core/SFType.h"
#include "orvex/gl/Core.h"
#include "orvex/gl/Geometry3D.h"
#include "orvex/gl/Grouping.h"
#include "orvex/gl/Rendering.h"
#include "orvex/gl/Shape.h"
#include "orvex/gl/Texturing.h"
#include "orvex/gl/VertexFormats.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/Grouping.h"
#include "orvex/x3d/Shape.h"
#include "orvex/x3d/Texturing.h"
#include "support/TestSupport.h"

using namespace Orvex;
using OrvexTest::clearLog;
using OrvexTest::logLines;

namespace {

using Factory = GL::X3DNode* (*)();
MFFloat zeros(std::size_t n) {
    MFFloat v;
    v.assign(n, 0.0f);
    return v;
}

template <class T>
GL::X3DNode* make() {
    return new T();
}

struct ClassCase {
    Factory make;
    char const* type;
    char const* component;
    bool concrete;
};

ClassCase const classCases[] = {
    {make<GL::X3DNode>, "X3DNode", "Core", false},
    {make<GL::Scene>, "Scene", "Core", true},
    {make<GL::X3DChildNode>, "X3DChildNode", "Grouping", false},
    {make<GL::X3DGroupingNode>, "X3DGroupingNode", "Grouping", false},
    {make<GL::Group>, "Group", "Grouping", true},
    {make<GL::StaticGroup>, "StaticGroup", "Grouping", true},
    {make<GL::Switch>, "Switch", "Grouping", true},
    {make<GL::Transform>, "Transform", "Grouping", true},
    {make<GL::X3DShapeNode>, "X3DShapeNode", "Shape", false},
    {make<GL::Shape>, "Shape", "Shape", true},
    {make<GL::X3DAppearanceNode>, "X3DAppearanceNode", "Shape", false},
    {make<GL::Appearance>, "Appearance", "Shape", true},
    {make<GL::X3DAppearanceChildNode>, "X3DAppearanceChildNode", "Shape", false},
    {make<GL::X3DMaterialNode>, "X3DMaterialNode", "Shape", false},
    {make<GL::Material>, "Material", "Shape", true},
    {make<GL::FillProperties>, "FillProperties", "Shape", true},
    {make<GL::LineProperties>, "LineProperties", "Shape", true},
    {make<GL::X3DTextureNode>, "X3DTextureNode", "Texturing", false},
    {make<GL::X3DTexture2DNode>, "X3DTexture2DNode", "Texturing", false},
    {make<GL::ImageTexture>, "ImageTexture", "Texturing", true},
    {make<GL::X3DTextureTransformNode>, "X3DTextureTransformNode", "Texturing", false},
    {make<GL::X3DTextureTransform2DNode>, "X3DTextureTransform2DNode", "Texturing", false},
    {make<GL::TextureTransform>, "TextureTransform", "Texturing", true},
    {make<GL::X3DGeometryNode>, "X3DGeometryNode", "Rendering", false},
    {make<GL::X3DGeometry3DNode>, "X3DGeometry3DNode", "Rendering", false},
    {make<GL::X3DComposedGeometryNode>, "X3DComposedGeometryNode", "Rendering", false},
    {make<GL::IndexedFaceSet>, "IndexedFaceSet", "Geometry3D", true},
    {make<GL::TriangleSet>, "TriangleSet", "Rendering", true},
    {make<GL::TriangleFanSet>, "TriangleFanSet", "Rendering", true},
    {make<GL::TriangleStripSet>, "TriangleStripSet", "Rendering", true},
    {make<GL::IndexedLineSet>, "IndexedLineSet", "Rendering", true},
    {make<GL::PointSet>, "PointSet", "Rendering", true},
    {make<GL::Box>, "Box", "Geometry3D", true},
    {make<GL::Cone>, "Cone", "Geometry3D", true},
    {make<GL::Cylinder>, "Cylinder", "Geometry3D", true},
    {make<GL::Sphere>, "Sphere", "Geometry3D", true},
};

TEST(GLNodes, TypesAndClones) {
    for (ClassCase const& c : classCases) {
        SCOPED_TRACE(c.type);
        std::unique_ptr<GL::X3DNode> node(c.make());
        EXPECT_EQ(node->getTypeName(), c.type);
        EXPECT_EQ(node->getType()->getComponentName(), c.component);
        EXPECT_EQ(node->getType()->getSceneGraphName(), "GL");
        EXPECT_EQ(node->getX3DReference(), nullptr);
        std::unique_ptr<X3DAbstractNode> copy(node->clone());
        if (!c.concrete) {
            EXPECT_EQ(copy, nullptr);
            continue;
        }
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getTypeName(), c.type);
        EXPECT_EQ(copy->getType(), node->getType());
    }
}

TEST(GLNodes, Defaults) {
    EXPECT_EQ(GL::Transform().getTransformMatrix(), zeros(16));
    EXPECT_EQ(GL::TextureTransform().getTransformMatrix(), zeros(16));
    GL::Material m;
    for (MFFloat const& c :
         {m.getDiffuseColor(), m.getAmbientColor(), m.getEmissiveColor(), m.getSpecularColor()})
        EXPECT_EQ(c, zeros(4));
    EXPECT_EQ(m.getShininess(), 0.0f);
    GL::ImageTexture t;
    EXPECT_EQ(t.getTexName(), 0u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(t.getTextureTransform()[i], i % 5 == 0 ? 1.0f : 0.0f);
    GL::IndexedFaceSet f;
    EXPECT_TRUE(f.getCcw());
    EXPECT_FALSE(f.getSolid());
    EXPECT_FALSE(f.getVerticesDuplicated());
    EXPECT_FALSE(f.getColor());
    EXPECT_FALSE(f.getTexCoord());
    EXPECT_EQ(f.getVertexFormat(), 0u);
    EXPECT_TRUE(f.N3F_V3F_vertexArray().empty());
    EXPECT_TRUE(f.indexArray().empty());
    EXPECT_TRUE(f.getX3DToGLIndex().empty());
    GL::Box b;
    EXPECT_EQ(b.getSize(), SFVec3f(0, 0, 0));
    EXPECT_EQ(b.getBoxArray(), nullptr);
    GL::Cone cone;
    EXPECT_FALSE(cone.getSide());
    EXPECT_FALSE(cone.getBottom());
    EXPECT_EQ(cone.getConeArray(), nullptr);
    EXPECT_EQ(GL::Cylinder().getCylinderArray(), nullptr);
    EXPECT_EQ(GL::Sphere().getSphereArray(), nullptr);
    EXPECT_EQ(GL::Scene().getFileName(), "");
    EXPECT_EQ(GL::IndexedLineSet().getLineWidth(), 0.0f);
    EXPECT_FALSE(GL::PointSet().getColor());
}

TEST(GLNodes, ListChildren) {
    struct Case {
        Factory make;
        char const* who;
    };
    Case const cases[] = {
        {make<GL::Group>, "GL::X3DGroupingNode"},   {make<GL::Transform>, "GL::X3DGroupingNode"},
        {make<GL::Scene>, "GL::X3DGroupingNode"},   {make<GL::Switch>, "GL::X3DGroupingNode"},
        {make<GL::StaticGroup>, "GL::StaticGroup"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.who);
        std::unique_ptr<GL::X3DNode> group(c.make());
        GL::Shape shape;
        GL::Group inner;
        GL::Material material;
        clearLog();
        EXPECT_TRUE(group->addChild(&shape));
        EXPECT_FALSE(group->addChild(&shape));  // already there: no line
        EXPECT_FALSE(group->setChild(&shape));
        EXPECT_TRUE(group->setChild(&inner));
        EXPECT_FALSE(group->addChild(&material));
        EXPECT_FALSE(group->setChild(nullptr));
        std::string const who = c.who;
        EXPECT_EQ(logLines(), (std::vector<std::string>{
                                  who + "::addChild : a node of type Material cannot be a child!",
                                  who + "::setChild : cannot add a NULL node!"}));
        EXPECT_EQ(group->getChildList(), (MFAbstractNode{&shape, &inner}));
        EXPECT_EQ(shape.getParentList(), MFAbstractNode{group.get()});

        // A copy shares the children.
        std::unique_ptr<X3DAbstractNode> copy(group->clone());
        EXPECT_EQ(copy->getChildList(), (MFAbstractNode{&shape, &inner}));
        EXPECT_EQ(shape.getParentNumber(), 2u);
        copy.reset();
        EXPECT_EQ(shape.getParentNumber(), 1u);

        EXPECT_TRUE(group->removeChild(&shape));
        EXPECT_FALSE(group->removeChild(&shape));
        EXPECT_EQ(shape.getParentNumber(), 0u);
        group.reset();
        EXPECT_EQ(inner.getParentNumber(), 0u);
    }
}

TEST(GLNodes, ShapeSlots) {
    GL::Shape shape;
    GL::IndexedFaceSet first, second;
    GL::Appearance appearance;
    GL::Material material;
    clearLog();
    EXPECT_TRUE(shape.addChild(&first));
    EXPECT_FALSE(shape.addChild(&second));  // slot filled: no line
    EXPECT_TRUE(shape.addChild(&appearance));
    EXPECT_EQ(shape.getChildList(), (MFAbstractNode{&appearance, &first}));
    EXPECT_TRUE(shape.setChild(&second));
    EXPECT_EQ(shape.getGeometry(), &second);
    EXPECT_EQ(first.getParentNumber(), 0u);
    EXPECT_FALSE(shape.addChild(&material));
    EXPECT_FALSE(shape.setChild(&material));
    EXPECT_FALSE(shape.addChild(nullptr));
    EXPECT_EQ(logLines(),
              (std::vector<std::string>{
                  "GL::X3DShapeNode::addChild : a node of type Material cannot be a child!",
                  "GL::X3DShapeNode::setChild : a node of type Material cannot be a child!",
                  "GL::X3DShapeNode::addChild : cannot add a NULL node!"}));
    std::unique_ptr<X3DAbstractNode> copy(shape.clone());
    EXPECT_EQ(second.getParentNumber(), 2u);
    copy.reset();
    shape.setGeometry(nullptr);
    EXPECT_EQ(second.getParentNumber(), 0u);
    EXPECT_EQ(shape.getChildList(), MFAbstractNode{&appearance});
    EXPECT_TRUE(shape.removeChild(&appearance));
    EXPECT_FALSE(shape.removeChild(&appearance));
}

TEST(GLNodes, AppearanceSlots) {
    GL::Appearance a;
    GL::Material material;
    GL::ImageTexture texture;
    GL::TextureTransform transform;
    GL::LineProperties line;
    GL::FillProperties fill;
    GL::Group group;
    clearLog();
    for (GL::X3DNode* n : std::vector<GL::X3DNode*>{&fill, &line, &transform, &texture, &material})
        EXPECT_TRUE(a.addChild(n));
    EXPECT_EQ(a.getChildList(), (MFAbstractNode{&material, &texture, &transform, &line, &fill}));
    GL::Material other;
    EXPECT_FALSE(a.addChild(&other));
    EXPECT_TRUE(a.setChild(&other));
    EXPECT_EQ(material.getParentNumber(), 0u);
    EXPECT_FALSE(a.addChild(&group));
    EXPECT_FALSE(a.setChild(nullptr));
    EXPECT_EQ(logLines(), (std::vector<std::string>{
                              "GL::Appearance::addChild : a node of type Group cannot be a child!",
                              "GL::Appearance::setChild : cannot add a NULL node!"}));
    a.setTexture(nullptr);
    EXPECT_EQ(texture.getParentNumber(), 0u);
    EXPECT_EQ(a.getTexture(), nullptr);
}

TEST(GLNodes, ChildDestroyedFirstLeavesTheParentConsistent) {
    GL::Group group;
    GL::Shape shape;
    {
        GL::Shape gone;
        auto* box = new GL::Box();
        group.addChild(&gone);
        shape.addChild(box);
        delete box;
    }
    EXPECT_EQ(group.getChildList().size(), 0u);
    EXPECT_EQ(shape.getGeometry(), nullptr);
}

TEST(GLNodes, UpdateWithoutReferenceChangesNothing) {
    GL::Transform t;
    t.update();
    EXPECT_EQ(t.getTransformMatrix(), zeros(16));
    GL::Material m;
    m.setShininess(3.0f);
    m.update();
    EXPECT_EQ(m.getShininess(), 3.0f);
    GL::Box b;
    b.update();
    EXPECT_EQ(b.getBoxArray(), nullptr);
}

TEST(GLNodes, TransformMatrix) {
    X3D::Transform x;
    GL::Transform t;
    t.setX3DReference(&x);
    t.update();
    std::vector<float> identity(16, 0.0f);
    for (int i = 0; i < 16; i += 5) identity[i] = 1.0f;
    EXPECT_EQ(std::vector<float>(t.getTransformMatrix()), identity);
    x.setTranslation(SFVec3f(1, 2, 3));
    x.setScale(SFVec3f(2, 2, 2));
    t.update();
    MFFloat const& m = t.getTransformMatrix();
    EXPECT_FLOAT_EQ(m[0], 2.0f);
    EXPECT_FLOAT_EQ(m[12], 1.0f);
    EXPECT_FLOAT_EQ(m[13], 2.0f);
    EXPECT_FLOAT_EQ(m[14], 3.0f);
    EXPECT_FLOAT_EQ(m[15], 1.0f);
}

TEST(GLNodes, TextureTransformMatrix) {
    X3D::TextureTransform x;
    x.setTranslation(SFVec2f(0.5f, 0.25f));
    x.setScale(SFVec2f(2, 4));
    GL::TextureTransform t;
    t.setX3DReference(&x);
    t.update();
    MFFloat const& m = t.getTransformMatrix();
    ASSERT_EQ(m.size(), 16u);
    EXPECT_FLOAT_EQ(m[0], 2.0f);
    EXPECT_FLOAT_EQ(m[5], 4.0f);
    EXPECT_FLOAT_EQ(m[10], 1.0f);
    EXPECT_FLOAT_EQ(m[12], 0.5f);
    EXPECT_FLOAT_EQ(m[13], 0.25f);
    EXPECT_FLOAT_EQ(m[14], 0.0f);
}

TEST(GLNodes, MaterialColours) {
    X3D::Material x;  // the X3D defaults
    GL::Material m;
    m.setX3DReference(&x);
    m.update();
    auto near = [](MFFloat const& got, std::vector<float> const& want) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6);
    };
    near(m.getDiffuseColor(), {0.8f, 0.8f, 0.8f, 1});
    near(m.getAmbientColor(), {0.16f, 0.16f, 0.16f, 1});
    near(m.getEmissiveColor(), {0, 0, 0, 1});
    near(m.getSpecularColor(), {0, 0, 0, 1});
    EXPECT_NEAR(m.getShininess(), 25.6f, 1e-5);
    x.setTransparency(0.25f);
    x.setDiffuseColor(SFColor(1, 0, 0));
    m.update();
    near(m.getDiffuseColor(), {1, 0, 0, 0.75f});
    near(m.getSpecularColor(), {0, 0, 0, 0.75f});

    // OpenGL takes shininess in 0..128 only; a file's value outside 0..1 is clamped.
    struct Case {
        float shininess;
        float expected;
    };
    Case const cases[] = {{1.0f, 128.0f},
                          {2.5f, 128.0f},
                          {-0.5f, 0.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                          {std::numeric_limits<float>::infinity(), 128.0f}};
    for (Case const& c : cases) {
        x.setShininess(c.shininess);
        m.update();
        EXPECT_EQ(m.getShininess(), c.expected) << c.shininess;
    }
}

TEST(GLNodes, SceneAndSwitchCopyTheirFields) {
    X3D::Scene xs;
    xs.setFileName("models/a.x3d");
    GL::Scene s;
    s.setX3DReference(&xs);
    s.update();
    EXPECT_EQ(s.getFileName(), "models/a.x3d");
    std::unique_ptr<X3DAbstractNode> copy(s.clone());
    EXPECT_EQ(static_cast<GL::Scene*>(copy.get())->getFileName(), "");
    EXPECT_EQ(static_cast<GL::Scene*>(copy.get())->getX3DReference(), &xs);

    X3D::Switch xw;
    xw.setWhichChoice(1);
    GL::Switch w;
    EXPECT_EQ(w.getWhichChoice(), -1);
    w.setX3DReference(&xw);
    w.update();
    EXPECT_EQ(w.getWhichChoice(), 1);
}

TEST(GLNodes, AssignmentCopiesFieldsNotLinks) {
    GL::Transform a, b;
    GL::Shape shape;
    a.addChild(&shape);
    X3D::Transform x;
    b.setX3DReference(&x);
    b.update();
    a = b;
    EXPECT_EQ(a.getTransformMatrix(), b.getTransformMatrix());
    EXPECT_EQ(a.getX3DReference(), &x);
    EXPECT_EQ(a.getChildList(), MFAbstractNode{&shape});
    EXPECT_EQ(shape.getParentNumber(), 1u);
}

// Vertex formats

TEST(GLVertexFormats, EqualityComparesEveryField) {
    GL::N3F_V3F a{{0, 0, 1}, {1, 2, 3}}, b = a;
    EXPECT_TRUE(a == b);
    b.normal.y = 0.5f;
    EXPECT_FALSE(a == b);
    GL::T2F_C4F_N3F_V3F c{{0, 0}, {1, 0, 0, 1}, {0, 0, 1}, {1, 2, 3}}, d = c;
    EXPECT_TRUE(c == d);
    d.texCoord.x = 1;
    EXPECT_FALSE(c == d);
    d = c;
    d.color.alpha = 0.5f;
    EXPECT_FALSE(c == d);
    GL::C4F_N3F_V3F e{{1, 0, 0, 1}, {0, 0, 1}, {1, 2, 3}}, f = e;
    f.vertex.z = 4;
    EXPECT_FALSE(e == f);
    GL::T2F_N3F_V3F g{{0, 1}, {0, 0, 1}, {1, 2, 3}}, h = g;
    EXPECT_TRUE(g == h);
    h.texCoord.y = 0;
    EXPECT_FALSE(g == h);
}

TEST(GLVertexFormats, ColourBytes) {
    struct Case {
        float c;
        int byte;
    };
    float const nan = std::numeric_limits<float>::quiet_NaN();
    Case const cases[] = {{1.0f, 255}, {0.5f, 127},
                          {0.0f, 0},   {0.999f, 254},
                          {2.0f, 255}, {-1.0f, 0},
                          {nan, 0},    {1e30f, 255},
                          {-1e30f, 0}, {std::numeric_limits<float>::infinity(), 255}};
    for (Case const& c : cases) EXPECT_EQ(GL::colorByte(c.c), c.byte) << c.c;
    GL::C4UB_V3F v = GL::makeC4UB_V3F(SFColorRGBA(1, 0.5f, 0, 1), SFVec3f(1, 2, 3));
    EXPECT_EQ(v.r, 255);
    EXPECT_EQ(v.g, 127);
    EXPECT_EQ(v.b, 0);
    EXPECT_EQ(v.a, 255);
    EXPECT_EQ(v.vertex, SFVec3f(1, 2, 3));
}

TEST(GLVisitors, NameTheirComponents) {
    std::unique_ptr<X3DComponent> visitors[] = {
        std::make_unique<GL::CoreVisitor>(),     std::make_unique<GL::Geometry3DVisitor>(),
        std::make_unique<GL::GroupingVisitor>(), std::make_unique<GL::RenderingVisitor>(),
        std::make_unique<GL::ShapeVisitor>(),    std::make_unique<GL::TexturingVisitor>()};
    char const* const names[] = {"Core",      "Geometry3D", "Grouping",
                                 "Rendering", "Shape",      "Texturing"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(visitors[i]->getName(), names[i]);
        EXPECT_EQ(visitors[i]->getComponent(), SFComponent::getComponent("GL", names[i]));
    }
}

}  // namespace
