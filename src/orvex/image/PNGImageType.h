#ifndef ORVEX_IMAGE_PNGIMAGETYPE_H
#define ORVEX_IMAGE_PNGIMAGETYPE_H

#include <cstdint>
#include <vector>

#include "orvex/image/X3DImageType.h"

namespace Orvex {

/// PNG decoder over libpng: greyscale files give 1 component (2 with transparency),
/// colour and palette files 3 (4 with transparency); 16-bit samples are reduced to 8.
/// Samples are taken as stored (gamma and colour profiles are not applied). Only the
/// chunks that shape the pixels are read (header, palette, transparency, data); the other
/// ancillary chunks are skipped unread, so they cost no memory whatever their claimed size.
/// Truncated or corrupt files fail, with libpng's reason in the log as "warning: FILE:
/// TEXT", and so does a header claiming sides above 65535 or more than `maxBytes` of
/// pixels, before the pixels are allocated. Only regular files are opened.
class PNGImageType : public X3DImageType {
  public:
    PNGImageType() = default;
    bool load(char const* path) override;

  private:
    void freeRows();

    // Members, not locals: libpng's error jump back into `load` must not skip a destructor.
    std::vector<unsigned char> row_;   // one row of the file, when reducing while reading
    std::vector<std::uint32_t> sums_;  // the sums of one reduced row
};

}  // namespace Orvex

#endif
