#pragma once

#include <cstdint>
#include <functional>

#include "puzzle/scorecounters.h"

// What the score formula needs to know of the game being played.
struct GameShape {
  int pieces = 0;
  int rows = 0;
  int columns = 0;
  int edge_pieces = 0;
  int style = 0;
  bool no_rotable = false;
  bool solved = false;  // a restored game that was already finished
};

// Counters, clock and score of the game in progress; the counters are the record a saved game
// keeps. The clock reads an injectable tick source
// (milliseconds), so that tests and the headless back end drive time themselves.
class GameStats : public ScoreCounters {
 public:
  using Ticks = std::function<uint32_t()>;

  GameStats();
  // Replaces the tick source; none restores the system's monotonic clock.
  void SetTickSource(Ticks ticks);
  uint32_t Now() const { return ticks_(); }

  // Start of a game, fresh or restored (the counters and stopped time are kept).
  void StartStats(const GameShape& shape);
  // A puzzle was closed: every counter and score back to 0, the clock never started.
  void ResetStats();

  void StartClock();
  void StopClock();
  void PauseClock(int n = 1);
  void ResumeClock();
  void ResumeAll();
  uint32_t Elapsed() const;
  bool Running() const { return clock_state == kRunning; }

  void AddJoinPoints(int n);
  void CountMove();
  void RecordHelp(int join_points);
  void Recompute();

  // The join points of the finished puzzle.
  int FinishedJoinPoints() const;

  enum ClockState : int16_t { kNeverStarted = 0, kRunning = 1, kStopped = 2 };

  // Coefficients.
  int32_t base = 0;
  int32_t join_value = 0;
  int32_t per_tenth = -1;
  int32_t per_help = 0;
  int32_t per_move = -1;
  // Clock.
  uint32_t stopped_time = 0;
  uint32_t start_tick = 0;
  uint32_t pause_depth = 0;
  uint32_t pause_start = 0;
  uint32_t paused_total = 0;
  int16_t clock_state = kNeverStarted;
  // Scores (the counters are the ScoreCounters base).
  int32_t score = 0;
  int32_t projected = 0;
  uint16_t piece_count = 0;

  // Game-level values kept beside the counters.
  int32_t completion_date = 0;  // year * 10000 + month * 100 + day, 0 until solved
  // Whether the guide picture is shown now (joins made under it are worth less).
  bool guide_shown = false;
  // Told of every change (the score window).
  std::function<void()> notify;

 private:
  void Notify() const {
    if (notify) notify();
  }

  Ticks ticks_;
  GameShape shape_;
  bool loaded_ = false;
};
