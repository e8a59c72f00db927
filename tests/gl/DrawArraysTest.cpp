// Shared primitive arrays: exact vertex and index orders, sharing and reference counts,
// refused section counts, the bounding-box marks, and the primitives drawn.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "gl/GLTestSupport.h"
#include "orvex/gl/DrawArrays.h"
#include "orvex/gl/Geometry3D.h"
#include "orvex/x3d/Geometry3D.h"
#include "support/TestSupport.h"

using namespace Orvex;
using OrvexTest::logLines;

namespace {

// The arrays hand out untyped addresses, so the caller has to name the layout really stored there:
// normal plus position for the solids, bare SFVec3f for the bounding box.
template <class V>
V const* vertices(void const* address) {
    return static_cast<V const*>(address);
}

// Copies n entries without a check, so n must not exceed the size of the array.
std::vector<unsigned> indices(unsigned int const* a, unsigned int n) {
    return std::vector<unsigned>(a, a + n);
}

void expectVec(SFVec3f const& got, float x, float y, float z, float tolerance = 1e-6f) {
    EXPECT_NEAR(got.x, x, tolerance);
    EXPECT_NEAR(got.y, y, tolerance);
    EXPECT_NEAR(got.z, z, tolerance);
}

TEST(BoxArray, VerticesAndIndices) {
    // getInstance() takes a reference that removeInstance() at the end gives back; without that,
    // the next test would not start from a count of 0.
    GL::BoxDrawArray* box = GL::BoxDrawArray::getInstance();
    // Six faces of two triangles with three indices each make 36.
    ASSERT_EQ(box->getBoxSize(), 36u);
    auto const* v = vertices<GL::N3F_V3F>(box->getBoxVertexArrayAddress());
    auto const i = indices(box->getBoxIndexArrayAddress(), 36);
    // Each face has four vertices of its own and two triangles sharing the edge 1-3. Face k starts
    // at vertex 4k, so the last one uses 20 to 23.
    EXPECT_EQ(std::vector<unsigned>(i.begin(), i.begin() + 6),
              (std::vector<unsigned>{0, 1, 3, 3, 1, 2}));
    EXPECT_EQ(std::vector<unsigned>(i.end() - 6, i.end()),
              (std::vector<unsigned>{20, 21, 23, 23, 21, 22}));
    expectVec(v[0].vertex, -0.5f, -0.5f, 0.5f);
    expectVec(v[0].normal, 0, 0, 1);
    expectVec(v[4].vertex, 0.5f, -0.5f, -0.5f);
    expectVec(v[6].normal, 0, 0, -1);
    // The same corner as vertex 0, repeated because each face needs its own normal there; 13 and
    // 23 share a corner in the same way.
    expectVec(v[11].vertex, -0.5f, -0.5f, 0.5f);
    expectVec(v[13].vertex, 0.5f, 0.5f, 0.5f);
    expectVec(v[17].normal, 0, -1, 0);
    expectVec(v[23].vertex, 0.5f, 0.5f, 0.5f);
    expectVec(v[23].normal, 0, 1, 0);
    // Every triangle runs clockwise seen from outside: its normal points inwards.
    for (std::size_t t = 0; t < 36; t += 3) {
        SFVec3f const a = v[i[t]].vertex, b = v[i[t + 1]].vertex, c = v[i[t + 2]].vertex;
        EXPECT_LT(crossprod(b - a, c - a) * v[i[t]].normal, 0.0f);
    }
    box->removeInstance();
}

TEST(BoxArray, SharedAndCounted) {
    X3D::Box x(SFVec3f(1, 1, 1));
    // The counts below are absolute, so the test can only start when nothing else holds the array.
    ASSERT_EQ(GL::BoxDrawArray::getReferenceCount(), 0);
    {
        // The third box is not updated, so it holds no reference until it is assigned to below.
        GL::Box a, b, never;
        a.setX3DReference(&x);
        b.setX3DReference(&x);
        a.update();
        b.update();
        EXPECT_EQ(a.getBoxArray(), b.getBoxArray());
        EXPECT_EQ(GL::BoxDrawArray::getReferenceCount(), 2);
        a.update();  // gives back the reference it held
        EXPECT_EQ(GL::BoxDrawArray::getReferenceCount(), 2);
        std::unique_ptr<X3DAbstractNode> copy(a.clone());  // the copy takes its own
        EXPECT_EQ(GL::BoxDrawArray::getReferenceCount(), 3);
        copy.reset();
        EXPECT_EQ(GL::BoxDrawArray::getReferenceCount(), 2);
        // Assignment takes a reference for the target, as cloning does, so the count rises from 2
        // to 3.
        never = a;
        EXPECT_EQ(GL::BoxDrawArray::getReferenceCount(), 3);
    }
    // The destructors of all three boxes have given their references back.
    EXPECT_EQ(GL::BoxDrawArray::getReferenceCount(), 0);
    // After the last release the array can be requested again, and counting restarts at 1.
    GL::BoxDrawArray* again = GL::BoxDrawArray::getInstance();
    EXPECT_EQ(GL::BoxDrawArray::getReferenceCount(), 1);
    again->removeInstance();
    again = nullptr;
    EXPECT_EQ(GL::BoxDrawArray::getReferenceCount(), 0);
}

TEST(SectionArrays, SharedPerSectionCount) {
    // Instances are kept per section count: two requests for 64 return one object with a count of
    // 2, while 32 gets another.
    GL::SphereDrawArray* a = GL::SphereDrawArray::getInstanceOfSection(64);
    GL::SphereDrawArray* b = GL::SphereDrawArray::getInstanceOfSection(64);
    GL::SphereDrawArray* c = GL::SphereDrawArray::getInstanceOfSection(32);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(GL::SphereDrawArray::getReferenceCountOfSection(64), 2);
    // With n = 64 there are n - 1 = 63 rings of 64 vertices plus two poles: 4032 + 2 = 4034. The
    // index count is 6 * 64 * 63 = 24192.
    EXPECT_EQ(a->getSphereVertexCount(), 4034u);
    EXPECT_EQ(a->getSphereSize(), 24192u);
    a->removeInstance();
    b->removeInstance();
    c->removeInstance();
    EXPECT_EQ(GL::SphereDrawArray::getReferenceCountOfSection(64), 0);
    EXPECT_EQ(GL::SphereDrawArray::getReferenceCountOfSection(32), 0);

    // Nodes: one reference each however often they are updated.
    X3D::Cone xc;
    X3D::Cylinder xy;
    X3D::Sphere xs;
    {
        GL::Cone cone;
        GL::Cylinder cylinder;
        GL::Sphere sphere;
        cone.setX3DReference(&xc);
        cylinder.setX3DReference(&xy);
        sphere.setX3DReference(&xs);
        // Repeated updates must replace the reference held and not add to it, or the counts below
        // would be 3.
        for (int i = 0; i < 3; ++i) {
            cone.update();
            cylinder.update();
            sphere.update();
        }
        EXPECT_EQ(GL::ConeDrawArray::getReferenceCountOfSection(64), 1);
        // The cylinder node asks for 32 sections, while the cone and the sphere ask for 64.
        EXPECT_EQ(GL::CylinderDrawArray::getReferenceCountOfSection(32), 1);
        EXPECT_EQ(GL::SphereDrawArray::getReferenceCountOfSection(64), 1);
        EXPECT_EQ(cone.getConeArray()->getSections(), 64u);
        std::unique_ptr<X3DAbstractNode> copy(sphere.clone());
        EXPECT_EQ(GL::SphereDrawArray::getReferenceCountOfSection(64), 2);
    }
    EXPECT_EQ(GL::ConeDrawArray::getReferenceCountOfSection(64), 0);
    EXPECT_EQ(GL::CylinderDrawArray::getReferenceCountOfSection(32), 0);
    EXPECT_EQ(GL::SphereDrawArray::getReferenceCountOfSection(64), 0);
}

TEST(SectionArrays, FewerThanThreeSectionsAreRefused) {
    // The log is shared, so older messages would spoil the count of lines and their positions.
    OrvexTest::clearLog();
    for (unsigned int n : {0u, 1u, 2u}) {
        EXPECT_EQ(GL::ConeDrawArray::getInstanceOfSection(n), nullptr);
        EXPECT_EQ(GL::CylinderDrawArray::getInstanceOfSection(n), nullptr);
        EXPECT_EQ(GL::SphereDrawArray::getInstanceOfSection(n), nullptr);
    }
    std::vector<std::string> const lines = logLines();
    // Three refused counts times three classes give nine messages, in call order: the first is the
    // cone with 0 sections, the last the sphere with 2.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0],
              "GL::ConeDrawArray::getInstanceOfSection : cannot build a tessellation of 0 "
              "sections!");
    EXPECT_EQ(lines[8],
              "GL::SphereDrawArray::getInstanceOfSection : cannot build a tessellation of 2 "
              "sections!");
    // Three is the smallest count accepted.
    GL::ConeDrawArray* three = GL::ConeDrawArray::getInstanceOfSection(3);
    ASSERT_NE(three, nullptr);
    three->removeInstance();
}

TEST(SectionArrays, ConeAndCylinder) {
    unsigned int const n = 4;
    // The angle runs backwards: with four sections each step is minus a quarter turn.
    float const step = -6.2831855f / n;
    GL::ConeDrawArray* cone = GL::ConeDrawArray::getInstanceOfSection(n);
    // A triangle fan: the centre 0, the ring 1 to 4, then 1 again to close the circle. That makes
    // n + 2 indices.
    EXPECT_EQ(indices(cone->getConeSideIndexArrayAddress(), cone->getConeSideSize()),
              (std::vector<unsigned>{0, 1, 2, 3, 4, 1}));
    EXPECT_EQ(indices(cone->getConeBottomIndexArrayAddress(), cone->getConeBottomSize()),
              (std::vector<unsigned>{0, 1, 2, 3, 4, 1}));
    auto const* side = vertices<GL::N3F_V3F>(cone->getConeSideVertexArrayAddress());
    auto const* bottom = vertices<GL::N3F_V3F>(cone->getConeBottomVertexArrayAddress());
    expectVec(side[0].vertex, 0, 0.5f, 0);
    expectVec(side[0].normal, 0, 1, 0);
    expectVec(bottom[0].vertex, 0, -0.5f, 0);
    for (unsigned int i = 0; i < n; ++i) {
        float const t = i * step;
        // The side runs round opposite to the base, since the two are seen from opposite
        // directions. For i = 1, t is minus a quarter turn: the side vertex lies at z = 1 and the
        // base vertex at z = -1.
        expectVec(side[i + 1].vertex, std::cos(-t), -0.5f, std::sin(-t));
        expectVec(side[i + 1].normal, std::cos(-t), 1, std::sin(-t));  // not of unit length
        expectVec(bottom[i + 1].vertex, std::cos(t), -0.5f, std::sin(t));
        expectVec(bottom[i + 1].normal, 0, -1, 0);
    }
    cone->removeInstance();

    GL::CylinderDrawArray* cylinder = GL::CylinderDrawArray::getInstanceOfSection(n);
    // A strip that alternates between lower and upper rim and repeats its first pair to close,
    // hence 2n + 2 = 10 indices.
    EXPECT_EQ(
        indices(cylinder->getCylinderSideIndexArrayAddress(), cylinder->getCylinderSideSize()),
        (std::vector<unsigned>{0, 1, 2, 3, 4, 5, 6, 7, 0, 1}));
    EXPECT_EQ(cylinder->getCylinderTopSize(), n + 2);
    EXPECT_EQ(cylinder->getCylinderBottomSize(), n + 2);
    auto const* s = vertices<GL::N3F_V3F>(cylinder->getCylinderSideVertexArrayAddress());
    auto const* top = vertices<GL::N3F_V3F>(cylinder->getCylinderTopVertexArrayAddress());
    auto const* bot = vertices<GL::N3F_V3F>(cylinder->getCylinderBottomVertexArrayAddress());
    for (unsigned int i = 0; i < n; ++i) {
        float const t = i * step;
        // Even vertices lie on the lower rim, odd ones straight above them on the upper rim.
        expectVec(s[2 * i].vertex, std::cos(t), -0.5f, std::sin(t));
        expectVec(s[2 * i + 1].vertex, std::cos(t), 0.5f, std::sin(t));
        expectVec(s[2 * i + 1].normal, std::cos(t), 0, std::sin(t));
        // The top disc runs opposite to the bottom one, so that both have the same winding when
        // seen from outside.
        expectVec(top[i + 1].vertex, std::cos(-t), 0.5f, std::sin(-t));
        expectVec(top[i + 1].normal, 0, 1, 0);
        expectVec(bot[i + 1].vertex, std::cos(t), -0.5f, std::sin(t));
    }
    expectVec(top[0].vertex, 0, 0.5f, 0);
    expectVec(bot[0].normal, 0, -1, 0);
    cylinder->removeInstance();
}

TEST(SectionArrays, SphereOrder) {
    unsigned int const n = 4;
    GL::SphereDrawArray* sphere = GL::SphereDrawArray::getInstanceOfSection(n);
    // Two poles and three rings of four vertices make 14. The indices split into 12 for each cap
    // and 24 for each of the two bands, 72 in all.
    ASSERT_EQ(sphere->getSphereVertexCount(), 14u);
    ASSERT_EQ(sphere->getSphereSize(), 72u);
    auto const i = indices(sphere->getSphereIndexArrayAddress(), 72);
    // North cap, the first band's first pair and closing pair, the south cap.
    EXPECT_EQ(std::vector<unsigned>(i.begin(), i.begin() + 12),
              (std::vector<unsigned>{0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 1, 4}));
    // The quad between slices 0 and 1 joins 1 and 2 on the upper ring to 5 and 6 on the lower one.
    EXPECT_EQ(std::vector<unsigned>(i.begin() + 12, i.begin() + 18),
              (std::vector<unsigned>{1, 6, 5, 6, 1, 2}));
    // The fourth quad starts at 12 + 3 * 6 = 30 and wraps round, from 4 to 1 above and from 8 to 5
    // below.
    EXPECT_EQ(std::vector<unsigned>(i.begin() + 30, i.begin() + 36),
              (std::vector<unsigned>{8, 4, 5, 5, 4, 1}));
    // Both bands end at 12 + 48 = 60, where the south cap begins; its pole is the last vertex, 13.
    EXPECT_EQ(std::vector<unsigned>(i.begin() + 60, i.begin() + 63),
              (std::vector<unsigned>{9, 10, 13}));
    EXPECT_EQ(std::vector<unsigned>(i.end() - 3, i.end()), (std::vector<unsigned>{12, 9, 13}));
    auto const* v = vertices<GL::N3F_V3F>(sphere->getSphereVertexArrayAddress());
    expectVec(v[0].vertex, 0, 1, 0);
    expectVec(v[13].vertex, 0, -1, 0);
    // With three rings, the first lies 45 degrees from the pole, so its height and its radius are
    // both the square root of one half.
    float const h = std::sqrt(0.5f);
    expectVec(v[1].vertex, 0, h, h, 1e-5f);  // ring 1, slice 0
    expectVec(v[2].vertex, h, h, 0, 1e-5f);  // ring 1, slice 1
    // On a unit sphere around the origin the normal equals the position, and the two are expected
    // to match exactly.
    for (unsigned int k = 0; k < 14; ++k) EXPECT_EQ(v[k].normal, v[k].vertex);
    sphere->removeInstance();
}

TEST(BBoxArray, CornerMarks) {
    GL::BBoxDrawArray const& a = GL::BBox::BBox_array;
    // Eight corners with three ticks of two indices each make 48.
    ASSERT_EQ(a.getBBoxSize(), 48u);
    auto const* p = vertices<SFVec3f>(a.getBBoxVertexArrayAddress());
    auto const i = indices(a.getBBoxIndexArrayAddress(), 48);
    // Each corner owns four vertices, itself and the ends of its ticks along x, y and z, so corner
    // k starts at 4k: the second at 4, the last at 28. Ticks reach 0.1 inwards.
    EXPECT_EQ(std::vector<unsigned>(i.begin(), i.begin() + 8),
              (std::vector<unsigned>{0, 1, 0, 2, 0, 3, 4, 5}));
    expectVec(p[0], -1, -1, -1);
    expectVec(p[1], -0.9f, -1, -1);
    expectVec(p[2], -1, -0.9f, -1);
    expectVec(p[3], -1, -1, -0.9f);
    expectVec(p[4], 1, -1, -1);
    expectVec(p[5], 0.9f, -1, -1);
    expectVec(p[28], -1, 1, 1);
    expectVec(p[31], -1, 1, 0.9f);

    // This constructor takes two opposite corners, so the centre is halfway between them and the
    // size is their difference.
    GL::BBox box(SFVec3f(0, 0, 0), SFVec3f(2, 4, 6));
    expectVec(box.getBBox().getCenter(), 1, 2, 3);
    expectVec(box.getBBox().getSize(), 2, 4, 6);
    // Orvex::BBox takes the centre first. Read as two corners, the same arguments would give the
    // centre (1.5, 3, 4.5).
    GL::BBox const converted = Orvex::BBox(SFVec3f(1, 2, 3), SFVec3f(2, 4, 6));
    expectVec(converted.getBBox().getCenter(), 1, 2, 3);
}

class PrimitivesDraw : public ::testing::Test {
  protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so the tests can rely on a
        // current context.
        if (!OrvexTest::glContext()) GTEST_SKIP() << "no headless OpenGL context";
        OrvexTest::beginFrame();
    }
};

int px(float x) { return static_cast<int>((x + 1.0f) * 32.0f); }

TEST_F(PrimitivesDraw, ConeParts) {
    struct Case {
        bool side, bottom, centreLit;
    };
    // Seen from below only the base disc faces the viewer; the side shows its inside.
    Case const cases[] = {{false, true, true}, {true, false, false}, {false, false, false}};
    for (Case const& c : cases) {
        // Each case needs a cleared frame, or the disc of the first would still be visible in the
        // others.
        OrvexTest::beginFrame();
        X3D::Cone x(0.8f, 1.0f, c.side, c.bottom);
        GL::Cone cone;
        cone.setX3DReference(&x);
        cone.update();
        // Tips the cone so that its base, at negative y, turns towards the viewer on the positive
        // z axis.
        glRotatef(-90, 1, 0, 0);
        cone.draw();
        // The point (0.3, 0.3) is about 0.42 from the axis, well within the radius of 0.8. With
        // the side alone it stays dark because faces seen from inside are culled.
        EXPECT_EQ(OrvexTest::near(OrvexTest::pixelAt(px(0.3f), px(0.3f)), 255, 255, 255),
                  c.centreLit)
            << c.side << c.bottom;
        EXPECT_TRUE(OrvexTest::near(OrvexTest::pixelAt(px(0.9f), px(0.9f)), 0, 0, 0));
        EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    }
}

TEST_F(PrimitivesDraw, SphereAndCylinder) {
    X3D::Sphere xs(0.5f);
    GL::Sphere sphere;
    sphere.setX3DReference(&xs);
    sphere.update();
    sphere.draw();
    // At about 0.42 from the centre this lies within the radius of 0.5; the next point, at about
    // 0.64, lies outside.
    EXPECT_TRUE(OrvexTest::near(OrvexTest::pixelAt(px(0.3f), px(0.3f)), 255, 255, 255));
    EXPECT_TRUE(OrvexTest::near(OrvexTest::pixelAt(px(0.45f), px(0.45f)), 0, 0, 0));

    OrvexTest::beginFrame();
    X3D::Cylinder xy(false, 0.5f, 1.0f, false, false);
    GL::Cylinder cylinder;
    cylinder.setX3DReference(&xy);
    cylinder.update();
    cylinder.draw();  // nothing to draw, but the culling state is restored
    EXPECT_TRUE(OrvexTest::near(OrvexTest::pixelAt(px(0), px(0)), 0, 0, 0));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    xy.setSide(true);
    // The node is updated again after the part was switched on, before it is drawn with the new
    // setting.
    cylinder.update();
    cylinder.draw();
    // With a height of 1 the side reaches up to 0.5, so 0.4 is covered and 0.6 is not.
    EXPECT_TRUE(OrvexTest::near(OrvexTest::pixelAt(px(0), px(0.4f)), 255, 255, 255));
    EXPECT_TRUE(OrvexTest::near(OrvexTest::pixelAt(px(0), px(0.6f)), 0, 0, 0));
}

TEST_F(PrimitivesDraw, BBoxMarksAreWhiteAndLeaveTheState) {
    GL::BBox box(SFVec3f(-0.9f, -0.9f, 0), SFVec3f(0.9f, 0.9f, 0));
    // Lighting and a red colour are set beforehand, so that the checks show both that the marks
    // come out white regardless and that the caller's state survives.
    glEnable(GL_LIGHTING);
    glColor3f(1, 0, 0);
    box.draw();
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    glDisable(GL_LIGHTING);
    // A tick of 0.09 along x and y from the corner (-0.9, -0.9); nothing in between.
    EXPECT_TRUE(OrvexTest::near(OrvexTest::pixelAt(4, 3), 255, 255, 255));
    EXPECT_TRUE(OrvexTest::near(OrvexTest::pixelAt(3, 4), 255, 255, 255));
    EXPECT_TRUE(OrvexTest::near(OrvexTest::pixelAt(12, 3), 0, 0, 0));
    EXPECT_TRUE(OrvexTest::near(OrvexTest::pixelAt(32, 32), 0, 0, 0));
    GLfloat current[4];
    glGetFloatv(GL_CURRENT_COLOR, current);
    EXPECT_EQ(current[0], 1.0f);
    EXPECT_EQ(current[1], 0.0f);  // the current colour was restored
}

}  // namespace
