/*
 * Checks the ranking of one puzzle: its bytes, its file, the insertion of received scores and the
 * parsing of puzzle ids. Entry builds records, and RoundTrip sends them through writer and parser
 * in memory, where the bytes are still unmasked; the mask belongs to the file on disk. A Ranking
 * works out its file from its own puzzle path, level, options and style, so these have to be set
 * before Read or Write.
 */
#include "scores/ranking.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/file.h"
#include "support/testenv.h"

namespace {

RankingEntry Entry(const char* key, int32_t score, const char* player = "Ann") {
  RankingEntry e;
  e.key = key;
  e.player = player;
  e.pack_owner = "@abcde";
  e.score = score;
  e.time = 61200;
  e.helps = 1;
  e.solved = 40;
  e.moves = 77;
  return e;
}

std::vector<RankingEntry> RoundTrip(const std::vector<RankingEntry>& in) {
  std::vector<uint8_t> bytes = RankingFileBytes(in);
  std::vector<RankingEntry> out;
  EXPECT_TRUE(ParseRankingBytes(bytes.data(), bytes.size(), &out));
  return out;
}

}  // namespace

// The limit of fifteen counts records written, not entries seen: 16 games less the two skipped
// make 14, so game16 is still taken as the fifteenth.
TEST(RankingFile, WritesFifteenRecordsSkippingBlankAndGiftKeys) {
  std::vector<RankingEntry> in;
  for (int i = 0; i < 16; i++) {
    in.push_back(Entry(("game" + std::to_string(i)).c_str(), 10000 - i * 10));
  }
  in[4].key = "  ";  // never saved
  in[7].key = kKeyGift;
  in.push_back(Entry("game16", 100));
  const std::vector<uint8_t> bytes = RankingFileBytes(in);
  // The record count is a 16-bit number at byte 7, low byte first.
  EXPECT_EQ(bytes[7], 15);
  EXPECT_EQ(bytes[8], 0);
  const std::vector<RankingEntry> out = RoundTrip(in);
  ASSERT_EQ(out.size(), 15u);
  std::vector<RankingEntry> expected;
  for (size_t i = 0; i < in.size() && expected.size() < 15; i++) {
    if (i != 4 && i != 7) expected.push_back(in[i]);
  }
  EXPECT_EQ(out, expected);
  EXPECT_EQ(out.back().key, VString("game16"));
}

// The equal scores b, c and e keep their order between d with 50 and a with 10, so the sort has to
// be stable.
TEST(RankingFile, ReadingSortsHighestFirstAndKeepsEqualScoresInOrder) {
  const std::vector<RankingEntry> in = {Entry("a", 10), Entry("b", 30), Entry("c", 30),
                                        Entry("d", 50), Entry("e", 30), Entry("f", 5)};
  const std::vector<RankingEntry> out = RoundTrip(in);
  std::string keys;
  for (const RankingEntry& e : out) keys += e.key.c_str();
  EXPECT_EQ(keys, "dbceaf");
}

// The field is the bare key when there is nothing to add. Otherwise the key, a 1, the pieces and
// the extra follow one another, parted by the byte 1. The literals are split after that byte
// because a hex escape would swallow a digit that comes next.
TEST(RankingFile, KeyFieldCarriesPiecesAndExtra) {
  struct Case {
    int16_t pieces;
    const char* extra;
    std::string field;
  } cases[] = {
      {0, "", "k"},
      {120, "",
       std::string("k\x01"
                   "1\x01"
                   "120\x01",
                   8)},
      {0, "x\x01y",
       std::string("k\x01"
                   "1\x01"
                   "0\x01x\x01y",
                   9)},
  };
  for (const Case& c : cases) {
    RankingEntry e = Entry("k", 5);
    e.pieces = c.pieces;
    e.extra = c.extra;
    const std::vector<uint8_t> bytes = RankingFileBytes({e});
    // The first record starts at byte 9 with the length of its key field in two bytes, low byte
    // first; the text follows at byte 11.
    const size_t n = bytes[9] | (bytes[10] << 8);
    EXPECT_EQ(std::string(bytes.begin() + 11, bytes.begin() + 11 + static_cast<long>(n)), c.field);
    const std::vector<RankingEntry> out = RoundTrip({e});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], e);
  }
}

TEST(RankingFile, DamagedFilesReadEmpty) {
  const std::vector<uint8_t> good = RankingFileBytes({Entry("a", 1), Entry("b", 2)});
  std::vector<RankingEntry> out;
  // Every shorter piece of a good file is refused, and no record read before the cut may be left
  // in out.
  for (size_t cut = 0; cut < good.size(); cut++) {
    EXPECT_FALSE(ParseRankingBytes(good.data(), cut, &out)) << cut;
    EXPECT_TRUE(out.empty());
  }
  std::vector<uint8_t> bad_end = good;
  bad_end.pop_back();
  bad_end.push_back('X');
  EXPECT_FALSE(ParseRankingBytes(bad_end.data(), bad_end.size(), &out));
  std::vector<uint8_t> too_many = good;
  too_many[7] = 16;
  EXPECT_FALSE(ParseRankingBytes(too_many.data(), too_many.size(), &out));
}

TEST(RankingFile, LivesMaskedInTheScoresFolderBesideThePuzzle) {
  const std::string dir = testenv::NewDir("rank_file");
  Ranking r;
  r.title = "Lake";
  r.level = 2;
  r.options = kRankNoRotation;
  r.style = 4;
  r.puzzle_path = (dir + "/lake.puz").c_str();
  r.entries = {Entry("g1", 300), Entry("g2", 200)};
  ASSERT_TRUE(r.Write().Ok());
  const std::string path = dir + "/scores/lake.2RM";
  ASSERT_TRUE(std::filesystem::exists(path));
  const std::string raw = testenv::ReadText(path);
  EXPECT_EQ(raw.find("QVRRBOF"), std::string::npos);  // masked
  Ranking back;
  // No title is set here: path, level, options and style are enough to find the file.
  back.puzzle_path = r.puzzle_path;
  back.level = 2;
  back.options = kRankNoRotation;
  back.style = 4;
  ASSERT_TRUE(back.Read());
  EXPECT_EQ(back.entries, r.entries);
  // Local entries whose saved game is gone are dropped when asked; received ones stay.
  testenv::WriteText(dir + "/g2.QvdlSave", "x");
  back.entries.push_back(Entry(kKeyReceived, 100));
  ASSERT_TRUE(back.Write().Ok());
  ASSERT_TRUE(back.Read(true));
  ASSERT_EQ(back.entries.size(), 2u);
  EXPECT_EQ(back.entries[0].key, VString("g2"));
  EXPECT_EQ(back.entries[1].key, VString(kKeyReceived));
  // No puzzle path and no title: no file.
  Ranking none;
  EXPECT_FALSE(none.Read());
}

TEST(RankingInsert, PlacesBelowEqualScoresReplacesTheSamePlayerAndKeepsFifteen) {
  Ranking r;
  // Scores run 1000, 950, 900 and so on down to 350, which leaves one of the fifteen places free.
  for (int i = 0; i < 14; i++) r.entries.push_back(Entry("g", 1000 - i * 50));
  RankingEntry in = Entry(kKeyReceived, 900, "Bob");
  EXPECT_EQ(r.Insert(in), 3);  // below the 900 already there
  in.score = 1200;
  EXPECT_EQ(r.Insert(in), 0);  // Bob's earlier entry goes
  EXPECT_EQ(r.entries.size(), 15u);
  // Lower than every entry of a full ranking: it falls off the end.
  RankingEntry low = Entry(kKeyReceived, 1, "Cy");
  EXPECT_EQ(r.Insert(low), -1);
  EXPECT_EQ(r.entries.size(), 15u);
  EXPECT_EQ(r.entries.back().score, 350);
  // A local game is never inserted into a ranking that has entries.
  EXPECT_EQ(r.Insert(Entry("mine", 5000)), -1);
}

// Only one or four groups of hex digits make an id. Nine digits are refused because they do not
// fit 32 bits, and a failed parse leaves no words behind.
TEST(PuzIdText, ParsesOneOrFourGroups) {
  struct Case {
    const char* text;
    size_t words;
  } cases[] = {{"0x1A2B", 1}, {"1a2b", 1},      {"1-2-3-4", 4},   {"", 0},  {"1-2", 0},
               {"0xZZ", 0},   {"1-2-3-4-5", 0}, {"123456789", 0}, {"-1", 0}};
  for (const Case& c : cases) {
    PuzId id;
    EXPECT_EQ(PuzId::Parse(c.text, &id), c.words != 0) << c.text;
    EXPECT_EQ(id.words.size(), c.words) << c.text;
  }
  PuzId id;
  ASSERT_TRUE(PuzId::Parse("0xABC", &id));
  EXPECT_TRUE(id.Matches(0xABC));
  EXPECT_EQ(id.Text(true), "0xABC");
}
