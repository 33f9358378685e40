/*
 * Turns the gift panel's request into a puzzle file. The description is built first, then the
 * picture is scaled and lettered, and the puzzle writer gets both. The first failing step ends the
 * work with its status, so a refused link or an overlong message is found before any picture is
 * made.
 */
#include "gifts/giftpuzzle.h"

#include <ctime>
#include <memory>

#include "foundation/path.h"
#include "gifts/giftlink.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/font.h"
#include "puzzle/puzzlewriter.h"

namespace gifts {

VString GiftPuzzlePath(const char* puzzle_root) {
  VString path(puzzle_root);
  path.Join(kGiftPuzzleName, '/');
  return path;
}

Status MakeGiftPicture(const GiftPuzzleRequest& r, const BmpMem& picture,
                       std::unique_ptr<BmpMem>* out) {
  // Cleared first, so a failure leaves the caller with no picture rather than an earlier one.
  out->reset();
  if (!picture.Ok() || r.out_w <= 0 || r.out_h <= 0 || r.source.IsEmpty()) {
    return Status(kErrNoMemory, "gift picture");
  }
  auto made = std::make_unique<BmpMem>(nullptr, r.out_w, r.out_h);
  if (!made->Ok()) return Status(kErrNoMemory, "gift picture");
  gfx::Dc dc(made->Surface());
  gfx::Dc src(const_cast<gfx::Surface*>(picture.Surface()));
  // The source rectangle is stretched to the output size without keeping its proportions: 400 by
  // 300 put into 200 by 200 is squeezed more in width. The text is drawn afterwards, because its
  // box is measured in output pixels.
  dc.StretchBlt(gfx::Box::Xywh(0, 0, r.out_w, r.out_h), src,
                gfx::Box::Xywh(r.source.x, r.source.y, r.source.w, r.source.h), 0xCC,
                gfx::StretchMode::kSmooth);
  const PictureText& t = r.text;
  if (!t.text.empty() && !t.box.IsEmpty()) {
    gfx::FontRequest fr;
    fr.face = t.face;
    fr.points = t.points;
    fr.weight = t.bold ? gfx::FontRequest::kBold : gfx::FontRequest::kNormal;
    fr.italic = t.italic;
    std::shared_ptr<const gfx::Font> font;
    // A font that cannot be opened is no failure: the text is then drawn with the font the drawing
    // context already has.
    if (gfx::Font::Open(fr, &font) == gfx::GfxStatus::kOk) dc.SetFont(font);
    dc.SetTextColour(t.colour);
    dc.SetBackMode(gfx::BackMode::kTransparent);
    gfx::Box box = gfx::Box::Xywh(t.box.x, t.box.y, t.box.w, t.box.h);
    dc.DrawText(&box, t.text, gfx::kTextWordWrap);
  }
  *out = std::move(made);
  return Status();
}

Status BuildGiftDescription(const GiftPuzzleRequest& r, PuzzleDescription* d) {
  if (!r.link.empty() && CheckGiftLink(r.link).link != r.link) {
    return Status(kMsgInvalidLink, r.link.c_str());
  }
  FinishRequest made;
  made.title = r.title;
  made.path = GiftPuzzlePath(r.puzzle_root);
  made.levels.push_back(r.level);
  made.custom_allowed = true;
  made.no_preview = r.no_preview;
  made.no_help = r.no_help;
  made.colour = r.colour;
  made.tint = r.tint;
  made.texture = r.texture;
  made.seed = r.seed;
  // This fills the description from the general request, so it has to run before the gift's own
  // fields are set below.
  Status st = BuildMadeDescription(made, d);
  if (st.Failed()) return st;
  st = StoreGiftMessages(r.messages, &d->message);
  if (st.Failed()) return st;
  d->items.no_rotable = r.no_rotable;
  if (!r.link.empty()) {
    char date[16] = "";
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    // The local date, such as "2024-01-31", takes ten characters and the closing zero. If the
    // local time cannot be had, the date stays empty and the link is still stored.
    if (localtime_r(&now, &tm) != nullptr) std::strftime(date, sizeof date, "%Y-%m-%d", &tm);
    d->items.has_url = true;
    d->items.url = r.link.c_str();
    d->items.url_date = date;
    d->items.link_box = r.link_box;
    d->items.link_at_end = r.link_at_end;
  }
  d->flags = kGiftPuzzleFlags;
  d->cut_style = r.cut_style;
  return Status();
}

Status WriteGiftPuzzle(const GiftPuzzleRequest& r, const BmpMem& picture, VString* path,
                       CodecProgress* progress) {
  PuzzleDescription d;
  Status st = BuildGiftDescription(r, &d);
  if (st.Failed()) return st;
  std::unique_ptr<BmpMem> gift_picture;
  st = MakeGiftPicture(r, picture, &gift_picture);
  if (st.Failed()) return st;
  st = WritePuzzle(d, *gift_picture, nullptr, nullptr, 1.0, progress);
  if (st.Failed()) return st;
  // Set only after the file is written, so a failure leaves the caller's path as it was.
  if (path) *path = d.path;
  return Status();
}

}  // namespace gifts
