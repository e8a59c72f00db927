#ifndef ORVEX_TOOLS_JPEG_H
#define ORVEX_TOOLS_JPEG_H

#include <string>

#include "tools/Png.h"

namespace OrvexTool {

/// Writes the picture as a baseline JPEG file of the given quality (1 to 100), top row
/// first. False with libjpeg's reason in `error` when the file cannot be written.
bool writeJpeg(std::string const& path, Picture const& picture, int quality, std::string& error);

}  // namespace OrvexTool

#endif
