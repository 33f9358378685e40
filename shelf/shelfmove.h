#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "foundation/status.h"
#include "foundation/vstring.h"

struct MovePlan;

// How the shelf reaches the rankings of a puzzle, which live in another subsystem: the program
// sets these at start (the scores subsystem fills them). Unset, nothing is done with rankings.
struct ShelfHooks {
  // The rankings of a puzzle follow it to its new path (another shelf, maybe another name),
  // their entries of the saved games moved with it taking the games' new names.
  std::function<Status(const MovePlan& plan)> move_rankings;
  // A copy of a puzzle put onto a shelf gets a copy of its rankings, named as move_rankings
  // names them; the source's rankings stay.
  std::function<Status(const MovePlan& plan)> copy_rankings;
  // The rankings of a deleted puzzle go with it.
  std::function<Status(const char* puzzle)> remove_rankings;
};
ShelfHooks& TheShelfHooks();

// Error code of a move onto the shelf the puzzle is on.
constexpr int kErrSameShelf = 12800;

// A puzzle's move to another shelf: the puzzle and every saved game of its folder that belongs
// to it, each with the free name it gets in the target folder (unique within the move too).
struct MovePlan {
  VString puzzle_from, puzzle_to;
  std::vector<std::pair<VString, VString>> saves;  // from, to
};

// Works out the move of a puzzle (or of a saved game's puzzle: pass the puzzle's path) into
// target_folder. A target that is the puzzle's own folder is refused (kErrSameShelf).
[[nodiscard]] Status PlanMove(const char* puzzle_path, const char* target_folder, MovePlan& plan);
// Copies every file of the plan (the puzzle with its times, each saved game with its puzzle path
// rewritten to the new puzzle), checks each copy, and only then deletes the sources and carries
// the rankings over. Any failure deletes every copy made, leaves both shelves as they were and
// returns error 22 naming the file.
[[nodiscard]] Status CarryOutMove(const MovePlan& plan);

// Copies every file of the plan as CarryOutMove does, with the same checks and the same undoing
// of a failure, but leaves the sources where they are; the rankings are copied. This is how a
// puzzle from outside the shelves is put onto one.
[[nodiscard]] Status CarryOutCopy(const MovePlan& plan);

// Copies a saved game, replacing the puzzle path it stores; everything else is copied byte for
// byte as the file lays it out (with or without a version marker).
[[nodiscard]] Status CopySavedGame(const char* from, const char* to, const char* new_puzzle_path);

// Deletes a puzzle file or saved game of a shelf: the file first, then its cache entry and, for
// a puzzle, its rankings. A failed delete leaves everything in place.
[[nodiscard]] Status DeleteShelfFile(const char* path);
