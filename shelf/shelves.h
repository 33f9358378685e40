#pragma once

#include <vector>

#include "foundation/status.h"
#include "foundation/vstring.h"

// The puzzle root and its shelves. The root folder (setting Main/DirPuzzles, by default the
// folder of the settings file) is the main shelf, named by the product name; every subfolder of
// it that holds the marker file "qvshelf.dat" is a further shelf. One shelf is current (setting
// Main/Shelf).
constexpr char kShelfMarker[] = "qvshelf.dat";
constexpr char kMainShelfName[] = "Quorvandil";
// The folder of the rankings beside the puzzles; never a shelf.
constexpr char kScoresFolder[] = "scores";
// The longest shelf name the new-shelf dialog takes.
constexpr int kMaxShelfName = 20;
// Error code of a shelf name that cannot be used.
constexpr int kErrBadShelfName = 1013;

VString RootFolder();
// The root for the main shelf's name (or an empty one), else root + "/" + name.
VString ShelfFolder(const char* name);
bool IsMainShelf(const char* name);
// The current shelf's name: the setting Shelf, or the main shelf's name when that is empty,
// not a name a shelf can have (a path such as "../x" never leads out of the root), or its
// folder does not exist.
VString CurrentShelf();
VString CurrentShelfFolder();
void SetShelf(const char* name);

// Whether name can be a new shelf: not empty, at most kMaxShelfName characters, none of
// \ / : * ? " < > | . or a control character, not the main shelf's name, not "scores".
bool IsValidShelfName(const char* name);
// The main shelf, then every subfolder of the root holding the marker, in directory order.
// Marker files of length 0 are given their random number once (setting FillQVShelf); one that
// cannot be written is skipped, never the whole list.
int ListShelves(std::vector<VString>& list);
int ShelfCount();
bool ShelfExists(const char* name);
// Makes the subfolder when missing and writes a new marker. A bad or existing name is
// kErrBadShelfName.
[[nodiscard]] Status CreateShelf(const char* name);
// Removes the shelf's marker, directory cache and empty "scores" folder, and the folder itself
// when it is then empty. Puzzles and saved games are never deleted; the main shelf is never
// deleted (kErrBadShelfName).
[[nodiscard]] Status DeleteShelf(const char* name);
