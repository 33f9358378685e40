// The scores of a game as the game window has them: the live ranking through a scripted game
// on the headless back end, certificates, ranking texts and gift certificates arriving on the
// clipboard, the windows that show them, and the rankings that follow a moved puzzle.
#include "scores/scoredesk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/board/gamesession.h"
#include "foundation/file.h"
#include "foundation/inifile.h"
#include "framework/app.h"
#include "framework/commands.h"
#include "framework/control.h"
#include "framework/wbaseinfo.h"
#include "platform/backend/headless/headlessbackend.h"
#include "scores/encrbits.h"
#include "scores/giftranking.h"
#include "scores/puzzleowner.h"
#include "scores/rankingtext.h"
#include "scores/wcert.h"
#include "scores/wranking.h"
#include "scores/wviewrankings.h"
#include "shelf/shelfmove.h"
#include "support/english.h"
#include "support/golden.h"
#include "support/testenv.h"

namespace {

// Reads a ranking file past the program's own Read, so that a test sees what is really on disk.
// MaskRankingBytes works in place and has to run before the parser, which expects plain bytes. An
// unreadable file fails the test and leads to an empty list.
std::vector<RankingEntry> FileEntries(const std::string& path) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(ReadWholeFile(path.c_str(), bytes).Ok()) << path;
  MaskRankingBytes(bytes.data(), bytes.size());
  std::vector<RankingEntry> out;
  EXPECT_TRUE(ParseRankingBytes(bytes.data(), bytes.size(), &out));
  return out;
}

// An entry as it arrives from someone else. Callers give each one a different player, because an
// entry of the same player would be replaced on insertion; a test that needs a local game
// overwrites the key with the name of a saved game.
RankingEntry Received(const char* player, int32_t score) {
  RankingEntry e;
  e.key = kKeyReceived;
  e.player = player;
  e.score = score;
  e.time = 100000;
  return e;
}

// Runs a real game session and score desk on a headless window system. Every test has a folder of
// its own with a copy of the sample puzzle, so the rankings it writes lie beside that copy.
// Windows are answered by show hooks and message boxes are collected in messages, so nothing waits
// for a user. A test calls Open first, usually WriteRanking and GameShown next to load a ranking,
// then SetScore to move the game.
class ScoreDeskTest : public ::testing::Test {
 protected:
  static constexpr int kW = 800, kH = 600;

  ScoreDeskTest() {
    StartEnglish("scores_dix");
    testenv::ClearErrorBoxes();
    auto backend = std::make_unique<wm::HeadlessBackend>(kW, kH);
    // Taken before the window system gets the backend; from then on app owns it, and hb may be
    // used only as long as app lives.
    hb = backend.get();
    app = std::make_unique<App>(std::make_unique<wm::WindowSystem>(std::move(backend)));
    // A folder of each test's own, as the shelf's root.
    dir = testenv::NewDir(
        (std::string("desk_") + ::testing::UnitTest::GetInstance()->current_test_info()->name())
            .c_str());
    Settings().Open("Qvdl", false);
    Settings().Set("Main", "DirPuzzles", dir.c_str());
    // Without a remembered certificate, no text can be taken for the last one made in an earlier
    // test.
    Settings().Set("Main", "LastCert", nullptr);
    puzzle = dir + "/ladybird.puz";
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(
        ReadWholeFile((std::string(QV_SOURCE_DIR) + "/data/samples/ladybird.puz").c_str(), bytes)
            .Ok());
    EXPECT_TRUE(
        WriteFileAtomic(puzzle.c_str(), bytes.data(), static_cast<long>(bytes.size())).Ok());
    // Keeps the text for the test to inspect and answers at once with 1, in place of a box that
    // would wait for a click.
    game.puz.hooks.message_box = [this](const char* text, unsigned) {
      messages.push_back(text);
      return 1;
    };
    game.player = "Tester";
    // A clock that stands still: the time shown is known.
    game.stats.SetTickSource([] { return 100000u; });
  }
  // The show hooks are static and capture this or locals of a test, so they have to be cleared
  // before the next test shows a window. The desk goes before the game it refers to, and the app,
  // which holds the window system, goes after both.
  ~ScoreDeskTest() override {
    WBaseInfo::SetShowHook(nullptr);
    WRanking::SetShowHook(nullptr);
    desk.reset();
    game.CloseGame();
    app.reset();
    Settings().Set("Main", "DirPuzzles", nullptr);
    InstallTraductor(nullptr);
  }

  // Opens the puzzle at level 0 and puts a desk on the game. The competition option has to be set
  // before GameShown, which starts the live ranking from it. A failed ASSERT leaves only this
  // function, not the test that called it, which is why callers test HasFatalFailure and return.
  void Open(bool competition) {
    OpenRequest r;
    r.path = puzzle.c_str();
    r.level = 0;
    r.options = OpenOptions(0, true);
    ASSERT_TRUE(game.OpenPuzzle(r).Ok());
    game.game_options = competition ? static_cast<uint32_t>(kGameCompetition) : 0u;
    desk = std::make_unique<ScoreDesk>(game, nullptr);
    desk->Install();
    desk->GameShown();
  }
  // The digit is the level that Open asks for.
  std::string RankingPath() const { return dir + "/scores/ladybird.0R"; }
  // Identity brings the puzzle path, level and options that lead to the right file; only the
  // entries are replaced. This changes the file alone, so a running live ranking shows them only
  // after another GameShown.
  void WriteRanking(const std::vector<RankingEntry>& entries) {
    Ranking r = desk->Live().Identity();
    r.entries = entries;
    ASSERT_TRUE(r.Write().Ok());
  }
  // Setting the number alone tells nobody. The notification makes the live ranking place the game
  // again, so it has to come second.
  void SetScore(int32_t score) {
    game.stats.score = score;
    game.stats.notify();
  }
  // The ranking windows and certificate windows shown, each answered with a key.
  void AnswerWindows(int cert_key, int ranking_key) {
    // Each hook runs when its window is shown, records what the test wants to know and then sends
    // the key that closes the window. For rankings the record is the first cell of the top row, or
    // an empty text when there are no rows.
    WBaseInfo::SetShowHook([this, cert_key](WBaseInfo& w) {
      certs_shown.push_back(w.IsA("WCert"));
      hb->KeyDown(cert_key);
    });
    WRanking::SetShowHook([this, ranking_key](WRanking& w) {
      rankings_shown.push_back(w.RowCells(0).empty() ? "" : w.RowCells(0)[0]);
      hb->KeyDown(ranking_key);
    });
  }

  // Borrowed from app, not owned.
  wm::HeadlessBackend* hb;
  std::unique_ptr<App> app;
  GameSession game;
  std::unique_ptr<ScoreDesk> desk;
  std::string dir, puzzle;
  std::vector<std::string> messages, rankings_shown;
  std::vector<bool> certs_shown;
};

// Follows one game through its whole life in a ranking: unsaved, saved, saved under another name,
// and withdrawn. The entry's key is the name of the saved game without its extension, and that
// ties an entry to a save.
TEST_F(ScoreDeskTest, LiveGameRanksBelowEqualScoresAndKeepsItsOldEntryWhenRenamed) {
  Open(true);
  if (HasFatalFailure()) return;
  WriteRanking({Received("Ann", 60000), Received("Bob", 50000), Received("Cy", 40000)});
  desk->GameShown();  // read again with the file there
  LiveRanking& live = desk->Live();
  ASSERT_TRUE(live.Active());
  // Three entries from the file and the game itself, which counts although it has not been saved.
  ASSERT_EQ(live.Count(), 4);
  SetScore(50000);
  EXPECT_EQ(live.Position(), 2);  // below Bob's equal score
  SetScore(50001);
  EXPECT_EQ(live.Position(), 1);
  SetScore(10);
  EXPECT_EQ(live.Position(), 3);
  ASSERT_NE(desk->MiniScore(), nullptr);
  // Position counts from 0 and the window from 1, so position 3 of four reads 4 / 4.
  EXPECT_EQ(desk->MiniScore()->FieldText(WMiniScore::kPlace), "4 / 4");

  // The first save names the entry and writes the ranking.
  SetScore(45000);
  ASSERT_TRUE(game.SaveGame((dir + "/first.QvdlSave").c_str()).Ok());
  // 45000 lies between Bob's 50000 and Cy's 40000, hence index 2.
  std::vector<RankingEntry> file = FileEntries(RankingPath());
  ASSERT_EQ(file.size(), 4u);
  EXPECT_EQ(file[2].key, VString("first"));
  EXPECT_EQ(file[2].score, 45000);
  EXPECT_EQ(file[2].player, VString("Tester"));

  // Saved under a new name: the old entry stays with the old saved game.
  SetScore(55000);
  ASSERT_TRUE(game.SaveGame((dir + "/second.QvdlSave").c_str()).Ok());
  // The order is now Ann 60000, second 55000, Bob 50000, first 45000, Cy 40000.
  file = FileEntries(RankingPath());
  ASSERT_EQ(file.size(), 5u);
  EXPECT_EQ(file[1].key, VString("second"));
  EXPECT_EQ(file[3].key, VString("first"));
  EXPECT_EQ(file[3].score, 45000);

  // Competition off: the game leaves the ranking.
  game.game_options = 0;
  // The argument is the set of options before the change; the new ones are already in
  // game_options.
  desk->GameOptionsChanged(kGameCompetition);
  EXPECT_FALSE(live.Active());
  EXPECT_EQ(desk->MiniScore(), nullptr);
  // Only the entry of the game in progress has gone. The one named first belongs to another saved
  // game and stays.
  file = FileEntries(RankingPath());
  ASSERT_EQ(file.size(), 4u);
  for (const RankingEntry& e : file) EXPECT_FALSE(e.key.Equals("second"));
}

TEST_F(ScoreDeskTest, TheMiniScoreShowsTheOnlyGameFirstAndHidesWithTheScore) {
  Open(true);
  if (HasFatalFailure()) return;
  ASSERT_NE(desk->MiniScore(), nullptr);
  EXPECT_EQ(desk->MiniScore()->FieldText(WMiniScore::kPlace), "1 / 1");
  game.game_options |= kGameScoreHidden;
  // Competition is still on here, so the window goes because of the hidden score alone.
  desk->GameOptionsChanged(kGameCompetition);
  EXPECT_EQ(desk->MiniScore(), nullptr);
  // The player can still ask for it.
  CommandEvent c(cmd::kScoreWindow, 0);
  game.puz.HandleEvent(c);
  EXPECT_NE(desk->MiniScore(), nullptr);
}

// Competition is off, so there is no live ranking to join and an accepted certificate goes
// straight into the file. Player and pack owner are changed to make the text look like one from
// another copy of the puzzle.
TEST_F(ScoreDeskTest, ACertificateOfAnotherCopyIsVerifiedAndRanked) {
  Open(false);
  if (HasFatalFailure()) return;
  Certificate c = desk->GameCertificate();
  c.entry.player = "Visitor";
  c.entry.pack_owner = "@abcdefgh";
  c.entry.score = 77777;
  const std::string text = CertificateText(c);

  // One digit changed: refused.
  std::string changed = text;
  changed.replace(changed.find("77777"), 5, "77778");
  // True means that the text was recognised as one of the desk's own kinds, even if its content is
  // then refused.
  EXPECT_TRUE(desk->TakeClipboardText(changed));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("not valid"), std::string::npos) << messages[0];
  // Another puzzle of that title, or none.
  std::string other_id = text;
  const size_t id_at = other_id.find("-PuzID : 0x");
  ASSERT_NE(id_at, std::string::npos);
  // The label up to 0x is 11 characters long, so this overwrites the first hex digit of the id.
  other_id[id_at + 11] = 'F';
  EXPECT_TRUE(desk->TakeClipboardText(other_id));
  std::string other_title = text;
  other_title.replace(other_title.find(c.title.c_str()), static_cast<size_t>(c.title.Length()),
                      "Nowhere");
  EXPECT_TRUE(desk->TakeClipboardText(other_title));
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_NE(messages[1].find("different puzzle"), std::string::npos) << messages[1];
  // A changed title breaks the key as well, yet the message names the title: the search for the
  // puzzle comes before the verdict on the key.
  EXPECT_NE(messages[2].find("Nowhere"), std::string::npos) << messages[2];
  EXPECT_FALSE(std::filesystem::exists(RankingPath()));

  // The genuine text: shown, added with Enter, the result shown, the ranking written.
  AnswerWindows(wm::kKeyEnter, wm::kKeyEnter);
  EXPECT_TRUE(desk->TakeClipboardText(text));
  EXPECT_EQ(messages.size(), 3u);
  ASSERT_EQ(certs_shown.size(), 1u);
  ASSERT_EQ(rankings_shown.size(), 1u);
  // The top row shows the newcomer, so the window was opened with the entry already inserted.
  EXPECT_EQ(rankings_shown[0], "Visitor");
  const std::vector<RankingEntry> file = FileEntries(RankingPath());
  ASSERT_EQ(file.size(), 1u);
  EXPECT_EQ(file[0].key, VString(kKeyReceived));
  EXPECT_EQ(file[0].score, 77777);
  // Texts that are none of the three are left to others.
  EXPECT_FALSE(desk->TakeClipboardText("Quorvandil is a game"));
  EXPECT_FALSE(desk->TakeClipboardText(std::string(65536, 'x')));
}

// With a live ranking running, a received score joins the entries in memory. The visitor's 50000
// goes between Ann's 60000 and the game's 40000, which pushes the game from index 1 to 2 and Bob
// to 3.
TEST_F(ScoreDeskTest, ACertificateForTheGameInProgressJoinsItsLiveRanking) {
  Open(true);
  if (HasFatalFailure()) return;
  WriteRanking({Received("Ann", 60000), Received("Bob", 30000)});
  desk->GameShown();
  SetScore(40000);
  ASSERT_EQ(desk->Live().Position(), 1);
  // Cleared so that the flag found later can only come from the certificate, which must make the
  // game count as changed or the new entry could be lost without a question.
  game.puz.ClearFlag(GS_CHANGED);
  Certificate c = desk->GameCertificate();
  c.entry.player = "Visitor";
  c.entry.pack_owner = "@abcdefgh";
  c.entry.score = 50000;
  std::vector<std::vector<std::string>> rows;
  WBaseInfo::SetShowHook([this](WBaseInfo&) { hb->KeyDown(wm::kKeyEnter); });
  WRanking::SetShowHook([&](WRanking& w) {
    // The rows are copied while the window is open, since it is closed by the key sent next.
    for (int i = 0; i < 4; i++) rows.push_back(w.RowCells(i));
    hb->KeyDown(wm::kKeyEnter);
  });
  EXPECT_TRUE(desk->TakeClipboardText(CertificateText(c)));
  const Ranking& live = desk->Live().Current();
  ASSERT_EQ(live.entries.size(), 4u);
  EXPECT_EQ(live.entries[1].player, VString("Visitor"));
  EXPECT_EQ(desk->Live().Position(), 2);  // the game moved down one place
  EXPECT_TRUE(game.puz.HasFlag(GS_CHANGED));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1][0], "Visitor");
  EXPECT_EQ(rows[2][0], "Tester");
  // The file is written when the game is saved, not before.
  EXPECT_EQ(FileEntries(RankingPath()).size(), 2u);
}

TEST_F(ScoreDeskTest, OwnCertificateGoesOnTheClipboardAndIsRememberedAsTheLast) {
  Open(true);
  if (HasFatalFailure()) return;
  AnswerWindows(wm::kKeyEnter, wm::kKeyEnter);
  CommandEvent c(cmd::kCertificate, 0);
  game.puz.HandleEvent(c);
  const std::string text = app->Wm().ClipboardText();
  Certificate read;
  ASSERT_TRUE(ReadCertificate(text, &read)) << text;
  EXPECT_FALSE(read.invalid);
  // The key alone is remembered; it is enough to know the certificate again.
  EXPECT_EQ(Settings().Get("Main", "LastCert"), VString(read.key.c_str()));
  ASSERT_EQ(certs_shown.size(), 1u);
  // Its own text coming back from the clipboard is not taken for a received one.
  EXPECT_FALSE(desk->TakeClipboardText(text));
}

// The puzzle gets an owner whose name equals the player's, and two certificates are made at 1000
// and 2000 points. Neither may be offered for ranking when it comes back, and only the older one
// causes a message.
TEST_F(ScoreDeskTest, OwnCertificatesComingBackAreNeverRankedAndOnlyTheLastIsSilent) {
  Open(true);
  if (HasFatalFailure()) return;
  SetPuzzleOwner(desk->GameCertificate().id.words[0], "Tester");
  desk->GameShown();  // the owner is taken when the ranking starts
  SetScore(1000);
  Certificate older = desk->GameCertificate();
  EXPECT_EQ(older.entry.pack_owner, VString(ScrambleOwner("Tester").c_str()));
  const std::string older_text = CertificateText(older);
  AnswerWindows(wm::kKeyEnter, wm::kKeyEnter);
  SetScore(2000);
  desk->MakeCertificate();
  const std::string last_text = app->Wm().ClipboardText();
  // Making the certificate showed its window once; the list is emptied so that the check below
  // sees only windows opened by incoming texts.
  certs_shown.clear();
  // Another program copies them back: the last one made says nothing, an older one says so.
  desk->TakeClipboardText(older_text + " ");
  desk->TakeClipboardText(last_text + " ");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("not the last"), std::string::npos) << messages[0];
  EXPECT_TRUE(certs_shown.empty());
  // The owner is stored under the puzzle's id, which is the same in the other tests because they
  // copy the same sample.
  SetPuzzleOwner(older.id.words[0], "");
}

// A join adds join_value and twenty seconds cost 200 points. Equal scores rank below, so passing
// Ann takes at least 60001, which is why the first case starts at 60000 - j + 1. At 50100 the loss
// leads to 49900, below Bob. At 55000 a join passes Ann only if it is worth more than 5000, while
// 54800 is still above Bob, so nothing threatens from below.
TEST_F(ScoreDeskTest, ThePlaceColoursTellWhatTheNextJoinAndTwentySecondsDo) {
  Open(true);
  if (HasFatalFailure()) return;
  WriteRanking({Received("Ann", 60000), Received("Bob", 50000)});
  desk->GameShown();
  const int32_t j = game.stats.join_value;
  ASSERT_GT(j, 200);
  struct Case {
    int32_t score;
    bool up, down;
  } cases[] = {
      {60000 - j + 1, true, false},  // a join passes Ann
      {50000 + 100, false, true},    // 20 seconds lose 200 points: Bob passes
      {50000 + 5000, j > 5000, false},
      {10, false, false},  // last: nothing can pass it
  };
  for (const Case& c : cases) {
    SetScore(c.score);
    EXPECT_EQ(desk->Live().NextJoinMovesUp(), c.up) << c.score;
    EXPECT_EQ(desk->Live().SoonMovesDown(), c.down) << c.score;
  }
}

TEST_F(ScoreDeskTest, TheRankingWindowCopiesTheRankingAsAText) {
  Open(true);
  if (HasFatalFailure()) return;
  WriteRanking({Received("Ann", 60000)});
  desk->GameShown();
  SetScore(100);
  WRanking::SetShowHook([this](WRanking& w) {
    // Posted commands run in the order they were posted, so the copy is made before command 1
    // closes the window.
    app->PostCommand(&w, WRanking::kIdCopy, 0);
    app->PostCommand(&w, 1, 0);
  });
  CommandEvent f4(cmd::kRankingWindow, 0);
  game.puz.HandleEvent(f4);
  const std::string text = app->Wm().ClipboardText();
  Ranking back;
  ASSERT_TRUE(IsRankingText(text) && ParseRankingHeader(text, &back)) << text;
  ParseRankingEntries(text, &back);
  std::string key;
  ASSERT_TRUE(RankingTextKeyGiven(text, &key));
  // The key is checked against the values read back, as a receiver would do it.
  EXPECT_EQ(key, RankingTextKey(back));
  EXPECT_TRUE(back.SameWay(desk->Live().Current()));
  EXPECT_TRUE(back.id.Matches(desk->GameCertificate().id.words[0]));
  ASSERT_EQ(back.entries.size(), 2u);
  // The unsaved game is part of the copied text, below Ann with its 100 points.
  EXPECT_EQ(back.entries[1].player, VString("Tester"));
  // The program's own text is not taken back from the clipboard.
  EXPECT_FALSE(desk->TakeClipboardText(text));
}

TEST_F(ScoreDeskTest, ADoubleClickOnARowShowsItsGameAsACertificate) {
  Open(true);
  if (HasFatalFailure()) return;
  WriteRanking({Received("Ann", 60000)});
  desk->GameShown();
  SetScore(100);
  std::vector<std::string> lines;
  WBaseInfo::SetShowHook([&](WBaseInfo& w) {
    lines.push_back(app->Wm().Title(w.Handle()));
    hb->KeyDown(wm::kKeyEnter);
  });
  WRanking::SetShowHook([&](WRanking& w) {
    const gfx::Box row = w.RowBox(0);
    // Rows are given in the window's own coordinates and the backend clicks on the screen. The
    // small offset puts the point inside the row; two clicks on the same spot make the double
    // click.
    const gfx::Pt at = app->Wm().ClientToScreen(w.Handle(), {row.l + 40, row.t + 3});
    hb->Click(at.x, at.y);
    hb->Click(at.x, at.y);
    // Posted after the clicks, so the ranking window closes only once the certificate has been
    // opened and answered.
    app->PostCommand(&w, 1, 0);
  });
  desk->OpenRankingWindow();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Score certificate");
}

// The entries carry pack owners other than this copy's, as those of a ranking sent by somebody
// else do. The text must name the right puzzle by its id before its entries can be merged.
TEST_F(ScoreDeskTest, ARankingTextIsCheckedAndMerged) {
  Open(false);
  if (HasFatalFailure()) return;
  Ranking sent = desk->Live().Identity();
  uint32_t id = 0;
  ASSERT_TRUE(desk->GameCertificate().id.words.size() == 1);
  id = desk->GameCertificate().id.words[0];
  sent.id.words = {id};
  sent.entries = {Received("Far", 9000), Received("Away", 8000)};
  sent.entries[0].pack_owner = "@aaaa";
  sent.entries[1].pack_owner = "@bbbb";
  const std::string text = RankingText(sent);
  std::string changed = text;
  // The score is written with whichever thousands separator is set. Either form is five characters
  // long, and replacing a dot by a comma would not matter to the key, so the last digit is what
  // fails.
  changed.replace(
      changed.find("9,000") != std::string::npos ? changed.find("9,000") : changed.find("9.000"), 5,
      "9,001");
  EXPECT_TRUE(desk->TakeClipboardText(changed));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("ranking is not valid"), std::string::npos) << messages[0];

  WriteRanking({Received("Local", 8500)});
  AnswerWindows(wm::kKeyEnter, wm::kKeyEnter);  // Merge, then OK on the result
  EXPECT_TRUE(desk->TakeClipboardText(text));
  // One window for the ranking received and one for the merged result.
  EXPECT_EQ(rankings_shown.size(), 2u);
  const std::vector<RankingEntry> file = FileEntries(RankingPath());
  // Local's 8500 has to come between the 9000 and 8000 that arrived.
  ASSERT_EQ(file.size(), 3u);
  EXPECT_EQ(file[0].player, VString("Far"));
  EXPECT_EQ(file[1].player, VString("Local"));
  EXPECT_EQ(file[2].player, VString("Away"));
}

TEST_F(ScoreDeskTest, TheSameGiftCertificateAddedTwiceLeavesOneEntry) {
  Open(false);
  if (HasFatalFailure()) return;
  GiftScore g = desk->GameGiftScore();
  g.player = "Friend";
  g.points = 4321;
  const std::string text = GiftCertificateText(g);
  AnswerWindows(wm::kKeyEnter, wm::kKeyEnter);
  EXPECT_TRUE(desk->TakeClipboardText(text));
  // Recognised again and therefore true, although the second addition changes nothing.
  EXPECT_TRUE(desk->TakeClipboardText(text));
  GiftRanking r;
  ASSERT_TRUE(ReadGiftRanking(GiftRankingPath(dir, g.id, g.title.c_str()), &r));
  ASSERT_EQ(r.entries.size(), 1u);
  EXPECT_EQ(r.entries[0].points, 4321);
  EXPECT_TRUE(AnyGiftRanking(dir));

  // The list of gift rankings (command 5020) opens the chosen one.
  int listed = 0;
  // Set by the list's hook and used by the ranking's hook, which runs while the list is still open
  // beneath it, so the pointer is valid there.
  WViewRankings* shown = nullptr;
  WViewRankings::SetShowHook([&](WViewRankings& w) {
    shown = &w;
    if (Control* list = w.List()) listed = list->nItems();
    app->PostCommand(&w, 1, 0);  // OK opens the item chosen
  });
  WRanking::SetShowHook([&](WRanking& w) {
    rankings_shown.push_back(w.RowCells(0).empty() ? "" : w.RowCells(0)[0]);
    hb->KeyDown(wm::kKeyEnter);
    app->PostCommand(shown, 2, 0);  // and the list closes after
  });
  // Drops what the two certificates above recorded, so that only the window opened from the list
  // is counted.
  rankings_shown.clear();
  CommandEvent c(cmd::kGiftRankings, 0);
  game.puz.HandleEvent(c);
  // The fixture clears the other two hooks but not this one, which refers to locals of this test.
  WViewRankings::SetShowHook(nullptr);
  EXPECT_EQ(listed, 1);
  ASSERT_EQ(rankings_shown.size(), 1u);
  EXPECT_EQ(rankings_shown[0], "Friend");
}

// The target folder already holds a ranking for a puzzle of that name, so moving has to merge: Ann
// 500, Zed 300 and Me 100 end up in one file, highest first. The pair of save paths gives the
// local entry its new key. No such save exists on disk, so only the names are used.
TEST_F(ScoreDeskTest, RankingsFollowAMovedPuzzleAndGoWithADeletedOne) {
  Open(true);
  if (HasFatalFailure()) return;
  RankingEntry mine = Received("Me", 100);
  mine.key = "mygame";
  WriteRanking({Received("Ann", 500), mine});
  const std::string target = dir + "_moved";
  std::filesystem::create_directories(target);
  RankingEntry there = Received("Zed", 300);
  Ranking existing = desk->Live().Identity();
  existing.puzzle_path = (target + "/ladybird.puz").c_str();
  existing.entries = {there};
  ASSERT_TRUE(existing.Write().Ok());
  ASSERT_TRUE(MovePuzzleRankings(
                  puzzle.c_str(), (target + "/ladybird.puz").c_str(),
                  {{(dir + "/mygame.QvdlSave").c_str(), (target + "/mygame(2).QvdlSave").c_str()}})
                  .Ok());
  // The old file must go, or the moved scores would be counted in two places.
  EXPECT_FALSE(std::filesystem::exists(RankingPath()));
  const std::vector<RankingEntry> moved = FileEntries(target + "/scores/ladybird.0R");
  ASSERT_EQ(moved.size(), 3u);
  EXPECT_EQ(moved[0].player, VString("Ann"));
  EXPECT_EQ(moved[1].player, VString("Zed"));
  EXPECT_EQ(moved[2].key, VString("mygame(2)"));
  ASSERT_TRUE(RemovePuzzleRankings((target + "/ladybird.puz").c_str()).Ok());
  EXPECT_FALSE(std::filesystem::exists(target + "/scores/ladybird.0R"));
}

// A copy of the puzzle put onto a shelf (the shelf's copy hook) takes a copy of its rankings,
// the copied games under their new names, and the source keeps its own.
TEST_F(ScoreDeskTest, ACopiedPuzzleTakesACopyOfItsRankings) {
  Open(true);
  if (HasFatalFailure()) return;
  RankingEntry mine = Received("Me", 100);
  mine.key = "mygame";
  WriteRanking({Received("Ann", 500), mine});
  const std::string target = dir + "_copy";
  std::filesystem::create_directories(target);
  MovePlan plan;
  plan.puzzle_from = puzzle.c_str();
  plan.puzzle_to = (target + "/ladybird(2).puz").c_str();
  plan.saves = {{(dir + "/mygame.QvdlSave").c_str(), (target + "/mygame(2).QvdlSave").c_str()}};
  InstallRankingShelfHooks();
  ASSERT_TRUE(TheShelfHooks().copy_rankings);
  const Status copied = TheShelfHooks().copy_rankings(plan);
  // The hooks are shared by the whole program, so they are reset before the result is checked; a
  // failed ASSERT would otherwise leave them installed for later tests.
  TheShelfHooks() = ShelfHooks();
  ASSERT_TRUE(copied.Ok());
  const std::vector<RankingEntry> source = FileEntries(RankingPath());
  ASSERT_EQ(source.size(), 2u);
  EXPECT_EQ(source[1].key, VString("mygame"));
  // The file takes the new name of the puzzle, and the local entry the new name of its saved game.
  const std::vector<RankingEntry> copy = FileEntries(target + "/scores/ladybird(2).0R");
  ASSERT_EQ(copy.size(), 2u);
  EXPECT_EQ(copy[0].player, VString("Ann"));
  EXPECT_EQ(copy[1].key, VString("mygame(2)"));
}

// Compares pictures of the three score windows with stored ones. Everything visible has to be the
// same on each run, so the entries and scores are fixed and the clock stands still.
TEST_F(ScoreDeskTest, Goldens) {
  Open(true);
  if (HasFatalFailure()) return;
  WriteRanking({Received("Ann Example", 60000), Received("Bob", 50000)});
  desk->GameShown();
  SetScore(55000);
  // Paints what is pending first; a picture taken earlier could show the window before the new
  // score.
  app->Wm().UpdateAll();
  ASSERT_NE(desk->MiniScore(), nullptr);
  std::unique_ptr<gfx::Surface> mini = app->Wm().GrabWindow(desk->MiniScore()->Handle());
  ASSERT_NE(mini, nullptr);
  EXPECT_TRUE(testgolden::MatchesGolden(*mini, "scores", "wminiscore"));

  std::unique_ptr<gfx::Surface> ranking, cert;
  WRanking::SetShowHook([&](WRanking& w) {
    app->Wm().UpdateAll();
    // Taken inside the hook, because the window is gone once OpenRankingWindow returns.
    ranking = app->Wm().GrabWindow(w.Handle());
    hb->KeyDown(wm::kKeyEnter);
  });
  desk->OpenRankingWindow();
  ASSERT_NE(ranking, nullptr);
  EXPECT_TRUE(testgolden::MatchesGolden(*ranking, "scores", "wranking"));

  WBaseInfo::SetShowHook([&](WBaseInfo& w) {
    app->Wm().UpdateAll();
    cert = app->Wm().GrabWindow(w.Handle());
    hb->KeyDown(wm::kKeyEnter);
  });
  Certificate c = desk->GameCertificate();
  // A fixed time of 12 minutes 34.3 seconds, so the picture does not depend on how long the game
  // has run.
  c.entry.time = 754300;
  RunCertWindow(nullptr, c, kCertReceived);
  ASSERT_NE(cert, nullptr);
  EXPECT_TRUE(testgolden::MatchesGolden(*cert, "scores", "wcert"));
}

}  // namespace
