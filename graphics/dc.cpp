/*
 * Translates drawing calls in framework rectangles, points and descriptions into calls on a
 * borrowed gfx::Dc. The constructor saves the context's state, the selecting methods change it,
 * and the destructor restores it, so the gfx::Dc must outlive the wrapper. When there is no
 * context, dc_ points at the member empty_, which spares the methods a null check. Text with a
 * shadow or outline first goes through a temporary 1-bit mask; the other operations pass straight
 * on.
 */
#include "graphics/dc.h"

#include <string_view>
#include <vector>

#include "graphics/bmpmem.h"
#include "graphics/rectgeom.h"
#include "platform/gfx/raster.h"

namespace {

std::vector<gfx::Pt> Pts(std::span<const Point> points) {
  std::vector<gfx::Pt> v;
  v.reserve(points.size());
  for (const Point& p : points) v.push_back({p.x, p.y});
  return v;
}

}  // namespace

// dc_ must be set before saved_level_, which is initialised by calling through it; the members'
// declaration order in the class ensures this.
DC::DC(gfx::Dc* dc, DcSource source, int dpi)
    : dc_(dc ? dc : &empty_), source_(source), dpi_(dpi), saved_level_(dc_->Save()) {}

DC::DC(BmpMem& bmp)
    : dc_(bmp.Dc() ? &bmp.Gdc() : &empty_),
      source_(DcSource::kMemory),
      dpi_(96),
      saved_level_(dc_->Save()) {}

// Restores to the level recorded at construction, not just the latest one, so a Save that a caller
// left open does not matter here.
DC::~DC() {
  (void)dc_->Restore(saved_level_);
}

void DC::SelectFont(const FontDesc& desc) {
  dc_->SetFont(SharedFont(desc, dpi_));
}

void DC::SelectPen(gfx::Colour colour, int width, bool dotted) {
  dc_->SetPen(SharedPen(colour, width, dotted));
}

void DC::SelectNullPen() {
  dc_->SetPen(gfx::Pen::None());
}

void DC::SelectBrush(gfx::Colour colour) {
  dc_->SetBrush(SharedBrush(colour));
}

void DC::SelectNullBrush() {
  dc_->SetBrush(gfx::Brush::Hollow());
}

void DC::SetTransparent(bool on) {
  dc_->SetBackMode(on ? gfx::BackMode::kTransparent : gfx::BackMode::kOpaque);
}

void DC::Fill(const Rect& r, gfx::Colour c) {
  dc_->FillBox(ToBox(r), c);
}

void DC::FrameRect(const Rect& r, gfx::Colour c, int thickness) {
  dc_->FrameBox(ToBox(r), gfx::Brush::Solid(c), thickness);
}

void DC::Rectangle(const Rect& r) {
  dc_->Rectangle(ToBox(r));
}

void DC::RoundRect(const Rect& r, int corner_w, int corner_h) {
  dc_->RoundRect(ToBox(r), corner_w, corner_h);
}

void DC::Polygon(std::span<const Point> points) {
  std::vector<gfx::Pt> v = Pts(points);
  dc_->Polygon(v);
}

void DC::Polyline(std::span<const Point> points) {
  std::vector<gfx::Pt> v = Pts(points);
  dc_->Polyline(v);
}

void DC::Line(int x0, int y0, int x1, int y1) {
  dc_->Line(x0, y0, x1, y1);
}

void DC::Frame3D(const Rect& r, bool raised, int width, gfx::Colour light, gfx::Colour dark) {
  if (raised) {
    dc_->Frame3D(ToBox(r), width, light, dark);
  } else {
    dc_->Frame3D(ToBox(r), width, dark, light);
  }
}

void DC::PatternFill(const Rect& r, const gfx::Brush& brush) {
  dc_->FillBox(ToBox(r), brush);
}

// Draws in up to two passes: the second colour through a mask at shifted positions, then the text
// itself on top. The height returned is that of the last pass only. A null text is drawn as an
// empty string.
int DC::DrawText(const Rect& r, const char* text, unsigned style, gfx::Colour second) {
  unsigned flags = 0;
  if (style & kStyleCentre) flags |= gfx::kTextCentre;
  if (style & kStyleRight) flags |= gfx::kTextRight;
  if (style & kStyleVCentre) flags |= gfx::kTextVCentre;
  if (style & kStyleBottom) flags |= gfx::kTextBottom;
  if (style & kStyleWordWrap) flags |= gfx::kTextWordWrap;
  if (style & kStyleSingleLine) flags |= gfx::kTextSingleLine;
  std::string_view s(text ? text : "");
  gfx::Box box = ToBox(r);
  // Leaves before the first Save, so no state needs undoing, and no mask of zero size is ever
  // requested.
  if (box.Empty()) return 0;

  dc_->Save();
  dc_->SetBackMode(gfx::BackMode::kTransparent);
  if ((style & (kStyleShadow | kStyleOutline)) && dc_->Target()) {
    // The text as a mask in a 1-bit bitmap of the rectangle's size: ink 0, paper 1.
    BmpMem mask(nullptr, box.Width(), box.Height(), true);
    // Without a mask the shadow or outline is skipped, but the text itself is still drawn.
    if (mask.Ok()) {
      gfx::Dc& m = mask.Gdc();
      mask.Surface()->Fill(gfx::kWhitePixel);
      std::shared_ptr<const gfx::Font> font;
      // SetFont takes a shared pointer while GetFont gives a plain one, so the font is opened
      // again from its request. If that fails, the mask keeps its own default font.
      if (const gfx::Font* f = dc_->GetFont();
          f && gfx::Font::Open(f->Request(), &font) == gfx::GfxStatus::kOk) {
        m.SetFont(font);
      }
      m.SetTextColour(0);
      m.SetBackMode(gfx::BackMode::kTransparent);
      // The mask has its origin at the rectangle's corner, so the text is laid out in a box of the
      // same size at 0,0. With the same flags, its lines fall where the final pass puts them.
      gfx::Box local{0, 0, box.Width(), box.Height()};
      m.DrawText(&local, s, flags);
      // The second colour where the mask has ink, the destination elsewhere: S ? D : P with
      // ink expanding to black and paper to white.
      dc_->SetTextColour(0);
      dc_->SetBackColour(0xFFFFFF);
      dc_->SetBrush(gfx::Brush::Solid(second));
      static constexpr gfx::Pt kShadow[] = {{1, 1}};
      static constexpr gfx::Pt kOutline[] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                             {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
      // The outline wins when both style bits are set; its eight offsets already include the
      // shadow's 1,1.
      std::span<const gfx::Pt> offsets =
          (style & kStyleOutline) ? std::span<const gfx::Pt>(kOutline) : kShadow;
      for (const gfx::Pt& o : offsets) {
        // For a box starting at 10,20 the shadow is drawn from 11,21. The outline repeats this for
        // each neighbouring pixel, leaving the centre to the final pass.
        dc_->Blt(box.Offset(o.x, o.y), *mask.Surface(), {0, 0}, gfx::kRopPatWhereNotSrc);
      }
    }
    // Brings back the caller's text colour, background colour and brush for the final pass. The
    // new Save pairs with the Restore at the end, and the transparent mode has to be set again
    // because the Restore undid it.
    dc_->Restore();
    dc_->Save();
    dc_->SetBackMode(gfx::BackMode::kTransparent);
  }
  int height = dc_->DrawText(&box, s, flags);
  dc_->Restore();
  return height;
}

Point DC::MeasureText(const char* text) {
  gfx::Pt p = dc_->MeasureText(text ? text : "");
  return Point{static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)};
}

// Only the starting point in the source is given; the size of the copied area comes from dst.
void DC::Blit(const Rect& dst, BmpMem& src, int sx, int sy, uint8_t rop) {
  if (!src.Ok()) return;
  dc_->Blt(ToBox(dst), *src.Surface(), {sx, sy}, rop);
}

// The AND must come first, since it would otherwise blacken the image. Over a destination of
// 0x123456, a white mask and black image leave 0x123456; a black mask gives 0, and XOR with
// 0xFF0000 then gives 0xFF0000. Both bitmaps are checked beforehand so that neither step runs
// alone.
void DC::BlitMasked(const Rect& dst, BmpMem& image, BmpMem& mask, int sx, int sy) {
  if (!image.Ok() || !mask.Ok()) return;
  dc_->Blt(ToBox(dst), *mask.Surface(), {sx, sy}, gfx::kRopSrcAnd);
  dc_->Blt(ToBox(dst), *image.Surface(), {sx, sy}, gfx::kRopSrcInvert);
}

// This reads through the source's device context, so a surface alone, which is enough for Blit,
// does not do here.
void DC::StretchBlit(const Rect& dst, BmpMem& src, const Rect& src_rect, bool halftone) {
  if (!src.Ok() || !src.Dc()) return;
  dc_->StretchBlt(ToBox(dst), src.Gdc(), ToBox(src_rect), gfx::kRopSrcCopy,
                  halftone ? gfx::StretchMode::kSmooth : gfx::StretchMode::kNearest);
}

void DC::PatBlt(const Rect& r, uint8_t rop) {
  dc_->PatBlt(ToBox(r), rop);
}

void DC::ClipRect(const Rect& r) {
  dc_->IntersectClip(ToBox(r));
}

void DC::ExcludeRect(const Rect& r) {
  dc_->ExcludeClip(ToBox(r));
}

// Replaces the current clip, whereas ClipRect and ExcludeRect narrow it further.
void DC::SelectRegion(const gfx::Region* region) {
  dc_->SetClip(region);
}
