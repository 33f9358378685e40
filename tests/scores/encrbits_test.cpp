/*
 * Checks that scrambled bytes come back with the same seed, that seeds stay in the range the
 * scrambler can multiply, and that owner names turn into printable text and back. EncrBits takes
 * the plain buffer first and the scrambled one second in both directions; the last argument
 * chooses which of the two is written. Unequal lengths are refused and leave both buffers alone.
 */
#include "scores/encrbits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(EncrBits, RestoresEveryByteAtManyLengthsAndSeeds) {
  for (size_t n : {1u, 2u, 5u, 6u, 7u, 24u, 68u, 200u}) {
    // 69273666 is the top of the range: times 31 it gives 2147483646, one below INT32_MAX.
    for (int32_t seed : {0, 1, 17, 999, 123456, 69273666}) {
      std::vector<uint8_t> src(n), dst(n, 0), back(n, 0);
      for (size_t i = 0; i < n; i++) src[i] = static_cast<uint8_t>(i * 37 + seed);
      ASSERT_TRUE(EncrBits(seed, src.data(), n, dst.data(), n, false));
      ASSERT_TRUE(EncrBits(seed, back.data(), n, dst.data(), n, true));
      EXPECT_EQ(back, src) << "n " << n << " seed " << seed;
    }
  }
}

TEST(EncrBits, ScramblingChangesTheBytesAndDependsOnTheSeed) {
  std::vector<uint8_t> src(12, 0x55), a(12), b(12);
  EncrBits(1000, src.data(), 12, a.data(), 12, false);
  EncrBits(1001, src.data(), 12, b.data(), 12, false);
  EXPECT_NE(a, src);
  EXPECT_NE(a, b);
}

TEST(EncrBits, UnequalLengthsChangeNothing) {
  std::vector<uint8_t> src(6, 1), dst(24, 0xAB);
  EXPECT_FALSE(EncrBits(5, src.data(), 6, dst.data(), 24, false));
  EXPECT_EQ(dst, std::vector<uint8_t>(24, 0xAB));
  EXPECT_FALSE(EncrBits(5, src.data(), 6, dst.data(), 24, true));
  EXPECT_EQ(src, std::vector<uint8_t>(6, 1));
}

TEST(EncrBits, SafeSeedStaysInsideTheMultipliersRange) {
  struct Case {
    int64_t sum;
    int32_t seed;
  } cases[] = {{0, 0}, {100, 100}, {-5, 370090}, {int64_t{1} << 40, 67108864}};
  for (const Case& c : cases) {
    const int32_t s = SafeSeed(c.sum);
    EXPECT_GE(s, 0);
    // Multiplied in 64 bits, so that the check itself cannot overflow.
    EXPECT_LE(int64_t{s} * 31, INT32_MAX);
    EXPECT_EQ(s, c.seed) << c.sum;
  }
}

TEST(OwnerText, ScramblesOnceAndComesBack) {
  const std::string abc = ScrambleOwner("abc");
  ASSERT_EQ(abc.size(), 6u);  // "@" and ceil(24 / 5) characters
  EXPECT_EQ(abc[0], '@');
  for (char c : abc.substr(1)) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '2' && c <= '7')) << c;
  // A text already scrambled is returned unchanged, so a second call does not scramble it again.
  EXPECT_EQ(ScrambleOwner(abc), abc);
  EXPECT_EQ(ScrambleOwner(""), "");
  for (const char* name : {"abc", "M\xE9lanie Dupr\xE9", "x", "A long owner name of 40 chars..."}) {
    EXPECT_EQ(UnscrambleOwner(ScrambleOwner(name)), name);
  }
  EXPECT_NE(ScrambleOwner("abd"), abc);
}
