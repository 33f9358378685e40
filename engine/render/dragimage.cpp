/*
 * Builds the moving image of one piece or a group by copying shapes from the piece sheets into a
 * fresh picture and mask. Both public makers end in the same private routine, which draws the
 * members and then lets the shadow step edit the two surfaces together. The shadow is worked out
 * from the finished mask, so it has to come last.
 */
#include "engine/render/dragimage.h"

#include <algorithm>

#include "cutting/piecesheets.h"
#include "engine/board/piecelist.h"
#include "engine/board/spuz.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/raster.h"

namespace {

constexpr gfx::Pixel kSolidShadow = gfx::MakePixel(48, 48, 48);

}  // namespace

// Later rules override earlier ones: a solid shadow forces offset 2, and no_shadow then clears
// both whatever was chosen before. With neither setting, a 40 by 25 cell counts as 40, giving
// offset 5 in device-independent form and the default 4 otherwise.
ShadowParams ShadowParamsFor(int cell_w, int cell_h, bool no_shadow, bool solid_shadow,
                             bool device_independent) {
  ShadowParams s;
  const int cell = std::max(cell_w, cell_h);
  if (device_independent) {
    if (cell >= 30) {
      s.offset = 5;
      s.shade_mul = 242;
      s.shade_add = -32;
    } else {
      s.offset = 3;
      s.shade_mul = 158;
      s.shade_add = -26;
    }
  } else if (cell < 30) {
    s.offset = 2;
  }
  if (solid_shadow) {
    s.offset = 2;
    s.solid = true;
  }
  if (no_shadow) {
    s.offset = 0;
    s.solid = false;
  }
  return s;
}

std::unique_ptr<DragImage> DragImage::MakeDragImage(const PieceSheets& sheets, const SPuz& piece,
                                                    const ShadowParams& shadow) {
  const SPuz* one = &piece;
  // With the piece's own outline as bounds, piece_offset comes out as (0, 0).
  return Make(sheets, &one, 1, piece.board_outline, shadow);
}

std::unique_ptr<DragImage> DragImage::MakeGroupImage(const PieceSheets& sheets,
                                                     const PieceList& group, const Rect& bounds,
                                                     const ShadowParams& shadow) {
  std::vector<const SPuz*> members(group.begin(), group.end());
  if (members.empty()) return nullptr;
  return Make(sheets, members.data(), static_cast<int>(members.size()), bounds, shadow);
}

// Needs at least one member, since members[0] sets piece_offset. The surfaces grow by the shadow
// offset to the right and below only, so bounds of 100 by 80 with offset 4 give 104 by 84. Returns
// null if either surface can't be created.
std::unique_ptr<DragImage> DragImage::Make(const PieceSheets& sheets, const SPuz* const* members,
                                           int count, const Rect& bounds,
                                           const ShadowParams& shadow) {
  const int off = std::max(0, shadow.offset);
  const int w = bounds.w + off, h = bounds.h + off;
  auto img = std::make_unique<DragImage>();
  img->image = gfx::Surface::Create(w, h, 32);
  img->mask = gfx::Surface::Create(w, h, 32);
  if (!img->image || !img->mask) return nullptr;
  img->mask->Fill(gfx::kWhitePixel);
  img->origin = Point{bounds.x, bounds.y};
  img->piece_offset = Point{static_cast<int16_t>(members[0]->board_outline.x - bounds.x),
                            static_cast<int16_t>(members[0]->board_outline.y - bounds.y)};
  PieceSheets& s = const_cast<PieceSheets&>(sheets);
  const gfx::Surface& sheet_mask = *s.Mask().Surface();
  const gfx::Surface& sheet_image = *s.Image().Surface();
  gfx::Dc image_dc(img->image.get());
  gfx::Dc mask_dc(img->mask.get());
  for (gfx::Dc* dc : {&image_dc, &mask_dc}) {
    dc->SetTextColour(0);
    dc->SetBackColour(0xFFFFFF);
  }
  for (int i = count - 1; i >= 0; i--) {
    const SPuz& p = *members[i];
    const gfx::Box dst = gfx::Box::Xywh(p.board_outline.x - bounds.x, p.board_outline.y - bounds.y,
                                        p.board_outline.w, p.board_outline.h);
    const gfx::Pt src{p.outline_box.x, p.outline_box.y};
    // The AND blackens the piece's shape and the XOR then lays its picture into that hole, so a
    // member drawn later replaces what it overlaps. Swapping the two would spoil the picture.
    image_dc.Blt(dst, sheet_mask, src, gfx::kRopSrcAnd);
    image_dc.Blt(dst, sheet_image, src, gfx::kRopSrcInvert);
    mask_dc.Blt(dst, sheet_mask, src, gfx::kRopSrcAnd);
  }
  // One shadow for the whole group, so no member casts one onto another.
  if (off > 0) img->AddShadow(shadow);
  return img;
}

void DragImage::AddShadow(const ShadowParams& shadow) {
  // Walking from the bottom right, every pixel looks at the one up-left of it, which has not
  // been touched yet; the shadow's own pixels are never read again.
  const int off = shadow.offset;
  const int w = mask->Width(), h = mask->Height();
  for (int y = h - 1; y >= off; y--) {
    uint32_t* m = mask->Row32(y);
    uint32_t* px = image->Row32(y);
    const uint32_t* above = mask->Row32(y - off);
    for (int x = w - 1; x >= off; x--) {
      // Only a free pixel whose up-left neighbour is covered gets shadow; with offset 4, (10, 10)
      // looks at (6, 6).
      if (m[x] == 0 || above[x - off] != 0) continue;
      if (shadow.solid) {
        m[x] = 0;
        px[x] = kSolidShadow;
      } else if (((x + y) & 1) == 0) {
        // Every other pixel darkened to black: a half-tone shadow the board shows through.
        m[x] = 0;
        px[x] = 0;
      }
    }
  }
}
