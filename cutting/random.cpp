#include "cutting/random.h"

#include <chrono>

namespace {

uint32_t SteadyTicks() {
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

TickSource g_tick_source = SteadyTicks;

}  // namespace

uint32_t Random::Next() {
  state_ = state_ * 0x000015A400004E35ull + 1;
  return static_cast<uint32_t>(state_ >> 32) & 0x7FFFFFFFu;
}

Random& ProgramRandom() {
  static Random random;
  return random;
}

uint32_t RandSeed(uint32_t seed) {
  if (seed == 0) seed = g_tick_source();
  ProgramRandom().Seed(seed);
  return seed;
}

int Rand(int n) {
  if (n == 0) return 0;
  // The draw fits in 31 bits, so the remainder keeps the draw's sign (never negative) and a
  // negative n behaves like |n|.
  int v = static_cast<int>(ProgramRandom().Next());
  return v % n;
}

bool RandCoin() {
  DiscardDraws(7);
  return ProgramRandom().Next() % 1000 < 500;
}

void DiscardDraws(int count) {
  for (int i = 0; i < count; i++) ProgramRandom().Next();
}

void SetRandTickSource(TickSource source) {
  g_tick_source = source ? source : SteadyTicks;
}
