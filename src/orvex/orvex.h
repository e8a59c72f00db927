#ifndef ORVEX_ORVEX_H
#define ORVEX_ORVEX_H

// Umbrella header: every public header of the library.

#include "orvex/core/BBox.h"
#include "orvex/core/MFTypes.h"
#include "orvex/core/SFMatrix34f.h"
#include "orvex/core/SFString.h"
#include "orvex/core/SFTypes.h"
#include "orvex/core/X3DOfstream.h"

// Node model and processing framework
// (end node model and processing framework)

#endif
