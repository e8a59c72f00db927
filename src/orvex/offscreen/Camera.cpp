#include "orvex/offscreen/Camera.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace Orvex {
namespace Offscreen {

namespace {

constexpr double pi = 3.14159265358979323846;
double radians(double degrees) { return degrees * pi / 180; }

}  // namespace

Camera frameBox(Vec3 const& lo, Vec3 const& hi, ViewAngles const& angles, int width, int height) {
    Camera camera;
    camera.aspect = width > 0 && height > 0 ? double(width) / double(height) : 1.0;
    Vec3 center{};
    double radius2 = 0;
    bool valid = true;
    for (int i = 0; i < 3; ++i) {
        center[i] = (lo[i] + hi[i]) / 2;
        double half = (hi[i] - lo[i]) / 2;
        radius2 += half * half;
        if (!std::isfinite(center[i]) || !std::isfinite(half) || half < 0) valid = false;
    }
    if (!valid) center = {0, 0, 0};
    double radius = valid ? std::sqrt(radius2) : 0;
    if (!(radius > 0)) radius = 1;  // a single point or no box at all

    double az = radians(angles.azimuth);
    double el = radians(angles.elevation);
    // Unit direction from the target to the eye, and the up vector orthogonal to it (valid
    // straight above and below as well).
    Vec3 back{std::cos(el) * std::sin(az), std::sin(el), std::cos(el) * std::cos(az)};
    Vec3 up{-std::sin(el) * std::sin(az), std::cos(el), -std::sin(el) * std::cos(az)};
    Vec3 right{up[1] * back[2] - up[2] * back[1], up[2] * back[0] - up[0] * back[2],
               up[0] * back[1] - up[1] * back[0]};

    double tanV = std::tan(radians(camera.fovy) / 2);
    double tanH = tanV * camera.aspect;
    // The nearest eye from which every corner of the box lies inside the view: a corner at
    // (x, y, z) in view axes needs a distance of z + |x| / tanH and of z + |y| / tanV. The
    // bounding sphere would frame any box, but leaves flat scenes small in the picture.
    double fit = 0;
    if (valid && radius2 > 0) {
        for (int corner = 0; corner < 8; ++corner) {
            Vec3 o{(corner & 1 ? hi[0] : lo[0]) - center[0],
                   (corner & 2 ? hi[1] : lo[1]) - center[1],
                   (corner & 4 ? hi[2] : lo[2]) - center[2]};
            auto dot = [&o](Vec3 const& v) { return o[0] * v[0] + o[1] * v[1] + o[2] * v[2]; };
            fit = std::max(
                fit, dot(back) + std::max(std::fabs(dot(right)) / tanH, std::fabs(dot(up)) / tanV));
        }
    } else {
        fit = radius / std::sin(std::atan(std::min(tanV, tanH)));
    }
    double zoom = angles.zoom > 0 ? angles.zoom : 1;
    // A small margin, so the outermost corners do not touch the border.
    double distance = (fit * 1.04 + radius * 0.02) * zoom;

    for (int i = 0; i < 3; ++i) {
        camera.target[i] = center[i] + (angles.panX * right[i] + angles.panY * up[i]) * radius;
        camera.eye[i] = camera.target[i] + back[i] * distance;
    }
    camera.up = up;
    // A little slack around the sphere; close up, the near plane stays in front of the eye.
    camera.zFar = distance + radius * 1.1 +
                  radius * std::hypot(angles.panX, angles.panY);  // panning moves the sphere
    camera.zNear = std::max(distance - radius * 1.1, camera.zFar * 1e-4);
    return camera;
}

void loadProjection(Camera const& camera) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(camera.fovy, camera.aspect, camera.zNear, camera.zFar);
    glMatrixMode(GL_MODELVIEW);
}

void loadPickProjection(Camera const& camera, double x, double y, double size, int width,
                        int height) {
    GLint viewport[4] = {0, 0, width, height};
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // OpenGL counts rows from the bottom; pixel centres sit at half-integers.
    gluPickMatrix(x + 0.5, height - y - 0.5, size, size, viewport);
    gluPerspective(camera.fovy, camera.aspect, camera.zNear, camera.zFar);
    glMatrixMode(GL_MODELVIEW);
}

void loadView(Camera const& camera) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Set in eye space, so the light follows the camera.
    GLfloat const direction[4] = {0, 0, 1, 0};
    GLfloat const white[4] = {1, 1, 1, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    gluLookAt(camera.eye[0], camera.eye[1], camera.eye[2], camera.target[0], camera.target[1],
              camera.target[2], camera.up[0], camera.up[1], camera.up[2]);
}

void beginFrame(int width, int height, std::array<float, 3> const& background) {
    glViewport(0, 0, width, height);
    glClearColor(background[0], background[1], background[2], 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    // Primitives scale unit normals by their size; lighting needs them unit length again.
    glEnable(GL_NORMALIZE);
    glShadeModel(GL_SMOOTH);
}

}  // namespace Offscreen
}  // namespace Orvex
