// The GL builder over real X3D files: the X3D-to-GL mapping, sharing, the warning lines,
// texture nodes per use, and the working directory during and after a build.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "gl/SceneSupport.h"
#include "orvex/core/SFType.h"
#include "orvex/gl/Core.h"
#include "orvex/gl/GLBuilder.h"
#include "orvex/gl/Grouping.h"
#include "orvex/gl/Shape.h"
#include "orvex/gl/Texturing.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/Grouping.h"
#include "orvex/x3d/Navigation.h"
#include "orvex/x3d/io/Loader.h"
#include "support/ImageFixtures.h"
#include "support/TestSupport.h"

using namespace Orvex;
using OrvexTest::describe;
using OrvexTest::quad;
using OrvexTest::x3d;

namespace {

// Loads the scene body and builds it; both graphs are released at the end of the test.
struct Built {
    explicit Built(std::string const& body, std::string const& file = "scene.x3d") {
        scene = OrvexTest::loadString(x3d(body), false, file);
        EXPECT_NE(scene, nullptr);
        OrvexTest::clearLog();
        gl = X3D::GLBuilder().build(scene);
    }
    ~Built() {
        OrvexTest::release(gl);
        OrvexTest::release(scene);
    }
    X3D::Scene* scene = nullptr;
    GL::Scene* gl = nullptr;
};

// The live GL nodes of a type (the registry counts a type's nodes).
int liveNodes(char const* type, char const* component) {
    SFType* t = SFType::getTypeOfName("GL", component, type);
    return t ? t->getReferenceCount() : 0;
}

void makeDirectory(std::string const& d) { ASSERT_EQ(mkdir(d.c_str(), 0755), 0) << d; }

}  // namespace

TEST(GLBuilder, MapsEveryX3DTypeItsGLClass) {
    Built b(
        "<Group>"
        "<StaticGroup><Shape><Box/></Shape></StaticGroup>"
        "<Transform><Shape><Appearance><Material/><FillProperties/><LineProperties/>"
        "</Appearance><Cone/></Shape></Transform>"
        "<Switch whichChoice='0'><Shape><Cylinder/></Shape></Switch>"
        "<Collision><Shape><Sphere/></Shape></Collision>"
        "<Shape>" +
        quad(0, 0, 1, 1) +
        "</Shape>"
        "<Shape><IndexedLineSet coordIndex='0 1 -1'><Coordinate point='0 0 0, 1 0 0'/>"
        "</IndexedLineSet></Shape>"
        "<Shape><PointSet><Coordinate point='0 0 0'/></PointSet></Shape>"
        "<Shape><TriangleSet><Coordinate point='0 0 0, 1 0 0, 0 1 0'/></TriangleSet></Shape>"
        "<Shape><TriangleFanSet fanCount='3'><Coordinate point='0 0 0, 1 0 0, 0 1 0'/>"
        "</TriangleFanSet></Shape>"
        "<Shape><TriangleStripSet stripCount='3'><Coordinate point='0 0 0, 1 0 0, 0 1 0'/>"
        "</TriangleStripSet></Shape>"
        "</Group>");
    ASSERT_NE(b.gl, nullptr);
    EXPECT_EQ(describe(b.gl),
              "Scene(Group(StaticGroup(Shape(Box)),"
              "Transform(Shape(Appearance(Material,LineProperties,FillProperties),Cone)),"
              "Switch(Shape(Cylinder)),Group:Collision(Shape(Sphere)),Shape(IndexedFaceSet),"
              "Shape(IndexedLineSet),Shape(PointSet),Shape(TriangleSet),Shape(TriangleFanSet),"
              "Shape(TriangleStripSet)))");
    // Coordinates and other property nodes are read by their geometry, never visited.
    EXPECT_TRUE(OrvexTest::logLines().empty());
    // Every node was updated: the scene carries its file name, the transform its matrix.
    EXPECT_EQ(b.gl->getFileName(), "scene.x3d");
    auto* group = dynamic_cast<GL::Group*>(b.gl->getChildren().at(0));
    ASSERT_NE(group, nullptr);
    auto* transform = dynamic_cast<GL::Transform*>(group->getChildren().at(1));
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->getTransformMatrix()[0], 1.0f);
    EXPECT_EQ(transform->getTransformMatrix()[15], 1.0f);
}

TEST(GLBuilder, ACollisionProxyIsKeptButNotBuilt) {
    // A shape that is only a proxy gives no GL node; used again as a child, it is built.
    Built b(
        "<Collision><Shape DEF='P' containerField='proxy'><Sphere/></Shape></Collision>"
        "<Transform translation='4 0 0'><Collision><Shape USE='P'/></Collision></Transform>");
    ASSERT_NE(b.gl, nullptr);
    EXPECT_EQ(describe(b.gl), "Scene(Group:Collision,Transform(Group:Collision(Shape(Sphere))))");
    auto* first = dynamic_cast<X3D::Collision*>(b.scene->getChildren().at(0));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->getProxy(), nullptr);
}

TEST(GLBuilder, NodesWithoutGLCounterpartWarnAndHideTheirSubtree) {
    // Nothing below a node without GL counterpart is built or reported (the WorldInfo).
    Built b(
        "<Group><DirectionalLight/><Shape><Box/></Shape></Group><Inline url='\"inner.x3d\"'/>"
        "<NurbsGroup><Shape><Box/></Shape><WorldInfo/></NurbsGroup>");
    ASSERT_NE(b.gl, nullptr);
    EXPECT_EQ(describe(b.gl), "Scene(Group(Shape(Box)))");
    std::string const refusal = "GL::X3DGroupingNode::addChild : cannot add a NULL node!";
    EXPECT_EQ(
        OrvexTest::logLines(),
        (std::vector<std::string>{"warning: no GL implementation for DirectionalLight !", refusal,
                                  "warning: no GL implementation for Inline !", refusal,
                                  "warning: no GL implementation for NurbsGroup !", refusal}));

    // A start node without GL counterpart gives no root.
    X3D::X3DNode* light = dynamic_cast<X3D::X3DNode*>(
        dynamic_cast<X3D::Group*>(b.scene->getChildren().at(0))->getChildren().at(0));
    OrvexTest::clearLog();
    EXPECT_EQ(X3D::GLBuilder().build(light), nullptr);
    EXPECT_EQ(OrvexTest::logLines(),
              std::vector<std::string>{"warning: no GL implementation for DirectionalLight !"});
}

TEST(GLBuilder, OneWarningPerTypeAndNoRefusals) {
    // What a viewer wants: each type or kept element without a GL class said once per
    // build, and nothing offered to the parents.
    X3D::FastLoader fast;
    fast.setLossless(true);
    OrvexTest::writeFile("kept.x3d", x3d("<Group><DirectionalLight/><DirectionalLight/>"
                                         "<CADPart/><Shape><Box/></Shape><CADPart/></Group>"
                                         "<DirectionalLight/>"));
    X3D::Scene* scene = fast.load("kept.x3d", false);
    ASSERT_NE(scene, nullptr);
    X3D::GLBuilder builder;
    EXPECT_FALSE(builder.getOneWarningPerType());
    builder.setOneWarningPerType(true);
    for (int build = 0; build < 2; ++build) {
        OrvexTest::clearLog();
        GL::X3DNode* gl = builder.build(static_cast<X3D::X3DNode*>(scene));
        ASSERT_NE(gl, nullptr);
        EXPECT_EQ(describe(gl), "Scene(Group(Shape(Box)))");
        EXPECT_EQ(OrvexTest::logLines(),
                  (std::vector<std::string>{
                      "warning: no GL implementation for DirectionalLight !",
                      "warning: CADPart is not drawn: the GL builder has no class for it!"}))
            << "build " << build;
        OrvexTest::release(gl);
    }
    // Off again: every node reports, kept elements still once per name and unrefused.
    builder.setOneWarningPerType(false);
    OrvexTest::clearLog();
    GL::X3DNode* gl = builder.build(static_cast<X3D::X3DNode*>(scene));
    std::string const light = "warning: no GL implementation for DirectionalLight !";
    std::string const refusal = "GL::X3DGroupingNode::addChild : cannot add a NULL node!";
    EXPECT_EQ(
        OrvexTest::logLines(),
        (std::vector<std::string>{
            light, refusal, light, refusal,
            "warning: CADPart is not drawn: the GL builder has no class for it!", light, refusal}));
    OrvexTest::release(gl);
    OrvexTest::release(scene);
}

TEST(GLBuilder, SharedX3DNodesGiveSharedGLNodes) {
    Built b("<Transform DEF='A'><Shape DEF='S'><Appearance DEF='L'><Material/></Appearance>" +
            quad(0, 0, 1, 1) +
            "</Shape></Transform>"
            "<Transform translation='1 0 0'><Shape USE='S'/></Transform>"
            "<Shape><Appearance USE='L'/><Box/></Shape>");
    ASSERT_NE(b.gl, nullptr);
    std::vector<GL::X3DNode*> const top = b.gl->getChildren();
    ASSERT_EQ(top.size(), 3u);
    auto* t0 = dynamic_cast<GL::Transform*>(top[0]);
    auto* t1 = dynamic_cast<GL::Transform*>(top[1]);
    auto* other = dynamic_cast<GL::Shape*>(top[2]);
    ASSERT_TRUE(t0 && t1 && other);
    GL::X3DNode* shape = t0->getChildren().at(0);
    EXPECT_EQ(shape, t1->getChildren().at(0));
    EXPECT_EQ(shape->getParentNumber(), 2u);
    auto* s = dynamic_cast<GL::Shape*>(shape);
    EXPECT_EQ(s->getAppearance(), other->getAppearance());
    EXPECT_EQ(s->getAppearance()->getParentNumber(), 2u);

    // A second build makes a new graph sharing nothing with the first.
    GL::Scene* second = X3D::GLBuilder().build(b.scene);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, b.gl);
    EXPECT_EQ(describe(second), describe(b.gl));
    auto* t0b = dynamic_cast<GL::Transform*>(second->getChildren().at(0));
    EXPECT_NE(t0b->getChildren().at(0), shape);
    EXPECT_EQ(shape->getParentNumber(), 2u);
    OrvexTest::release(second);
}

TEST(GLBuilder, TexturesAreMadePerUseAndNeverLeftUnlinked) {
    ASSERT_TRUE(OrvexTest::glReady());
    ASSERT_TRUE(OrvexTest::writePng("t.png", OrvexTest::solidPicture(2, 2, {255, 0, 0})));
    int const before = liveNodes("ImageTexture", "Texturing");
    {
        // The appearance is shared: its second visit must not make orphan texture nodes.
        // The texture itself is shared by two appearances: each use has its own node.
        Built b(
            "<Shape DEF='S'><Appearance DEF='A'><ImageTexture DEF='T' url='\"t.png\"'/>"
            "<TextureTransform/></Appearance>" +
            quad(0, 0, 1, 1, 0, true) +
            "</Shape>"
            "<Shape><Appearance USE='A'/><Box/></Shape>"
            "<Shape><Appearance><ImageTexture USE='T'/></Appearance><Sphere/></Shape>");
        ASSERT_NE(b.gl, nullptr);
        EXPECT_EQ(describe(b.gl),
                  "Scene(Shape(Appearance(ImageTexture,TextureTransform),IndexedFaceSet),"
                  "Shape(Appearance(ImageTexture,TextureTransform),Box),"
                  "Shape(Appearance(ImageTexture),Sphere))");
        EXPECT_EQ(liveNodes("ImageTexture", "Texturing") - before, 2);
        auto* a0 = dynamic_cast<GL::Appearance*>(
            dynamic_cast<GL::Shape*>(b.gl->getChildren()[0])->getAppearance());
        auto* a2 = dynamic_cast<GL::Appearance*>(
            dynamic_cast<GL::Shape*>(b.gl->getChildren()[2])->getAppearance());
        auto* tex0 = dynamic_cast<GL::ImageTexture*>(a0->getTexture());
        auto* tex2 = dynamic_cast<GL::ImageTexture*>(a2->getTexture());
        ASSERT_TRUE(tex0 && tex2);
        EXPECT_NE(tex0, tex2);
        EXPECT_NE(tex0->getTexName(), 0u);
        EXPECT_NE(tex2->getTexName(), 0u);
        EXPECT_NE(tex0->getTexName(), tex2->getTexName());
        EXPECT_TRUE(OrvexTest::logLines().empty());

        // A texture as start node has no GL parent: nothing is made, and no root.
        X3D::X3DNode* x3dTexture = tex0->getX3DReference();
        EXPECT_EQ(X3D::GLBuilder().build(x3dTexture), nullptr);
        EXPECT_EQ(liveNodes("ImageTexture", "Texturing") - before, 2);
    }
    EXPECT_EQ(liveNodes("ImageTexture", "Texturing"), before);
}

TEST(GLBuilder, WorksInTheSceneDirectoryAndReturns) {
    ASSERT_TRUE(OrvexTest::glReady());
    std::string const start = OrvexTest::currentDirectory();
    makeDirectory("models");
    ASSERT_TRUE(OrvexTest::writePng("models/tex.png", OrvexTest::solidPicture(4, 4, {0, 0, 255})));
    {
        // The texture's relative name only resolves from the scene file's directory.
        Built b("<Shape><Appearance><ImageTexture url='\"tex.png\"'/></Appearance>" +
                    quad(0, 0, 1, 1, 0, true) + "</Shape>",
                "models/a.x3d");
        ASSERT_NE(b.gl, nullptr);
        auto* shape = dynamic_cast<GL::Shape*>(b.gl->getChildren().at(0));
        auto* texture = dynamic_cast<GL::ImageTexture*>(
            dynamic_cast<GL::Appearance*>(shape->getAppearance())->getTexture());
        ASSERT_NE(texture, nullptr);
        EXPECT_NE(texture->getTexName(), 0u);
        EXPECT_TRUE(OrvexTest::logLines().empty());
        EXPECT_EQ(OrvexTest::currentDirectory(), start);
    }
    {
        // A file name without a directory: "./", the directory stays.
        Built b("<Group/>", "plain.x3d");
        EXPECT_EQ(OrvexTest::currentDirectory(), start);
        EXPECT_TRUE(OrvexTest::logLines().empty());
    }
    // A scene whose directory does not exist: the line, and the build goes on.
    X3D::Scene scene;
    scene.setFileName("nowhere/a.x3d");
    OrvexTest::clearLog();
    GL::Scene* gl = X3D::GLBuilder().build(&scene);
    ASSERT_NE(gl, nullptr);
    EXPECT_EQ(gl->getFileName(), "nowhere/a.x3d");
    EXPECT_EQ(OrvexTest::logLines(),
              std::vector<std::string>{"GLBuilderCoreVisitor::enterScene: unable to set the "
                                       "current working directory to nowhere/!"});
    EXPECT_EQ(OrvexTest::currentDirectory(), start);
    OrvexTest::release(gl);
}

TEST(GLBuilder, AnUnreadableWorkingDirectoryIsNeverReturnedTo) {
    ASSERT_TRUE(OrvexTest::glReady());
    std::string const start = OrvexTest::currentDirectory();
    makeDirectory("gone");
    makeDirectory("models2");
    ASSERT_TRUE(OrvexTest::writePng("models2/tex.png", OrvexTest::solidPicture(4, 4, {0, 0, 255})));
    X3D::Scene* scene = OrvexTest::loadString(
        x3d("<Shape><Appearance><ImageTexture url='\"tex.png\"'/></Appearance>" +
            quad(0, 0, 1, 1, 0, true) + "</Shape>"),
        false, start + "/models2/a.x3d");
    ASSERT_NE(scene, nullptr);
    // The log file stays open in the test directory whatever the working directory is.
    OrvexTest::clearLog();
    ASSERT_EQ(chdir("gone"), 0);
    ASSERT_EQ(rmdir((start + "/gone").c_str()), 0);
    GL::Scene* gl = X3D::GLBuilder().build(scene);
    // Still in the directory that is gone: nothing moved the process.
    std::string const after = OrvexTest::currentDirectory();
    ASSERT_EQ(chdir(start.c_str()), 0);
    ASSERT_NE(gl, nullptr);
    EXPECT_EQ(after, "");
    // The texture was still found beside the scene file.
    auto* texture = dynamic_cast<GL::ImageTexture*>(
        dynamic_cast<GL::Appearance*>(
            dynamic_cast<GL::Shape*>(gl->getChildren().at(0))->getAppearance())
            ->getTexture());
    ASSERT_NE(texture, nullptr);
    EXPECT_NE(texture->getTexName(), 0u);
    std::vector<std::string> const lines = OrvexTest::logLines();
    EXPECT_EQ(lines,
              std::vector<std::string>{
                  "GLBuilderStateVariables::init: unable to get current working directory!"});
    OrvexTest::release(gl);
    OrvexTest::release(scene);

    // A saved directory that is gone by the end of the build: the line, and no move.
    makeDirectory("left");
    X3D::GLBuilderStateVariables state;
    OrvexTest::clearLog();
    ASSERT_EQ(chdir("left"), 0);
    state.init();
    ASSERT_EQ(chdir(start.c_str()), 0);
    ASSERT_EQ(rmdir((start + "/left").c_str()), 0);
    state.finish();
    EXPECT_EQ(OrvexTest::currentDirectory(), start);
    EXPECT_EQ(OrvexTest::logLines(),
              std::vector<std::string>{
                  "GLBuilderStateVariables::finish: unable to set the current working directory "
                  "to !" +
                  start + "/left"});
}
