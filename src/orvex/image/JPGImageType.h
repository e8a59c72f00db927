#ifndef ORVEX_IMAGE_JPGIMAGETYPE_H
#define ORVEX_IMAGE_JPGIMAGETYPE_H

#include "orvex/image/X3DImageType.h"

namespace Orvex {

/// JPEG decoder over libjpeg (release 6b interface): greyscale files give 1 component,
/// colour files 3. A file that libjpeg can only read with a warning (truncated or corrupt
/// data, which it would pad with grey) fails, as do CMYK and non-8-bit files; libjpeg's
/// reason goes to the log as "warning: FILE: TEXT". Only regular files are opened.
class JPGImageType : public X3DImageType {
  public:
    JPGImageType() = default;
    bool load(char const* path) override;
};

}  // namespace Orvex

#endif
