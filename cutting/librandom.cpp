/*
 * Every draw, scaled or not, advances the same 32-bit state by one step.
 */
#include "cutting/librandom.h"

int LibRandom::Next() {
  state_ = state_ * 1103515245u + 12345u;
  return static_cast<int>((state_ >> 16) & 0x7FFFu);
}

int LibRandom::Scaled(int n) {
  if (n <= 0) return 0;
  // Widened to 64 bits because 32767 * n can overflow int; n = 10 gives at most 9.
  return static_cast<int>(static_cast<int64_t>(Next()) * n / (kMax + 1));
}

LibRandom& ProgramLibRandom() {
  static LibRandom random;
  return random;
}
