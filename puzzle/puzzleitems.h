#pragma once

#include <cstdint>

#include "foundation/rect.h"
#include "foundation/status.h"
#include "foundation/vstring.h"
#include "puzzle/puzzlefile.h"

// Game-state flags under which the opener reads the level items of the header text itself
// (a puzzle being made, or a caller that asks for the levels as written).
constexpr uint32_t kGsMakingFlag = 0x4000;
constexpr uint32_t kGsLevelItemsFlag = 0x8000;

// Board background of a puzzle: "c1,c2,name[c3]".
struct PuzzleBackground {
  bool set = false;
  uint32_t colour = 0;
  uint32_t colour2 = 0xFFFFFFFF;  // 0xFFFFFFFF: no second colour
  VString texture;
  bool has_frame = false;
  uint32_t frame = 0;
};

// Everything the opener reads from a puzzle's header text. A field whose item is missing keeps
// the value it had, so the caller starts from the header (FromHeader) and its own defaults.
struct PuzzleItems {
  VString title;
  int16_t first[kLevelSlots] = {};
  int16_t second[kLevelSlots] = {};
  int level_count = 0;

  VString credit;               // "(c):", the picture's credit line
  long seed = 0;                // "Rndn:", a fixed seed for the cut; 0 = a new cut at every opening
  PuzzleBackground background;  // "BkClr:"
  VString texture;              // "Texture:"
  bool no_rotable = false;
  bool no_help = false;
  bool no_preview = false;
  bool img_full = false;
  bool no_custom = false;
  bool has_url = false;  // "urlG:"
  VString url;
  VString url_date;
  // "LinkBox:x,y,w,h": where a gift shows its link over the picture, in picture pixels (empty:
  // no box); "LinkAtEnd": the link is offered only once the puzzle is solved.
  Rect link_box;
  bool link_at_end = false;
  long sx_subst = 0;  // "SxSubstV3:"
  bool no_reduce_img = false;
  bool scatter_full = false;
  bool no_deform = false;
  int min_width = 0;  // "MinRes:" the smallest screen the puzzle opens on; 0 = any
  int min_height = 0;

  VString rest;  // the items nobody asked for, as they stood in the text

  // Title and level table as the header reader left them.
  void FromHeader(const PuzzleHeader& header);
};

// Reads every item the opener knows from a header text into items. While gsflags holds
// kGsMakingFlag or kGsLevelItemsFlag the level table is emptied and read from the "Med" items,
// then "Meds:"; otherwise the "Med" items are dropped unread and the table stays as it was.
void ParsePuzzleItems(const char* header_text, uint32_t gsflags, PuzzleItems& items);

// Parses "c1,c2,name[c3]": colours are numbers ("0x" and hexadecimal digits, or decimal). The
// text may end, or "[" follow, after c1 or c2.
PuzzleBackground ParseBackground(const char* text);

// kErrScreenTooSmall with the "MinRes:" value when the screen is smaller than the puzzle needs.
[[nodiscard]] Status CheckMinRes(const PuzzleItems& items, int screen_width, int screen_height);
