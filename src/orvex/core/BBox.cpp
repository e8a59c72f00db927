#include "orvex/core/BBox.h"

namespace Orvex {

BBox::BBox() : center_(0, 0, 0), size_(-1, -1, -1) {}

BBox::BBox(SFVec3f const& center, SFVec3f const& size) : center_(center), size_(size) {}

BBox::BBox(MFVec3f const& points) : center_(0, 0, 0), size_(0, 0, 0) {
    if (points.empty()) return;
    SFVec3f lo = points.front(), hi = points.front();
    for (SFVec3f const& p : points) {
        if (p.x < lo.x) lo.x = p.x;
        if (p.y < lo.y) lo.y = p.y;
        if (p.z < lo.z) lo.z = p.z;
        if (p.x > hi.x) hi.x = p.x;
        if (p.y > hi.y) hi.y = p.y;
        if (p.z > hi.z) hi.z = p.z;
    }
    center_ = 0.5f * (lo + hi);
    size_ = 2.0f * (hi - center_);
}

}  // namespace Orvex
