#ifndef ORVEX_CORE_DETAIL_CORNERS_H
#define ORVEX_CORE_DETAIL_CORNERS_H

#include "orvex/core/SFTypes.h"

namespace Orvex {
namespace detail {

/// The lowest and the highest corner of the points and boxes taken in so far, axis by
/// axis. A coordinate that does not compare (NaN) leaves the corner as it is.
class Corners {
  public:
    /// Widens the corners to take in the box from `low` to `high`; the first call sets them.
    void add(SFVec3f const& low, SFVec3f const& high) {
        if (empty_) {
            low_ = low;
            high_ = high;
            empty_ = false;
            return;
        }
        if (low.x < low_.x) low_.x = low.x;
        if (low.y < low_.y) low_.y = low.y;
        if (low.z < low_.z) low_.z = low.z;
        if (high.x > high_.x) high_.x = high.x;
        if (high.y > high_.y) high_.y = high.y;
        if (high.z > high_.z) high_.z = high.z;
    }
    void add(SFVec3f const& point) { add(point, point); }

    /// Whether nothing was taken in yet (the corners are then meaningless).
    bool empty() const { return empty_; }
    SFVec3f const& low() const { return low_; }
    SFVec3f const& high() const { return high_; }

  private:
    SFVec3f low_;
    SFVec3f high_;
    bool empty_ = true;
};

}  // namespace detail
}  // namespace Orvex

#endif
