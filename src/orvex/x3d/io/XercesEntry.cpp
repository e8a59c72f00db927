// The entry point of the Xerces-C reader's library, which the standard loader opens on
// first use (see Loader.cpp): the only symbol looked up by name.
#include "orvex/x3d/io/XercesLoader.h"

extern "C" Orvex::X3D::X3DXmlLoader* orvexNewXercesLoader(Orvex::X3D::Creator* creator) {
    // No exception leaves the library: a loader that cannot be made reads nothing.
    try {
        return new Orvex::X3D::XercesLoader(creator);
    } catch (...) {
        return nullptr;
    }
}
