/*
 * Runs the info command on puzzles, saved games and ranking files and compares its exit code and
 * its two forms of output, JSON and text for a person. Each test goes through Info, which catches
 * the report in a temporary file and hands it back as a string. Inputs are fixtures, or files the
 * tests write into folders made by testenv::NewDir, so the fixtures themselves stay unchanged.
 * Success is exit code 0; a failure is 1, with the error in the output in the form that was asked
 * for.
 */
#include "app/info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "puzzle/savedgame.h"
#include "scores/giftranking.h"
#include "scores/ranking.h"
#include "support/testenv.h"

namespace {

// Only builds the path and does not look for the file, so the error cases can also name one that
// does not exist.
std::string Fixture(const char* name) {
  return std::string(QV_FIXTURES) + "/puzzle/" + name;
}

// Runs the info command in-process and gives its exit code and output.
int Info(const std::string& path, bool json, std::string& output) {
  FILE* out = std::tmpfile();
  // EXPECT rather than ASSERT, since a fatal assertion returns without a value and so compiles
  // only in void functions.
  EXPECT_NE(out, nullptr);
  int rc = RunPuzzleInfo(path.c_str(), json, out);
  // The stream stands at its end after the report is written, and C requires a repositioning
  // between writing and reading the same stream.
  std::rewind(out);
  // Callers pass the same string again and again; without this a report would be appended to the
  // one before.
  output.clear();
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, out)) > 0) output.append(buf, n);
  // Closing a tmpfile stream also deletes the file.
  std::fclose(out);
  return rc;
}

// The key sets are compared whole, so a key added to the report fails here just as a missing one
// does. Whoever changes the JSON has to change these lists with it.
TEST(PuzzleInfo, JsonHasExactlyTheDocumentedKeys) {
  std::string text;
  ASSERT_EQ(Info(Fixture("full.puz"), true, text), 0);
  nlohmann::json j = nlohmann::json::parse(text);
  std::set<std::string> keys;
  for (auto& [key, value] : j.items()) keys.insert(key);
  EXPECT_EQ(keys, (std::set<std::string>{"title", "format_version", "required_version", "flags",
                                         "levels", "custom", "level_count", "nocustom", "nopreview",
                                         "cut_style", "scale", "checksum_stored",
                                         "checksum_computed", "sections", "message", "items"}));
  EXPECT_EQ(j["title"], "Ladybird/Grass");
  EXPECT_EQ(j["format_version"], 302);
  EXPECT_EQ(j["flags"], 0x10);
  EXPECT_EQ(j["level_count"], 5);
  ASSERT_EQ(j["levels"].size(), 5u);
  // Levels count from 0, so index 4 is the fifth and last; its pieces are 16 * 24 = 384.
  EXPECT_EQ(j["levels"][4], (nlohmann::json{{"rows", 16}, {"columns", 24}, {"pieces", 384}}));
  EXPECT_EQ(j["custom"], (nlohmann::json{{"rows", 0}, {"columns", 0}}));
  EXPECT_EQ(j["cut_style"], 2);
  EXPECT_DOUBLE_EQ(j["scale"].get<double>(), 0.75);
  EXPECT_EQ(j["checksum_stored"], j["checksum_computed"]);
  // Without this, two checksums that were both 0 would pass as equal.
  EXPECT_NE(j["checksum_stored"], 0);
  std::set<std::string> section_keys;
  for (auto& [key, value] : j["sections"].items()) section_keys.insert(key);
  EXPECT_EQ(section_keys, (std::set<std::string>{"thumbnail", "picture", "picture_length",
                                                 "picture_kind", "cache", "low_colour"}));
  EXPECT_EQ(j["sections"]["picture_kind"], 2);
  // The JSON gives the message unsplit, with byte 1 between the opening and the closing text,
  // which the text report shows separately. The hex escape ends at W because that is no hex digit.
  EXPECT_EQ(j["message"], "2Hello\x01Well done");
  EXPECT_EQ(j["items"]["Tit"], "Ladybird/Grass");
  EXPECT_EQ(j["items"]["Med2"], "8#12");
  // An item without a value is the JSON boolean true; items with one stay strings, even a number
  // such as "42".
  EXPECT_EQ(j["items"]["NoRotable"], true);
  EXPECT_EQ(j["items"]["urlG"], "http://example.org/lady?2008-05-01");
  EXPECT_EQ(j["items"]["Zork"], "42");
  EXPECT_TRUE(testenv::ErrorBoxes().empty());
}

TEST(PuzzleInfo, TextShowsTheHeaderForAPerson) {
  struct Case {
    const char* name;
    // Pieces of the report, found anywhere in it. The padding is part of the match, and the
    // closing newline fixes the end of a value: "Picture scale     1\n" would not accept 1.5.
    std::vector<const char*> lines;
  } cases[] = {
      {"full.puz",
       {"Title             Ladybird/Grass\n", "Flags             0x10 (scrambled)\n",
        "  level 4         16 x 24, 384 pieces\n", "  custom          0 x 0\n",
        "Cut style         2 (Steps)\n", "Picture scale     0.75\n",
        "Message           opening \"Hello\", closing \"Well done\"\n",
        "  (c)             2008, Charles Barbin (GPL-2+)\n", "  NoRotable       (flag)\n"}},
      {"options.puz",
       {"No custom level   yes\n", "No preview        yes\n",
        "Message           closing \"Solved!\"\n"}},
      {"gift.puz",
       {"Flags             0x50 (scrambled, gift: cut style in the checksum)\n",
        "Cut style         3 (Debris)\n"}},
      {"cached.puz", {"  cache           at 3014\n"}},
      {"v198.puz",
       {"Format version    198\n", "Picture scale     1\n", "Message           none\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    ASSERT_EQ(Info(Fixture(c.name), false, text), 0);
    for (const char* line : c.lines) EXPECT_NE(text.find(line), std::string::npos) << line << text;
    // Rests on the word the report uses for unequal checksums, so the two must be changed
    // together.
    EXPECT_EQ(text.find("differ"), std::string::npos) << "checksum mismatch";
  }
}

// A text file whose second word, read as the version it needs, is far past ours.
std::string NotAPuzzle() {
  // Bytes 2 and 3 are the "ll" of "hello", 0x6C6C or 27756 as a number, far above the 420 that is
  // already refused as too new. The signature therefore has to be judged before the version.
  const std::string path = testenv::NewDir("info_text") + "/notes.puz";
  testenv::WriteText(path, "hello, this is a note and no puzzle at all");
  return path;
}

TEST(PuzzleInfo, ErrorsPrintTheStatusAndFail) {
  struct Case {
    std::string path;
    int code;
  } cases[] = {
      {Fixture("bad-signature.puz"), 20},
      {Fixture("trunc-directory.puz"), 26},
      {Fixture("newer-420.puz"), 1000},
      {Fixture("no-such-file.puz"), 3},
      {NotAPuzzle(), 26},  // not "needs a newer version", which its bytes 2 and 3 would say
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string text;
    EXPECT_EQ(Info(c.path, false, text), 1);
    // Searching backwards from position 0 can match only there, so this tests that the output
    // begins with the error.
    EXPECT_EQ(text.rfind("Error #" + std::to_string(c.code), 0), 0u) << text;

    ASSERT_EQ(Info(c.path, true, text), 1);
    nlohmann::json j = nlohmann::json::parse(text);
    // A failure is still valid JSON: an object with just the code and its text, and no half-filled
    // puzzle fields.
    EXPECT_EQ(j.size(), 2u);
    EXPECT_EQ(j["error"], c.code);
    EXPECT_TRUE(j["text"].is_string());
  }
  EXPECT_TRUE(testenv::ErrorBoxes().empty());
}

TEST(PuzzleInfo, TextsAreConvertedToUtf8) {
  // plain.puz is not scrambled: give its title item Windows-1252 accented letters.
  std::ifstream in(Fixture("plain.puz"), std::ios::binary);
  // The extra parentheses around the first iterator keep this from being read as the declaration
  // of a function.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t at = bytes.find("/Tit:A//B");
  ASSERT_NE(at, std::string::npos);
  // Skips the five characters of "/Tit:" and puts four bytes in place of the four of "A//B", so
  // the file keeps its length and nothing behind the title moves.
  bytes.replace(at + 5, 4, "\xE9t\xE9!");
  std::string path = testenv::NewDir("info") + "/accents.puz";
  testenv::WriteText(path, bytes);

  std::string text;
  ASSERT_EQ(Info(path, true, text), 0);
  nlohmann::json j = nlohmann::json::parse(text);
  EXPECT_EQ(j["title"], "\xC3\xA9t\xC3\xA9!");
  ASSERT_EQ(Info(path, false, text), 0);
  EXPECT_NE(text.find("Title             \xC3\xA9t\xC3\xA9!\n"), std::string::npos) << text;
}

TEST(PuzzleInfo, SavedGamesShowTheirFieldsButNeverThePassword) {
  SavedGame game;
  game.name = "Sunday \xE9t\xE9";
  game.player = "Ann";
  game.puzzle_path = "ladybird.puz";
  game.level = kSavedCustomLevel;
  game.custom_rows = 12;
  game.custom_columns = 16;
  game.cut_style = 3;
  game.join_points = 4321;
  // 3600000 + 120000 + 3000 ms, which is one hour, two minutes and three seconds: 1:02:03 in the
  // text report.
  game.elapsed = 3723000;
  game.moves = 77;
  game.helps = 2;
  game.help_join_points = 3;
  game.seed = 99;
  game.boxes.resize(2);
  game.header_text = "/Rndn:99/Options:2/Vers:410";
  // The game gets only what is derived from the password, and both forms of the report tell no
  // more than that one is set.
  ASSERT_FALSE(MakePasswordCheck("secret", game.password).Failed());
  std::string folder = testenv::NewDir("saved-info");
  std::string path = folder + "/Sunday by Ann.QvdlSave";
  ASSERT_FALSE(WriteSavedGame(path.c_str(), game).Failed());

  std::string text;
  ASSERT_EQ(Info(path, false, text), 0) << text;
  for (const char* line :
       {"Game name             Sunday \xC3\xA9t\xC3\xA9\n", "Player                Ann\n",
        "Password              yes\n", "Puzzle                ladybird.puz\n",
        "Level                 custom, 12 x 16\n", "Cut style             3 (Debris)\n",
        "Time played           3723000 ms (1:02:03)\n", "Boxes                 2\n",
        "  Options             2\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
  }
  EXPECT_EQ(text.find("secret"), std::string::npos);

  ASSERT_EQ(Info(path, true, text), 0) << text;
  nlohmann::json j = nlohmann::json::parse(text);
  EXPECT_EQ(j["name"], "Sunday \xC3\xA9t\xC3\xA9");
  EXPECT_EQ(j["password"], true);
  EXPECT_EQ(j["level"], (nlohmann::json{{"custom", true}, {"rows", 12}, {"columns", 16}}));
  EXPECT_EQ(j["join_points"], 4321);
  EXPECT_EQ(j["items"]["Rndn"], "99");

  // A saved game cut short is an error, with the ".sav" extension too.
  std::string bytes = testenv::ReadText(path);
  std::string cut = folder + "/short.sav";
  // Twenty bytes are too few for a whole saved game; the test asks for some error number and
  // leaves open which.
  testenv::WriteText(cut, bytes.substr(0, 20));
  ASSERT_EQ(Info(cut, true, text), 1) << text;
  EXPECT_TRUE(nlohmann::json::parse(text)["error"].is_number());
}

}  // namespace

TEST(RankingInfo, DescribesRankingAndGiftRankingFilesWithEveryEntry) {
  const std::string dir = testenv::NewDir("info_rankings");
  Ranking r;
  // The ranking's place follows from this path: Write puts it in the scores folder beside the
  // puzzle, under the puzzle's name with the level in the extension, here scores/lake.5RS.
  r.puzzle_path = (dir + "/lake.puz").c_str();
  r.level = 5;
  r.options = kRankNoRotation;
  r.style = 2;
  RankingEntry e;
  e.key = "my game";
  e.player = "Ann";
  e.pack_owner = "@mzxw6";
  e.score = 4321;
  e.time = 61200;
  e.pieces = 120;
  r.entries = {e};
  ASSERT_TRUE(r.Write().Ok());
  std::string text;
  ASSERT_EQ(Info(dir + "/scores/lake.5RS", true, text), 0) << text;
  nlohmann::json j = nlohmann::json::parse(text);
  EXPECT_EQ(j["identity"]["level"], 5);
  EXPECT_EQ(j["identity"]["no_rotation"], true);
  EXPECT_EQ(j["identity"]["cut_style"], 2);
  ASSERT_EQ(j["entries"].size(), 1u);
  EXPECT_EQ(j["entries"][0]["pack_owner"], "@mzxw6");  // as stored, never unscrambled
  EXPECT_EQ(j["entries"][0]["pieces"], 120);
  ASSERT_EQ(Info(dir + "/scores/lake.5RS", false, text), 0);
  EXPECT_NE(text.find("Ann (my game) owner @mzxw6: score 4321"), std::string::npos) << text;

  GiftRanking g;
  g.title = "Lake";
  // Reported as a string in hex, "0xABC", and not as the JSON number 2748.
  g.id = 0xABC;
  g.pieces = 80;
  g.entries = {GiftEntry{1000, 99, "Zoe", 0, 2, 3}};
  // Built from the same id and title as the ranking itself.
  const std::string gift = GiftRankingPath(dir, g.id, "Lake");
  ASSERT_TRUE(WriteGiftRanking(gift, g).Ok());
  ASSERT_EQ(Info(gift, true, text), 0) << text;
  j = nlohmann::json::parse(text);
  EXPECT_EQ(j["identity"]["puzzle_id"], "0xABC");
  EXPECT_EQ(j["entries"][0]["player"], "Zoe");
  // A damaged ranking file is an error, not a crash.
  std::string bytes = testenv::ReadText(dir + "/scores/lake.5RS");
  // Overwrites the good file with one three bytes shorter, so this step has to stay after the
  // checks that read it whole.
  testenv::WriteText(dir + "/scores/lake.5RS", bytes.substr(0, bytes.size() - 3));
  EXPECT_EQ(Info(dir + "/scores/lake.5RS", true, text), 1);
}
