#pragma once

#include <cstdint>
#include <string>

// The identity and owner of puzzle files as rankings and certificates need them.

// The short id of a puzzle file (its identity checksum, computed when the file stores 0);
// false when the file cannot be read as a puzzle.
bool PuzzleShortId(const std::string& path, uint32_t* id);
// The owner of a puzzle: the player who made it on this computer, kept when it was made;
// empty for every other puzzle.
std::string PuzzleOwner(uint32_t short_id);
void SetPuzzleOwner(uint32_t short_id, const std::string& player);
