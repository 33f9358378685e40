#pragma once

#include <cstdint>
#include <vector>

#include "foundation/rect.h"
#include "foundation/status.h"
#include "foundation/vstring.h"
#include "graphics/bmpmem.h"
#include "puzzle/jpegcodec.h"
#include "puzzle/puzzlefile.h"
#include "puzzle/puzzleitems.h"

// What a puzzle file is written from: the items of its header text (title, levels, credit, seed,
// background, options), the sender's message, the default cut style and where it goes.
struct PuzzleDescription {
  VString path;
  PuzzleItems items;
  VString message;                // empty, or a kind digit and the sender's message(s)
  uint8_t flags = kPuzScrambled;  // kPuzCutStyleSealed on gift puzzles
  uint8_t cut_style = 0;
  // Game-state flags: the level items are written while kGsMakingFlag or kGsLevelItemsFlag is
  // set, as they are whenever a puzzle is being made.
  uint32_t gsflags = kGsMakingFlag;
  uint8_t reserved[kReservedBlockSize] = {};
};

// Quality and flags of the pictures a puzzle file keeps.
constexpr int kPuzzlePictureQuality = 85;
constexpr int kPuzzleThumbnailQuality = 75;

// The header text of a description, items in the order the file keeps them; a "/" inside a value
// is doubled.
VString BuildPuzzleHeaderText(const PuzzleDescription& description);

// Writes a new puzzle file at the description's path: the header, the thumbnail made from the
// thumbnail source (none when it is null) reduced to the halftone palette, the source rectangle
// of the picture (all of it when source is null) as JPEG with the palette of its 256-colour
// version in front, the identity checksum and the section directory. The file is made under a
// temporary name in the same folder and renamed into place only when complete. Progress runs
// from 0 to 100.
[[nodiscard]] Status WritePuzzle(const PuzzleDescription& description, const BmpMem& picture,
                                 const Rect* source, const BmpMem* thumbnail_source, double scale,
                                 CodecProgress* progress = nullptr);

// The same into memory: the bytes of the whole file, scrambled as written.
[[nodiscard]] Status BuildPuzzleFile(const PuzzleDescription& description, const BmpMem& picture,
                                     const Rect* source, const BmpMem* thumbnail_source,
                                     double scale, std::vector<uint8_t>& file,
                                     CodecProgress* progress = nullptr);
