/*
 * Checks that a score certificate and a gift certificate survive the way to text and back, and
 * that the key in the text seals the values rather than their layout. Sample and Gift supply the
 * inputs. The writers store the key in the object they are given; the readers rebuild an object
 * from the text and put their verdict in a flag beside the return value, so a changed text is
 * still read, but marked. Gift scores then go on into a ranking file and a live ranking.
 */
#include "scores/certificate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "scores/encrbits.h"
#include "scores/giftranking.h"
#include "support/testenv.h"

namespace {

// entry.pieces stays unset here, so a reader that reports 80 pieces must have taken them from the
// 10x8 grid. The time, 754300 ms, is 12 minutes 34.3 seconds, a whole number of tenths, so the
// text loses nothing.
Certificate Sample() {
  Certificate c;
  c.title = "Ladybird";
  c.level = 1;
  c.columns = 10;
  c.rows = 8;
  c.options = kRankNoRotation;
  c.style = 3;
  c.id.words = {0xBEEF12};
  c.entry.player =
      "Ren\xE9"
      " Kl\xE4y";
  c.entry.pack_owner = ScrambleOwner("Owner").c_str();
  c.entry.score = 48213;
  c.entry.time = 754300;
  c.entry.helps = 2;
  c.entry.solved = 284;
  c.entry.moves = 311;
  return c;
}

// Changes the first occurrence only. A missing pattern fails the test but still returns the text
// unchanged, because ASSERT macros cannot be used in a function that returns a value.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The time has digits below a tenth of a second, and the title has a colon and a question mark,
// which the ranking's file name replaces.
GiftScore Gift() {
  GiftScore g;
  g.time = 123456;
  g.points = 1234567;
  g.helps = 1;
  g.solved = 40;
  g.moves = 90;
  g.pieces = 80;
  g.style = 2;
  g.player = "Zo\xEB";
  g.title = "Gift: a puzzle?";
  g.id = 0xC0FFEE;
  return g;
}

}  // namespace

TEST(Certificate, ReadsBackValidWithEveryValue) {
  Certificate c = Sample();
  const std::string text = CertificateText(c);
  EXPECT_EQ(c.key.size(), 12u);
  EXPECT_NE(text.find("-PuzID : 0xBEEF12;"), std::string::npos);
  EXPECT_NE(text.find("-Pieces : 10x8,NoRotable,Debris;"), std::string::npos);
  EXPECT_NE(text.find("-Time : 00:12:34.3;"), std::string::npos);
  Certificate back;
  ASSERT_TRUE(ReadCertificate(text, &back));
  EXPECT_FALSE(back.invalid);
  EXPECT_EQ(back.title, c.title);
  EXPECT_EQ(back.columns, 10);
  EXPECT_EQ(back.rows, 8);
  EXPECT_TRUE(back.NoRotation());
  EXPECT_EQ(back.style, 3);
  EXPECT_TRUE(back.id.Matches(0xBEEF12));
  EXPECT_EQ(back.entry.player, c.entry.player);
  EXPECT_EQ(back.entry.pack_owner, c.entry.pack_owner);
  EXPECT_EQ(back.entry.score, c.entry.score);
  EXPECT_EQ(back.entry.time, c.entry.time);
  EXPECT_EQ(back.entry.moves, c.entry.moves);
  EXPECT_EQ(back.entry.pieces, 80);
  EXPECT_EQ(back.entry.key, VString(kKeyReceived));
}

// Each case alters a finished text without touching its key. Changed digits, letters and grid
// sizes must break the seal; blanks, line ends, case, accents, digit grouping and mail quoting
// must not. Nested Replace calls work from the inside out, so the line ends case turns the first
// two CR LF pairs into bare LF.
TEST(Certificate, ChangedValuesFailAndChangedFormDoesNot) {
  Certificate c = Sample();
  const std::string text = CertificateText(c);
  struct Case {
    const char* name;
    std::string text;
    bool valid;
  } cases[] = {
      {"score digit", Replace(text, "48213", "48214"), false},
      {"time digit", Replace(text, "00:12:34.3", "00:12:35.3"), false},
      {"moves digit", Replace(text, "311", "312"), false},
      {"player letter", Replace(text, "Kl\xE4y", "Kl\xE4z"), false},
      {"title", Replace(text, "Ladybird", "Ladybirds"), false},
      {"grid", Replace(text, "10x8", "10x9"), false},
      {"blanks", Replace(Replace(text, "-Score : ", "-Score  :   "), "-Player : ", "  -Player:"),
       true},
      {"line ends", Replace(Replace(text, "\r\n", "\n"), "\r\n", "\n"), true},
      {"case", Replace(Replace(text, "Ladybird", "LADYBIRD"), "-Moves", "-MOVES"), true},
      {"accents of the player", Replace(text, "Ren\xE9 Kl\xE4y", "Rene Klay"), true},
      {"score grouped", Replace(text, "48213", "48,213"), true},
      {"quoted in a mail", Replace(text, "-Helps", "> -Helps"), true},
  };
  for (const Case& k : cases) {
    Certificate back;
    ASSERT_TRUE(ReadCertificate(k.text, &back)) << k.name;
    EXPECT_EQ(!back.invalid, k.valid) << k.name << "\n" << k.text;
  }
}

TEST(Certificate, GiftAndPlainAreNeverTakenForEachOther) {
  Certificate c = Sample();
  const std::string plain = CertificateText(c);
  GiftScore g = Gift();
  const std::string gift = GiftCertificateText(g);
  EXPECT_TRUE(IsCertificateText(plain));
  EXPECT_FALSE(IsGiftCertificateText(plain));
  EXPECT_TRUE(IsGiftCertificateText(gift));
  EXPECT_FALSE(IsCertificateText(gift));
  Certificate as_plain;
  EXPECT_FALSE(ReadCertificate(gift, &as_plain));
  GiftScore as_gift;
  EXPECT_FALSE(ReadGiftCertificate(plain, &as_gift));
  // Not certificates at all.
  for (const char* t :
       {"", "Quorvandil", "quorvandil score certificate -PuzID : 0x1;",
        "Quorvandil score certificate", "Quorvandil score certificate -PuzID : ;"}) {
    EXPECT_FALSE(IsCertificateText(t)) << t;
  }
}

TEST(GiftCertificate, ReadsBackAndSealsItsValues) {
  GiftScore g = Gift();
  const std::string text = GiftCertificateText(g);
  EXPECT_EQ(g.key.size(), 8u);
  GiftScore back;
  ASSERT_TRUE(ReadGiftCertificate(text, &back));
  EXPECT_TRUE(back.valid);
  EXPECT_EQ(back.points, g.points);
  // Cut, not rounded: 123456 ms would round to 123500.
  EXPECT_EQ(back.time, 123400);  // tenths as the text shows them
  EXPECT_EQ(back.title, g.title);
  EXPECT_EQ(back.id, g.id);
  EXPECT_EQ(back.pieces, 80);
  EXPECT_EQ(back.style, 2);
  // Points written with another separator verify; a changed digit does not.
  std::string other = text;
  const size_t points = other.find("-Points");
  // Stops at the semicolon that ends the field, so commas elsewhere stay: 1,234,567 becomes
  // 1.234.567.
  for (size_t i = points; other[i] != ';'; i++) {
    if (other[i] == ',') other[i] = '.';
  }
  ASSERT_TRUE(ReadGiftCertificate(other, &back));
  EXPECT_TRUE(back.valid);
  // The label with its blanks is 10 characters long, so p is the first digit. A 9 goes down to 8
  // and other digits go up, which keeps the field a number of the same length.
  const size_t p = text.find("-Points : ") + 10;
  std::string changed = text;
  changed[p] = changed[p] == '9' ? '8' : static_cast<char>(changed[p] + 1);
  ASSERT_TRUE(ReadGiftCertificate(changed, &back));
  EXPECT_FALSE(back.valid);
}

// The framed form holds the values between BOC{ and }EOC and the key between BOK{ and }EOK, here
// with an id of four groups. The second reading puts the key of score 48213 beside the score
// 48214, so it must be read but marked invalid.
TEST(FramedCertificate, IsReadAndVerified) {
  Certificate c = Sample();
  c.level = 1;
  c.id.words = {1, 2, 3, 4};
  const std::string key = FramedCertificateKey(c);
  ASSERT_EQ(key.size(), 48u);
  auto framed = [&](const std::string& score, const std::string& k) {
    return std::string("Quorvandil\r\nBOC{\r\nPuzzle: Ladybird\r\nLevel: 1\r\n") +
           "Pieces: 10x8,NoRotable,Debris\r\nPackOwner: " + c.entry.pack_owner.c_str() +
           "\r\nPlayer: " + c.entry.player.c_str() + "\r\nTime: 00:12:34.3\r\nSolved: 284\r\n" +
           "Moves: 311\r\nHelps: 2\r\nScore: " + score + "\r\nPuzID:1-2-3-4\r\n}EOC\r\nBOK{" + k +
           "}EOK\r\n";
  };
  Certificate back;
  ASSERT_TRUE(ReadCertificate(framed("48213", key), &back));
  EXPECT_TRUE(back.framed);
  EXPECT_FALSE(back.invalid);
  EXPECT_EQ(back.level, 1);
  EXPECT_EQ(back.id.words.size(), 4u);
  ASSERT_TRUE(ReadCertificate(framed("48214", key), &back));
  EXPECT_TRUE(back.invalid);
}

TEST(GiftRankingFile, KeepsOneEntryPerScoreAndFifteenAtMost) {
  const std::string dir = testenv::NewDir("gift_rank");
  GiftScore g = Gift();
  const std::string path = GiftRankingPath(dir, g.id, g.title.c_str());
  EXPECT_EQ(std::filesystem::path(path).filename().string(),
            "0xC0FFEE-Gift_ a puzzle_.GiftRanking");
  GiftRanking r;
  ASSERT_TRUE(ReadGiftRanking(path, &r));  // missing: empty
  EXPECT_TRUE(r.entries.empty());
  r.title = g.title;
  r.id = g.id;
  r.pieces = 80;
  r.style = 2;
  // The result is the place taken, counted from 0; -1 means that nothing was added.
  EXPECT_EQ(AddGiftScore(&r, g), 0);
  EXPECT_EQ(AddGiftScore(&r, g), -1);  // the same certificate again
  // Sixteen different scores in all: 1234567 stays on top, 1014 down to 1001 follow, and 1000
  // finds no place.
  for (int i = 0; i < 15; i++) {
    GiftScore other = g;
    other.points = 1000 + i;
    char player[8];
    std::snprintf(player, sizeof player, "P%d", i);
    other.player = player;
    AddGiftScore(&r, other);
  }
  ASSERT_TRUE(WriteGiftRanking(path, r).Ok());
  GiftRanking back;
  ASSERT_TRUE(ReadGiftRanking(path, &back));
  EXPECT_EQ(back.title, g.title);
  EXPECT_EQ(back.id, g.id);
  EXPECT_EQ(back.style, 2);
  ASSERT_EQ(back.entries.size(), 15u);
  EXPECT_EQ(back.entries[0].points, 1234567);
  EXPECT_EQ(back.entries[14].points, 1001);  // the lowest, 1000, fell off
  const std::vector<GiftRankingFile> files = ListGiftRankings(dir);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].id, 0xC0FFEEu);
  // The listed title has the underscores of the file name, while the one read from inside the file
  // above is the original.
  EXPECT_EQ(files[0].title, "Gift_ a puzzle_");
  // Shown as gift entries of a ranking.
  Ranking live;
  RankingEntry mine;
  mine.key = "g";
  mine.score = 5000;
  live.entries.push_back(mine);
  // The limit of fifteen does not bind the mixed list: 15 gift entries join the one already there.
  // 5000 points land below 1234567 and above 1014.
  AddGiftEntries(back, &live);
  EXPECT_EQ(live.entries.size(), 16u);
  EXPECT_EQ(live.entries[0].key, VString(kKeyGift));
  EXPECT_EQ(live.entries[1].key, VString("g"));
}
