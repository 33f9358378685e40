#pragma once

#include <cstdint>

// The program-wide random generator. Cuts, rotations and scattering draw from it in a fixed
// order, so that a stored seed reproduces a cut exactly. The arithmetic is plain 64-bit integer
// arithmetic, so every machine and compiler gives the same sequence.
class Random {
 public:
  // Sets the state to seed (high 32 bits zero).
  void Seed(uint32_t seed) { state_ = seed; }
  // Next value, 0 ... 0x7FFFFFFF: the high half of the new state with bit 31 cleared.
  uint32_t Next();

 private:
  uint64_t state_ = 0;
};

// The one generator every part of the program draws from.
Random& ProgramRandom();

// Seeds the program-wide generator; a seed of 0 is replaced by the tick count, and the seed
// actually used is returned so that it can be stored with a game.
uint32_t RandSeed(uint32_t seed);
// A value in 0 ... |n| - 1 (the remainder of one draw divided by n); n = 0 gives 0 without
// drawing. A draw whose value is not wanted goes through DiscardDraws, which says so.
[[nodiscard]] int Rand(int n);
// Seven draws are discarded, the eighth decides: true for about half of the values.
[[nodiscard]] bool RandCoin();
// Draws count values and throws them away. The order of draws has a place here whose value the
// program does not use; drawing it keeps the sequence, and so the cut of every stored seed and
// every saved game, identical to what it always was.
void DiscardDraws(int count);

// The tick count used for a seed of 0 (milliseconds, 32 bits). The platform installs its own
// clock; until then a monotonic clock of the C++ library is used.
using TickSource = uint32_t (*)();
void SetRandTickSource(TickSource source);
