#include "engine/render/pinflight.h"

void PinFlight::Start(gfx::Pt from, gfx::Pt to, uint32_t now, uint32_t ms) {
  from_ = from;
  to_ = to;
  start_ = now;
  ms_ = ms;
}

gfx::Pt PinFlight::Where(uint32_t now) const {
  const uint32_t gone = now - start_;
  if (ms_ == 0 || gone >= ms_) return to_;
  // Ease-out: the first half of the time covers three quarters of the way.
  const double t = static_cast<double>(gone) / ms_;
  const double k = 1.0 - (1.0 - t) * (1.0 - t);
  const auto lerp = [k](int a, int b) { return a + static_cast<int>((b - a) * k); };
  return {lerp(from_.x, to_.x), lerp(from_.y, to_.y)};
}
