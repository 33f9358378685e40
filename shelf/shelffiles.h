#pragma once

#include <memory>
#include <vector>

#include "foundation/status.h"
#include "foundation/vstring.h"
#include "shelf/dircache.h"

class BmpMem;
namespace gfx {
class Surface;
}

// Error code of a saved game whose puzzle file is missing.
constexpr int kErrPuzzleMissing = 1012;

bool IsPuzzleFileName(const char* name);  // "puz", "QvdlPuzzle"
bool IsSaveFileName(const char* name);    // "sav", "QvdlSave"

// One file of a shelf as the shelf window lists it.
struct ShelfFile {
  VString path;  // the real name, never folded
  bool save = false;
  bool unreadable = false;
  int error_code = 0;
  VString error_text;
  CachedPuzzle puzzle;  // a saved game's puzzle for a saved game, when it could be read
  CachedSave saved;
  VString puzzle_path;  // the puzzle itself, or the saved game's puzzle in its own folder
  std::unique_ptr<BmpMem> thumbnail;
  bool thumbnail_tried = false;
  // The thumbnail as the grid shows it, made once.
  std::shared_ptr<gfx::Surface> shown;
  int shown_x = 0, shown_y = 0;

  ShelfFile();
  ~ShelfFile();
  ShelfFile(ShelfFile&&) noexcept;
  ShelfFile& operator=(ShelfFile&&) noexcept;

  // Name without folder and extension.
  VString BaseName() const;
  VString Title() const { return save ? saved.name : puzzle.title; }
  // Pieces of level 0 (a puzzle) or of the saved level (a saved game).
  int Pieces() const;
  // Join points in percent of all the joins of the level.
  int Completion() const;
  // The key the grid is sorted by: unreadable files first, then titles beginning with S or W,
  // then D, then the rest; by title, file name, and the puzzle before its saved games.
  VString SortKey() const;
};

// Reads a file's fields through the cache (when given and it covers the file), storing what
// was read from the file. A saved game's puzzle is read as well (its path goes to
// puzzle_path); when that fails the saved game is read from its own file again.
[[nodiscard]] Status ReadShelfPuzzle(DirCache* cache, const char* path, CachedPuzzle& out);
[[nodiscard]] Status ReadShelfFile(DirCache* cache, ShelfFile& file);
// Reads the thumbnail from the file itself (an entry holds no picture offset); box_width as for
// the puzzle thumbnail. A saved game shows its puzzle's.
[[nodiscard]] Status ReadShelfThumbnail(ShelfFile& file, int box_width);

// The path of a saved game's puzzle: the saved game's own folder and the stored path's name,
// so that a folder renamed or moved keeps its games with their puzzles.
VString ResolvePuzzlePath(const char* saved_game_path, const char* stored_puzzle_path);

// The file made for a title in folder: the title with the characters a file name cannot hold
// replaced by "_", and ext. An existing file of a puzzle of the same whole title is returned
// as it is; a file of any other puzzle is never returned (the "(2)" rule gives a free name).
VString PuzzlePathFor(const char* folder, const char* title, const char* ext);
// The file of a game and player in the current shelf; an existing file of that name is the
// game's (it is replaced on saving).
VString SavedGamePathFor(const char* name, const char* player);
// The first puzzle of folder (directory order) whose whole title equals title, any case.
VString FindPuzzleByTitle(const char* folder, const char* title);
// The same in the current shelf, then the root, then every subfolder of the root.
VString FindPuzzleAnywhere(const char* title);
// The saved games of a puzzle's folder that belong to the puzzle (by the path resolved to each
// saved game's folder); without a list it stops at the first.
int SavedGamesOf(const char* puzzle_path, std::vector<VString>* list);
// A saved game of the current shelf by game name and player.
VString FindShelfSavedGame(const char* name, const char* player);
// Whether the current shelf folder holds a file of that name (any case), and its path.
bool FileInShelf(const char* name, VString* full);

// Keeps the directory caches of the shelves up to date whenever a puzzle file or saved game is
// written or removed by the program's writers.
void InstallShelfFileHook();
void ShelfFileChanged(const char* path, bool removed);
