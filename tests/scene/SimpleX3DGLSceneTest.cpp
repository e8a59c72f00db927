// The scene facade over real files, a real loader and builder, and a real headless context.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <type_traits>
#include <utility>

#include "gl/GLTestSupport.h"
#include "orvex/orvex.h"
#include "support/TestSupport.h"

namespace {

using namespace Orvex;

constexpr int side = 64;  // the shared test context's size

class SimpleX3DGLSceneTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { gl_ = OrvexTest::glContext(); }
    static void TearDownTestSuite() {
        X3DProcessor::removeAllInstances();
        X3DLoader::removeAllInstances();
    }
    void SetUp() override { ASSERT_TRUE(gl_ && gl_->valid()) << "no headless OpenGL context"; }

    static std::string write(std::string const& file, std::string const& scene) {
        OrvexTest::writeFile(file, "<X3D><Scene>" + scene + "</Scene></X3D>");
        return file;
    }

    // Draws under a fixed orthographic view of [-4, 4]² and returns the centre pixel.
    static std::array<std::uint8_t, 4> drawCentre(SimpleX3DGLScene& scene) {
        glViewport(0, 0, side, side);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-4, 4, -4, 4, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        scene.draw();
        glFinish();
        return gl_->pixel(side / 2, side / 2);
    }

    // A one-pixel pick region at the centre over the projection drawCentre uses.
    static void pickCentre() {
        GLint viewport[4] = {0, 0, side, side};
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPickMatrix(side / 2.0, side / 2.0, 1, 1, viewport);
        glOrtho(-4, 4, -4, 4, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    static Offscreen::HeadlessContext* gl_;
};

Offscreen::HeadlessContext* SimpleX3DGLSceneTest::gl_ = nullptr;

char const* const redBox =
    "<Shape DEF='Red'><Appearance><Material diffuseColor='0 0 0' emissiveColor='1 0 0'/>"
    "</Appearance><Box size='2 4 6'/></Shape>";

void expectVec(SFVec3f const& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

TEST_F(SimpleX3DGLSceneTest, BoxOfTheScene) {
    struct Case {
        char const* scene;
        std::array<float, 6> box;  // minimum, maximum
    } const cases[] = {
        {redBox, {-1, -2, -3, 1, 2, 3}},
        {"<Transform translation='10 0 -1'><Shape><Box size='2 4 6'/></Shape></Transform>",
         {9, -2, -4, 11, 2, 2}},
        // No geometry: the unspecified box (size -1) is read as the box from -0.5 to 0.5.
        {"<Group><DirectionalLight/></Group>", {-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f}},
        {"", {-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.scene);
        SimpleX3DGLScene scene;
        scene.load(write("box.x3d", c.scene).c_str(), false);
        ASSERT_NE(scene.getX3DScene(), nullptr);
        ASSERT_NE(scene.getGLScene(), nullptr);
        expectVec(scene.getBBoxMin(), c.box[0], c.box[1], c.box[2]);
        expectVec(scene.getBBoxMax(), c.box[3], c.box[4], c.box[5]);
    }
}

TEST_F(SimpleX3DGLSceneTest, MissingFileKeepsThePreviousBoxAndDrawsNothing) {
    SimpleX3DGLScene scene;
    expectVec(scene.getBBoxMin(), 0, 0, 0);
    expectVec(scene.getBBoxMax(), 0, 0, 0);
    scene.load(write("red.x3d", redBox).c_str(), false);
    auto red = drawCentre(scene);
    EXPECT_EQ(red[0], 255);
    EXPECT_EQ(red[2], 0);

    scene.load("missing.x3d", false);
    EXPECT_EQ(scene.getX3DScene(), nullptr);
    EXPECT_EQ(scene.getGLScene(), nullptr);
    expectVec(scene.getBBoxMin(), -1, -2, -3);
    expectVec(scene.getBBoxMax(), 1, 2, 3);
    auto clear = drawCentre(scene);
    EXPECT_EQ(clear[0], 0);
    EXPECT_EQ(clear[2], 255);

    // A NULL root: the selection finds nothing.
    testing::internal::CaptureStdout();
    scene.select(0, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "found nothing\n");
}

TEST_F(SimpleX3DGLSceneTest, LoadReleasesThePreviousScenesAndReleaseEmpties) {
    SimpleX3DGLScene scene;
    scene.load(write("a.x3d", redBox).c_str(), false);
    X3D::Scene* first = scene.getX3DScene();
    ASSERT_NE(first, nullptr);
    scene.load(write("b.x3d", "<Shape><Sphere radius='3'/></Shape>").c_str(), false);
    ASSERT_NE(scene.getX3DScene(), nullptr);
    expectVec(scene.getBBoxMax(), 3, 3, 3);
    scene.release();
    EXPECT_EQ(scene.getX3DScene(), nullptr);
    EXPECT_EQ(scene.getGLScene(), nullptr);
    scene.release();  // nothing left to release
    // The sanitizer build sees any node released twice or never.
}

TEST_F(SimpleX3DGLSceneTest, FacadesShareTheDefaultComponents) {
    SimpleX3DGLScene a, b;
    EXPECT_EQ(a.getLoader(), b.getLoader());
    EXPECT_EQ(a.getBBoxUpdater(), b.getBBoxUpdater());
    EXPECT_EQ(a.getGLBuilder(), b.getGLBuilder());
    EXPECT_EQ(a.getGLRenderer(), b.getGLRenderer());
    EXPECT_EQ(a.getMemReleaser(), b.getMemReleaser());
    EXPECT_EQ(a.getLoader(), X3DLoader::getInstanceOf<X3D::Loader>());
    EXPECT_EQ(a.getBBoxUpdater(), X3DProcessor::getInstanceOf<X3D::BBoxUpdater>());
    EXPECT_EQ(a.getGLBuilder(), X3DProcessor::getInstanceOf<X3D::GLBuilder>());
    EXPECT_EQ(a.getGLRenderer(), X3DProcessor::getInstanceOf<GL::Renderer>());
    EXPECT_EQ(a.getMemReleaser(), X3DProcessor::getInstanceOf<MemReleaser>());
}

/// An application renderer: counts its calls and passes them on to the standard one.
class CountingRenderer : public GL::X3DRenderer {
  public:
    void render(GL::X3DNode* root) const override {
        ++renders;
        lastRoot = root;
        X3DProcessor::getInstanceOf<GL::Renderer>()->render(root);
    }
    void select(GL::X3DNode* root, double x, double y) const override {
        ++selects;
        lastRoot = root;
        lastX = x;
        lastY = y;
        X3DProcessor::getInstanceOf<GL::Renderer>()->select(root, x, y);
    }
    mutable int renders = 0;
    mutable int selects = 0;
    mutable GL::X3DNode* lastRoot = nullptr;
    mutable double lastX = 0, lastY = 0;
};

TEST_F(SimpleX3DGLSceneTest, ApplicationRendererIsTheOneCalled) {
    SimpleX3DGLScene scene;
    GL::X3DRenderer* standard = scene.getGLRenderer();
    CountingRenderer mine;
    scene.setGLRenderer(&mine);
    EXPECT_EQ(scene.getGLRenderer(), &mine);
    scene.load(write("red.x3d", redBox).c_str(), false);

    auto red = drawCentre(scene);
    EXPECT_EQ(mine.renders, 1);
    EXPECT_EQ(mine.lastRoot, scene.getGLScene());
    EXPECT_EQ(red[0], 255);

    // Pick the centre through a one-pixel pick region over the same projection.
    pickCentre();
    testing::internal::CaptureStdout();
    scene.select(3, 4);
    std::string report = testing::internal::GetCapturedStdout();
    EXPECT_EQ(mine.selects, 1);
    EXPECT_EQ(mine.lastX, 3);
    EXPECT_EQ(mine.lastY, 4);
    EXPECT_NE(report.find("found 0 in 1\n"), std::string::npos) << report;
    GL::X3DShapeNode* picked =
        GraphTraversal::getStateVariablesOf<GL::RendererStateVariables>()->getShape();
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->getX3DReference()->getName(), "Red");

    // The standard renderer stays alive in the shared list.
    EXPECT_EQ(X3DProcessor::getInstanceOf<GL::Renderer>(), standard);
    scene.setGLRenderer(standard);
}

TEST_F(SimpleX3DGLSceneTest, MoveHandsTheScenesOver) {
    SimpleX3DGLScene source;
    source.load(write("red.x3d", redBox).c_str(), false);
    X3D::Scene* x3d = source.getX3DScene();
    GL::Scene* gl = source.getGLScene();

    SimpleX3DGLScene moved(std::move(source));
    EXPECT_EQ(moved.getX3DScene(), x3d);
    EXPECT_EQ(moved.getGLScene(), gl);
    EXPECT_EQ(source.getX3DScene(), nullptr);  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(source.getGLScene(), nullptr);
    expectVec(moved.getBBoxMax(), 1, 2, 3);

    SimpleX3DGLScene other;
    other.load(write("sphere.x3d", "<Shape><Sphere/></Shape>").c_str(), false);
    other = std::move(moved);  // releases the sphere scene, takes the box scene
    EXPECT_EQ(other.getX3DScene(), x3d);
    EXPECT_EQ(moved.getX3DScene(), nullptr);  // NOLINT(bugprone-use-after-move)
    static_assert(!std::is_copy_constructible<SimpleX3DGLScene>::value,
                  "copies would release the same scenes twice");
}

/// A loader that shows its validator, so a test can put the original back (a loader
/// neither deletes nor hands back a validator that it is told to replace).
class OpenLoader : public X3D::Loader {
  public:
    X3D::X3DFileValidator* validator() const { return validator_; }
};

TEST_F(SimpleX3DGLSceneTest, ValidatorIsSetOnTheLoader) {
    OpenLoader loader;
    SimpleX3DGLScene scene;
    scene.setLoader(&loader);
    EXPECT_EQ(scene.getLoader(), &loader);
    X3D::X3DFileValidator* original = loader.validator();
    X3D::FileValidator mine;
    scene.setFileValidator(&mine);
    EXPECT_EQ(loader.validator(), &mine);

    std::string bad = write("bad.x3d",
                            "<Shape><IndexedFaceSet coordIndex='0 1 7 -1'>"
                            "<Coordinate point='0 0 0 1 0 0 0 1 0'/></IndexedFaceSet></Shape>");
    scene.load(bad.c_str(), true);
    EXPECT_EQ(scene.getX3DScene(), nullptr);
    EXPECT_EQ(scene.getGLScene(), nullptr);
    scene.load(bad.c_str(), false);
    EXPECT_NE(scene.getX3DScene(), nullptr);
    scene.release();
    scene.setFileValidator(original);
}

TEST_F(SimpleX3DGLSceneTest, AnyReaderLoadsAndTheLoadIsReported) {
    X3D::FastLoader fast;
    SimpleX3DGLScene scene;
    scene.setLoader(&fast);
    EXPECT_EQ(scene.getSceneLoader(), &fast);
    EXPECT_EQ(scene.getLoader(), nullptr);  // not the Xerces-C loader
    EXPECT_TRUE(scene.load(write("red.x3d", redBox).c_str(), false));
    EXPECT_FALSE(scene.getLastLoad().fatalError);
    EXPECT_EQ(drawCentre(scene)[0], 255);

    // Cut short: the part before the error is shown, and the report says so.
    OrvexTest::writeFile("cut.x3d", std::string("<X3D><Scene>") + redBox + "<Shape><Box");
    EXPECT_TRUE(scene.load("cut.x3d", false));
    EXPECT_TRUE(scene.getLastLoad().fatalError);
    EXPECT_GT(scene.getLastLoad().line, 0u);

    EXPECT_FALSE(scene.load("missing.x3d", false));
    scene.setLoader(nullptr);
    EXPECT_FALSE(scene.load("red.x3d", false));
    EXPECT_FALSE(scene.getLastLoad().fatalError);  // no loader, an empty report
}

TEST_F(SimpleX3DGLSceneTest, AnApplicationsSceneIsShownAndPicked) {
    // Loaded by the application, losslessly: the kept element is not drawn, and the builder
    // says so once for its name instead of refusing a missing child.
    X3D::FastLoader fast;
    fast.setLossless(true);
    X3D::Scene* own = fast.load(write("own.x3d", std::string("<Transform DEF='T'>") + redBox +
                                                     "</Transform><CADPart/><CADPart/>")
                                    .c_str(),
                                false);
    ASSERT_NE(own, nullptr);
    OrvexTest::clearLog();
    SimpleX3DGLScene scene;
    EXPECT_FALSE(scene.setX3DScene(nullptr));
    ASSERT_TRUE(scene.setX3DScene(own));
    EXPECT_EQ(scene.getX3DScene(), own);
    expectVec(scene.getBBoxMax(), 1, 2, 3);
    EXPECT_EQ(OrvexTest::logLines(),
              std::vector<std::string>{
                  "warning: CADPart is not drawn: the GL builder has no class for it!"});

    pickCentre();
    testing::internal::CaptureStdout();
    scene.select(side / 2, side / 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout().substr(0, 7), "1 hits:");
    GL::X3DShapeNode* picked = scene.getSelectedShape();
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->getX3DReference()->getName(), "Red");
    std::vector<GL::X3DNode*> const path = scene.getSelectedPath();
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path[0], scene.getGLScene());
    EXPECT_EQ(path[1]->getX3DReference()->getName(), "T");
}

}  // namespace
