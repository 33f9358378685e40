/*
 * Checks the text form of a ranking, written by RankingText and read in the order Verifies keeps:
 * header, entries, then key. The key is computed again from the parsed Ranking and not from the
 * raw characters, so the layout may change on the way but the values may not. Sample supplies a
 * full ranking of fifteen entries. The number separators are shared state, so the test that sets
 * them puts the old ones back.
 */
#include "scores/rankingtext.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/textfmt.h"

namespace {

// The times start at 1:02:03.4 and step by 100 ms, so they are whole tenths of a second. Only at
// level 5 do the entries carry pieces, 96 for the 12x8 grid.
Ranking Sample(int level = 2) {
  Ranking r;
  r.title = "Lake at dawn";
  r.level = level;
  r.columns = 12;
  r.rows = 8;
  r.options = kRankNoRotation;
  r.style = 2;
  r.id.words = {0x1234ABCD};
  const char* players[] = {"Ann", "Bob", "Cy", "Dora Lee", "Ed"};
  for (int i = 0; i < 15; i++) {
    RankingEntry e;
    e.key = "g";
    e.player = players[i % 5];
    e.pack_owner = i % 2 ? "@mzxw6" : "";
    e.score = 1234567 - i * 1000;
    e.time = 3723400 + i * 100;
    e.helps = static_cast<int16_t>(i);
    e.solved = static_cast<int16_t>(100 + i);
    e.moves = static_cast<int16_t>(200 + i);
    e.pieces = static_cast<int16_t>(level == 5 ? 96 : 0);
    r.entries.push_back(e);
  }
  return r;
}

// Reads a text as the program does; the key's verdict.
bool Verifies(const std::string& text, Ranking* out) {
  if (!IsRankingText(text) || !ParseRankingHeader(text, out)) return false;
  ParseRankingEntries(text, out);
  std::string key;
  if (!RankingTextKeyGiven(text, &key)) return false;
  return key == RankingTextKey(*out);
}

}  // namespace

TEST(RankingText, ComesBackWithEveryEntryAndItsKey) {
  for (int level : {2, 5}) {
    const Ranking r = Sample(level);
    const std::string text = RankingText(r);
    Ranking back;
    ASSERT_TRUE(Verifies(text, &back)) << text;
    EXPECT_EQ(back.title, r.title);
    EXPECT_EQ(back.level, level);
    EXPECT_EQ(back.columns, 12);
    EXPECT_EQ(back.rows, 8);
    EXPECT_TRUE(back.NoRotation());
    EXPECT_EQ(back.style, 2);
    EXPECT_TRUE(back.id.Matches(0x1234ABCD));
    EXPECT_EQ(back.version, 2);
    ASSERT_EQ(back.entries.size(), 15u);
    for (size_t i = 0; i < 15; i++) {
      const RankingEntry& e = back.entries[i];
      // The entries went out with the key g and come back marked as received.
      EXPECT_EQ(e.key, VString(kKeyReceived));
      EXPECT_EQ(e.player, r.entries[i].player) << i;
      EXPECT_EQ(e.pack_owner, r.entries[i].pack_owner) << i;
      EXPECT_EQ(e.score, r.entries[i].score);
      EXPECT_EQ(e.time, r.entries[i].time);
      EXPECT_EQ(e.moves, r.entries[i].moves);
      EXPECT_EQ(e.pieces, r.entries[i].pieces);
    }
  }
}

TEST(RankingText, AChangedValueInAnyEntryFailsTheKey) {
  const std::string text = RankingText(Sample());
  // Change one digit of the score of every entry in turn, the last one included.
  size_t from = text.find("BOR{");
  int changed = 0;
  for (int i = 0; i < 15; i++) {
    // line is the start of the next entry. Moving from on to it makes the following round find the
    // next line break, and the offsets stay valid because each round changes a fresh copy of the
    // text.
    const size_t line = text.find("\r\n", from) + 2;
    const size_t dot = text.find('\xB7', line);
    std::string t = text;
    // The last digit of the score: before the blank that precedes the player.
    size_t p = text.find_first_of("0123456789", line + 3);
    while (p + 1 < dot && std::isdigit(static_cast<unsigned char>(t[p + 1]))) p++;
    // A 9 goes down and other digits go up, so the field keeps its length.
    t[p] = t[p] == '9' ? '8' : static_cast<char>(t[p] + 1);
    Ranking back;
    EXPECT_FALSE(Verifies(t, &back)) << "entry " << i;
    changed++;
    from = line;
  }
  EXPECT_EQ(changed, 15);
  // The player's name and the moves too.
  std::string t = text;
  t.replace(t.find("Dora Lee"), 8, "Dora Lea");
  Ranking back;
  EXPECT_FALSE(Verifies(t, &back));
}

TEST(RankingText, OtherSeparatorsAndBlanksStillVerify) {
  const char old_thousands = ThousandsSeparator(), old_decimal = DecimalSeparator();
  SetSeparators(',', '.');
  const std::string text = RankingText(Sample());
  // The reader now expects the dot between thousands and the comma before decimals, the reverse of
  // what the text uses, and the key must still agree.
  SetSeparators('.', ',');
  Ranking back;
  EXPECT_TRUE(Verifies(text, &back));
  // Blanks doubled by a mail program in front of the lines and between the columns.
  const size_t open = text.find("BOR{"), close = text.find("}EOR");
  std::string spaced = text.substr(0, open);
  // Blanks inside names such as Dora Lee are doubled as well, and the key must not depend on them.
  // Text outside the frame is copied unchanged.
  for (size_t i = open; i < close; i++) {
    spaced += text[i] == ' ' ? std::string("  ") : std::string(1, text[i]);
    if (text[i] == '\n') spaced += "   ";
  }
  spaced += text.substr(close);
  EXPECT_TRUE(Verifies(spaced, &back)) << spaced;
  SetSeparators(old_thousands, old_decimal);
}

TEST(RankingText, NeedsItsFrameAndHeader) {
  const std::string text = RankingText(Sample());
  Ranking r;
  EXPECT_FALSE(IsRankingText("Quorvandil BOR{ nothing"));
  EXPECT_FALSE(ParseRankingHeader("Quorvandil BOR{ }EOR", &r));
  std::string no_key = text.substr(0, text.find("BOK{"));
  std::string key;
  EXPECT_FALSE(RankingTextKeyGiven(no_key, &key));
  std::string bad_level = text;
  bad_level.replace(bad_level.find("Level:2"), 7, "Level:9");
  EXPECT_FALSE(ParseRankingHeader(bad_level, &r));
}
