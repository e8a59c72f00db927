// The renderer under a headless context: pixels of textured and untextured shapes, the
// material state carried between shapes, Switch children, and selection under a pick
// matrix with its exact report.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "gl/GLTestSupport.h"
#include "gl/SceneSupport.h"
#include "orvex/gl/Core.h"
#include "orvex/gl/GLBuilder.h"
#include "orvex/gl/Geometry3D.h"
#include "orvex/gl/Grouping.h"
#include "orvex/gl/Renderer.h"
#include "orvex/gl/Shape.h"
#include "orvex/x3d/Core.h"
#include "support/ImageFixtures.h"
#include "support/TestSupport.h"

using namespace Orvex;
using OrvexTest::cell;
using OrvexTest::nearColour;
using OrvexTest::quad;
using OrvexTest::x3d;

namespace {

class Renderer : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(OrvexTest::glReady());
        OrvexTest::resetView();
    }
    void TearDown() override {
        OrvexTest::release(gl_);
        OrvexTest::release(scene_);
    }
    GL::Scene* build(std::string const& body) {
        OrvexTest::release(gl_);
        OrvexTest::release(scene_);
        scene_ = OrvexTest::loadString(x3d(body));
        EXPECT_NE(scene_, nullptr);
        gl_ = X3D::GLBuilder().build(scene_);
        EXPECT_NE(gl_, nullptr);
        return gl_;
    }
    // Projection restricted to a 2 × 2 pixel region around window point (x, y).
    static void pickAt(double x, double y) {
        GLint viewport[4] = {0, 0, OrvexTest::glSide, OrvexTest::glSide};
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPickMatrix(x, y, 2, 2, viewport);
        glOrtho(-1, 1, -1, 1, -1, 1);
        glMatrixMode(GL_MODELVIEW);
    }
    std::vector<std::string> selectLines(GL::X3DNode* root, double x, double y) {
        pickAt(x, y);
        std::string const out = OrvexTest::captureStdout([&] { renderer_.select(root, x, y); });
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    GL::Renderer renderer_;
    X3D::Scene* scene_ = nullptr;
    GL::Scene* gl_ = nullptr;
};

std::string shape(std::string const& geometry, std::string const& appearance = "") {
    return "<Shape>" + appearance + geometry + "</Shape>";
}

std::string emissive(char const* colour) {
    return std::string(
               "<Appearance><Material ambientIntensity='0' diffuseColor='0 0 0' "
               "emissiveColor='") +
           colour + "'/></Appearance>";
}

}  // namespace

TEST_F(Renderer, TexturedQuadShowsTheTexturesColours) {
    // Top row blue, white; bottom row red, green. A 2-pixel RGB row is 6 bytes: the upload
    // must not assume 4-byte row alignment.
    OrvexTest::Picture p;
    p.width = 2;
    p.height = 2;
    p.pixels = {0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0};
    ASSERT_TRUE(OrvexTest::writePng("four.png", p));
    // 3 × 2 columns red, green, blue: enlarged to 4 × 2, the matrix keeps the picture.
    OrvexTest::Picture q;
    q.width = 3;
    q.height = 2;
    q.pixels = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    ASSERT_TRUE(OrvexTest::writePng("three.png", q));
    // A JPEG of four 8 × 8 blocks, laid out as the PNG.
    OrvexTest::Picture j;
    j.width = 16;
    j.height = 16;
    for (unsigned int y = 0; y < 16; ++y)
        for (unsigned int x = 0; x < 16; ++x) {
            unsigned char const* c = &p.pixels[std::size_t((y / 8) * 2 + x / 8) * 3];
            j.pixels.insert(j.pixels.end(), c, c + 3);
        }
    ASSERT_TRUE(OrvexTest::writeJpeg("four.jpg", j));

    for (char const* file : {"four.png", "four.jpg"}) {
        OrvexTest::resetView();
        renderer_.render(build(
            shape(quad(-1, -1, 1, 1, 0, true),
                  std::string("<Appearance><ImageTexture url='\"") + file + "\"'/></Appearance>")));
        EXPECT_TRUE(nearColour(cell(0, 0, 2), 255, 0, 0)) << file;
        EXPECT_TRUE(nearColour(cell(1, 0, 2), 0, 255, 0)) << file;
        EXPECT_TRUE(nearColour(cell(0, 1, 2), 0, 0, 255)) << file;
        EXPECT_TRUE(nearColour(cell(1, 1, 2), 255, 255, 255)) << file;
    }
    OrvexTest::resetView();
    renderer_.render(build(shape(quad(-1, -1, 1, 1, 0, true),
                                 "<Appearance><ImageTexture url='\"three.png\"'/></Appearance>")));
    EXPECT_TRUE(nearColour(cell(0, 1, 3), 255, 0, 0));
    EXPECT_TRUE(nearColour(cell(1, 1, 3), 0, 255, 0));
    EXPECT_TRUE(nearColour(cell(2, 1, 3), 0, 0, 255));
}

TEST_F(Renderer, AShapeWithoutMaterialKeepsTheLastMaterial) {
    glEnable(GL_LIGHTING);  // no light on: the colour is the emission
    renderer_.render(build(shape(quad(-1, -1, -0.34f, 1), emissive("1 0 0")) +
                           shape(quad(-0.33f, -1, 0.33f, 1)) +
                           shape(quad(0.34f, -1, 1, 1), emissive("0 1 0"))));
    EXPECT_TRUE(nearColour(cell(0, 1, 3), 255, 0, 0));
    EXPECT_TRUE(nearColour(cell(1, 1, 3), 255, 0, 0));
    EXPECT_TRUE(nearColour(cell(2, 1, 3), 0, 255, 0));
}

TEST_F(Renderer, ShortColourOrMatrixListsAreNotRead) {
    // Set through the public setters, fewer values than OpenGL reads must not be handed
    // over: the material (and the matrix) are skipped, the last ones stay in force.
    glEnable(GL_LIGHTING);
    GL::Scene* root =
        build("<Transform>" + shape(quad(-1, -1, 1, 1), emissive("1 0 0")) + "</Transform>");
    auto* transform = dynamic_cast<GL::Transform*>(root->getChildren().at(0));
    auto* material = OrvexTest::findFirst<GL::Material>(root);
    ASSERT_TRUE(transform && material);
    renderer_.render(root);
    OrvexTest::resetView();
    glEnable(GL_LIGHTING);
    material->setEmissiveColor(MFFloat{0, 1, 0});
    transform->setTransformMatrix(MFFloat{2, 0, 0});
    renderer_.render(root);
    EXPECT_TRUE(nearColour(cell(0, 0, 2), 255, 0, 0));
    EXPECT_TRUE(nearColour(cell(1, 1, 2), 255, 0, 0));
}

TEST_F(Renderer, SwitchDrawsAllItsChildrenAndTransformsMove) {
    renderer_.render(build("<Switch whichChoice='0'>" + shape(quad(-1, -1, 0, 0)) +
                           shape(quad(0, 0, 1, 1)) + "</Switch><Transform translation='1 0 0'>" +
                           shape(quad(-1, 0, 0, 1)) + "</Transform>"));
    EXPECT_TRUE(nearColour(cell(0, 0, 2), 255, 255, 255));
    EXPECT_TRUE(nearColour(cell(1, 1, 2), 255, 255, 255));
    EXPECT_TRUE(nearColour(cell(0, 1, 2), 0, 0, 0));
    EXPECT_TRUE(nearColour(cell(1, 0, 2), 0, 0, 0));
    // The transform's matrix was popped: the modelview is the identity again.
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_EQ(m[12], 0.0f);
}

// A rotation about a zero axis is no rotation: it once scaled by cos(angle), so a
// quarter turn made the quad vanish and angle 3 mirrored it through the origin.
TEST_F(Renderer, ADirectionlessRotationAxisLeavesTheChildrenInPlace) {
    for (char const* rotation : {"0 0 0 1.5707963", "0 0 0 3", "0 1e-9 0 3"}) {
        SCOPED_TRACE(rotation);
        OrvexTest::resetView();
        renderer_.render(build(std::string("<Transform rotation='") + rotation + "'>" +
                               shape(quad(0, 0, 1, 1)) + "</Transform>"));
        EXPECT_TRUE(nearColour(cell(1, 1, 2), 255, 255, 255));
        EXPECT_TRUE(nearColour(cell(0, 0, 2), 0, 0, 0));
    }
}

// The proxy stands in for the children in collision tests only: it is never drawn.
TEST_F(Renderer, ACollisionDrawsItsChildrenButNotItsProxy) {
    renderer_.render(build("<Collision>" + shape(quad(0, 0, 1, 1)) +
                           "<Shape containerField='proxy'>" + quad(-1, -1, 0, 0) +
                           "</Shape></Collision>"));
    EXPECT_TRUE(nearColour(cell(1, 1, 2), 255, 255, 255));
    EXPECT_TRUE(nearColour(cell(0, 0, 2), 0, 0, 0));
}

TEST_F(Renderer, SelectionReportsTheNearestOfOverlappingShapes) {
    GL::Scene* root = build(shape(quad(-1, -1, -0.5f, 1)) + shape(quad(0, -1, 1, 1, 0)) +
                            shape(quad(0.25f, -1, 1, 1, 0.5f)));
    std::vector<std::string> const lines = selectLines(root, 48, 32);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "2 hits:");
    EXPECT_EQ(lines[1], "1");
    EXPECT_EQ(lines[4], "1");
    EXPECT_EQ(lines[5], "1");
    EXPECT_EQ(lines[8], "2");
    // Depth words are unsigned: z 0 sits at half the range, z 0.5 at a quarter.
    EXPECT_NEAR(std::stod(lines[3]), 2147483648.0, 1e4);
    EXPECT_NEAR(std::stod(lines[7]), 1073741824.0, 1e4);
    EXPECT_EQ(lines[9], "found 2 in 3");
    ASSERT_NE(renderer_.getGraphTraversal(), nullptr);
    GL::X3DNode* third = root->getChildren().at(2);
    EXPECT_EQ(GraphTraversal::getStateVariablesOf<GL::RendererStateVariables>()->getShape(), third);

    // Nothing under the region; a null root.
    EXPECT_EQ(selectLines(root, 24, 32), std::vector<std::string>{"found nothing"});
    EXPECT_EQ(GraphTraversal::getStateVariablesOf<GL::RendererStateVariables>()->getShape(),
              nullptr);
    EXPECT_EQ(selectLines(nullptr, 48, 32), std::vector<std::string>{"found nothing"});

    // Rendering afterwards draws normally and loads no names.
    OrvexTest::resetView();
    renderer_.render(root);
    EXPECT_TRUE(nearColour(OrvexTest::pixel(4, 32), 255, 255, 255));
    EXPECT_FALSE(
        GraphTraversal::getStateVariablesOf<GL::RendererStateVariables>()->getSelectionMode());
}

TEST_F(Renderer, ASharedShapeAnswersToEitherName) {
    GL::Scene* root = build("<Transform translation='-0.5 0 0'><Shape DEF='S'>" +
                            quad(-0.25f, -0.25f, 0.25f, 0.25f) +
                            "</Shape></Transform><Transform translation='0.5 0 0'>"
                            "<Shape USE='S'/></Transform>");
    auto* shared = dynamic_cast<GL::Transform*>(root->getChildren().at(0))->getChildren().at(0);
    auto* state = GraphTraversal::getStateVariablesOf<GL::RendererStateVariables>();
    GL::X3DNode* leftGroup = root->getChildren().at(0);
    GL::X3DNode* rightGroup = root->getChildren().at(1);
    std::vector<std::string> left = selectLines(root, 16, 32);
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(left.back(), "found 0 in 2");
    EXPECT_EQ(state->getShape(), shared);
    // The path is that of the visit hit, not of the shape's first parent.
    EXPECT_EQ(state->getPath(), (std::vector<GL::X3DNode*>{root, leftGroup}));
    std::vector<std::string> right = selectLines(root, 48, 32);
    ASSERT_FALSE(right.empty());
    EXPECT_EQ(right.back(), "found 1 in 2");
    EXPECT_EQ(state->getShape(), shared);
    EXPECT_EQ(renderer_.getPath(), (std::vector<GL::X3DNode*>{root, rightGroup}));

    EXPECT_EQ(selectLines(root, 32, 60), std::vector<std::string>{"found nothing"});
    EXPECT_TRUE(state->getPath().empty());
}

TEST_F(Renderer, ThePathOfAHitNamesEveryGroupAboveTheShape) {
    GL::Scene* root =
        build("<Group><Shape>" + quad(-1, -1, -0.5f, 1) + "</Shape><Switch><Transform><Shape>" +
              quad(0, -1, 1, 1) + "</Shape></Transform></Switch></Group>");
    GL::X3DNode* group = root->getChildren().at(0);
    auto* sw = dynamic_cast<GL::X3DGroupingNode*>(
        dynamic_cast<GL::X3DGroupingNode*>(group)->getChildren().at(1));
    ASSERT_NE(sw, nullptr);
    GL::X3DNode* transform = sw->getChildren().at(0);
    selectLines(root, 48, 32);
    EXPECT_EQ(renderer_.getPath(), (std::vector<GL::X3DNode*>{root, group, sw, transform}));
    selectLines(root, 4, 32);
    EXPECT_EQ(renderer_.getPath(), (std::vector<GL::X3DNode*>{root, group}));
}

TEST_F(Renderer, HitsThatNameNoShapeAreNeverChosen) {
    // Geometry drawn outside any shape is hit under the initial name 0 while no shape was
    // stored: the report lists it, and nothing is chosen.
    GL::Scene* root = build(shape(quad(-1, -1, 1, 1)));
    GL::X3DNode* geometry = dynamic_cast<GL::Shape*>(root->getChildren().at(0))->getGeometry();
    std::vector<std::string> const lines = selectLines(geometry, 32, 32);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "1 hits:");
    EXPECT_EQ(lines[4], "0");
    EXPECT_EQ(lines[5], "found nothing");
    EXPECT_EQ(GraphTraversal::getStateVariablesOf<GL::RendererStateVariables>()->getShape(),
              nullptr);
}
