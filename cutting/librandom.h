#pragma once

#include <cstdint>

// The second, independent random source of the program (the shuffles of the pile use it): a
// small linear congruential generator of our own with values 0 ... 32767, so that its sequence
// does not depend on the C library.
class LibRandom {
 public:
  static constexpr int kMax = 32767;

  void Seed(uint32_t seed) { state_ = seed; }
  // Next value, 0 ... 32767.
  int Next();
  // A value in 0 ... n - 1: the integer part of Next() * n / 32768 (0 for n <= 0).
  int Scaled(int n);

 private:
  uint32_t state_ = 1;
};

// The program-wide instance.
LibRandom& ProgramLibRandom();
