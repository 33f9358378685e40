#pragma once

#include "foundation/status.h"
#include "foundation/vstring.h"

class Window;

namespace gifts {

// How a finished gift reaches its recipient.
enum class GiftDelivery { kSave, kMail };

// What the gift panel hands to the packaging once the gift puzzle is written.
struct GiftOrder {
  VString puzzle_path;   // the written gift puzzle, "##qvgift.puz" in the puzzles folder
  VString texture_path;  // the texture picture to carry along; empty for none
  VString title;         // the gift's title: the gift file's name is made from it
  GiftDelivery delivery = GiftDelivery::kSave;
  bool zip = false;  // deliver the gift program inside a zip archive
};

// Builds the gift program from the gift puzzle, runs it once in its test mode and delivers it
// as ordered, with progress shown over owner. Whatever the outcome, the gift puzzle and every
// temporary file are gone afterwards. A failure comes back as the status for the caller to
// show (a failed test run has shown its own box and returns a status already taken).
Status PackAndDeliverGift(Window* owner, const GiftOrder& order);

struct GiftSources;
// The same with the gift's parts taken from sources instead of this program's own folders.
Status PackAndDeliverGift(Window* owner, const GiftOrder& order, const GiftSources& sources);

}  // namespace gifts
