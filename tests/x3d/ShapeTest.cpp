// Shape, appearance and texturing nodes: types, fields and their write forms, child slots.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "orvex/core/SFType.h"
#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/Grouping.h"
#include "orvex/x3d/Lighting.h"
#include "orvex/x3d/NURBS.h"
#include "orvex/x3d/Rendering.h"
#include "orvex/x3d/Shape.h"
#include "orvex/x3d/Texturing.h"
#include "support/MemoryFileElement.h"
#include "support/TestSupport.h"
#include "x3d/NodeTestSupport.h"

using namespace Orvex;
using namespace Orvex::X3D;
using OrvexTest::Factory;
using OrvexTest::loadAndWrite;
using OrvexTest::make;
using OrvexTest::MemoryFileElement;
using OrvexTest::written;

namespace {

struct ClassCase {
    Factory make;
    char const* type;
    char const* component;
    bool concrete;
    char const* defaultText;  // what a default node writes
};

ClassCase const classCases[] = {
    {make<X3DShapeNode>, "X3DShapeNode", "Shape", false, ""},
    {make<Shape>, "Shape", "Shape", true, ""},
    {make<X3DAppearanceNode>, "X3DAppearanceNode", "Shape", false, ""},
    {make<Appearance>, "Appearance", "Shape", true, ""},
    {make<X3DAppearanceChildNode>, "X3DAppearanceChildNode", "Shape", false, ""},
    {make<X3DMaterialNode>, "X3DMaterialNode", "Shape", false, ""},
    {make<Material>, "Material", "Shape", true, ""},
    {make<FillProperties>, "FillProperties", "Shape", true, " fillStyle = \"\""},
    {make<LineProperties>, "LineProperties", "Shape", true, ""},
    {make<X3DTextureNode>, "X3DTextureNode", "Texturing", false, ""},
    {make<X3DTexture2DNode>, "X3DTexture2DNode", "Texturing", false, ""},
    {make<ImageTexture>, "ImageTexture", "Texturing", true, ""},
    {make<X3DTextureTransformNode>, "X3DTextureTransformNode", "Texturing", false, ""},
    {make<X3DTextureTransform2DNode>, "X3DTextureTransform2DNode", "Texturing", false, ""},
    {make<TextureTransform>, "TextureTransform", "Texturing", true, ""},
    {make<X3DTextureCoordinateNode>, "X3DTextureCoordinateNode", "Texturing", false, ""},
    {make<TextureCoordinate>, "TextureCoordinate", "Texturing", true, ""},
};

TEST(ShapeNodes, TypesDefaultsAndClones) {
    for (ClassCase const& c : classCases) {
        SCOPED_TRACE(c.type);
        std::unique_ptr<X3DNode> node(c.make());
        EXPECT_EQ(node->getTypeName(), c.type);
        EXPECT_EQ(node->getType()->getComponentName(), c.component);
        EXPECT_EQ(node->getType()->getSceneGraphName(), "X3D");
        EXPECT_EQ(written(*node), c.defaultText);
        std::unique_ptr<X3DAbstractNode> copy(node->clone());
        if (!c.concrete) {
            EXPECT_EQ(copy, nullptr);
            continue;
        }
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getTypeName(), c.type);
    }
}

static_assert(std::is_base_of<X3DChildNode, Shape>::value, "");
static_assert(std::is_base_of<X3DBoundedObject, Shape>::value, "");
static_assert(!std::is_base_of<X3DChildNode, Appearance>::value, "");
static_assert(std::is_base_of<X3DGeometricPropertyNode, TextureCoordinate>::value, "");
static_assert(std::is_base_of<X3DUrlObject, ImageTexture>::value, "");
static_assert(std::is_base_of<X3DAppearanceChildNode, ImageTexture>::value, "");
static_assert(std::is_base_of<X3DTextureTransform2DNode, TextureTransform>::value, "");

struct AttributeCase {
    Factory make;
    char const* attribute;
    char const* text;
    char const* expected;
};

AttributeCase const attributeCases[] = {
    {make<Shape>, "bboxCenter", "1 0 0", " bboxCenter=\"1 0 0\""},
    {make<Shape>, "bboxSize", "2 2 2", " bboxSize=\"2 2 2\""},
    {make<Shape>, "bboxSize", "-1 -1 -1", ""},
    {make<Material>, "ambientIntensity", "0.2", ""},  // the float nearest to 0.2 is the default
    {make<Material>, "ambientIntensity", "0.5", " ambientIntensity=\"0.5\""},
    {make<Material>, "diffuseColor", "1 0 0", " diffuseColor=\"1 0 0\""},
    {make<Material>, "diffuseColor", "0.8 0.8 0.8", ""},
    {make<Material>, "emissiveColor", "0 0 1", " emissiveColor=\"0 0 1\""},
    {make<Material>, "shininess", "0.2", ""},
    {make<Material>, "shininess", "0.9", " shininess=\"0.9\""},
    {make<Material>, "specularColor", "1 1 1", " specularColor=\"1 1 1\""},
    {make<Material>, "transparency", "0.5", " transparency=\"0.5\""},
    {make<Material>, "transparency", "2", " transparency=\"2\""},  // no range test
    {make<FillProperties>, "fillStyle", "NONE", ""},
    {make<FillProperties>, "fillStyle", "HATCHED", " fillStyle = \"HATCHED\""},
    {make<FillProperties>, "hatchStyle", "1", " fillStyle = \"\""},
    {make<FillProperties>, "hatchStyle", "3", " fillStyle = \"\" hatchStyle = \"3\""},
    {make<FillProperties>, "hatchColor", "1 0 0", " fillStyle = \"\" hatchColor = \"1 0 0\""},
    {make<LineProperties>, "lineStyle", "2", " lineStyle = \"2\""},
    {make<LineProperties>, "width", "2", " width = \"2\""},
    {make<LineProperties>, "width", "0", ""},
    {make<X3DTexture2DNode>, "repeatS", "false", " repeatS=\"FALSE\""},
    {make<X3DTexture2DNode>, "repeatT", "False", " repeatT=\"FALSE\""},
    {make<X3DTexture2DNode>, "repeatT", "TRUE", ""},
    {make<ImageTexture>, "url", "\"a.jpg\" \"b.jpg\"", " url='\"a.jpg\", \"b.jpg\"'"},
    {make<ImageTexture>, "repeatS", "false", ""},  // not read from files
    {make<TextureTransform>, "center", "0.5 0.5", " center=\"0.5 0.5\""},
    {make<TextureTransform>, "rotation", "1.5", " rotation=\"1.5\""},
    {make<TextureTransform>, "scale", "2 3", " scale=\"2 3\""},
    {make<TextureTransform>, "scale", "1 1", ""},
    {make<TextureTransform>, "translation", "0 1", " translation=\"0 1\""},
    {make<TextureCoordinate>, "point", "0 0 1 0, 1 1", " point=\"0 0, 1 0, 1 1\""},
};

TEST(ShapeNodes, AttributesReadAndWrittenBack) {
    for (AttributeCase const& c : attributeCases) {
        std::unique_ptr<X3DNode> node(c.make());
        SCOPED_TRACE(node->getTypeName() + " " + c.attribute + "=\"" + c.text + "\"");
        EXPECT_EQ(loadAndWrite(*node, {{c.attribute, c.text}}), c.expected);
    }
}

TEST(ShapeNodes, WriteFollowsAttributeOrder) {
    Material material;
    EXPECT_EQ(loadAndWrite(material, {{"transparency", "0.5"},
                                      {"specularColor", "1 1 1"},
                                      {"shininess", "0.5"},
                                      {"emissiveColor", "0 1 0"},
                                      {"diffuseColor", "1 0 0"},
                                      {"ambientIntensity", "1"}}),
              " ambientIntensity=\"1\" diffuseColor=\"1 0 0\" emissiveColor=\"0 1 0\""
              " shininess=\"0.5\" specularColor=\"1 1 1\" transparency=\"0.5\"");

    FillProperties fill;
    EXPECT_EQ(
        loadAndWrite(fill, {{"hatchColor", "0 0 0"}, {"hatchStyle", "2"}, {"fillStyle", "X"}}),
        " fillStyle = \"X\" hatchStyle = \"2\" hatchColor = \"0 0 0\"");

    LineProperties line;
    EXPECT_EQ(loadAndWrite(line, {{"width", "3"}, {"lineStyle", "1"}}),
              " lineStyle = \"1\" width = \"3\"");

    TextureTransform transform;
    EXPECT_EQ(loadAndWrite(
                  transform,
                  {{"translation", "1 1"}, {"scale", "2 2"}, {"rotation", "1"}, {"center", "1 0"}}),
              " center=\"1 0\" rotation=\"1\" scale=\"2 2\" translation=\"1 1\"");
}

TEST(ShapeNodes, ImageTextureKeepsItsWrappingFlagsInFiles) {
    ImageTexture texture;
    MemoryFileElement e("ImageTexture",
                        {{"url", "\"wood.jpg\""}, {"repeatS", "false"}, {"repeatT", "false"}});
    texture.load(&e);
    ASSERT_EQ(texture.getUrl().size(), 1u);
    EXPECT_EQ(texture.getUrl()[0], "wood.jpg");
    EXPECT_TRUE(texture.getRepeatS());
    EXPECT_TRUE(texture.getRepeatT());
    // The setters still change them, but the file form is the url alone.
    texture.setRepeatS(false);
    EXPECT_FALSE(texture.getRepeatS());
    EXPECT_EQ(written(texture), " url='\"wood.jpg\"'");

    // Through the mix-in views the node's own load and write run.
    X3DUrlObject& asUrl = texture;
    SFString s;
    EXPECT_EQ(asUrl.write(s), " url='\"wood.jpg\"'");
    Shape shape;
    X3DBoundedObject& asBounded = shape;
    MemoryFileElement box("Shape", {{"bboxCenter", "1 2 3"}});
    asBounded.load(&box);
    EXPECT_EQ(written(shape), " bboxCenter=\"1 2 3\"");
}

TEST(ShapeNodes, ShapeSlots) {
    Shape shape;
    Box box;
    Appearance appearance;
    EXPECT_TRUE(shape.addChild(&appearance));
    EXPECT_TRUE(shape.addChild(&box));
    EXPECT_EQ(shape.getChildList(), MFAbstractNode({&box, &appearance}));
    EXPECT_EQ(shape.getGeometry(), &box);
    EXPECT_EQ(shape.getAppearance(), &appearance);

    OrvexTest::clearLog();
    IndexedLineSet lines;  // any geometry, not only 3D geometry
    EXPECT_FALSE(shape.addChild(&lines));
    EXPECT_EQ(shape.getGeometry(), &box);
    EXPECT_TRUE(shape.setChild(&lines));
    EXPECT_EQ(shape.getGeometry(), &lines);
    EXPECT_EQ(box.getParentNumber(), 0u);
    EXPECT_EQ(lines.getParentList(), MFAbstractNode({&shape}));
    EXPECT_TRUE(OrvexTest::logLines().empty());

    EXPECT_FALSE(shape.removeChild(&box));
    EXPECT_TRUE(shape.removeChild(&appearance));
    EXPECT_EQ(shape.getChildList(), MFAbstractNode({&lines}));
    EXPECT_EQ(appearance.getParentNumber(), 0u);
    shape.setGeometry(nullptr);
    EXPECT_TRUE(shape.getChildList().empty());
    EXPECT_EQ(lines.getParentNumber(), 0u);
    EXPECT_TRUE(OrvexTest::logLines().empty());

    // A shape is a grouping child; an appearance is not.
    Group group;
    EXPECT_TRUE(group.addChild(&shape));
    OrvexTest::clearLog();
    EXPECT_FALSE(group.addChild(&appearance));
    EXPECT_EQ(OrvexTest::logLines(),
              std::vector<std::string>(
                  {"X3D::X3DGroupingNode::addChild : a node of type Appearance cannot be a "
                   "child!"}));
}

TEST(ShapeNodes, AppearanceSlots) {
    Appearance appearance;
    TextureTransform transform;
    ImageTexture texture;
    FillProperties fill;
    LineProperties line;
    Material material;
    for (X3DAbstractNode* n :
         std::vector<X3DAbstractNode*>{&transform, &texture, &fill, &line, &material})
        EXPECT_TRUE(appearance.addChild(n));
    EXPECT_EQ(appearance.getChildList(),
              MFAbstractNode({&material, &texture, &transform, &line, &fill}));
    EXPECT_EQ(appearance.getMaterial(), &material);
    EXPECT_EQ(appearance.getTexture(), &texture);
    EXPECT_EQ(appearance.getTextureTransform(), &transform);
    EXPECT_EQ(appearance.getLineProperties(), &line);
    EXPECT_EQ(appearance.getFillProperties(), &fill);

    OrvexTest::clearLog();
    ImageTexture other;
    EXPECT_FALSE(appearance.addChild(&other));
    EXPECT_TRUE(appearance.setChild(&other));
    EXPECT_EQ(appearance.getTexture(), &other);
    EXPECT_EQ(texture.getParentNumber(), 0u);
    EXPECT_TRUE(appearance.removeChild(&fill));
    EXPECT_EQ(appearance.getFillProperties(), nullptr);
    EXPECT_FALSE(appearance.removeChild(&fill));
    EXPECT_TRUE(OrvexTest::logLines().empty());
}

struct RefusalCase {
    Factory make;
    char const* reporter;
    Factory refused;
    char const* refusedType;
};

RefusalCase const refusalCases[] = {
    {make<Shape>, "X3D::X3DShapeNode", make<Material>, "Material"},
    {make<Shape>, "X3D::X3DShapeNode", make<Shape>, "Shape"},
    {make<Appearance>, "X3D::Appearance", make<Box>, "Box"},
    {make<Appearance>, "X3D::Appearance", make<TextureCoordinate>, "TextureCoordinate"},
    {make<Appearance>, "X3D::Appearance", make<Appearance>, "Appearance"},
};

TEST(ShapeNodes, RefusedChildrenAreLogged) {
    for (RefusalCase const& c : refusalCases) {
        std::unique_ptr<X3DNode> node(c.make());
        std::unique_ptr<X3DNode> refused(c.refused());
        SCOPED_TRACE(node->getTypeName() + " refusing " + c.refusedType);
        std::string const prefix = c.reporter;
        OrvexTest::clearLog();
        EXPECT_FALSE(node->addChild(nullptr));
        EXPECT_FALSE(node->setChild(nullptr));
        EXPECT_FALSE(node->addChild(refused.get()));
        EXPECT_FALSE(node->setChild(refused.get()));
        EXPECT_EQ(
            OrvexTest::logLines(),
            std::vector<std::string>({
                prefix + "::addChild : cannot add a NULL node!",
                prefix + "::setChild : cannot add a NULL node!",
                prefix + "::addChild : a node of type " + c.refusedType + " cannot be a child!",
                prefix + "::setChild : a node of type " + c.refusedType + " cannot be a child!",
            }));
        EXPECT_TRUE(node->getChildList().empty());
        EXPECT_EQ(refused->getParentNumber(), 0u);
    }
}

TEST(ShapeNodes, ValueConstructors) {
    Material material;
    ImageTexture texture;
    TextureTransform transform(SFVec2f(1, 0), 0.5f, SFVec2f(2, 2), SFVec2f(0, 1));
    LineProperties line(1, 2.0f);
    FillProperties fill("NONE", 2, SFColor(0, 0, 0));
    Box box;
    {
        Appearance appearance(&material, &texture, &transform, &line, &fill);
        Shape shape(&box, &appearance, SFVec3f(1, 2, 3), SFVec3f(4, 5, 6));
        EXPECT_EQ(appearance.getChildList(),
                  MFAbstractNode({&material, &texture, &transform, &line, &fill}));
        EXPECT_EQ(shape.getChildList(), MFAbstractNode({&box, &appearance}));
        EXPECT_EQ(box.getParentList(), MFAbstractNode({&shape}));
        EXPECT_EQ(written(shape), " bboxCenter=\"1 2 3\" bboxSize=\"4 5 6\"");
        EXPECT_EQ(material.getParentNumber(), 1u);
    }
    EXPECT_EQ(material.getParentNumber(), 0u);
    EXPECT_EQ(box.getParentNumber(), 0u);
    EXPECT_EQ(written(transform),
              " center=\"1 0\" rotation=\"0.5\" scale=\"2 2\" translation=\"0 1\"");
    EXPECT_EQ(written(line), " lineStyle = \"1\" width = \"2\"");
    EXPECT_EQ(written(fill), " hatchStyle = \"2\" hatchColor = \"0 0 0\"");
    Material red(0.5f, SFColor(1, 0, 0), SFColor(0, 0, 0), 0.2f, SFColor(0, 0, 0), 0);
    EXPECT_EQ(written(red), " ambientIntensity=\"0.5\" diffuseColor=\"1 0 0\"");
    MFVec2f point;
    point.push_back(SFVec2f(0, 1));
    TextureCoordinate texCoord(point);
    EXPECT_EQ(written(texCoord), " point=\"0 1\"");
}

TEST(ShapeNodes, CopiesShareChildrenAndDestructionUnlinks) {
    Box box;
    Material material;
    auto* appearance = new Appearance();
    appearance->setMaterial(&material);
    auto* shape = new Shape();
    shape->setGeometry(&box);
    shape->setAppearance(appearance);
    shape->setBBoxSize(SFVec3f(1, 1, 1));

    std::unique_ptr<X3DAbstractNode> shapeCopy(shape->clone());
    std::unique_ptr<X3DAbstractNode> appearanceCopy(appearance->clone());
    EXPECT_EQ(shapeCopy->getChildList(), MFAbstractNode({&box, appearance}));
    EXPECT_EQ(written(*dynamic_cast<X3DNode*>(shapeCopy.get())), " bboxSize=\"1 1 1\"");
    EXPECT_EQ(appearanceCopy->getChildList(), MFAbstractNode({&material}));
    EXPECT_EQ(box.getParentList(), MFAbstractNode({shape, shapeCopy.get()}));
    EXPECT_EQ(appearance->getParentList(), MFAbstractNode({shape, shapeCopy.get()}));
    EXPECT_EQ(material.getParentList(), MFAbstractNode({appearance, appearanceCopy.get()}));

    // Deleting a held appearance empties the shapes' slots; deleting a shape unlinks its box.
    delete appearance;
    EXPECT_EQ(shape->getAppearance(), nullptr);
    EXPECT_EQ(dynamic_cast<Shape*>(shapeCopy.get())->getAppearance(), nullptr);
    EXPECT_EQ(material.getParentList(), MFAbstractNode({appearanceCopy.get()}));
    delete shape;
    EXPECT_EQ(box.getParentList(), MFAbstractNode({shapeCopy.get()}));
    shapeCopy.reset();
    appearanceCopy.reset();
    EXPECT_EQ(box.getParentNumber(), 0u);
    EXPECT_EQ(material.getParentNumber(), 0u);
}

TEST(ShapeNodes, ComponentVisitorsNameTheirComponents) {
    ShapeVisitor shape;
    TexturingVisitor texturing;
    EXPECT_EQ(shape.getName(), "Shape");
    EXPECT_EQ(texturing.getName(), "Texturing");
    EXPECT_EQ(texturing.getComponent()->getSceneGraphName(), "X3D");
}

}  // namespace

// Every class that states field defaults starts at them, so that a new node writes no
// attribute (fillStyle aside: its empty default is not the value left out).
TEST(ShapeNodes, ANewNodeWritesOnlyWhatDiffersFromItsDefaults) {
    struct Case {
        Factory make;
        char const* text;
    };
    Case const cases[] = {
        {make<Box>, ""},
        {make<Cone>, ""},
        {make<Cylinder>, ""},
        {make<Sphere>, ""},
        {make<IndexedFaceSet>, ""},
        {make<Switch>, ""},
        {make<Transform>, ""},
        {make<Shape>, ""},
        {make<DirectionalLight>, ""},
        {make<PointLight>, ""},
        {make<SpotLight>, ""},
        {make<NurbsCurve>, ""},
        {make<NurbsCurve2D>, ""},
        {make<NurbsSurface>, ""},
        {make<NurbsTextureSurface>, ""},
        {make<NurbsPositionInterpolator>, ""},
        {make<NurbsGroup>, ""},
        {make<TriangleSet>, ""},
        {make<TriangleFanSet>, ""},
        {make<TriangleStripSet>, ""},
        {make<IndexedLineSet>, ""},
        {make<Material>, ""},
        {make<FillProperties>, " fillStyle = \"\""},
        {make<LineProperties>, ""},
        {make<TextureTransform>, ""},
    };
    for (Case const& c : cases) {
        std::unique_ptr<X3DNode> node(c.make());
        EXPECT_EQ(written(*node), c.text) << node->getTypeName();
    }
}
