#include "cutting/random.h"

#include <gtest/gtest.h>

#include <vector>

#include "cutting/librandom.h"
#include "cutting/picklist.h"

namespace {

TEST(Random, SequenceIsFixedByTheSeed) {
  // The first value after seed 1 is the multiplier's high half; the rest follow from 64-bit
  // wrap-around arithmetic alone, so any machine must give these.
  struct Case {
    uint32_t seed;
    std::vector<uint32_t> values;
  } cases[] = {
      {1, {5540, 221838220, 695693412, 1410949376}},
      {12345, {68391300, 482790092, 218732710, 77805671}},
      {0xFFFFFFFF, {14480, 179013300, 1975543360}},
  };
  for (const Case& c : cases) {
    Random r;
    r.Seed(c.seed);
    for (size_t i = 0; i < c.values.size(); i++) {
      EXPECT_EQ(r.Next(), c.values[i]) << "seed " << c.seed << " value " << i;
    }
  }
}

TEST(Random, RandDrawsOnlyForNonZeroRanges) {
  EXPECT_EQ(RandSeed(1), 1u);
  EXPECT_EQ(Rand(0), 0);                 // no draw
  EXPECT_EQ(Rand(1), 0);                 // draws 5540
  EXPECT_EQ(Rand(1000), 838220 % 1000);  // 221838220
  EXPECT_EQ(Rand(-7), 695693412 % 7);    // a negative range behaves like its size
  EXPECT_EQ(Rand(3), 1410949376 % 3);
}

TEST(Random, CoinDiscardsSevenDrawsAndJudgesTheEighth) {
  Random ref;
  ref.Seed(99);
  RandSeed(99);
  for (int round = 0; round < 20; round++) {
    for (int i = 0; i < 7; i++) ref.Next();
    bool expected = ref.Next() % 1000 < 500;
    EXPECT_EQ(RandCoin(), expected) << "round " << round;
  }
  EXPECT_EQ(static_cast<uint32_t>(Rand(0x7FFFFFFF)), ref.Next() % 0x7FFFFFFF);
}

TEST(Random, SeedZeroTakesTheTickCount) {
  SetRandTickSource([]() -> uint32_t { return 4242; });
  EXPECT_EQ(RandSeed(0), 4242u);
  Random ref;
  ref.Seed(4242);
  EXPECT_EQ(Rand(1 << 30), static_cast<int>(ref.Next() % (1 << 30)));
  SetRandTickSource(nullptr);
  EXPECT_EQ(RandSeed(7), 7u);
}

TEST(LibRandom, StaysInRangeAndScales) {
  LibRandom r;
  r.Seed(5);
  LibRandom again;
  again.Seed(5);
  int seen_high = 0;
  for (int i = 0; i < 5000; i++) {
    int v = r.Next();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, LibRandom::kMax);
    ASSERT_EQ(v, again.Next());
    if (v >= 16384) seen_high++;
  }
  EXPECT_GT(seen_high, 2000);  // both halves of the range occur
  EXPECT_LT(seen_high, 3000);
  for (int n : {1, 2, 7, 1000, 40000}) {
    for (int i = 0; i < 200; i++) {
      int v = r.Scaled(n);
      ASSERT_GE(v, 0) << n;
      ASSERT_LT(v, n) << n;
    }
  }
  EXPECT_EQ(r.Scaled(0), 0);
}

TEST(PickList, PicksAndRemovesLikeAnOrderedList) {
  // Compared with a plain vector that erases in place, over a seeded mix of picks and removals.
  for (int n : {1, 2, 5, 16, 17, 100}) {
    PickList list(n);
    std::vector<int> ref;
    for (int i = 0; i < n; i++) ref.push_back(i);
    Random r;
    r.Seed(static_cast<uint32_t>(n));
    while (!ref.empty()) {
      ASSERT_EQ(list.Size(), static_cast<int>(ref.size()));
      int pos = static_cast<int>(r.Next() % ref.size());
      ASSERT_EQ(list.At(pos), ref[pos]) << "n " << n;
      int victim = static_cast<int>(r.Next() % n);  // often absent already
      list.Remove(victim);
      std::erase(ref, victim);
      list.Remove(ref.empty() ? 0 : ref[pos % ref.size()]);
      if (!ref.empty()) ref.erase(ref.begin() + static_cast<long>(pos % ref.size()));
    }
    EXPECT_EQ(list.Size(), 0);
  }
}

}  // namespace
