#ifndef ORVEX_OFFSCREEN_CAMERA_H
#define ORVEX_OFFSCREEN_CAMERA_H

#include <array>

namespace Orvex {
namespace Offscreen {

using Vec3 = std::array<double, 3>;

/// Where the camera looks from, relative to the box it frames: azimuth about the vertical
/// axis (0: from the front, +Z; positive: towards +X), elevation above the horizontal
/// plane, zoom as a factor on the framing distance (below 1: closer) and pan as a shift
/// of the target in the view plane, in units of the box's radius.
struct ViewAngles {
    double azimuth = 30;
    double elevation = 25;
    double zoom = 1;
    double panX = 0;
    double panY = 0;
};

/// A perspective camera whose view holds a whole box: the box's bounding sphere fits in
/// both the vertical and the horizontal field of view.
struct Camera {
    Vec3 eye{0, 0, 1};
    Vec3 target{0, 0, 0};
    Vec3 up{0, 1, 0};
    double fovy = 40;  // degrees
    double aspect = 1;
    double zNear = 0.1;
    double zFar = 10;
};

/// The camera that frames the box [lo, hi] from the given angles into a width × height
/// picture. An empty or invalid box is framed as a unit sphere around its centre.
Camera frameBox(Vec3 const& lo, Vec3 const& hi, ViewAngles const& angles, int width, int height);

/// Loads the camera's perspective on the projection stack (identity first).
void loadProjection(Camera const& camera);
/// Loads a pick region of `size` pixels around pixel (x, y), counted from the top-left
/// corner, in front of the camera's perspective, for a width × height viewport.
void loadPickProjection(Camera const& camera, double x, double y, double size, int width,
                        int height);
/// Loads the camera's view on the modelview stack, with one white headlight along the
/// viewing direction (light 0).
void loadView(Camera const& camera);
/// The fixed state of a picture: viewport, background (cleared), depth test and lighting.
void beginFrame(int width, int height, std::array<float, 3> const& background);

}  // namespace Offscreen
}  // namespace Orvex

#endif
