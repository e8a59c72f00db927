#ifndef ORVEX_TESTS_READERS_H
#define ORVEX_TESTS_READERS_H

#include <functional>
#include <memory>
#include <vector>

#include "orvex/core/Profile.h"
#include "orvex/x3d/io/Loader.h"

namespace OrvexTest {

/// One of the two X3D readers, for tests that run each case through both.
struct Reader {
    char const* name;
    std::function<std::unique_ptr<Orvex::X3DLoader>()> make;
};
inline std::vector<Reader> const readers = {
    {"xerces", [] { return std::unique_ptr<Orvex::X3DLoader>(new Orvex::X3D::Loader()); }},
    {"fast", [] { return std::unique_ptr<Orvex::X3DLoader>(new Orvex::X3D::FastLoader()); }},
};

/// The standard profile with lossless loading and the extended node types as given.
inline Orvex::Profile profileWith(bool lossless, bool extendedNodes) {
    Orvex::Profile p;
    p.lossless = lossless;
    p.extendedNodes = extendedNodes;
    return p;
}

}  // namespace OrvexTest

#endif
