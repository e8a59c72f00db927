// The loader on arbitrary bytes, with and without validation; the scene is saved and
// released, and a second load goes through the inline loader and every X3D processor.
#include "LoaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    return OrvexFuzz::fuzzLoader<Orvex::X3D::Loader>(data, size);
}
