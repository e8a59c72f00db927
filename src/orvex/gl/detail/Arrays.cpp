#include "orvex/gl/detail/Arrays.h"

#include "orvex/x3d/Rendering.h"

namespace Orvex {
namespace GL {
namespace detail {

MFColorRGBA const& colorsOf(X3D::X3DNode const* colorNode, MFColorRGBA& storage) {
    storage.clear();
    if (!colorNode) return storage;
    if (colorNode->getTypeName() == "ColorRGBA") {
        if (auto const* rgba = dynamic_cast<X3D::ColorRGBA const*>(colorNode))
            return rgba->getColor();
        return storage;
    }
    if (auto const* rgb = dynamic_cast<X3D::Color const*>(colorNode))
        storage = static_cast<MFColorRGBA>(rgb->getColor());
    return storage;
}

}  // namespace detail
}  // namespace GL
}  // namespace Orvex
