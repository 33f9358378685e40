#include "engine/board/gamestats.h"

#include <gtest/gtest.h>

namespace {

struct Clock {
  uint32_t now = 50000;
};

GameShape Shape(int columns, int rows, int style = 0, bool no_rotable = false) {
  GameShape s;
  s.pieces = columns * rows;
  s.columns = columns;
  s.rows = rows;
  s.edge_pieces = 2 * (columns + rows) - 4;
  s.style = style;
  s.no_rotable = no_rotable;
  return s;
}

TEST(GameStats, CoefficientsByStyleAndRotation) {
  struct Case {
    int style;
    bool no_rotable;
    int base, join;
  } cases[] = {
      {0, false, 50000, 2000},   // 100 pieces
      {2, false, 139999, 5599},  // the factor is a 32-bit float: one less than exact
      {3, false, 135000, 5400}, {4, false, 150000, 6000}, {5, false, 85000, 3400},
      {1, false, 50000, 2000},  {0, true, 16666, 666},
  };
  for (const Case& c : cases) {
    GameStats st;
    st.StartStats(Shape(10, 10, c.style, c.no_rotable));
    EXPECT_EQ(st.base, c.base) << "style " << c.style << " no_rotable " << c.no_rotable;
    EXPECT_EQ(st.join_value, c.join) << "style " << c.style << " no_rotable " << c.no_rotable;
    EXPECT_EQ(st.per_help, -2 * c.join);
  }
}

TEST(GameStats, ScoreLosesTimeMovesAndHelpsAndGainsJoins) {
  Clock clock;
  GameStats st;
  st.SetTickSource([&] { return clock.now; });
  st.StartStats(Shape(10, 10));
  clock.now += 12340;
  for (int i = 0; i < 5; i++) st.CountMove();
  EXPECT_EQ(st.score, 50000 - 123 - 5);
  EXPECT_EQ(st.projected, 0) << "no join of the player's own yet";

  st.AddJoinPoints(2);
  EXPECT_EQ(st.score, 50000 + 2000 - 123 - 5);
  st.guide_shown = true;
  st.AddJoinPoints(2);
  EXPECT_EQ(st.score, 50000 + 2000 + 1200 - 123 - 5) << "a join under the guide picture: 0.6 J";
  st.guide_shown = false;
  // A help that joins two pieces: nothing for the join, 2 J for the help.
  st.AddJoinPoints(2);
  st.RecordHelp(2);
  EXPECT_EQ(st.score, 50000 + 2000 + 1200 - 4000 - 123 - 5);

  st.edges_mode_used = 1;
  st.Recompute();
  EXPECT_EQ(st.score, 50000 + 2000 + 1200 - 4000 - 36 * 2000 - 123 - 5);
}

TEST(GameStats, ProjectionOfA2x2Puzzle) {
  Clock clock;
  GameStats st;
  st.SetTickSource([&] { return clock.now; });
  st.StartStats(Shape(2, 2));
  EXPECT_EQ(st.FinishedJoinPoints(), 8);
  // base 2000, J = 1000: one join in 10 s with one move. The rate of join points per tenth
  // (times 3) projects 8 join points in 40 s, and the moves grow to 4.
  clock.now += 10000;
  st.CountMove();
  st.AddJoinPoints(2);
  EXPECT_EQ(st.base, 2000);
  EXPECT_EQ(st.join_value, 1000);
  EXPECT_EQ(st.projected, 2000 + 4 * 1000 - 4 - 400);
  // Finished: the projection is the score.
  st.AddJoinPoints(6);
  EXPECT_EQ(st.projected, st.score);
}

TEST(GameStats, ClockPausesNestAndStopKeepsTheTime) {
  Clock clock;
  GameStats st;
  st.SetTickSource([&] { return clock.now; });
  EXPECT_EQ(st.Elapsed(), 0u) << "never started";
  st.stopped_time = 7000;  // carried over from a saved game
  st.StartStats(Shape(3, 3));
  clock.now += 1000;
  EXPECT_EQ(st.Elapsed(), 8000u);
  st.PauseClock();  // the program went to the background
  st.PauseClock();  // and a dialog is open
  clock.now += 5000;
  EXPECT_EQ(st.Elapsed(), 8000u);
  st.ResumeClock();
  clock.now += 5000;
  EXPECT_EQ(st.Elapsed(), 8000u) << "one pause is still in force";
  st.ResumeAll();
  clock.now += 500;
  EXPECT_EQ(st.Elapsed(), 8500u);
  st.StopClock();
  clock.now += 9999;
  EXPECT_EQ(st.Elapsed(), 8500u);
  st.PauseClock();
  st.ResumeClock();
  EXPECT_EQ(st.pause_depth, 0u) << "a stopped clock takes no pauses";
  st.StartClock();
  clock.now += 100;
  EXPECT_EQ(st.Elapsed(), 8600u);
  st.ResetStats();
  EXPECT_EQ(st.Elapsed(), 0u);
  EXPECT_EQ(st.score, 0);
}

}  // namespace
