#pragma once

#include <cstdint>
#include <functional>

#include "scores/ranking.h"

class GameSession;

// The ranking of the game in progress while it plays in competition: the game is itself an
// entry of the ranking of its puzzle and way of playing and moves up and down in it as its
// score changes.
class LiveRanking {
 public:
  explicit LiveRanking(GameSession& game);

  // Competition mode switched on, or a game shown with it on: the ranking is read and the game
  // located in it. Nothing without a game or without competition.
  void Start();
  // Competition mode switched off: the game's entry leaves the ranking, which is written.
  void Stop();
  // The game closed: the ranking is forgotten (nothing written).
  void Clear();
  bool Active() const { return active_; }

  // After every change of the score: the game's entry moves to its place.
  void ScoreChanged();
  // After the game was saved: the entry takes the saved game's name and the file is written.
  void Saved();
  // Locates the game again after entries were inserted (the live entry is found by identity).
  void Locate();

  // The game's entry made from the game's present state.
  RankingEntry MakeEntry() const;
  // The game's key: its saved game's name, empty before it was saved.
  VString GameKey() const;

  Ranking& Current() { return ranking_; }
  const Ranking& Current() const { return ranking_; }
  // The index of the game's entry, -1 when none.
  int Position() const { return position_; }
  // Where the projected score would stand (0-based) among the other entries.
  int ProjectedPosition() const;
  int Count() const { return static_cast<int>(ranking_.entries.size()); }
  // Whether the next join would move the game up, and whether 20 more seconds would move it
  // down.
  bool NextJoinMovesUp() const;
  bool SoonMovesDown() const;

  // The identity of the game's ranking (no entries).
  Ranking Identity() const;
  // Entries of the puzzle's gift ranking added to a ranking (the puzzle was made as a gift).
  std::function<void(Ranking&)> add_gift_entries;
  // The owner's name of the game's puzzle (asked once when the ranking starts).
  std::function<VString()> owner;
  // Told whenever the positions may have changed.
  std::function<void()> changed;

 private:
  void Refresh();
  void Notify() const {
    if (changed) changed();
  }

  GameSession& game_;
  Ranking ranking_;
  // The owner text of the game's puzzle, taken once when the ranking starts.
  VString owner_text_;
  bool active_ = false;
  int position_ = -1;
};
