/*
 * Checks the scrambling of file bytes by a key, first on memory with ScrambleBytes, then on disk
 * with KeyedFile. From the start position on, each byte is XORed with 0x80 and one key byte, whose
 * index is position / 16 below 1024 and position / 1024 from there on, modulo the key length. As
 * the choice depends on the file position alone, writes can be split, reads can begin in the
 * middle, and a second pass restores the bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/file.h"
#include "support/testenv.h"

namespace {

// The sixteen bytes all differ (3, 20, 37 and so on, with the last, 258, cut to 2), so a wrong key
// index cannot yield the right result.
std::vector<uint8_t> Key16() {
  std::vector<uint8_t> key(16);
  for (int i = 0; i < 16; i++) key[i] = static_cast<uint8_t>(0x11 * i + 3);
  return key;
}

TEST(ScrambleBytes, KeyByteChosenByPosition) {
  std::vector<uint8_t> key = Key16();
  struct Case {
    long pos;
    // The start only decides whether a byte is touched; it does not shift the index. Position 1023
    // gives 63 % 16 = 15, position 1024 gives 1, and 16384 gives 16 % 16 = 0.
    long start;
    int key_index;  // -1: left alone
  } cases[] = {
      {0, 0, 0},    {15, 0, 0},   {16, 0, 1},   {1023, 0, 15}, {1024, 0, 1},
      {1500, 0, 1}, {2047, 0, 1}, {2048, 0, 2}, {16384, 0, 0}, {17408, 0, 1},
      {5, 6, -1},   {6, 6, 0},    {100, 0, 6},
  };
  for (const auto& c : cases) {
    uint8_t b = 0x5A;
    ScrambleBytes(&b, 1, c.pos, key.data(), 16, c.start);
    uint8_t want = c.key_index < 0 ? 0x5A : static_cast<uint8_t>(0x5A ^ 0x80 ^ key[c.key_index]);
    EXPECT_EQ(b, want) << "position " << c.pos << " start " << c.start;
  }
  // A span scrambles each byte by its own position (across the start, position 1024 and runs
  // of one key byte cut at either end), and scrambling twice gives the bytes back.
  const struct Span {
    long pos, n, start;
    // A length below 16 uses just the front of the key: with 3, position 1020 takes 63 % 3 = 0 and
    // position 1024 takes 1.
    int key_length;
  } spans[] = {
      {100, 2000, 120, 16}, {0, 5000, 0, 16},     {1030, 3000, 0, 7},     {7, 9, 0, 16},
      {1020, 10, 0, 3},     {500, 800, 2000, 16}, {3000, 4000, 5000, 16}, {0, 1, 0, 1},
  };
  for (const Span& c : spans) {
    std::vector<uint8_t> data(static_cast<size_t>(c.n)), orig;
    for (size_t i = 0; i < data.size(); i++) data[i] = static_cast<uint8_t>(i * 7);
    orig = data;
    ScrambleBytes(data.data(), c.n, c.pos, key.data(), c.key_length, c.start);
    for (long i = 0; i < c.n; i++) {
      const long p = c.pos + i, kl = c.key_length;
      uint8_t want = orig[i];
      if (p >= c.start) want ^= 0x80 ^ key[p < 1024 ? (p / 16) % kl : (p / 1024) % kl];
      ASSERT_EQ(data[i], want) << "position " << p << " span at " << c.pos;
    }
    ScrambleBytes(data.data(), c.n, c.pos, key.data(), c.key_length, c.start);
    EXPECT_EQ(data, orig) << "span at " << c.pos;
  }
}

TEST(KeyedFile, WritesScrambledReadsPlainAndLeavesTheCallerAlone) {
  std::string path = testenv::NewDir("keyed") + "/keyed.bin";
  std::vector<uint8_t> key = Key16();
  std::vector<uint8_t> plain(3000);
  for (size_t i = 0; i < plain.size(); i++) plain[i] = static_cast<uint8_t>(i % 251);
  // Write has to scramble a copy, because the caller's buffer must come out unchanged.
  const std::vector<uint8_t> caller_copy = plain;

  KeyedFile out(path.c_str());
  // The key is set before the first write; the 4 leaves the first four bytes of the file plain.
  out.SetKey(BYTES(key.data(), 16, false), 4);
  ASSERT_TRUE(out.Open(kOpenCreate).Ok());
  ASSERT_TRUE(out.Write(plain.data(), 1000).Ok());  // two writes: positions carry on
  ASSERT_TRUE(out.Write(plain.data() + 1000, 2000).Ok());
  ASSERT_TRUE(out.Close().Ok());
  EXPECT_EQ(plain, caller_copy);

  std::string raw = testenv::ReadText(path);
  ASSERT_EQ(raw.size(), 3000u);
  for (long p = 0; p < 3000; p++) {
    uint8_t want = plain[p];
    if (p >= 4) want ^= 0x80 ^ key[p < 1024 ? (p / 16) % 16 : (p / 1024) % 16];
    ASSERT_EQ(static_cast<uint8_t>(raw[p]), want) << "position " << p;
  }

  KeyedFile in(path.c_str());
  in.SetKey(BYTES(key.data(), 16, false), 4);
  ASSERT_TRUE(in.Open(kOpenReadOnly).Ok());
  // Position 1500 needs key byte 1, and from 2048 on key byte 2; counting from the start of the
  // buffer would begin with key byte 0.
  ASSERT_TRUE(in.Seek(1500).Ok());  // reading from the middle unscrambles by file position
  std::vector<uint8_t> back(1500);
  EXPECT_EQ(in.Read(back.data(), 1500), 1500);
  EXPECT_TRUE(std::equal(back.begin(), back.end(), plain.begin() + 1500));
  ASSERT_TRUE(in.Close().Ok());

  // Without a key the keyed file is a plain file.
  in.ClearKey();
  std::vector<uint8_t> all(3000);
  // The object was closed above, and this Read comes without Open or Seek, yet it must deliver the
  // file from position 0.
  EXPECT_EQ(in.Read(all.data(), 3000), 3000);
  EXPECT_EQ(std::string(all.begin(), all.end()), raw);
}

}  // namespace
