/*
 * Checks the byte buffer BYTES: conversion to and from hex text, buffers that own their memory,
 * and buffers that borrow a caller's block. An owned buffer grows as needed, while a borrowed one
 * writes into the caller's memory and refuses what it cannot take. Refusals appear as recorded
 * error boxes, so that test clears them first.
 */
#include "foundation/bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/testenv.h"

namespace {

std::vector<int> Of(const BYTES& b) {
  return std::vector<int>(b.Data(), b.Data() + b.Length());
}

TEST(BYTES, HexTextBothWays) {
  struct Case {
    const char* hex;
    std::vector<int> bytes;
    const char* back;
  } cases[] = {
      {"0aFF", {10, 255}, "0aff"},
      {"00", {0}, "00"},
      {"abc", {0xab}, "ab"},  // an odd digit at the end is ignored
      {"a", {}, ""},
      {"", {}, ""},
      {nullptr, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hex ? c.hex : "(null)");
    BYTES b;
    // Digits are read in pairs and in either case, while ToHex writes small letters, so "0aFF"
    // comes back as "0aff".
    b.FromHex(c.hex);
    EXPECT_EQ(Of(b), c.bytes);
    EXPECT_STREQ(b.ToHex(), c.back);
  }
}

TEST(BYTES, OwnedBuffersCopyAndGrow) {
  BYTES zero(3);
  EXPECT_EQ(Of(zero), (std::vector<int>{0, 0, 0}));
  zero.Fill(7);
  EXPECT_EQ(Of(zero), (std::vector<int>{7, 7, 7}));

  BYTES b;
  b.Set("ab", -1);  // a text with its terminating zero
  EXPECT_EQ(Of(b), (std::vector<int>{'a', 'b', 0}));
  b.Add("cd", 2);
  EXPECT_EQ(Of(b), (std::vector<int>{'a', 'b', 0, 'c', 'd'}));
  BYTES copy(b);
  copy.Data()[0] = 'z';
  EXPECT_EQ(b[0], 'a');
  // The source lies inside the buffer being overwritten, so Set must not lose those bytes before
  // it has copied them.
  b.Set(b.Data() + 3, 2);  // from a part of itself
  EXPECT_EQ(Of(b), (std::vector<int>{'c', 'd'}));
  b.Add(nullptr, 2);
  EXPECT_EQ(Of(b), (std::vector<int>{'c', 'd', 0, 0}));
}

TEST(BYTES, BorrowedBlocksNeverGrow) {
  testenv::ClearErrorBoxes();
  uint8_t block[4] = {1, 2, 3, 4};
  BYTES b = BYTES::Borrow(block, 4);
  // A capacity of 0 marks a block that the buffer does not own, although 4 bytes can be used.
  EXPECT_EQ(b.Capacity(), 0);
  uint8_t two[2] = {9, 9};
  b.Set(two, 2);  // fits: copied into the caller's block
  EXPECT_EQ(block[0], 9);
  EXPECT_EQ(b.Length(), 2);
  uint8_t five[5] = {5, 5, 5, 5, 5};
  b.Set(five, 5);
  // Refused even though 2 + 1 bytes would fit in the block of 4: a borrowed buffer takes no Add.
  b.Add(two, 1);
  EXPECT_EQ(b.Length(), 2);
  EXPECT_EQ(block[2], 3);  // nothing was copied
  EXPECT_EQ(testenv::ErrorBoxes(),
            (std::vector<std::string>{"BYTES::memcpy ovflw", "BYTES::Add lnalloc=0"}));
  BYTES owned(b);  // a copy owns its bytes
  EXPECT_GT(owned.Capacity(), 0);
  EXPECT_NE(owned.Data(), block);
}

}  // namespace
