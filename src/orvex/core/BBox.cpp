#include "orvex/core/BBox.h"

#include "orvex/core/detail/Corners.h"

namespace Orvex {

BBox::BBox() : center_(0, 0, 0), size_(-1, -1, -1) {}

BBox::BBox(SFVec3f const& center, SFVec3f const& size) : center_(center), size_(size) {}

BBox::BBox(MFVec3f const& points) : center_(0, 0, 0), size_(0, 0, 0) {
    if (points.empty()) return;
    detail::Corners corners;
    for (SFVec3f const& p : points) corners.add(p);
    SFVec3f const& lo = corners.low();
    SFVec3f const& hi = corners.high();
    center_ = 0.5f * (lo + hi);
    size_ = 2.0f * (hi - center_);
}

}  // namespace Orvex
