// The appearance nodes as X3D files write them: line and fill properties with X3D's fields,
// TwoSidedMaterial, MultiTexture and MultiTextureCoordinate. Types, defaults, every field
// read and written, child lists; loaded under the extended node types with nothing lost;
// with the switch off, the standard classes as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "orvex/core/Profile.h"
#include "orvex/core/SFType.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/Shape.h"
#include "orvex/x3d/Texturing.h"
#include "orvex/x3d/io/Creator.h"
#include "orvex/x3d/io/Loader.h"
#include "orvex/x3d/io/SceneSaver.h"
#include "support/GraphCompare.h"
#include "support/MemoryFileElement.h"
#include "support/Readers.h"
#include "support/TestSupport.h"
#include "x3d/NodeTestSupport.h"

using namespace Orvex;
using namespace Orvex::X3D;
using OrvexTest::Factory;
using OrvexTest::loadAndWrite;
using OrvexTest::make;
using OrvexTest::MemoryFileElement;
using OrvexTest::named;
using OrvexTest::profileWith;
using OrvexTest::written;

TEST(ExtendedAppearance, TypesAndDefaults) {
    struct Case {
        Factory factory;
        char const* type;
        char const* component;
        char const* base;
    };
    // The line and fill properties keep their base's type: the element name is the type's.
    Case const cases[] = {
        {make<TwoSidedMaterial>, "TwoSidedMaterial", "Shape", "X3DMaterialNode"},
        {make<ExtendedLineProperties>, "LineProperties", "Shape", "X3DAppearanceChildNode"},
        {make<ExtendedFillProperties>, "FillProperties", "Shape", "X3DAppearanceChildNode"},
        {make<MultiTexture>, "MultiTexture", "Texturing", "X3DTextureNode"},
        {make<MultiTextureCoordinate>, "MultiTextureCoordinate", "Texturing",
         "X3DTextureCoordinateNode"},
    };
    for (Case const& c : cases) {
        std::unique_ptr<X3DNode> node(c.factory());
        SFType* t = node->getType();
        EXPECT_EQ(t->getName(), c.type);
        EXPECT_EQ(t->getComponentName(), c.component);
        EXPECT_EQ(t->getSceneGraphName(), "X3D");
        EXPECT_EQ(t->getParent()->getName(), c.base) << c.type;
        EXPECT_EQ(written(*node), "") << c.type;
        std::unique_ptr<X3DAbstractNode> copy(node->clone());
        EXPECT_EQ(typeid(*copy), typeid(*node)) << c.type;
    }

    TwoSidedMaterial m;
    for (float v : {m.getAmbientIntensity(), m.getBackAmbientIntensity(), m.getShininess(),
                    m.getBackShininess()})
        EXPECT_FLOAT_EQ(v, 0.2f);
    for (SFColor const* c : {&m.getDiffuseColor(), &m.getBackDiffuseColor()})
        EXPECT_EQ(*c, SFColor(0.8f, 0.8f, 0.8f));
    for (SFColor const* c : {&m.getEmissiveColor(), &m.getBackEmissiveColor(),
                             &m.getSpecularColor(), &m.getBackSpecularColor()})
        EXPECT_EQ(*c, SFColor(0, 0, 0));
    EXPECT_EQ(m.getTransparency(), 0.0f);
    EXPECT_EQ(m.getBackTransparency(), 0.0f);
    EXPECT_FALSE(m.getSeparateBackColor());

    ExtendedLineProperties line;
    EXPECT_TRUE(line.getApplied());
    EXPECT_EQ(line.getLinetype(), 1);
    EXPECT_EQ(line.getLinewidthScaleFactor(), 0.0f);
    EXPECT_EQ(line.getLineStyle(), 0);
    EXPECT_EQ(line.getWidth(), 0.0f);

    ExtendedFillProperties fill;
    EXPECT_TRUE(fill.getFilled());
    EXPECT_TRUE(fill.getHatched());
    EXPECT_EQ(fill.getHatchStyle(), 1);
    EXPECT_EQ(fill.getHatchColor(), SFColor(1, 1, 1));
    EXPECT_EQ(fill.getFillStyle(), "");

    MultiTexture multi;
    EXPECT_EQ(multi.getAlpha(), 1.0f);
    EXPECT_EQ(multi.getColor(), SFColor(1, 1, 1));
    EXPECT_TRUE(multi.getFunction().empty());
    EXPECT_TRUE(multi.getMode().empty());
    EXPECT_TRUE(multi.getSource().empty());
    EXPECT_TRUE(multi.getTexture().empty());
    EXPECT_TRUE(MultiTextureCoordinate().getTexCoord().empty());
}

// Every field away from its default, read and written in the class's order; a clone writes
// the same. The line and fill properties read both sets of fields.
TEST(ExtendedAppearance, EveryFieldLoadsAndWritesBack) {
    struct Case {
        Factory factory;
        MemoryFileElement::Attributes attributes;
        char const* expected;
    };
    Case const cases[] = {
        {make<TwoSidedMaterial>,
         {{"transparency", "0.5"},
          {"specularColor", "1 1 1"},
          {"separateBackColor", "true"},
          {"shininess", "0.9"},
          {"emissiveColor", "0.1 0 0"},
          {"diffuseColor", "1 0 0"},
          {"backTransparency", "0.25"},
          {"backSpecularColor", "0 1 1"},
          {"backShininess", "0.5"},
          {"backEmissiveColor", "0 0.1 0"},
          {"backDiffuseColor", "0 0 1"},
          {"backAmbientIntensity", "0.3"},
          {"ambientIntensity", "0.4"}},
         " ambientIntensity=\"0.4\" backAmbientIntensity=\"0.3\" backDiffuseColor=\"0 0 1\""
         " backEmissiveColor=\"0 0.1 0\" backShininess=\"0.5\" backSpecularColor=\"0 1 1\""
         " backTransparency=\"0.25\" diffuseColor=\"1 0 0\" emissiveColor=\"0.1 0 0\""
         " shininess=\"0.9\" separateBackColor=\"TRUE\" specularColor=\"1 1 1\""
         " transparency=\"0.5\""},
        {make<ExtendedLineProperties>,
         {{"linewidthScaleFactor", "5"},
          {"linetype", "3"},
          {"applied", "FALSE"},
          {"width", "2"},
          {"lineStyle", "1"}},
         " lineStyle = \"1\" width = \"2\" applied=\"FALSE\" linetype=\"3\""
         " linewidthScaleFactor=\"5\""},
        {make<ExtendedFillProperties>,
         {{"hatched", "false"},
          {"hatchStyle", "4"},
          {"hatchColor", "1 0 0"},
          {"filled", "false"},
          {"fillStyle", "NONE"}},
         " fillStyle=\"NONE\" filled=\"FALSE\" hatchColor=\"1 0 0\" hatchStyle=\"4\""
         " hatched=\"FALSE\""},
        {make<MultiTexture>,
         {{"source", "\"DIFFUSE\""},
          {"mode", "\"MODULATE\" \"ADD\""},
          {"function", "\"\" \"COMPLEMENT\""},
          {"color", "1 0.5 0"},
          {"alpha", "0.5"}},
         " alpha=\"0.5\" color=\"1 0.5 0\" function='\"\", \"COMPLEMENT\"'"
         " mode='\"MODULATE\", \"ADD\"' source='\"DIFFUSE\"'"},
        // X3D gives it no point field: an attribute of that name is not its.
        {make<MultiTextureCoordinate>, {{"point", "0 0, 1 1"}}, ""},
    };
    for (Case const& c : cases) {
        std::unique_ptr<X3DNode> node(c.factory());
        EXPECT_EQ(loadAndWrite(*node, c.attributes), c.expected) << node->getTypeName();
        std::unique_ptr<X3DNode> copy(static_cast<X3DNode*>(node->clone()));
        EXPECT_EQ(written(*copy), c.expected) << node->getTypeName();
    }
}

TEST(ExtendedAppearance, MultipleTexturesAndCoordinatesListSingleOnes) {
    OrvexTest::clearLog();
    MultiTexture multi;
    auto* first = new ImageTexture();
    auto* second = new ImageTexture();
    EXPECT_TRUE(multi.addChild(first));
    EXPECT_TRUE(multi.setChild(second));
    EXPECT_TRUE(multi.addChild(first));  // a list: the same texture twice
    MultiTexture nested;
    Material material;
    EXPECT_FALSE(multi.addChild(&nested));
    EXPECT_FALSE(multi.setChild(&material));
    EXPECT_FALSE(multi.addChild(nullptr));
    EXPECT_EQ(OrvexTest::logLines(),
              (std::vector<std::string>{
                  "X3D::MultiTexture::addChild : a node of type MultiTexture cannot be a child!",
                  "X3D::MultiTexture::setChild : a node of type Material cannot be a child!",
                  "X3D::MultiTexture::addChild : cannot add a NULL node!"}));
    EXPECT_EQ(multi.getChildList(), (MFAbstractNode{first, second, first}));
    EXPECT_EQ(multi.getFirstImageTexture(), first);
    EXPECT_TRUE(multi.hasChildField("texture"));
    EXPECT_FALSE(multi.hasChildField("children"));
    {
        std::unique_ptr<X3DAbstractNode> copy(multi.clone());
        EXPECT_EQ(copy->getChildList(), multi.getChildList());
        EXPECT_EQ(second->getParentNumber(), 2u);
    }
    EXPECT_EQ(second->getParentNumber(), 1u);
    EXPECT_TRUE(multi.removeChild(first));
    EXPECT_EQ(multi.getChildList(), (MFAbstractNode{second, first}));

    MultiTextureCoordinate coords;
    auto* a = new TextureCoordinate(MFVec2f{SFVec2f(0, 0)});
    auto* b = new TextureCoordinate(MFVec2f{SFVec2f(1, 1)});
    MultiTextureCoordinate inner;
    EXPECT_FALSE(coords.addChild(&inner));
    EXPECT_TRUE(coords.addChild(a));
    EXPECT_TRUE(coords.addChild(b));
    EXPECT_TRUE(coords.hasChildField("texCoord"));
    EXPECT_EQ(coords.getChildList(), (MFAbstractNode{a, b}));

    // The coordinates a geometry's first texture takes.
    EXPECT_EQ(firstTextureCoordinate(b), b);
    EXPECT_EQ(firstTextureCoordinate(&coords), a);
    EXPECT_EQ(firstTextureCoordinate(&inner), nullptr);
    EXPECT_EQ(firstTextureCoordinate(nullptr), nullptr);
    EXPECT_EQ(firstTextureCoordinate(&material), nullptr);

    // The slots that take them.
    Appearance appearance;
    TwoSidedMaterial twoSided;
    EXPECT_TRUE(appearance.addChild(&twoSided));
    EXPECT_TRUE(appearance.addChild(&multi));
    EXPECT_EQ(appearance.getMaterial(), &twoSided);
    EXPECT_EQ(appearance.getTexture(), &multi);
    IndexedFaceSet faces;
    EXPECT_TRUE(faces.addChild(&coords));
    EXPECT_EQ(faces.getTexCoord(), &coords);
    faces.removeChild(&coords);
    appearance.removeChild(&multi);
    appearance.removeChild(&twoSided);
    delete first;
    delete second;
    delete a;
    delete b;
}

namespace {

// Both sets of line and fill fields, a material with its own back, and two textures with
// their coordinates.
char const* const fixture = R"(<?xml version="1.0" encoding="UTF-8"?>
<X3D profile='Full' version='3.3'><Scene>
<Shape DEF='lines'><Appearance>
  <LineProperties DEF='line' applied='false' linetype='2' linewidthScaleFactor='3' width='4'/>
  <FillProperties DEF='fill' filled='false' hatched='false' hatchStyle='3' fillStyle='SOLID'/>
  <TwoSidedMaterial DEF='sides' diffuseColor='1 0 0' backDiffuseColor='0 0 1'
    separateBackColor='true'/>
  <MultiTexture DEF='multi' mode='"MODULATE" "ADD"'>
    <ImageTexture DEF='a' url='"a.png"'/><ImageTexture DEF='b' url='"b.png"'/>
  </MultiTexture>
</Appearance>
<IndexedFaceSet coordIndex='0 1 2 -1'><Coordinate point='0 0 0, 1 0 0, 0 1 0'/>
  <MultiTextureCoordinate DEF='coords'>
    <TextureCoordinate point='0 0, 1 0, 0 1'/><TextureCoordinate point='0 0, 2 0, 0 2'/>
  </MultiTextureCoordinate>
</IndexedFaceSet></Shape>
</Scene></X3D>
)";

char const* const extendedNames[] = {"TwoSidedMaterial", "MultiTexture", "MultiTextureCoordinate"};

Scene* loadFixture(X3DLoader& loader, std::string const& text = fixture) {
    OrvexTest::writeFile("appearance.x3d", text);
    return loader.load("appearance.x3d", false);
}

std::string saved(Scene* scene, bool lossless, std::string const& file) {
    SceneSaver saver;
    saver.setLossless(lossless);
    EXPECT_TRUE(saver.saveAs(scene, file));
    return OrvexTest::readFile(file);
}

// Whether some node of the graph keeps attributes its class does not read.
bool keepsAttributes(X3DAbstractNode* node) {
    auto* x3d = dynamic_cast<X3DNode*>(node);
    if (x3d && !x3d->getKeptAttributes().empty()) return true;
    MFAbstractNode const children = node->getChildList();
    return std::any_of(children.begin(), children.end(), keepsAttributes);
}

}  // namespace

TEST(ExtendedAppearance, FilesLoadWithBothFieldSetsAndSaveWhole) {
    for (bool lossless : {false, true}) {
        SCOPED_TRACE(lossless ? "lossless" : "plain");
        for (int reader = 0; reader < 2; ++reader) {
            std::unique_ptr<X3DLoader> loader(reader == 0 ? static_cast<X3DLoader*>(new Loader())
                                                          : new FastLoader());
            loader->setProfile(profileWith(lossless, true));
            OrvexTest::clearLog();
            Scene* scene = loadFixture(*loader);
            ASSERT_NE(scene, nullptr);
            EXPECT_EQ(OrvexTest::logLines(), std::vector<std::string>{});
            auto* line = named<ExtendedLineProperties>(scene, "line");
            ASSERT_NE(line, nullptr);
            EXPECT_FALSE(line->getApplied());
            EXPECT_EQ(line->getLinetype(), 2);
            EXPECT_EQ(line->getLinewidthScaleFactor(), 3.0f);
            EXPECT_EQ(line->getWidth(), 4.0f);
            auto* fill = named<ExtendedFillProperties>(scene, "fill");
            ASSERT_NE(fill, nullptr);
            EXPECT_FALSE(fill->getFilled());
            EXPECT_FALSE(fill->getHatched());
            EXPECT_EQ(fill->getHatchStyle(), 3);
            EXPECT_EQ(fill->getFillStyle(), "SOLID");
            auto* sides = named<TwoSidedMaterial>(scene, "sides");
            ASSERT_NE(sides, nullptr);
            EXPECT_TRUE(sides->getSeparateBackColor());
            EXPECT_EQ(sides->getBackDiffuseColor(), SFColor(0, 0, 1));
            auto* multi = named<MultiTexture>(scene, "multi");
            ASSERT_NE(multi, nullptr);
            EXPECT_EQ(multi->getMode(), (MFString{"MODULATE", "ADD"}));
            ASSERT_EQ(multi->getTexture().size(), 2u);
            EXPECT_EQ(multi->getFirstImageTexture(), named<ImageTexture>(scene, "a"));
            auto* coords = named<MultiTextureCoordinate>(scene, "coords");
            ASSERT_NE(coords, nullptr);
            ASSERT_EQ(coords->getTexCoord().size(), 2u);
            ASSERT_NE(firstTextureCoordinate(coords), nullptr);
            EXPECT_EQ(firstTextureCoordinate(coords)->getPoint().size(), 3u);
            // Every attribute of the file has a field: a lossless load keeps none aside.
            EXPECT_FALSE(keepsAttributes(scene));

            // Saved, read back and saved again: the same graph and the same text.
            std::string const first = saved(scene, lossless, "first.x3d");
            for (char const* item :
                 {"applied=\"FALSE\" linetype=\"2\" linewidthScaleFactor=\"3\"", "width = \"4\"",
                  "fillStyle=\"SOLID\" filled=\"FALSE\" hatchStyle=\"3\" hatched=\"FALSE\"",
                  "backDiffuseColor=\"0 0 1\"", "mode='\"MODULATE\", \"ADD\"'", "url='\"b.png\"'",
                  "point=\"0 0, 2 0, 0 2\""})
                EXPECT_NE(first.find(item), std::string::npos) << item << "\n" << first;
            Scene* again = loader->load("first.x3d", false);
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(OrvexTest::graphDifference(scene, again), "");
            EXPECT_EQ(saved(again, lossless, "second.x3d"), first);
            OrvexTest::release(again);
            OrvexTest::release(scene);
        }
    }
}

// With the switch off the standard classes read the file: the library's fields only, the
// X3D ones kept aside by a lossless load; the new elements are not implemented.
TEST(ExtendedAppearance, SwitchedOffTheStandardClassesReadAsBefore) {
    FastLoader loader;
    loader.setProfile(Profile::standard());
    OrvexTest::clearLog();
    Scene* scene = loadFixture(loader);
    ASSERT_NE(scene, nullptr);
    std::vector<std::string> const lines = OrvexTest::logLines();
    for (char const* name : extendedNames)
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            std::string("warning: ") + name + " node not implemented!"),
                  lines.end())
            << name;
    auto* line = named<LineProperties>(scene, "line");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(typeid(*line), typeid(LineProperties));
    EXPECT_EQ(line->getWidth(), 4.0f);
    EXPECT_EQ(written(*line), " width = \"4\"");
    auto* fill = named<FillProperties>(scene, "fill");
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(typeid(*fill), typeid(FillProperties));
    EXPECT_EQ(written(*fill), " fillStyle = \"SOLID\" hatchStyle = \"3\"");
    OrvexTest::release(scene);

    loader.setProfile(profileWith(true, false));
    scene = loadFixture(loader);
    ASSERT_NE(scene, nullptr);
    line = named<LineProperties>(scene, "line");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(typeid(*line), typeid(LineProperties));
    std::vector<std::string> kept;
    for (X3DAttribute const& a : line->getKeptAttributes()) kept.push_back(a.name);
    EXPECT_EQ(kept, (std::vector<std::string>{"applied", "linetype", "linewidthScaleFactor"}));
    OrvexTest::release(scene);

    // A creator switched on and off again makes the standard classes.
    Creator creator;
    creator.setExtendedNodes(true);
    for (char const* name : {"LineProperties", "FillProperties"}) {
        std::unique_ptr<X3DNode> node(creator.createFromName(name));
        EXPECT_EQ(node->getTypeName(), name);
        EXPECT_TRUE(dynamic_cast<ExtendedLineProperties*>(node.get()) ||
                    dynamic_cast<ExtendedFillProperties*>(node.get()))
            << name;
    }
    for (char const* name : extendedNames) EXPECT_TRUE(creator.knows(name)) << name;
    creator.setExtendedNodes(false);
    std::unique_ptr<X3DNode> line2(creator.createFromName("LineProperties"));
    std::unique_ptr<X3DNode> fill2(creator.createFromName("FillProperties"));
    EXPECT_EQ(typeid(*line2), typeid(LineProperties));
    EXPECT_EQ(typeid(*fill2), typeid(FillProperties));
    for (char const* name : extendedNames) EXPECT_FALSE(creator.knows(name)) << name;
}
