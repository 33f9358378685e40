#pragma once

#include <cstdint>

// How a game has been played so far, as the score formula counts it. The running game's
// statistics (GameStats) and its saved game (SavedGame) both are this record, so a counter
// added here is kept while playing, copied into and out of the saved game in one assignment,
// and only its bytes in the file need a line of their own. The clock is not here: the saved
// game keeps the elapsed time, the statistics a running clock.
struct ScoreCounters {
  uint32_t join_points = 0;          // two for each pair of neighbours joined
  uint16_t helps = 0;                // automatic help moves asked for
  uint16_t help_join_points = 0;     // the join points those helps made
  uint16_t preview_join_points = 0;  // join points made while the guide picture was shown
  uint8_t edges_mode_used = 0;       // 1 once only-edge pieces were switched on in this game
  uint32_t moves = 0;                // moves that count

  // The counters alone, of a record that holds more.
  const ScoreCounters& Counters() const { return *this; }
  void SetCounters(const ScoreCounters& counters) { *this = counters; }
};
