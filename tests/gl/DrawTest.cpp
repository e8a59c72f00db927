// Geometry drawn into a real headless OpenGL context: colours where the geometry lies,
// the clear colour elsewhere, culling by solid and ccw, and the state left behind.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gl/GLTestSupport.h"
#include "orvex/gl/Geometry3D.h"
#include "orvex/gl/Rendering.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/Rendering.h"
#include "support/TestSupport.h"

using namespace Orvex;
using OrvexTest::beginFrame;
using OrvexTest::findFirst;
using OrvexTest::near;
using OrvexTest::pixelAt;

namespace {

class Draw : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!OrvexTest::glContext()) GTEST_SKIP() << "no headless OpenGL context";
        beginFrame();
    }
};

// Window pixel of a point of the square -1..1 on the 64 x 64 surface.
int px(float x) { return static_cast<int>((x + 1.0f) * 32.0f); }

std::string faceSetScene(char const* attributes, char const* points) {
    return std::string("<X3D><Scene><Shape><IndexedFaceSet ") + attributes +
           "><Coordinate point='" + points +
           "'/><Color color='1 0 0'/></IndexedFaceSet></Shape></Scene></X3D>";
}

TEST_F(Draw, FaceSetCullingFollowsSolidAndCcw) {
    // The quad (0,0) (0.8,0) (0.8,0.8) (0,0.8) runs counter-clockwise seen from the viewer.
    char const* const ccwQuad = "0 0 0, 0.8 0 0, 0.8 0.8 0, 0 0.8 0";
    char const* const cwQuad = "0 0 0, 0 0.8 0, 0.8 0.8 0, 0.8 0 0";
    struct Case {
        char const* attributes;
        char const* points;
        bool visible;
    };
    Case const cases[] = {
        {"coordIndex='0 1 2 3' colorPerVertex='false' solid='false'", ccwQuad, true},
        {"coordIndex='0 1 2 3' colorPerVertex='false' solid='false'", cwQuad, true},
        {"coordIndex='0 1 2 3' colorPerVertex='false' solid='true'", ccwQuad, true},
        {"coordIndex='0 1 2 3' colorPerVertex='false' solid='true'", cwQuad, false},
        {"coordIndex='0 1 2 3' colorPerVertex='false' solid='true' ccw='false'", ccwQuad, false},
        {"coordIndex='0 1 2 3' colorPerVertex='false' solid='true' ccw='false'", cwQuad, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.attributes) + " / " + c.points);
        beginFrame();
        X3D::Scene* scene = OrvexTest::loadString(faceSetScene(c.attributes, c.points));
        ASSERT_NE(scene, nullptr);
        GL::IndexedFaceSet set;
        set.setX3DReference(findFirst<X3D::IndexedFaceSet>(scene));
        set.update();
        EXPECT_EQ(set.getVertexFormat(), static_cast<unsigned>(GL_C4F_N3F_V3F));
        set.draw();
        EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
        EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
        if (c.visible)
            EXPECT_TRUE(near(pixelAt(px(0.4f), px(0.4f)), 255, 0, 0));
        else
            EXPECT_TRUE(near(pixelAt(px(0.4f), px(0.4f)), 0, 0, 0));
        EXPECT_TRUE(near(pixelAt(px(-0.5f), px(-0.5f)), 0, 0, 0));
        OrvexTest::release(scene);
    }
}

TEST_F(Draw, BoxCoversItsSizeOnly) {
    X3D::Box x(SFVec3f(1, 0.5f, 1));
    GL::Box box;
    box.setX3DReference(&x);
    box.update();
    glColor3f(0, 0, 1);
    box.draw();
    EXPECT_TRUE(near(pixelAt(px(0), px(0)), 0, 0, 255));
    EXPECT_TRUE(near(pixelAt(px(0.4f), px(0.2f)), 0, 0, 255));
    EXPECT_TRUE(near(pixelAt(px(0.6f), px(0)), 0, 0, 0));
    EXPECT_TRUE(near(pixelAt(px(0), px(0.3f)), 0, 0, 0));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_EQ(m[0], 1.0f);  // the scaling was popped
}

TEST_F(Draw, PointSetIsColouredUnlitAndRestoresLighting) {
    X3D::Scene* scene = OrvexTest::loadString(
        "<X3D><Scene><Shape><PointSet><Coordinate point='0.5 -0.5 0, -0.5 0.5 0'/>"
        "<Color color='0 1 0, 1 1 0'/></PointSet></Shape></Scene></X3D>");
    ASSERT_NE(scene, nullptr);
    GL::PointSet points;
    points.setX3DReference(findFirst<X3D::PointSet>(scene));
    points.update();
    glEnable(GL_LIGHTING);  // the points draw unlit whatever the application set
    points.draw();
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(near(pixelAt(px(0.5f), px(-0.5f)), 0, 255, 0));
    EXPECT_TRUE(near(pixelAt(px(-0.5f), px(0.5f)), 255, 255, 0));
    EXPECT_TRUE(near(pixelAt(px(0), px(0)), 0, 0, 0));
    GLfloat size = 0;
    glGetFloatv(GL_POINT_SIZE, &size);
    EXPECT_EQ(size, 4.0f);
    glDisable(GL_LIGHTING);
    OrvexTest::release(scene);
}

TEST_F(Draw, FansAndStripsCoverTheSameInBothForms) {
    // A square as a fan of 4 points and as a strip of 4, shared (normals per vertex) and
    // duplicated (normals per face): the same pixels in every form.
    struct Case {
        char const* geometry;
    };
    Case const cases[] = {
        {"<TriangleFanSet fanCount='4' solid='true'><Coordinate point='-0.5 -0.5 0, 0.5 -0.5 0, "
         "0.5 0.5 0, -0.5 0.5 0'/></TriangleFanSet>"},
        {"<TriangleFanSet fanCount='4' solid='true' normalPerVertex='false'><Coordinate "
         "point='-0.5 -0.5 0, 0.5 -0.5 0, 0.5 0.5 0, -0.5 0.5 0'/></TriangleFanSet>"},
        {"<TriangleStripSet stripCount='4' solid='true'><Coordinate point='-0.5 -0.5 0, 0.5 "
         "-0.5 0, -0.5 0.5 0, 0.5 0.5 0'/></TriangleStripSet>"},
        {"<TriangleStripSet stripCount='4' solid='true' normalPerVertex='false'><Coordinate "
         "point='-0.5 -0.5 0, 0.5 -0.5 0, -0.5 0.5 0, 0.5 0.5 0'/></TriangleStripSet>"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.geometry);
        beginFrame();
        X3D::Scene* scene = OrvexTest::loadString(std::string("<X3D><Scene><Shape>") + c.geometry +
                                                  "</Shape></Scene></X3D>");
        ASSERT_NE(scene, nullptr);
        std::unique_ptr<GL::X3DGeometryNode> g;
        if (auto* f = findFirst<X3D::TriangleFanSet>(scene)) {
            g = std::make_unique<GL::TriangleFanSet>();
            g->setX3DReference(f);
        } else {
            g = std::make_unique<GL::TriangleStripSet>();
            g->setX3DReference(findFirst<X3D::TriangleStripSet>(scene));
        }
        g->update();
        glColor3f(0, 1, 1);
        g->draw();
        for (float x : {-0.4f, 0.4f})
            for (float y : {-0.4f, 0.4f}) EXPECT_TRUE(near(pixelAt(px(x), px(y)), 0, 255, 255));
        EXPECT_TRUE(near(pixelAt(px(0.7f), px(0)), 0, 0, 0));
        EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
        OrvexTest::release(scene);
    }
}

TEST_F(Draw, LineSetDrawsItsPolylinesUnlit) {
    X3D::Scene* scene = OrvexTest::loadString(
        "<X3D><Scene><Shape><IndexedLineSet coordIndex='0 1 -1 2 3' colorPerVertex='false'>"
        "<Coordinate point='-0.8 0.52 0, 0.8 0.52 0, -0.8 -0.48 0, 0.8 -0.48 0'/>"
        "<Color color='1 0 0, 0 0 1'/></IndexedLineSet></Shape></Scene></X3D>");
    ASSERT_NE(scene, nullptr);
    GL::IndexedLineSet lines;
    lines.setX3DReference(findFirst<X3D::IndexedLineSet>(scene));
    lines.update();
    glEnable(GL_LIGHTING);
    lines.draw();
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    glDisable(GL_LIGHTING);
    EXPECT_TRUE(near(pixelAt(px(0), px(0.52f)), 255, 0, 0));
    EXPECT_TRUE(near(pixelAt(px(0), px(-0.48f)), 0, 0, 255));
    EXPECT_TRUE(near(pixelAt(px(0), px(0)), 0, 0, 0));
    OrvexTest::release(scene);
}

}  // namespace
