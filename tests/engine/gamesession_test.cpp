/*
 * Runs whole game sessions against real files: puzzles are opened, played a little, saved and
 * loaded into a second GameSession, and the two are compared field by field. Puzzles that tests
 * save beside are first copied to a fresh folder, because LoadGame looks for the puzzle next to
 * the saved game. Sessions opened or loaded at a chosen board size get their screen and client
 * sizes beforehand, since the picture is fitted during that call. Time comes from a variable the
 * test moves by hand where scores are compared. The rules for grid, fit, save question and load
 * settings are checked on their own as well.
 */
#include "engine/board/gamesession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/file.h"
#include "foundation/inifile.h"
#include "puzzle/picturecache.h"
#include "puzzle/puzzlewriter.h"
#include "support/testenv.h"

namespace {

// QV_SOURCE_DIR is a macro the build has to define as a string literal holding the source tree's
// root.
const std::string kSample = std::string(QV_SOURCE_DIR) + "/data/samples/ladybird.puz";

// A copy of the sample puzzle in a fresh folder, where saved games can lie beside it.
std::string CopySample(const char* folder) {
  const std::string dir = testenv::NewDir(folder);
  const std::string path = dir + "/ladybird.puz";
  std::vector<uint8_t> bytes;
  // EXPECT is used because the function returns a string; the fatal ASSERT forms of GoogleTest
  // compile only in functions returning void.
  EXPECT_TRUE(ReadWholeFile(kSample.c_str(), bytes).Ok());
  EXPECT_TRUE(WriteFileAtomic(path.c_str(), bytes.data(), static_cast<long>(bytes.size())).Ok());
  return path;
}

// Compares two sessions by what the player would see and be scored on. A fatal ASSERT here ends
// only this function, so the calling test goes on with its next statement.
void ExpectSameBoard(const GameSession& a, const GameSession& b) {
  // Must come before the loop, which indexes both boards with the count of the first.
  ASSERT_EQ(a.puz.Count(), b.puz.Count());
  EXPECT_EQ(a.seed, b.seed);
  EXPECT_EQ(a.rows, b.rows);
  EXPECT_EQ(a.columns, b.columns);
  EXPECT_EQ(a.style, b.style);
  for (int i = 0; i < a.puz.Count(); i++) {
    const SPuz& p = a.puz.Piece(i);
    const SPuz& q = b.puz.Piece(i);
    ASSERT_EQ(p.board_cell, q.board_cell) << "piece " << i;
    ASSERT_EQ(p.board_outline, q.board_outline) << "piece " << i;
    ASSERT_EQ(p.outline_box, q.outline_box) << "piece " << i;
    ASSERT_EQ(p.rotation, q.rotation) << "piece " << i;
    ASSERT_EQ(p.joined, q.joined) << "piece " << i;
    ASSERT_EQ(p.window, q.window) << "piece " << i;
    // Only the low eight flag bits have to agree; the higher ones may differ between a played
    // board and a restored one.
    ASSERT_EQ(p.flags & 0xFF, q.flags & 0xFF) << "piece " << i;
    for (int s = 0; s < 4; s++) {
      ASSERT_EQ(p.edge_sense[s], q.edge_sense[s]) << "piece " << i << " side " << s;
      // A negative index means the side has no shape in Edges(). The shapes themselves are
      // compared rather than the indices, so the two boards may number them differently.
      if (p.edge[s] >= 0) {
        ASSERT_EQ(a.puz.Edges()[p.edge[s]], b.puz.Edges()[q.edge[s]]) << "piece " << i;
      }
    }
  }
  EXPECT_EQ(a.puz.Order(), b.puz.Order());
  for (int i = 0; i < kBoxCount; i++) {
    EXPECT_EQ(a.puz.Boxes()[i]->open_rect, b.puz.Boxes()[i]->open_rect) << "box " << i;
    EXPECT_EQ(a.puz.Boxes()[i]->flags, b.puz.Boxes()[i]->flags) << "box " << i;
    EXPECT_EQ(a.puz.Boxes()[i]->piece_count, b.puz.Boxes()[i]->piece_count) << "box " << i;
  }
  EXPECT_EQ(a.stats.join_points, b.stats.join_points);
  EXPECT_EQ(a.stats.moves, b.stats.moves);
  EXPECT_EQ(a.stats.helps, b.stats.helps);
  EXPECT_EQ(a.stats.help_join_points, b.stats.help_join_points);
}

// A lone number is a wish for a piece count, fitted to the picture's proportions: 100 on 640 x 480
// becomes 9 rows of 12, which is 108 pieces. The refused rows give tiny cells: 5000 pieces leave
// about 61 square pixels each, and 10x60 makes columns only 10 pixels wide.
TEST(CustomGridRule, Cases) {
  struct Case {
    const char* text;
    int w, h;
    int rows, columns;
    int code;
  } cases[] = {
      {"100", 640, 480, 9, 12, 0},  // cells of 53 x 53
      {"7x5", 640, 480, 7, 5, 0},   // rows x columns as written
      {"2", 640, 480, 2, 2, 0},     // at least 4 pieces
      {"5000", 640, 480, 0, 0, kErrPiecesTooSmall},
      {"10x60", 640, 480, 0, 0, kErrPiecesTooSmall},
  };
  for (const Case& c : cases) {
    GridChoice grid;
    Status st = CustomGrid(c.text, c.w, c.h, &grid);
    EXPECT_EQ(st.Take(), c.code) << c.text;
    // A refused text has no grid to compare, so the zeros in those rows are just fillers.
    if (c.code != 0) continue;
    EXPECT_EQ(grid.rows, c.rows) << c.text;
    EXPECT_EQ(grid.columns, c.columns) << c.text;
  }
}

TEST(FitPictureRule, HalfTheWindowOrAllOfIt) {
  FitInput in;
  in.picture_w = 2000;
  in.picture_h = 1500;
  in.client_w = 1000;
  in.client_h = 700;
  // By default the picture covers half the window's area and keeps its 4:3 shape. Half of 1000 x
  // 700 is 350000 pixels, so the size is about 683 x 512; the tolerance of 0.02 allows for
  // rounding.
  FitResult half = FitPicture(in);
  const double covered = static_cast<double>(half.width) * half.height / (1000.0 * 700.0);
  EXPECT_NEAR(covered, 0.5, 0.02);
  // With img_full the height is the limit: 700 - 5 = 695, and 695 * 4 / 3 gives a width of about
  // 927, still inside the 1000 available.
  in.img_full = true;
  FitResult full = FitPicture(in);
  EXPECT_EQ(full.height, 695) << "the full height less 5";
  in.img_full = false;
  // A zoom this large asks for far more than the window holds, so the result shows the limit at
  // work and not the zoom.
  in.zoom = 10;
  EXPECT_LE(FitPicture(in).width, 1000) << "never wider than the window";
}

TEST(GameSession, OpensTheSampleAtEveryLevelAndStyle) {
  // One session serves all the rounds, so each opening also has to replace what the previous one
  // left, including after a refused level.
  GameSession game;
  for (int level = 0; level < 5; level++) {
    for (int style = 0; style < kCutStyleCount; style++) {
      OpenRequest r;
      r.path = kSample.c_str();
      r.level = level;
      // Rotation is switched off for Steps alone, which lets the NoRotable() check below see both
      // values of the option.
      r.options = OpenOptions(style, style == kCutSteps);
      Status st = game.OpenPuzzle(r);
      if (level >= game.header.DefinedLevels()) {
        // An undefined level asks for the custom size, and none was given.
        EXPECT_EQ(st.Take(), kErrPiecesTooSmall) << "level " << level;
        continue;
      }
      ASSERT_TRUE(st.Ok()) << "level " << level << " style " << style << ": " << st.Detail();
      EXPECT_EQ(game.puz.Count(), game.rows * game.columns);
      // The header's first number for a level is its row count; the second, as the large puzzle
      // further down shows, goes with the columns.
      EXPECT_EQ(game.rows, game.header.first[level]);
      EXPECT_EQ(game.puz.NoRotable(), style == kCutSteps);
      EXPECT_LE(game.picture->Width(), game.client_width);
      // The same 5 pixels that the fitting rule keeps free in height.
      EXPECT_LE(game.picture->Height(), game.client_height - 5);
      EXPECT_EQ(game.preview->Width(), game.picture->Width() / 2);
      EXPECT_FALSE(game.puz.HasFlag(GS_NOJOIN | GS_NOUPDATE));
      EXPECT_EQ(game.stats.piece_count, game.puz.Count());
      for (const SPuz& p : game.puz.Pieces()) {
        ASSERT_TRUE(p.board_cell.x >= 0 && p.board_cell.Right() <= game.client_width)
            << "piece " << p.number << " scattered outside the board";
      }
    }
  }
  OpenRequest custom;
  custom.path = kSample.c_str();
  // A negative level makes the session read the grid from the custom text; once open, the game
  // reports kCustomLevel instead of -1.
  custom.level = -1;
  custom.custom = "30";
  ASSERT_TRUE(game.OpenPuzzle(custom).Ok());
  EXPECT_EQ(game.level, kCustomLevel);
  // The count is only near the wish because rows times columns has to follow the picture's shape;
  // 24 to 36 pieces pass.
  EXPECT_NEAR(game.puz.Count(), 30, 6);
}

// Each counter with a value of its own, so that two swapped on the way show.
TEST(GameSession, EveryScoreCounterGoesThroughTheSavedGameFile) {
  const std::string puzzle = CopySample("session_counters");
  // The save goes into the puzzle's own folder, the place where LoadGame will look for the puzzle.
  const std::string save = puzzle.substr(0, puzzle.rfind('/')) + "/game.QvdlSave";
  GameSession game;
  OpenRequest r;
  r.path = puzzle.c_str();
  r.level = -1;
  r.custom = "4x5";
  r.options = OpenOptions(kCutSquares, false);
  ASSERT_TRUE(game.OpenPuzzle(r).Ok());
  ScoreCounters played;
  played.join_points = 12;
  played.helps = 3;
  played.help_join_points = 4;
  played.preview_join_points = 6;
  played.edges_mode_used = 1;
  played.moves = 77;
  // The counters are set directly instead of being earned by play, so each can hold a value that
  // no other one has.
  game.stats.SetCounters(played);
  game.game_name = "counted";
  game.player = "Ann";
  ASSERT_TRUE(game.SaveGame(save.c_str()).Ok());

  GameSession back;
  ASSERT_TRUE(back.LoadGame(save.c_str()).Ok());
  const ScoreCounters& got = back.stats.Counters();
  EXPECT_EQ(got.join_points, played.join_points);
  EXPECT_EQ(got.helps, played.helps);
  EXPECT_EQ(got.help_join_points, played.help_join_points);
  EXPECT_EQ(got.preview_join_points, played.preview_join_points);
  EXPECT_EQ(got.edges_mode_used, played.edges_mode_used);
  EXPECT_EQ(got.moves, played.moves);
}

TEST(GameSession, SavedGameRestoresTheBoardAndTheNextJoinScoresAlike) {
  const std::string puzzle = CopySample("session_round");
  const std::string save = puzzle.substr(0, puzzle.rfind('/')) + "/game.QvdlSave";
  GameSession game;
  uint32_t now = 1000;
  // The lambda captures now by reference, so adding to the variable is what makes the game's clock
  // advance.
  game.stats.SetTickSource([&] { return now; });
  OpenRequest r;
  r.path = puzzle.c_str();
  r.level = -1;
  r.custom = "4x5";
  r.options = OpenOptions(kCutSquares, false);
  ASSERT_TRUE(game.OpenPuzzle(r).Ok());
  // Lifts all pauses at once, so that the time added to now before saving counts as played time.
  game.stats.ResumeAll();
  // Play: a help, a turn, a piece into a box, a join by hand.
  ASSERT_TRUE(game.helps.HelpJoin());
  Puz& puz = game.puz;
  SPuz& a = puz.Piece(6);
  SPuz& b = puz.Piece(7);
  if (a.rotation != b.rotation) {
    // Masking with 3 turns the difference into 0 to 3 quarter turns in one direction. With a at 3
    // and b at 1 the difference is -2, and -2 & 3 = 2: two turns take 3 past 0 to 1.
    game.moves.Rotate(a, (b.rotation - a.rotation) & 3, nullptr, nullptr);
  }
  const Point at = game.moves.PlaceBeside(a, b);
  // Puts the piece slightly off the exact spot, 2 to the right and 1 up, so the join has to
  // succeed within its tolerance and pull the piece into place.
  puz.MovePiece(a, at.x + 2, at.y - 1, 0);
  ASSERT_NE(game.moves.TryJoin(a, false), nullptr);
  // The box's window is given a client area before a piece is moved into it; the board's own
  // rectangle serves for that.
  puz.Boxes()[1]->window.client = puz.Board().client;
  puz.MoveToWindow(puz.Piece(19), 1, false);
  game.moves.SetPinned(puz.Piece(12), true, false);
  // Time passes after the last move and before the save, so the elapsed time compared later
  // includes time that no move accounts for.
  now += 4321;
  game.frame_colour = 0x123456;  // chosen by the player; not one of the drawn ones
  game.game_name = "first";
  game.player = "Ann";
  ASSERT_TRUE(game.SaveGame(save.c_str()).Ok());
  // A successful save clears the changed flag; tests that need a changed game must set the flag
  // after saving.
  EXPECT_FALSE(puz.HasFlag(GS_CHANGED));
  // Kept to show at the end that nothing done to the loaded game reached the file.
  std::vector<uint8_t> saved_bytes;
  ASSERT_TRUE(ReadWholeFile(save.c_str(), saved_bytes).Ok());

  GameSession back;
  // Set before loading, so that the restored clock starts from the same now as the first game. As
  // now stays still from here on, both elapsed times can be compared exactly.
  back.stats.SetTickSource([&] { return now; });
  ASSERT_TRUE(back.LoadGame(save.c_str()).Ok());
  ExpectSameBoard(game, back);
  EXPECT_STREQ(back.game_name, "first");
  EXPECT_STREQ(back.saved_path, save.c_str());
  EXPECT_EQ(back.frame_colour, 0x123456u);
  EXPECT_EQ(back.stats.Elapsed(), game.stats.Elapsed());
  back.stats.ResumeAll();
  // The score is a stored value, valid for the moment it was last computed. It is brought up to
  // date here so that it includes the 4321 added before the save.
  game.stats.Recompute();
  EXPECT_EQ(back.stats.score, game.stats.score);

  // The same join on both boards gives the same score.
  for (GameSession* g : {&game, &back}) {
    SPuz& c = g->puz.Piece(0);
    SPuz& d = g->puz.Piece(1);
    if (c.rotation != d.rotation)
      g->moves.Rotate(d, (c.rotation - d.rotation) & 3, nullptr, nullptr);
    // This time the piece goes exactly to its spot. The result of TryJoin is not looked at,
    // because only equal scores on both boards matter.
    const Point to = g->moves.PlaceBeside(d, c);
    g->puz.MovePiece(d, to.x, to.y, 0);
    g->moves.TryJoin(d, false);
  }
  EXPECT_EQ(back.stats.join_points, game.stats.join_points);
  EXPECT_EQ(back.stats.score, game.stats.score);

  // Resizing keeps every piece's state and scales the pieces.
  const int width = back.picture->Width();
  Status resized = back.ResizePieces(0.8, false);
  ASSERT_TRUE(resized.Ok()) << resized.Code() << " " << resized.Detail();
  // Two pixels of slack, since the new size has to be a whole number of pixels.
  EXPECT_NEAR(back.picture->Width(), width * 0.8, 2);
  for (int i = 0; i < back.puz.Count(); i++) {
    EXPECT_EQ(back.puz.Piece(i).joined, game.puz.Piece(i).joined) << i;
    EXPECT_EQ(back.puz.Piece(i).rotation, game.puz.Piece(i).rotation) << i;
  }
  ASSERT_TRUE(back.RebuildGame().Ok());
  EXPECT_TRUE(back.puz.HasFlag(GS_CHANGED));

  // Nothing else was written beside the game.
  std::vector<uint8_t> again;
  // Resizing and rebuilding changed the loaded game and marked it changed, but the file must keep
  // its bytes until someone saves.
  ASSERT_TRUE(ReadWholeFile(save.c_str(), again).Ok());
  EXPECT_EQ(again, saved_bytes);
}

TEST(GameSession, BrokenSavedGamesAreRefusedAndLeftAlone) {
  const std::string puzzle = CopySample("session_broken");
  const std::string dir = puzzle.substr(0, puzzle.rfind('/'));
  const std::string save = dir + "/good.sav";
  GameSession game;
  OpenRequest r;
  r.path = puzzle.c_str();
  r.level = 0;
  ASSERT_TRUE(game.OpenPuzzle(r).Ok());
  ASSERT_TRUE(game.SaveGame(save.c_str()).Ok());
  std::vector<uint8_t> good;
  ASSERT_TRUE(ReadWholeFile(save.c_str(), good).Ok());

  // Where the cut falls decides the error: 30 bytes do not hold a complete header and give
  // kErrBadFile, while a file cut near its end is read as far as the pieces and gives
  // kErrNotRecognised.
  struct Case {
    const char* name;
    size_t keep;  // bytes kept of the good file
    int code;
  } cases[] = {
      {"cut in the header", 30, kErrBadFile},
      {"cut in the pieces", good.size() - game.puz.Count() * 2 - 9, kErrNotRecognised},
  };
  for (const Case& c : cases) {
    const std::string path = dir + "/" + c.name + ".sav";
    ASSERT_TRUE(WriteFileAtomic(path.c_str(), good.data(), static_cast<long>(c.keep)).Ok());
    GameSession other;
    Status st = other.LoadGame(path.c_str());
    EXPECT_EQ(st.Take(), c.code) << c.name;
    // A failed load must leave the session without a game, not with a half-built one.
    EXPECT_FALSE(other.HasGame()) << c.name;
    std::vector<uint8_t> after;
    // The damaged file is read again, because a failed load may neither delete nor rewrite it.
    ASSERT_TRUE(ReadWholeFile(path.c_str(), after).Ok());
    EXPECT_EQ(after.size(), c.keep) << c.name;
  }

  // The puzzle is missing from the saved game's folder.
  const std::string lonely_dir = testenv::NewDir("session_lonely");
  const std::string lonely = lonely_dir + "/good.sav";
  // An undamaged save, copied alone into another folder. The puzzle still lies in the first
  // folder, so kErrFileNotFound shows that the search stays beside the saved game.
  ASSERT_TRUE(WriteFileAtomic(lonely.c_str(), good.data(), static_cast<long>(good.size())).Ok());
  GameSession other;
  Status st = other.LoadGame(lonely.c_str());
  EXPECT_EQ(st.Take(), kErrFileNotFound);
  EXPECT_FALSE(other.HasGame());
}

}  // namespace

namespace {

// Walks through the decision made before a game is given up. An unchanged game may go at once, one
// with auto-save on is written without a question, and otherwise the answer decides. Yes lets the
// game go only if the save succeeds.
TEST(GameSession, CheckSaveBeforeTheGameGoes) {
  Settings().Open("Qvdl", false);
  const std::string puzzle = CopySample("session_check");
  const std::string dir = puzzle.substr(0, puzzle.rfind('/'));
  GameSession game;
  OpenRequest r;
  r.path = puzzle.c_str();
  r.level = 0;
  ASSERT_TRUE(game.OpenPuzzle(r).Ok());

  struct Case {
    const char* name;
    bool changed;
    bool auto_save;
    int answer;  // what the question is answered, -1: it must not be asked
    bool save_ok;
    bool goes;
    int saves;  // how many times the save with its dialog runs
  } cases[] = {
      {"unchanged game", false, false, -1, true, true, 0},
      {"answered No", true, false, GameSession::kAnswerNo, true, true, 0},
      {"answered Cancel", true, false, GameSession::kAnswerCancel, true, false, 0},
      {"answered Yes, saved", true, false, GameSession::kAnswerYes, true, true, 1},
      {"answered Yes, save cancelled", true, false, GameSession::kAnswerYes, false, false, 1},
      {"auto-save on", true, true, -1, true, true, 0},
  };
  int auto_file = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts as a game that has no file yet; only the auto-save row gets a path, from the
    // SaveGame call below.
    game.saved_path = VString();
    game.game_options = c.auto_save ? static_cast<uint32_t>(kGameAutoSave) : 0u;
    if (c.auto_save) {
      // The counter is raised before use, so the single auto-save row writes auto1.sav, the name
      // expected after the loop.
      const std::string path = dir + "/auto" + std::to_string(++auto_file) + ".sav";
      ASSERT_TRUE(game.SaveGame(path.c_str()).Ok());
    }
    if (c.changed) {
      // Has to follow the SaveGame call above, which clears this flag.
      game.puz.SetFlag(GS_CHANGED);
    } else {
      game.puz.ClearFlag(GS_CHANGED);
    }
    int asked = 0, saves = 0;
    // The first callback stands for the question and the second for the save with its dialog. Both
    // count their calls, so a question asked without need shows up as well as a wrong result.
    const bool goes = game.CheckSave(
        [&] {
          asked++;
          return c.answer;
        },
        [&] {
          saves++;
          return c.save_ok ? Status() : Status(1);
        });
    EXPECT_EQ(goes, c.goes);
    // A negative answer marks the rows in which the question must not appear.
    EXPECT_EQ(asked, c.answer < 0 ? 0 : 1);
    EXPECT_EQ(saves, c.saves);
    testenv::ClearErrorBoxes();
  }
  // The game that saves itself was written and is now the last puzzle.
  EXPECT_TRUE(FileExists((dir + "/auto1.sav").c_str()));
  // The setting holds the bare file name, without its folder.
  EXPECT_STREQ(Settings().Get("Main", "LastPuz"), "auto1.sav");
  // The idle routine's automatic saves leave the last puzzle alone.
  game.puz.SetFlag(GS_CHANGED);
  ASSERT_TRUE(game.AutoSaveGame(false).Ok());
  EXPECT_STREQ(Settings().Get("Main", "LastPuz"), "auto1.sav");
}

TEST(LoadSettings, LastChoicesAndRotationPerStyle) {
  Settings().Open("Qvdl", false);
  // Nothing chosen yet: rotation is off for Steps, Debris and Mosaic only.
  const bool expected[kCutStyleCount] = {false, false, true, true, true, false};
  for (int style = 0; style < kCutStyleCount; style++) {
    EXPECT_EQ(ReadNoRotation(style), expected[style]) << style;
  }
  // Debris has rotation off by default, so storing false is visible as a real choice. The second
  // write, for another style, must not disturb it.
  WriteLoadChoice(LoadChoice{3, kCutDebris, false});
  WriteLoadChoice(LoadChoice{2, kCutClassic, true});
  // The argument is the number of levels the puzzle defines. The stored level 2 is valid among
  // five.
  const LoadChoice c = ReadLoadChoice(5);
  EXPECT_EQ(c.level, 2);
  EXPECT_EQ(c.style, kCutClassic);
  EXPECT_TRUE(c.no_rotation);
  EXPECT_FALSE(ReadNoRotation(kCutDebris)) << "kept per style";
  // With two levels only 0 and 1 exist, so the stored 2 is out of range and falls back to 0, not
  // to the nearest level 1.
  EXPECT_EQ(ReadLoadChoice(2).level, 0) << "clamped to the levels defined";
  EXPECT_FALSE(DontAskNoRotation());
  SetDontAskNoRotation(true);
  EXPECT_TRUE(DontAskNoRotation());
  EXPECT_STREQ(Settings().Get("DontAsk", "LoadNR"), "1");
}

}  // namespace

namespace {

// A saved game names the maker version its pieces were cut with, and loading must cut them again
// by that version. The test rewrites the version inside a captured save, loads it, and compares
// the shapes with a cut made directly from the same parameters.
TEST(GameSession, OlderMakerVersionRestoresItsOwnCut) {
  const std::string puzzle = CopySample("session_maker");
  const std::string save = puzzle.substr(0, puzzle.rfind('/')) + "/old.sav";
  GameSession game;
  OpenRequest r;
  r.path = puzzle.c_str();
  r.level = 1;
  ASSERT_TRUE(game.OpenPuzzle(r).Ok());
  SavedGame saved = game.Capture();
  SavedItems items;
  VString rest;
  // Splits the header text into the known items and the remaining text, so that one item can be
  // changed and the two put together again with nothing lost.
  ParseSavedItems(saved.header_text, items, &rest);
  items.maker_version = kMakerOldKnobs;
  saved.header_text = SavedHeaderText(rest, items);
  ASSERT_TRUE(WriteSavedGame(save.c_str(), saved).Ok());

  GameSession back;
  ASSERT_TRUE(back.LoadGame(save.c_str()).Ok());
  EXPECT_EQ(back.cut.maker_version, kMakerOldKnobs);
  CutParams p;
  p.width = back.picture->Width();
  p.height = back.picture->Height();
  p.columns = back.columns;
  p.rows = back.rows;
  p.style = back.style;
  // The seed is taken from the first game, so equal shapes also show that it came through the file
  // unchanged.
  p.seed = game.seed;
  p.restoring = true;
  p.maker_version = kMakerOldKnobs;
  CutResult expected;
  ASSERT_TRUE(CutPieces(p, &expected).Ok());
  // Equal sizes are required first, because the loop uses one index for both lists.
  ASSERT_EQ(expected.edges.size(), back.cut.edges.size());
  for (size_t i = 0; i < expected.edges.size(); i++) {
    ASSERT_EQ(expected.edges[i], back.cut.edges[i]) << "shape " << i;
  }
}

}  // namespace

// The load dialog hands its decoded picture over: the game takes it when it is the decoding the
// game would make (the sample is small enough to be decoded whole) and lets it go once fitted;
// a picture of another scale is not taken and the file is decoded.
TEST(GameSession, TakesTheDialogsPictureOnlyWhenItIsTheDecodingNeeded) {
  // A plain colour stays the same when scaled, so a single pixel of the board's picture tells
  // whether the handed-over picture was used, even after shrinking.
  const gfx::Pixel kMarked = gfx::MakePixel(255, 0, 255);
  struct Case {
    const char* name;
    int board_w, board_h;
    int given_w, given_h;  // the picture handed over, said to be of a 1280 x 800 file
    bool taken;
  } cases[] = {
      {"whole picture, shown at its size", 1920, 1080, 1280, 800, true},
      {"whole picture, shrunk to the board", 1000, 700, 1280, 800, true},
      {"another scale", 1000, 700, 640, 400, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameSession game;
    game.screen_width = game.client_width = c.board_w;
    game.screen_height = game.client_height = c.board_h;
    OpenRequest r;
    r.path = kSample.c_str();
    r.level = 0;
    r.options = OpenOptions(kCutClassic, true);
    auto given = gfx::Surface::Create(c.given_w, c.given_h, 32);
    given->Fill(kMarked);
    r.picture = std::make_shared<BmpMem>(std::move(given));
    // The size of the file's picture is given apart from the decoded one, which lets the game work
    // out the scale: 640 x 400 against 1280 x 800 is half size, and that one is turned down.
    r.picture_w = 1280;
    r.picture_h = 800;
    ASSERT_TRUE(game.OpenPuzzle(r).Ok());
    // The request gives up its picture in all the cases, whether the game used it or not.
    EXPECT_EQ(r.picture, nullptr);
    const gfx::Pixel centre =
        game.picture->Surface()->Get(game.picture->Width() / 2, game.picture->Height() / 2);
    // The mask drops the top byte, so only the three colour bytes are compared.
    EXPECT_EQ((centre & 0xFFFFFF) == kMarked, c.taken);
  }
}

// A large picture reaches the board the same way by every road: handed over by the load dialog
// (which decodes it for the screen) and cached from there, read back from that cache, decoded
// by the game with the cache off, and again when the saved game is opened.
TEST(GameSession, ALargePictureIsTheSameFromTheDialogTheCacheAndTheFile) {
  const std::string dir = testenv::NewDir("large-roads");
  const std::string path = dir + "/large.puz";
  {
    auto s = gfx::Surface::Create(2400, 1800, 32);
    for (int y = 0; y < 1800; y++) {
      for (int x = 0; x < 2400; x++) {
        // Slow ramps in two channels and a fine x ^ y pattern in the third make a different scale
        // or scaling step visible. The ramps reach 239 and 224, so they fit into a byte.
        s->Set(x, y, gfx::MakePixel(x / 10, y / 8, (x ^ y) & 0xFF));
      }
    }
    BmpMem picture(std::move(s));
    PuzzleDescription d;
    d.path = path.c_str();
    d.items.title = "Large";
    d.items.first[0] = 6, d.items.second[0] = 8;
    d.flags = kPuzScrambled;
    ASSERT_TRUE(WritePuzzle(d, picture, nullptr, &picture, 1.0).Ok());
  }
  // Opens the puzzle on a 1280 x 800 board by one of the roads. With from_dialog set it first
  // decodes the picture as the load dialog does and passes it on together with the full size of
  // the file's picture.
  auto open = [&](GameSession& game, bool cache, bool from_dialog) {
    game.screen_width = game.client_width = 1280;
    game.screen_height = game.client_height = 800;
    game.picture_cache = cache;
    OpenRequest r;
    r.path = path.c_str();
    r.level = 0;
    r.options = OpenOptions(kCutClassic, true);
    if (from_dialog) {
      CacheScreen screen;
      screen.width = 1280;
      screen.height = 800;
      PictureNeed need;
      need.box_for = [](int w, int h) { return ScreenBox(w, h, 1280, 800); };
      std::unique_ptr<BmpMem> decoded;
      ASSERT_TRUE(
          PictureCache::Load(path.c_str(), screen, false, false, &decoded, nullptr, nullptr, &need)
              .Ok());
      // Shows that the dialog really got a reduced decoding; a whole one would not test this road.
      ASSERT_LT(decoded->Width(), 2400);
      r.picture = std::move(decoded);
      r.picture_w = need.full_width;
      r.picture_h = need.full_height;
    }
    ASSERT_TRUE(game.OpenPuzzle(r).Ok());
    // The cache has to be completely written before the next step reads the header or opens the
    // puzzle again.
    game.FinishCacheWrite();
  };
  auto same_picture = [](const GameSession& a, const GameSession& b) {
    ASSERT_EQ(a.picture->Width(), b.picture->Width());
    ASSERT_EQ(a.picture->Height(), b.picture->Height());
    EXPECT_NEAR(a.fit_factor, b.fit_factor, 1e-5);  // a saved game keeps six digits
    for (int y = 0; y < a.picture->Height(); y++) {
      for (int x = 0; x < a.picture->Width(); x++) {
        ASSERT_EQ(a.picture->Row32(y)[x] & 0xFFFFFF, b.picture->Row32(y)[x] & 0xFFFFFF)
            << x << ", " << y;
      }
    }
  };
  GameSession dialog;
  // Must run first: this opening puts the cache into the puzzle file, and the check of the
  // header's cache section proves it is there before the second game relies on it.
  open(dialog, true, true);
  PuzzleHeader header;
  ASSERT_TRUE(ReadPuzzleHeader(path.c_str(), header).Ok());
  ASSERT_NE(header.sections.cache, 0u);
  GameSession cached, plain;
  open(cached, true, false);
  open(plain, false, false);
  same_picture(dialog, cached);
  same_picture(dialog, plain);
  EXPECT_LT(dialog.picture->Width(), 1280);

  const std::string save = dir + "/large.QvdlSave";
  ASSERT_TRUE(dialog.SaveGame(save.c_str()).Ok());
  GameSession back;
  // The loaded game needs the same board size as the saved one, set before LoadGame, or its
  // picture would not be comparable pixel by pixel.
  back.screen_width = back.client_width = 1280;
  back.screen_height = back.client_height = 800;
  back.picture_cache = true;
  ASSERT_TRUE(back.LoadGame(save.c_str()).Ok());
  same_picture(dialog, back);
  ExpectSameBoard(dialog, back);
}

// Laying out a fresh or restored game marks the board once, whole, instead of once for every
// piece placed (which made the damaged region grow piece by piece).
TEST(GameSession, OpeningMarksTheBoardOnceWhole) {
  const std::string puzzle = CopySample("open-marks");
  GameSession game;
  game.screen_width = game.client_width = 1000;
  game.screen_height = game.client_height = 700;
  OpenRequest r;
  r.path = puzzle.c_str();
  r.level = 4;
  r.options = OpenOptions(kCutClassic, false);
  ASSERT_TRUE(game.OpenPuzzle(r).Ok());
  // With this many pieces, marking one by one would leave clear traces in the list of damaged
  // areas.
  ASSERT_GT(game.puz.Count(), 300);
  const Rect whole{0, 0, 1000, 700};
  // Checked fatally because the next line reads the first entry.
  ASSERT_EQ(game.puz.Board().invalid.size(), 1u);
  EXPECT_EQ(game.puz.Board().invalid[0], whole);
  // Marking is held back while the pieces are laid out; left suspended, the board would take no
  // further marks during play.
  EXPECT_FALSE(game.puz.Board().repaint_suspended);

  const std::string saved = puzzle.substr(0, puzzle.rfind('/')) + "/game.QvdlSave";
  ASSERT_TRUE(game.SaveGame(saved.c_str()).Ok());
  GameSession back;
  back.screen_width = back.client_width = 1000;
  back.screen_height = back.client_height = 700;
  ASSERT_TRUE(back.LoadGame(saved.c_str()).Ok());
  ASSERT_EQ(back.puz.Board().invalid.size(), 1u);
  EXPECT_EQ(back.puz.Board().invalid[0], whole);
}
