#pragma once

#include <cstdint>

#include "platform/gfx/gfxtypes.h"

// One flight of the pin's picture between two screen points in a given time: where it is at
// a tick of the clock. The pin slows down as it arrives.
class PinFlight {
 public:
  void Start(gfx::Pt from, gfx::Pt to, uint32_t now, uint32_t ms);
  // The picture's top-left corner at tick now (the end point once the time is over).
  gfx::Pt Where(uint32_t now) const;
  bool Done(uint32_t now) const { return now - start_ >= ms_; }
  gfx::Pt To() const { return to_; }

 private:
  gfx::Pt from_{}, to_{};
  uint32_t start_ = 0;
  uint32_t ms_ = 0;
};
