#ifndef ORVEX_OFFSCREEN_THUMBNAIL_H
#define ORVEX_OFFSCREEN_THUMBNAIL_H

#include <array>
#include <string>

#include "orvex/offscreen/Camera.h"

namespace Orvex {
namespace Offscreen {

/// How a thumbnail is drawn: the direction the camera frames the scene's box from, and
/// the background colour (red, green, blue from 0 to 1).
struct ThumbnailOptions {
    ViewAngles angles;
    std::array<float, 3> background{0.2f, 0.2f, 0.2f};
};

/// Draws an X3D file off screen into a width × height picture and writes it to `outFile`
/// as PNG or JPEG, by its extension (`pictureFormatOf`). The file is read with the fast
/// reader (`X3D::FastLoader`), framed by `frameBox` and lit by one white headlight (the
/// scene's own lights are not used), in a headless context of its own; the call uses
/// components of its own, not the shared instances, and leaves no context current on the
/// calling thread. False with one line in `error`, starting with the name of the file it
/// is about, when the output name has no known format (checked first), the file cannot
/// be loaded or ends in an XML error, no context can be made (the size is below 1 x 1,
/// say), or the picture cannot be written.
bool renderThumbnail(std::string const& x3dFile, std::string const& outFile, int width, int height,
                     std::string& error, ThumbnailOptions const& options = ThumbnailOptions());

}  // namespace Offscreen
}  // namespace Orvex

#endif
