#pragma once

#include <cstdint>
#include <string>

#include "foundation/rect.h"
#include "foundation/status.h"
#include "foundation/vstring.h"
#include "gifts/giftkeys.h"
#include "gifts/giftmessages.h"
#include "graphics/bmpmem.h"
#include "platform/gfx/gfxtypes.h"
#include "puzzle/jpegcodec.h"
#include "puzzle/makepuzzle.h"

namespace gifts {

// The flags byte of a gift puzzle: scrambled, and its cut style sealed into its identity.
constexpr uint8_t kGiftPuzzleFlags = 0x50;

// "##qvgift.puz" in the puzzles folder.
VString GiftPuzzlePath(const char* puzzle_root);

// The text the sender writes onto the picture.
struct PictureText {
  std::string text;
  Rect box;  // in pixels of the gift's picture
  std::string face = "Times New Roman";
  int points = 16;
  bool bold = false;
  bool italic = false;
  gfx::Colour colour = 0;
};

// Everything the gift panel hands over to write the gift puzzle.
struct GiftPuzzleRequest {
  VString title;        // trimmed here
  VString puzzle_root;  // the file goes there as "##qvgift.puz"
  MadeLevel level;      // the gift's only level
  uint8_t cut_style = 0;
  bool no_preview = false;
  bool no_help = false;
  bool no_rotable = false;
  gfx::Colour colour = 0xFFFFFF;  // the board background: colours and texture
  uint32_t tint = 0xFFFFFFFF;
  VString texture;
  long seed = 0;
  GiftMessages messages;
  std::string link;  // the checked form (CheckGiftLink), or empty
  Rect link_box;     // in pixels of the gift's picture
  bool link_at_end = false;
  PictureText text;
  Rect source;  // the part of the editor's picture that becomes the gift, in picture pixels
  int out_w = 0, out_h = 0;  // the gift picture's size (the source as the editor shows it)
};

// The gift's picture: the source rectangle at the output size, with the text drawn in.
[[nodiscard]] Status MakeGiftPicture(const GiftPuzzleRequest& request, const BmpMem& picture,
                                     std::unique_ptr<BmpMem>* out);
// The description the request writes (flags 0x50, the cut style, one level, messages, link).
[[nodiscard]] Status BuildGiftDescription(const GiftPuzzleRequest& request,
                                          PuzzleDescription* description);
// Writes "##qvgift.puz" (replacing an earlier one) at picture scale 1.0; *path gets its path.
[[nodiscard]] Status WriteGiftPuzzle(const GiftPuzzleRequest& request, const BmpMem& picture,
                                     VString* path, CodecProgress* progress = nullptr);

}  // namespace gifts
