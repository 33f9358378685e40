/*
 * Checks that saved games survive writing and reading, that damaged or old files give a clear
 * result, and that passwords, file names and searches behave. Sample builds one filled-in game,
 * which is either written to a scrambled file or encoded to plain bytes that a test can cut or
 * change. Reading takes two steps in a fixed order: the first parse fills the header fields and
 * keeps the remaining bytes in tail, then ReadSavedPieces decodes the pieces and their pile order,
 * given the number of pieces.
 */
#include "puzzle/savedgame.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

#include "foundation/file.h"
#include "support/testenv.h"

namespace {

// The values differ from one another and from zero where they can, so that a field lost or swapped
// on the way shows in the comparison. The 3 rows by 4 columns agree with the 12 pieces below.
SavedGame Sample() {
  SavedGame g;
  g.name = "Ladybird - 12";
  g.puzzle_path = "/old/place/ladybird.puz";
  g.level = kSavedCustomLevel;
  g.custom_rows = 3;
  g.custom_columns = 4;
  g.cut_style = 4;
  g.join_points = 6;
  g.player = "Ana";
  g.elapsed = 123456;
  g.helps = 2;
  g.help_join_points = 2;
  g.preview_join_points = 4;
  g.edges_mode_used = 1;
  g.moves = 77;
  for (int i = 0; i < 6; i++) {
    SavedBox b;
    b.open_x = static_cast<int16_t>(28 * (i + 1));
    b.open_w = 300;
    b.collapsed_y = -5;
    b.flags = static_cast<uint8_t>(i == 2 ? 0 : 1);
    b.value = static_cast<uint32_t>(i == 4);
    g.boxes.push_back(b);
  }
  SavedItems items;
  items.options = kGameAutoSave;
  items.maker_version = 410;
  items.window_w = 1024;
  items.window_h = 700;
  items.fit_factor = 0.75;
  items.mouse_travel = 12.5;
  items.box_flags = "010101000101";
  items.date_start = 20261215;
  // The saved items are joined with the puzzle's own item text into one string; ParseSavedItems
  // takes them apart again.
  g.header_text = SavedHeaderText("/Tit:Lady//bird/Rndn:99", items);
  g.seed = 99;
  for (int i = 0; i < 12; i++) {
    SavedPiece p;
    // Runs from -10 to 430, so a negative position has to survive as well.
    p.x = static_cast<int16_t>(-10 + 40 * i);
    p.y = static_cast<int16_t>(300 - i);
    p.rotation = static_cast<uint8_t>(i & 3);
    p.joined = static_cast<uint8_t>(i == 0 ? 4 : i == 1 ? 1 : 0);
    p.window = static_cast<int8_t>(i == 5 ? 2 : -1);
    p.flags = static_cast<uint8_t>(i == 0 ? 3 : 0);
    g.pieces.push_back(p);
    // The pile runs backwards from 11 to 0, so it cannot be mistaken for the number order used
    // when a stored pile is unusable.
    g.order.push_back(static_cast<int16_t>(11 - i));
  }
  return g;
}

void ExpectSame(const SavedGame& a, const SavedGame& b) {
  EXPECT_EQ(a.version, b.version);
  EXPECT_STREQ(a.name, b.name);
  EXPECT_STREQ(a.puzzle_path, b.puzzle_path);
  EXPECT_EQ(a.level, b.level);
  EXPECT_EQ(a.custom_rows, b.custom_rows);
  EXPECT_EQ(a.custom_columns, b.custom_columns);
  EXPECT_EQ(a.cut_style, b.cut_style);
  EXPECT_EQ(a.join_points, b.join_points);
  EXPECT_STREQ(a.player, b.player);
  // The check value is binary, so it is compared as hex text.
  EXPECT_EQ(a.password.ToHex(), b.password.ToHex());
  EXPECT_EQ(a.elapsed, b.elapsed);
  EXPECT_EQ(a.helps, b.helps);
  EXPECT_EQ(a.help_join_points, b.help_join_points);
  EXPECT_EQ(a.preview_join_points, b.preview_join_points);
  EXPECT_EQ(a.edges_mode_used, b.edges_mode_used);
  EXPECT_EQ(a.moves, b.moves);
  // The sizes come first because the loop indexes both lists. A failed ASSERT here leaves only
  // this function; the calling test goes on.
  ASSERT_EQ(a.boxes.size(), b.boxes.size());
  for (size_t i = 0; i < a.boxes.size(); i++) {
    EXPECT_EQ(a.boxes[i].open_x, b.boxes[i].open_x);
    EXPECT_EQ(a.boxes[i].collapsed_y, b.boxes[i].collapsed_y);
    EXPECT_EQ(a.boxes[i].flags, b.boxes[i].flags);
    EXPECT_EQ(a.boxes[i].value, b.boxes[i].value);
  }
  EXPECT_STREQ(a.header_text, b.header_text);
  EXPECT_EQ(a.seed, b.seed);
  ASSERT_EQ(a.pieces.size(), b.pieces.size());
  for (size_t i = 0; i < a.pieces.size(); i++) {
    EXPECT_EQ(a.pieces[i].x, b.pieces[i].x) << i;
    EXPECT_EQ(a.pieces[i].y, b.pieces[i].y) << i;
    EXPECT_EQ(a.pieces[i].rotation, b.pieces[i].rotation) << i;
    EXPECT_EQ(a.pieces[i].joined, b.pieces[i].joined) << i;
    EXPECT_EQ(a.pieces[i].window, b.pieces[i].window) << i;
    EXPECT_EQ(a.pieces[i].flags, b.pieces[i].flags) << i;
  }
  EXPECT_EQ(a.order, b.order);
}

TEST(SavedGame, RoundTripThroughTheScrambledFile) {
  const std::string dir = testenv::NewDir("saved_round");
  const std::string path = dir + "/game.QvdlSave";
  SavedGame g = Sample();
  // Set before the first write so that the check value takes part in the round trip.
  ASSERT_TRUE(MakePasswordCheck("Secret", g.password).Ok());
  ASSERT_TRUE(WriteSavedGame(path.c_str(), g).Ok());
  // Saving again replaces the file and leaves nothing else in the folder.
  ASSERT_TRUE(WriteSavedGame(path.c_str(), g).Ok());
  DirList list(dir.c_str(), "*", DirList::kFiles);
  int files = 0;
  while (list.Next()) files++;
  EXPECT_EQ(files, 1);

  // Every byte is scrambled: the name cannot be read in the file as it is.
  std::vector<uint8_t> raw;
  ASSERT_TRUE(ReadWholeFile(path.c_str(), raw).Ok());
  EXPECT_EQ(std::string(raw.begin(), raw.end()).find("Ladybird"), std::string::npos);

  SavedGame back;
  ASSERT_TRUE(ReadSavedGame(path.c_str(), back).Ok());
  // The piece count is not taken from the file: the caller passes 12, the 3 by 4 of the custom
  // level.
  ASSERT_TRUE(ReadSavedPieces(back, 12, path.c_str()).Ok());
  ExpectSame(g, back);

  SavedItems items;
  VString rest;
  ParseSavedItems(back.header_text, items, &rest);
  EXPECT_EQ(items.options, static_cast<uint32_t>(kGameAutoSave));
  EXPECT_EQ(items.maker_version, 410);
  EXPECT_EQ(items.window_w, 1024);
  EXPECT_EQ(items.window_h, 700);
  EXPECT_DOUBLE_EQ(items.fit_factor, 0.75);
  // Sample does not set this factor, so 1.0 is the default that must come back.
  EXPECT_DOUBLE_EQ(items.resize_factor, 1.0);
  EXPECT_DOUBLE_EQ(items.mouse_travel, 12.5);
  EXPECT_STREQ(items.box_flags, "010101000101");
  EXPECT_EQ(items.date_start, 20261215);
  EXPECT_STREQ(rest, "/Tit:Lady//bird/Rndn:99") << "the puzzle's items are left as written";
}

TEST(SavedGame, EveryTruncationIsAClearStatus) {
  SavedGame g = Sample();
  const std::vector<uint8_t> bytes = EncodeSavedGame(g);
  // The file ends with 12 pieces of 8 bytes and 12 pile numbers of 2 bytes, so the pieces start 96
  // + 24 = 120 bytes before the end.
  const size_t pieces_start = bytes.size() - 12 * 8 - 12 * 2;
  for (size_t n = 0; n < bytes.size(); n++) {
    SavedGame back;
    Status st = ParseSavedGame(bytes.data(), n, "cut.sav", back);
    // Three zones follow from the cut. Before the pieces the first parse fails; within their 96
    // bytes it succeeds and ReadSavedPieces fails; within the last 24 bytes both succeed and only
    // the pile is lost.
    if (n < pieces_start) {
      ASSERT_EQ(st.Take(), kErrBadFile) << "cut at " << n;
      EXPECT_STREQ(st.Detail(), "cut.sav");
      continue;
    }
    ASSERT_TRUE(st.Ok()) << "cut at " << n;
    Status pieces = ReadSavedPieces(back, 12, "cut.sav");
    if (n < pieces_start + 12 * 8) {
      EXPECT_EQ(pieces.Take(), kErrNotRecognised) << "cut at " << n;
    } else {
      ASSERT_TRUE(pieces.Ok()) << "cut at " << n;
      // A pile cut short is replaced by the pile in number order.
      EXPECT_EQ(back.order[0], 0) << "cut at " << n;
    }
  }
}

TEST(SavedGame, DamagedFieldsAndOldVersions) {
  SavedGame g = Sample();
  // An ordinary level in place of the custom one, so that its byte is easy to recognise below.
  g.level = 2;
  std::vector<uint8_t> bytes = EncodeSavedGame(g);
  // The level byte follows the marker (2 + 4), name and path.
  const size_t level_at = 6 + 2 + g.name.Length() + 2 + g.puzzle_path.Length();
  // Guards the offset: if the layout changes, the test stops here and does not damage some other
  // field.
  ASSERT_EQ(bytes[level_at], 2);
  std::vector<uint8_t> bad = bytes;
  bad[level_at] = 9;
  SavedGame back;
  EXPECT_EQ(ParseSavedGame(bad.data(), bad.size(), "x", back).Take(), kErrBadFile);

  // A pile with a number twice falls back to number order.
  ASSERT_TRUE(ParseSavedGame(bytes.data(), bytes.size(), "x", back).Ok());
  // The low byte of the last pile number, which was 0. Now 11 appears twice and 0 is missing.
  back.tail[back.tail.size() - 2] = 11;
  ASSERT_TRUE(ReadSavedPieces(back, 12, "x").Ok());
  for (int i = 0; i < 12; i++) EXPECT_EQ(back.order[i], i);

  // Version 100: no marker, no cut style, no preview join points, no edges flag; helps kept as
  // a count only are worth one and a half join points each.
  std::vector<uint8_t> old;
  auto str = [&](const char* s) {
    const size_t n = strlen(s);
    // The high byte of the length is fixed at 0, so these strings must stay under 256 characters.
    old.push_back(static_cast<uint8_t>(n)), old.push_back(0);
    old.insert(old.end(), s, s + n);
  };
  auto u = [&](uint32_t v, int bytes_n) {
    // Writes the low bytes_n bytes of v, lowest first.
    for (int i = 0; i < bytes_n; i++) old.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  str("Old game");
  str("C:\\PUZ\\LADY.PUZ");
  u(1, 1);     // level
  u(10, 4);    // join points
  str("Bo");   // player
  str("pw");   // an old plain password
  u(5000, 4);  // elapsed
  u(4, 4);     // helps
  u(3, 4);     // moves
  u(0, 2);     // boxes
  str("/Tit:Lady");
  u(1234, 4);  // seed
  ASSERT_TRUE(ParseSavedGame(old.data(), old.size(), "old.sav", back).Ok());
  EXPECT_EQ(back.version, 100);
  EXPECT_STREQ(back.name, "Old game");
  EXPECT_EQ(back.cut_style, 0);
  EXPECT_EQ(back.helps, 4);
  // 4 helps at one and a half join points each make 6.
  EXPECT_EQ(back.help_join_points, 6);
  EXPECT_EQ(back.moves, 3u);
  EXPECT_EQ(back.seed, 1234u);
  // A password from an old file also matches without regard to case.
  EXPECT_TRUE(PasswordMatches(back.password, "PW"));
  EXPECT_FALSE(PasswordMatches(back.password, "px"));
}

TEST(SavedGame, PasswordsAndFileNames) {
  BYTES check;
  ASSERT_TRUE(MakePasswordCheck("Tulip9", check).Ok());
  // "P2", the iteration count 600000 (low byte first), salt and derived key.
  ASSERT_EQ(check.Length(), 54);
  const std::vector<uint8_t> head(check.Data(), check.Data() + 6);
  // 600000 is 0x000927C0, so its bytes from the lowest are C0 27 09 00.
  EXPECT_EQ(head, (std::vector<uint8_t>{'P', '2', 0xC0, 0x27, 0x09, 0x00}));
  EXPECT_TRUE(PasswordMatches(check, "tulip9"));
  EXPECT_FALSE(PasswordMatches(check, "tulip"));
  // The older salted digest still opens its games: salt, then SHA-256 of salt and password.
  {
    uint8_t old[48];
    for (int i = 0; i < 16; i++) old[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> input(old, old + 16);
    // The digest is taken over the password in upper case, which is why "Tulip9" matches it below.
    for (char ch : std::string("TULIP9")) input.push_back(static_cast<uint8_t>(ch));
    unsigned int n = 0;
    // SHA-256 gives 32 bytes, which exactly fill the rest of old after the 16 of salt.
    EVP_Digest(input.data(), input.size(), old + 16, &n, EVP_sha256(), nullptr);
    BYTES older;
    older.Set(old, 48);
    EXPECT_TRUE(PasswordMatches(older, "Tulip9"));
    EXPECT_FALSE(PasswordMatches(older, "Tulip"));
  }
  // A stored count outside the limits is refused at once, never run.
  for (uint32_t count : {0u, 1u, 0xFFFFFFFFu}) {
    std::vector<uint8_t> forged(check.Data(), check.Data() + check.Length());
    // Overwrites only bytes 2 to 5, the count; marker, salt and key stay as made.
    for (int i = 0; i < 4; i++) forged[2 + i] = static_cast<uint8_t>(count >> (8 * i));
    BYTES f;
    f.Set(forged.data(), static_cast<int>(forged.size()));
    EXPECT_FALSE(PasswordMatches(f, "tulip9")) << count;
  }
  BYTES again;
  ASSERT_TRUE(MakePasswordCheck("Tulip9", again).Ok());
  EXPECT_NE(check.ToHex(), again.ToHex()) << "every check value has its own salt";
  BYTES none;
  // An empty password gives an empty check value, not a hash of nothing.
  ASSERT_TRUE(MakePasswordCheck("", none).Ok());
  EXPECT_EQ(none.Length(), 0);

  EXPECT_STREQ(SavedGameFileName("shelf", "a/b", "X"), "shelf/a_b by X.QvdlSave");
  // Dots, colons, quotes, question marks and stars each become "_", while spaces stay. An empty
  // folder adds no slash in front.
  EXPECT_STREQ(SavedGameFileName("", "v1.2: \"q\"?", "Y*"), "v1_2_ _q__ by Y_.QvdlSave");
  // Without a player the " by " part is left out too.
  EXPECT_STREQ(SavedGameFileName("shelf", "first", ""), "shelf/first.QvdlSave");
}

TEST(SavedGame, FindingTheSavedGameOfANameAndPlayer) {
  const std::string dir = testenv::NewDir("find-saved");
  auto write = [&](const std::string& file, const char* name, const char* player) {
    SavedGame game = Sample();
    game.name = name;
    game.player = player;
    // A failed ASSERT returns from the lambda only, so the test would go on without this file.
    ASSERT_TRUE(WriteSavedGame((dir + "/" + file).c_str(), game).Ok());
  };
  write("Rose by Ann.sav", "Rose", "Ann");
  write("renamed.QvdlSave", "Tulip", "Bo");
  // The search meets this file on its way and must pass over it without an error box.
  testenv::WriteText(dir + "/broken.sav", "not a saved game");

  struct Case {
    const char* name;
    const char* player;
    std::string found;
  } cases[] = {
      {"Rose", "Ann", dir + "/Rose by Ann.sav"},   // the "sav" name
      {"tulip", "BO", dir + "/renamed.QvdlSave"},  // by the stored name and player
      {"Rose", "Bo", ""},                          // nobody's
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(FindSavedGame(dir.c_str(), c.name, c.player), c.found.c_str()) << c.name;
  }
  // With both endings present for the same game, the QvdlSave file wins over the "sav" one.
  write("Rose by Ann.QvdlSave", "Rose", "Ann");
  EXPECT_STREQ(FindSavedGame(dir.c_str(), "Rose", "Ann"), (dir + "/Rose by Ann.QvdlSave").c_str());
  EXPECT_TRUE(testenv::ErrorBoxes().empty());
}

}  // namespace
