#ifndef ORVEX_CORE_BBOX_H
#define ORVEX_CORE_BBOX_H

#include "orvex/core/MFTypes.h"
#include "orvex/core/SFTypes.h"

namespace Orvex {

/// Axis-aligned box given by centre and full size; size (-1, -1, -1) means no box.
class BBox {
  public:
    /// No box: centre 0, size -1.
    BBox();
    BBox(SFVec3f const& center, SFVec3f const& size);
    /// The tightest box around the points; centre and size 0 for no points.
    explicit BBox(MFVec3f const& points);

    SFVec3f getCenter() const { return center_; }
    SFVec3f getSize() const { return size_; }
    void setCenter(SFVec3f const& c) { center_ = c; }
    void setSize(SFVec3f const& s) { size_ = s; }

    /// Whether this is no box: a negative size on some axis.
    bool isEmpty() const { return size_.x < 0 || size_.y < 0 || size_.z < 0; }
    /// The lowest and highest corners: per axis the smaller and the larger of centre minus
    /// and plus half the size, so that no box (size -1) gives the unit box around the
    /// centre.
    SFVec3f getMin() const;
    SFVec3f getMax() const;

  private:
    SFVec3f center_;
    SFVec3f size_;
};

}  // namespace Orvex

#endif
