#include "orvex/core/BBox.h"

#include <algorithm>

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

SFVec3f BBox::getMin() const {
    SFVec3f const a = center_ - 0.5f * size_, b = center_ + 0.5f * size_;
    return SFVec3f(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
}

SFVec3f BBox::getMax() const {
    SFVec3f const a = center_ - 0.5f * size_, b = center_ + 0.5f * size_;
    return SFVec3f(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}

}  // namespace Orvex
