#ifndef ORVEX_CORE_DETAIL_NUMBERTEXT_H
#define ORVEX_CORE_DETAIL_NUMBERTEXT_H

#include <cstddef>
#include <functional>

#include "orvex/core/MFTypes.h"
#include "orvex/core/SFString.h"
#include "orvex/core/SFTypes.h"

namespace Orvex {
namespace detail {

/// Appends the text of a value to `s`: exactly the text its toSFString form returns, built
/// in place without a temporary string. Lists of big meshes are formatted through a small
/// buffer and the string grows once for the whole list. The text holds digits, signs,
/// points, exponents, blanks and commas only ("nan" for a NaN), so it needs no escaping in
/// an attribute.
void appendText(SFString& s, int v);
void appendText(SFString& s, float v);
void appendText(SFString& s, double v);
void appendText(SFString& s, SFVec2f const& v);
void appendText(SFString& s, SFVec3f const& v);
void appendText(SFString& s, SFColor const& v);
void appendText(SFString& s, SFColorRGBA const& v);
void appendText(SFString& s, SFRotation const& v);
void appendText(SFString& s, MFInt32 const& v);
void appendText(SFString& s, MFFloat const& v);
void appendText(SFString& s, MFDouble const& v);
void appendText(SFString& s, MFVec2f const& v);
void appendText(SFString& s, MFVec3f const& v);
void appendText(SFString& s, MFColor const& v);
void appendText(SFString& s, MFColorRGBA const& v);
void appendText(SFString& s, MFRotation const& v);

/// While an object of this class lives, a list of millions of numbers appended to `line`
/// on the same thread may hand the line's text so far and then its own text, piece by
/// piece, to `sink` instead of growing the line: the line then holds only what follows.
/// What reaches the sink and the line together, in order, is the text appendText gives.
/// A writer to a file uses it so that a big mesh's arrays never stand whole in memory.
/// Objects nest; applies to the calling thread only.
class TextSpill {
  public:
    using Sink = std::function<void(char const* data, std::size_t size)>;
    TextSpill(SFString& line, Sink const& sink);
    ~TextSpill();
    TextSpill(TextSpill const&) = delete;
    TextSpill& operator=(TextSpill const&) = delete;

  private:
    SFString* previousLine_;
    Sink const* previousSink_;
};

}  // namespace detail
}  // namespace Orvex

#endif
