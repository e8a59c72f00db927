#ifndef ORVEX_OFFSCREEN_HEADLESSCONTEXT_H
#define ORVEX_OFFSCREEN_HEADLESSCONTEXT_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Orvex {
namespace Offscreen {

/// An OpenGL compatibility context without a display: a surfaceless EGL display and a
/// pbuffer surface of a fixed size (Mesa's software renderer on machines without a GPU).
/// Thumbnails, the command-line program, the tests and the benchmarks draw into it; GL
/// objects made in it (a facade's scenes) must be released before it is destroyed. The
/// display is left initialised at destruction: terminating it makes the leak checker
/// report the driver's own allocations.
class HeadlessContext {
  public:
    /// A size below 1 x 1 gives no context, and a size of 0 x 0.
    HeadlessContext(int width, int height);
    ~HeadlessContext();
    HeadlessContext(HeadlessContext const&) = delete;
    HeadlessContext& operator=(HeadlessContext const&) = delete;

    /// True when the context was created (and made current by the constructor).
    bool valid() const { return context_ != nullptr; }
    /// Why the context could not be created; empty when it was.
    std::string const& error() const { return error_; }
    /// Makes the context current on the calling thread; false on failure.
    bool makeCurrent();

    int width() const { return width_; }
    int height() const { return height_; }

    /// The whole surface as RGBA bytes, rows bottom-up (after `glFinish`).
    std::vector<std::uint8_t> readPixels() const;
    /// One pixel, (0, 0) at the bottom left.
    std::array<std::uint8_t, 4> pixel(int x, int y) const;

  private:
    int width_;
    int height_;
    void* display_ = nullptr;
    void* surface_ = nullptr;
    void* context_ = nullptr;
    std::string error_;
};

}  // namespace Offscreen
}  // namespace Orvex

#endif
