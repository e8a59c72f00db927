// frameBox frames a box: under the matrices that loadProjection and loadView set, every
// corner of the box projects inside the viewport and between the clipping planes, from
// no farther than needed. A box that is empty or not a box gives a usable
// camera, never NaNs.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "orvex/offscreen/Camera.h"
#include "orvex/offscreen/HeadlessContext.h"

namespace {

using namespace Orvex::Offscreen;

int const width = 64, height = 48;

HeadlessContext& context() {
    static HeadlessContext c(width, height);
    return c;
}

struct Box {
    char const* name;
    Vec3 lo, hi;
};

Box const boxes[] = {
    {"unit cube", {-1, -1, -1}, {1, 1, 1}},
    {"flat floor", {-10, 0, -10}, {10, 0, 10}},
    {"thin rod", {-50, -0.1, -0.1}, {50, 0.1, 0.1}},
    {"tall tower", {2, 0, 2}, {3, 40, 3}},
    {"far from the origin", {100, -50, 20}, {110, -48, 50}},
    {"tiny", {0, 0, 0}, {1e-4, 2e-4, 1e-4}},
};

ViewAngles const views[] = {
    {},                     // three-quarter view from the front and above
    {0, 0, 1, 0, 0},        // straight from the front
    {90, 0, 1, 0, 0},       // from the right
    {0, 90, 1, 0, 0},       // straight from above
    {200, -90, 1, 0, 0},    // straight from below
    {-135, 60, 1, 0, 0},    // from behind, high
    {30, 25, 0.999, 0, 0},  // a hair closer
};

/// How many corners of the box the camera shows: in front of the eye, inside the viewport
/// and between the clipping planes, under the matrices loadProjection and loadView set.
int cornersShown(Box const& box, Camera const& camera) {
    loadProjection(camera);
    loadView(camera);
    GLdouble modelview[16], projection[16];
    GLint const viewport[4] = {0, 0, width, height};
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    int shown = 0;
    for (int corner = 0; corner < 8; ++corner) {
        double p[3] = {corner & 1 ? box.hi[0] : box.lo[0], corner & 2 ? box.hi[1] : box.lo[1],
                       corner & 4 ? box.hi[2] : box.lo[2]};
        double depth =
            -(modelview[2] * p[0] + modelview[6] * p[1] + modelview[10] * p[2] + modelview[14]);
        double x = 0, y = 0, z = 0;
        if (depth > 0 &&
            gluProject(p[0], p[1], p[2], modelview, projection, viewport, &x, &y, &z) && x >= 0 &&
            x <= width && y >= 0 && y <= height && z > 0 && z < 1)
            ++shown;
    }
    return shown;
}

TEST(Camera, FrameBoxShowsEveryCornerFromTheNearestDistance) {
    ASSERT_TRUE(context().valid()) << context().error();
    for (Box const& box : boxes) {
        for (ViewAngles view : views) {
            SCOPED_TRACE(::testing::Message() << box.name << ", azimuth " << view.azimuth
                                              << ", elevation " << view.elevation);
            EXPECT_EQ(cornersShown(box, frameBox(box.lo, box.hi, view, width, height)), 8);
            // A tenth closer, some corner is outside the picture or behind the eye.
            view.zoom *= 0.9;
            EXPECT_LT(cornersShown(box, frameBox(box.lo, box.hi, view, width, height)), 8);
        }
    }
}

TEST(Camera, ZoomAndPanMoveTheCamera) {
    Vec3 lo{-1, -1, -1}, hi{1, 1, 1};
    Camera base = frameBox(lo, hi, ViewAngles(), width, height);
    auto distance = [](Camera const& c) {
        return std::hypot(c.eye[0] - c.target[0], c.eye[1] - c.target[1], c.eye[2] - c.target[2]);
    };
    ViewAngles closer;
    closer.zoom = 0.5;
    EXPECT_NEAR(distance(frameBox(lo, hi, closer, width, height)), distance(base) / 2, 1e-9);
    ViewAngles panned;
    panned.panX = 1;
    Camera moved = frameBox(lo, hi, panned, width, height);
    EXPECT_GT(std::hypot(moved.target[0], moved.target[1], moved.target[2]), 1);
    EXPECT_NEAR(distance(moved), distance(base), 1e-9);
}

TEST(Camera, BoxesThatAreNoBoxesGiveAFiniteCamera) {
    double const inf = std::numeric_limits<double>::infinity();
    double const nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        char const* name;
        Vec3 lo, hi;
        Vec3 target;
    };
    Case const cases[] = {
        {"inverted (empty)", {1, 1, 1}, {-1, -1, -1}, {0, 0, 0}},
        {"one point", {5, 5, 5}, {5, 5, 5}, {5, 5, 5}},
        {"infinite", {-inf, 0, 0}, {inf, 1, 1}, {0, 0, 0}},
        {"not a number", {nan, 0, 0}, {1, 1, 1}, {0, 0, 0}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        for (int size : {0, 32}) {
            Camera camera = frameBox(c.lo, c.hi, ViewAngles(), size, size);
            for (int i = 0; i < 3; ++i) {
                EXPECT_TRUE(std::isfinite(camera.eye[i]));
                EXPECT_TRUE(std::isfinite(camera.up[i]));
                EXPECT_DOUBLE_EQ(camera.target[i], c.target[i]);
            }
            EXPECT_TRUE(std::isfinite(camera.aspect));
            EXPECT_GT(camera.zNear, 0);
            EXPECT_GT(camera.zFar, camera.zNear);
            EXPECT_TRUE(std::isfinite(camera.zFar));
            // A unit sphere around the target fits between the planes.
            double d =
                std::hypot(camera.eye[0] - camera.target[0], camera.eye[1] - camera.target[1],
                           camera.eye[2] - camera.target[2]);
            EXPECT_LT(camera.zNear, d - 1);
            EXPECT_GT(camera.zFar, d + 1);
        }
    }
}

}  // namespace
