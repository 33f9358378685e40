#pragma once

#include <cstdio>

#include "foundation/status.h"
#include "foundation/vstring.h"

// Putting puzzles from outside the shelves onto the current shelf: a copy of the puzzle with
// the saved games of its folder that belong to it and its rankings, under the free names the
// shelf's move gives ("Cat(2).puz" beside an existing "Cat.puz"). The source is left as it is.

// Whether a file lies outside the puzzle root and its shelves (folders compared without
// regard to case), so that opening it offers to put it onto the current shelf.
bool IsOutsidePuzzleRoot(const char* path);

// Puts one puzzle onto the current shelf; installed_as gets the copy's path. A file that is no
// sound puzzle is refused with its header's error before anything is copied. A puzzle that
// already lies on the current shelf is kErrSameShelf.
[[nodiscard]] Status InstallPuzzle(const char* path, VString* installed_as);

// `quorvandil --install-puzzle FILE...`: each file in turn, a line for each on out (its new
// place) or err (its error). The settings store must be open. Returns the process exit code:
// 0 when every file was installed or already on the shelf, else 1.
int RunInstallPuzzles(int count, const char* const* files, FILE* out, FILE* err);
