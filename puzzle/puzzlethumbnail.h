#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/status.h"
#include "graphics/bmpmem.h"
#include "puzzle/puzzlefile.h"

// The thumbnail the shelf and the load dialog show for a puzzle: its picture (not the small
// stored thumbnail, which older files lack), decoded at the smallest scale that still covers the
// box and reduced smoothly to at most box_width - 10 pixels wide and three quarters of that high,
// keeping its proportions. Pictures smaller than that are not enlarged.
//
// From the bytes of the whole file whose header was read from them.
[[nodiscard]] Status DecodePuzzleThumbnail(const uint8_t* data, size_t size,
                                           const PuzzleHeader& header, int box_width,
                                           std::unique_ptr<BmpMem>* thumbnail);
// The puzzle's picture fitted into max_width x max_height the same way (decoded at the smallest
// scale that still covers the box, reduced smoothly, never enlarged).
[[nodiscard]] Status DecodeFittedPicture(const uint8_t* data, size_t size,
                                         const PuzzleHeader& header, int max_width, int max_height,
                                         std::unique_ptr<BmpMem>* picture);
// The same from a file, whose header is read as the shelf reads it (a "-" ends the title).
[[nodiscard]] Status ReadPuzzleThumbnail(const char* path, int box_width, PuzzleHeader& header,
                                         std::unique_ptr<BmpMem>* thumbnail);
