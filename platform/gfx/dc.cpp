/*
 * Draws shapes, block copies and text on one surface through a clip. Public calls take logical
 * coordinates and add the origin to reach surface coordinates. Shapes are reduced to boxes or
 * regions that end in PaintBoxes, and copies end in BltFrom; both clip their boxes and hand them
 * to Raster::Run, while DrawLine blends glyph pixels itself. The clip they share is the surface
 * bounds cut by the base clip and the state's clip, and it is cached, so whatever changes the
 * target, the origin or either clip must call Invalidate.
 */
#include "platform/gfx/dc.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gfx/stretch.h"
#include "platform/gfx/textlayout.h"

namespace gfx {
namespace {

// Stands for "everything" where a clip must be made from nothing.
constexpr Box kAll{-(1 << 28), -(1 << 28), 1 << 28, 1 << 28};

// The font is opened on first use and kept. A failed open leaves a null pointer that is not
// retried, so GetFont can return null and its callers have to check.
const std::shared_ptr<const Font>& DefaultFont() {
  static std::shared_ptr<const Font> font = [] {
    std::shared_ptr<const Font> f;
    if (Font::Open(FontRequest{}, &f) != GfxStatus::kOk) f.reset();
    return f;
  }();
  return font;
}

// The points of a line from a to b (b itself left out unless with_last), one per step along the
// longer axis.
template <typename Fn>
void LinePoints(Pt a, Pt b, bool with_last, Fn fn) {
  const int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
  const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  // The running error decides when to step on each axis. From (0, 0) to (4, 2) it starts at 2 and
  // the points are (0, 0), (1, 0), (2, 1), (3, 1), then (4, 2) only if with_last is set.
  int err = dx - dy;
  int x = a.x, y = a.y;
  while (true) {
    // Testing for the end before drawing means a line of zero length yields no point unless
    // with_last is set.
    if (x == b.x && y == b.y) {
      if (with_last) fn(x, y);
      return;
    }
    fn(x, y);
    // Both tests use this one value, taken before err changes; when both pass, the step is
    // diagonal.
    const int e2 = 2 * err;
    if (e2 > -dy) err -= dy, x += sx;
    if (e2 < dx) err += dx, y += sy;
  }
}

// Collects pixels into one span per row (the shapes traced here are convex on each row).
struct RowSpans {
  int top = 0;
  std::vector<std::pair<int, int>> rows;
  // Widens row y to cover x0 up to but not including x1. Rows may arrive in any order.
  void Add(int x0, int x1, int y) {
    if (rows.empty()) top = y;
    if (y < top) {
      // Growing upwards shifts the existing rows down: with top = 5, adding y = 3 puts two empty
      // rows in front.
      rows.insert(rows.begin(), size_t(top - y), {0, 0});
      top = y;
    }
    if (y - top >= static_cast<int>(rows.size())) rows.resize(size_t(y - top + 1), {0, 0});
    auto& r = rows[size_t(y - top)];
    // An empty span marks a row that has no pixels yet; merging with its {0, 0} would stretch the
    // row to x = 0.
    if (r.second <= r.first) {
      r = {x0, x1};
    } else {
      r.first = std::min(r.first, x0), r.second = std::max(r.second, x1);
    }
  }
};

}  // namespace

Dc::Dc(Surface* target) : target_(target) {}

void Dc::SetTarget(Surface* target) {
  target_ = target;
  Invalidate();
}

void Dc::SetOrigin(Pt origin) {
  origin_ = origin;
  // The state's clip is kept in logical coordinates, so moving the origin moves it on the surface.
  Invalidate();
}

void Dc::SetBaseClip(const Region* r) {
  if (r) {
    base_clip_ = *r;
  } else {
    base_clip_.reset();
  }
  Invalidate();
}

void Dc::SetClip(const Region* r) {
  if (r) {
    state_.clip = *r;
  } else {
    state_.clip.reset();
  }
  Invalidate();
}

void Dc::IntersectClip(const Box& b) {
  if (state_.clip) {
    state_.clip->Intersect(b);
  } else {
    // No clip means no limit, so the intersection is the box itself.
    state_.clip = Region(b);
  }
  Invalidate();
}

void Dc::ExcludeClip(const Box& b) {
  // Excluding needs an area to cut from, so a missing clip first becomes a very large box.
  if (!state_.clip) state_.clip = Region(kAll);
  state_.clip->Exclude(b);
  Invalidate();
}

// Rebuilds the cached region only after Invalidate. The reference returned is to the cache itself,
// so its contents change at the next rebuild.
const Region& Dc::DeviceClip() const {
  if (!clip_valid_) {
    // Without a target the region starts empty, so nothing counts as visible.
    Region r(target_ ? target_->Bounds() : Box{});
    if (base_clip_) r = Region::Combine(r, *base_clip_, Region::Op::kAnd);
    if (state_.clip) {
      // Shifts a copy, because the stored clip has to stay in logical coordinates.
      Region c = *state_.clip;
      c.Offset(origin_.x, origin_.y);
      r = Region::Combine(r, c, Region::Op::kAnd);
    }
    clip_cache_ = std::move(r);
    clip_valid_ = true;
  }
  return clip_cache_;
}

Box Dc::ClipBounds() const {
  return DeviceClip().Bounds().Offset(-origin_.x, -origin_.y);
}

bool Dc::Visible(int x, int y) const {
  return DeviceClip().Contains(x + origin_.x, y + origin_.y);
}

const Font* Dc::GetFont() const {
  return state_.font ? state_.font.get() : DefaultFont().get();
}

int Dc::Save() {
  saved_.push_back(state_);
  return static_cast<int>(saved_.size());
}

bool Dc::Restore(int level) {
  const int depth = static_cast<int>(saved_.size());
  // A positive level names a depth returned by Save, a negative one counts back from the top. With
  // three states saved, level 2 gives index 1 and level -1 gives index 2.
  const int target = level > 0 ? level - 1 : depth + level;
  if (level == 0 || target < 0 || target >= depth) return false;
  state_ = std::move(saved_[size_t(target)]);
  // Drops the restored state together with those saved after it.
  saved_.resize(size_t(target));
  // The clip is part of the restored state, so the cached region may no longer match.
  Invalidate();
  return true;
}

// Boxes are clipped one by one and not merged, so overlapping boxes pass their common pixels on
// twice, which matters in the invert and xor modes. A hollow brush paints nothing in any mode.
void Dc::PaintBoxes(const std::vector<Box>& device, const Brush& brush) {
  if (!target_ || brush.IsHollow()) return;
  const Region& clip = DeviceClip();
  std::vector<Box> boxes;
  for (const Box& b : device) {
    auto part = clip.Boxes(b);
    boxes.insert(boxes.end(), part.begin(), part.end());
  }
  if (boxes.empty()) return;
  ResolvedPattern pat;
  brush.Resolve(target_->IsMono(), state_.text, state_.back, &pat);
  Transfer t;
  t.dst = target_;
  t.pattern = &pat;
  // The brush origin is relative to the logical origin, so patterns move along with it.
  t.pattern_origin = {origin_.x + state_.brush_origin.x, origin_.y + state_.brush_origin.y};
  switch (state_.draw_mode) {
    case DrawMode::kCopy:
      t.rop = kRopPatCopy;
      break;
    case DrawMode::kInvert:
      t.rop = kRopDstInvert;
      break;
    case DrawMode::kXor:
      t.rop = kRopPatInvert;
      break;
  }
  Raster::Run(t, boxes);
}

void Dc::PaintRegion(const Region& device, const Brush& brush) {
  PaintBoxes(device.Boxes(), brush);
}

// Common end of the copy calls. The operation comes from the caller and the draw mode plays no
// part.
void Dc::BltFrom(const Box& dst, const Surface& src, Pt src_pt, uint8_t rop, Colour src_back) {
  if (!target_ || dst.Empty()) return;
  Box d = ToDevice(dst);
  // With the device box starting at x = 10 and src_pt.x = 3, dx is -7, so device column 12 reads
  // source column 5.
  const int dx = src_pt.x - d.l, dy = src_pt.y - d.t;  // source = device + (dx, dy)
  // Cuts the box to the pixels the source can supply. Operations that do not read the source keep
  // the whole box, which lets callers pass a surface of any size.
  if (RopUsesSource(rop)) d = d.Intersect(src.Bounds().Offset(-dx, -dy));
  const std::vector<Box> boxes = DeviceClip().Boxes(d);
  if (boxes.empty()) return;
  ResolvedPattern pat;
  Transfer t;
  t.dst = target_;
  t.src = &src;
  t.src_dx = dx;
  t.src_dy = dy;
  t.rop = rop;
  if (RopUsesPattern(rop)) {
    state_.brush.Resolve(target_->IsMono(), state_.text, state_.back, &pat);
    t.pattern = &pat;
  }
  t.pattern_origin = {origin_.x + state_.brush_origin.x, origin_.y + state_.brush_origin.y};
  t.dst_text = PixelOf(state_.text);
  t.dst_background = PixelOf(state_.back);
  t.src_background = PixelOf(src_back);
  Raster::Run(t, boxes);
}

void Dc::Blt(const Box& dst, const Dc& src, Pt src_pt, uint8_t rop) {
  if (!src.target_) {
    // A source without a surface still allows operations that need only the brush and the
    // destination.
    if (!RopUsesSource(rop)) PatBlt(dst, rop);
    return;
  }
  BltFrom(dst, *src.target_, {src_pt.x + src.origin_.x, src_pt.y + src.origin_.y}, rop,
          src.state_.back);
}

void Dc::Blt(const Box& dst, const Surface& src, Pt src_pt, uint8_t rop) {
  // A bare surface has no background colour of its own, so white is passed.
  BltFrom(dst, src, src_pt, rop, 0xFFFFFF);
}

void Dc::PatBlt(const Box& dst, uint8_t rop) {
  if (RopUsesSource(rop)) return;
  // Any surface serves as the unused source.
  if (target_) BltFrom(dst, *target_, {0, 0}, rop, 0);
}

void Dc::StretchBlt(const Box& dst, const Dc& src, const Box& src_box, uint8_t rop,
                    StretchMode mode) {
  if (!target_ || !src.target_) return;
  const Surface& s = *src.target_;
  // Negative sizes mirror; the picture is made unmirrored and flipped afterwards.
  const bool flip_x = (dst.Width() < 0) != (src_box.Width() < 0);
  // Only differing signs mirror the picture; two negative sizes on the same axis cancel out.
  const bool flip_y = (dst.Height() < 0) != (src_box.Height() < 0);
  Box d = ToDevice({std::min(dst.l, dst.r), std::min(dst.t, dst.b), std::max(dst.l, dst.r),
                    std::max(dst.t, dst.b)});
  Box sb = Box{std::min(src_box.l, src_box.r), std::min(src_box.t, src_box.b),
               std::max(src_box.l, src_box.r), std::max(src_box.t, src_box.b)}
               .Offset(src.origin_.x, src.origin_.y);
  if (d.Empty() || sb.Empty()) return;
  // Equal sizes without mirroring need no scaling. The box is shifted back to logical coordinates
  // because BltFrom adds the origin again.
  if (d.Width() == sb.Width() && d.Height() == sb.Height() && !flip_x && !flip_y) {
    BltFrom(d.Offset(-origin_.x, -origin_.y), s, {sb.l, sb.t}, rop, src.state_.back);
    return;
  }
  // Only the part within the clip's bounds is scaled, which keeps the temporary picture small when
  // a large stretch is mostly hidden.
  const Box vis = d.Intersect(DeviceClip().Bounds());
  if (vis.Empty()) return;
  // The window of the unmirrored picture that lands on the visible part.
  Box part = vis.Offset(-d.l, -d.t);
  // A mirrored left edge shows the picture's right edge: with a width of 10 and columns 0 to 3
  // visible, the window needed is 7 to 10.
  if (flip_x) part = {d.Width() - part.r, part.t, d.Width() - part.l, part.b};
  if (flip_y) part = {part.l, d.Height() - part.b, part.r, d.Height() - part.t};
  // Smooth scaling writes to a 32-bit temporary; a monochrome source takes the nearest-pixel way
  // and keeps its depth.
  const bool smooth = mode == StretchMode::kSmooth && !s.IsMono();
  auto tmp = Surface::Create(part.Width(), part.Height(), smooth ? 32 : s.Bpp());
  if (!tmp) return;
  if (smooth) {
    Stretch::Smooth(s, sb, d.Width(), d.Height(), part, tmp.get());
  } else {
    Stretch::Nearest(s, sb, d.Width(), d.Height(), part, tmp.get());
  }
  if (flip_x || flip_y) {
    auto flipped = Surface::Create(part.Width(), part.Height(), tmp->Bpp());
    if (!flipped) return;
    for (int y = 0; y < part.Height(); ++y)
      for (int x = 0; x < part.Width(); ++x)
        flipped->Set(flip_x ? part.Width() - 1 - x : x, flip_y ? part.Height() - 1 - y : y,
                     tmp->Get(x, y));
    tmp = std::move(flipped);
  }
  // The temporary covers exactly the visible part, so it is copied from its own top-left corner.
  BltFrom(vis.Offset(-origin_.x, -origin_.y), *tmp, {0, 0}, rop, src.state_.back);
}

void Dc::FillBox(const Box& b, const Brush& brush) {
  if (!b.Empty()) PaintBoxes({ToDevice(b)}, brush);
}

void Dc::FrameBox(const Box& b, const Brush& brush, int thickness) {
  FrameRegion(Region(b), brush, thickness, thickness);
}

void Dc::InvertBox(const Box& b) {
  // The target stands in as the source argument; neither the brush nor the draw mode has a say.
  if (!b.Empty() && target_) BltFrom(b, *target_, {0, 0}, kRopDstInvert, 0);
}

void Dc::FillRegion(const Region& r, const Brush& brush) {
  Region d = r;
  d.Offset(origin_.x, origin_.y);
  PaintRegion(d, brush);
}

void Dc::FrameRegion(const Region& r, const Brush& brush, int w, int h) {
  // The frame is the region less the region shrunk by w and h: what is left after moving it
  // left, right, up and down.
  Region inner = r;
  // For a box from 0 to 10 with w = h = 1, the four moved copies leave 1 to 9 in common, so the
  // frame is a ring one pixel wide. With w = h = 0 nothing is left to paint.
  for (Pt off : {Pt{w, 0}, Pt{-w, 0}, Pt{0, h}, Pt{0, -h}}) {
    Region moved = r;
    moved.Offset(off.x, off.y);
    inner = Region::Combine(inner, moved, Region::Op::kAnd);
  }
  FillRegion(Region::Combine(r, inner, Region::Op::kDiff), brush);
}

void Dc::StrokeSegment(Pt a, Pt b, int width, std::vector<std::pair<int, int>>* rows, int* top,
                       bool last_point) {
  RowSpans spans;
  // The pen is a square of width by width pixels around each point. At x = 10, width 3 covers
  // columns 9 to 11 and width 2 covers 9 and 10, so even widths lean left and up.
  const int half = width / 2;
  LinePoints(a, b, last_point, [&](int x, int y) {
    for (int k = 0; k < width; ++k) spans.Add(x - half, x - half + width, y - half + k);
  });
  *rows = std::move(spans.rows);
  *top = spans.top;
}

// Points are in surface coordinates already. Each segment leaves out its last point, which the
// next one draws as its first; a closed path therefore has no gap, and an open one ends a pixel
// short.
void Dc::StrokePath(std::span<const Pt> pts, bool closed) {
  const Pen& pen = state_.pen;
  if (pen.style == Pen::Style::kNone || pts.empty() || !target_) return;
  const Brush ink = Brush::Solid(pen.colour);
  // The earlier check for an empty path keeps the subtraction from wrapping round. A closed path
  // has one more segment, led back to the first point by the modulo below.
  const size_t segs = closed ? pts.size() : pts.size() - 1;
  if (pen.style == Pen::Style::kDot && pen.width <= 1) {
    // Every other pixel along the whole path; the gaps get the background colour when the
    // background is opaque.
    std::vector<Box> on, off;
    // Counts across segments, so the dots keep their rhythm round corners.
    int n = 0;
    for (size_t i = 0; i < segs; ++i) {
      LinePoints(pts[i], pts[(i + 1) % pts.size()], false, [&](int x, int y) {
        ((n++ & 1) ? off : on).push_back({x, y, x + 1, y + 1});
      });
    }
    PaintBoxes(on, ink);
    if (state_.back_mode == BackMode::kOpaque) PaintBoxes(off, Brush::Solid(state_.back));
    return;
  }
  const int width = std::max(1, pen.width);
  Region all;
  for (size_t i = 0; i < segs; ++i) {
    std::vector<std::pair<int, int>> rows;
    int top = 0;
    StrokeSegment(pts[i], pts[(i + 1) % pts.size()], width, &rows, &top, false);
    // Segments are joined into one region before painting, so pixels shared at joints and
    // crossings are painted once, which the invert and xor modes depend on.
    all = Region::Combine(all, Region::FromRowSpans(top, rows), Region::Op::kOr);
  }
  PaintRegion(all, ink);
}

void Dc::Polyline(std::span<const Pt> points) {
  if (points.size() < 2) return;
  std::vector<Pt> d(points.begin(), points.end());
  for (Pt& p : d) p.x += origin_.x, p.y += origin_.y;
  StrokePath(d, false);
}

void Dc::LineTo(int x, int y) {
  Line(state_.pos.x, state_.pos.y, x, y);
  // The position moves even when the pen or the clip lets nothing be drawn.
  state_.pos = {x, y};
}

void Dc::Line(int x0, int y0, int x1, int y1) {
  const Pt pts[2] = {{x0, y0}, {x1, y1}};
  Polyline(pts);
}

void Dc::Rectangle(const Box& b) {
  if (b.Empty()) return;
  const Pen& pen = state_.pen;
  const int w = pen.style == Pen::Style::kNone ? 0 : std::max(1, pen.width);
  const Box d = ToDevice(b);
  // The interior is inset by the pen's width, so brush and outline do not paint the same pixels.
  if (!d.Inflate(-w, -w).Empty()) PaintBoxes({d.Inflate(-w, -w)}, state_.brush);
  if (w == 0) return;
  if (pen.style == Pen::Style::kDot && w == 1) {
    // Right and bottom are exclusive in a box, so the last column and row lie at r - 1 and b - 1.
    const Pt pts[4] = {{d.l, d.t}, {d.r - 1, d.t}, {d.r - 1, d.b - 1}, {d.l, d.b - 1}};
    StrokePath(pts, true);
    return;
  }
  // A dotted pen wider than one pixel also ends here and gives a solid frame.
  PaintRegion(Region::Combine(Region(d), Region(d.Inflate(-w, -w)), Region::Op::kDiff),
              Brush::Solid(pen.colour));
}

void Dc::RoundRect(const Box& b, int corner_w, int corner_h) {
  if (b.Empty()) return;
  const Pen& pen = state_.pen;
  const int w = pen.style == Pen::Style::kNone ? 0 : std::max(1, pen.width);
  const Box d = ToDevice(b);
  const Region outer = Region::RoundRect(d, corner_w, corner_h);
  // The box loses w on each side, so the corner sizes shrink by 2 * w as well: a corner of 10 with
  // a pen of 2 leaves 6 inside. Without a pen, inner equals outer.
  const Region inner = Region::RoundRect(d.Inflate(-w, -w), corner_w - 2 * w, corner_h - 2 * w);
  PaintRegion(inner, state_.brush);
  if (w) PaintRegion(Region::Combine(outer, inner, Region::Op::kDiff), Brush::Solid(pen.colour));
}

void Dc::Ellipse(const Box& b) {
  if (b.Empty()) return;
  const Pen& pen = state_.pen;
  const int w = pen.style == Pen::Style::kNone ? 0 : std::max(1, pen.width);
  const Box d = ToDevice(b);
  const Region outer = Region::Ellipse(d);
  const Region inner = Region::Ellipse(d.Inflate(-w, -w));
  PaintRegion(inner, state_.brush);
  // The outline is the ring between the two ellipses, painted solid whatever the pen's style.
  if (w) PaintRegion(Region::Combine(outer, inner, Region::Op::kDiff), Brush::Solid(pen.colour));
}

void Dc::Polygon(std::span<const Pt> points, Region::Fill fill) {
  if (points.size() < 2) return;
  std::vector<Pt> d(points.begin(), points.end());
  for (Pt& p : d) p.x += origin_.x, p.y += origin_.y;
  PaintRegion(Region::Polygon(d, fill), state_.brush);
  // The outline comes after the fill so that it covers the fill's edge.
  StrokePath(d, true);
}

void Dc::Frame3D(const Box& b, int width, Colour light, Colour dark) {
  std::vector<Box> lit, shade;
  for (int i = 0; i < width; ++i) {
    const Box c = ToDevice(b).Inflate(-i, -i);
    // Stops once the rings have used up the box, however large width is.
    if (c.Empty()) break;
    // The light edges stop one pixel short, leaving the top-right and bottom-left corners to the
    // dark ones.
    lit.push_back({c.l, c.t, c.r - 1, c.t + 1});
    lit.push_back({c.l, c.t, c.l + 1, c.b - 1});
    shade.push_back({c.l, c.b - 1, c.r, c.b});
    shade.push_back({c.r - 1, c.t, c.r, c.b});
  }
  PaintBoxes(lit, Brush::Solid(light));
  PaintBoxes(shade, Brush::Solid(dark));
}

void Dc::SetPixel(int x, int y, Colour c) {
  // Visible also keeps the point within the surface, since the clip is cut to its bounds. The draw
  // mode is not applied.
  if (target_ && Visible(x, y)) target_->Set(x + origin_.x, y + origin_.y, PixelOf(c));
}

std::optional<Colour> Dc::GetPixel(int x, int y) const {
  if (!target_ || !Visible(x, y)) return std::nullopt;
  return ColourOf(target_->Get(x + origin_.x, y + origin_.y));
}

Pt Dc::MeasureText(std::string_view text) const {
  const Font* f = GetFont();
  if (!f) return {};
  return {f->Measure(text), f->Height()};
}

// Gathers the whole line's ink in one map before touching the surface, so overlapping glyphs are
// blended once. The background and the ink are then clipped and drawn separately.
void Dc::DrawLine(std::string_view text, int x, int y, size_t marked, const Box* box) {
  const Font* f = GetFont();
  if (!f || !target_) return;
  const int width = f->Measure(text);
  const int asc = f->Ascent();
  // The ink of the whole line as one coverage map in text coordinates (u along the line from
  // the pen's start, v down from the line's top); glyphs may reach a little outside the cell.
  int u0 = 0, u1 = width, v0 = 0, v1 = f->Height();
  {
    int pen = 0;
    for (char c : text) {
      const Glyph& g = f->GlyphOf(static_cast<uint8_t>(c));
      if (g.width > 0 && g.height > 0) {
        // A first glyph with left = -1 moves u0 to -1, so later indexes subtract u0 and v0.
        u0 = std::min(u0, pen + g.left), u1 = std::max(u1, pen + g.left + g.width);
        v0 = std::min(v0, asc - g.top), v1 = std::max(v1, asc - g.top + g.height);
      }
      pen += g.advance;
    }
  }
  // mark does not check its bounds, so the map must reach down to the last underline row.
  if (marked != std::string_view::npos || f->Request().underline)
    v1 = std::max(v1, asc + f->UnderlineOffset() + f->UnderlineThickness());
  const int mw = u1 - u0, mh = v1 - v0;
  std::vector<uint8_t> ink(size_t(mw) * mh, 0);
  auto mark = [&](int u, int v, uint8_t a) {
    uint8_t& m = ink[size_t(v - v0) * mw + (u - u0)];
    // Keeps the stronger coverage where glyphs or the underline overlap, so neither wipes out the
    // other.
    m = std::max(m, a);
  };
  int pen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const Glyph& g = f->GlyphOf(static_cast<uint8_t>(text[i]));
    for (int gy = 0; gy < g.height; ++gy)
      for (int gx = 0; gx < g.width; ++gx)
        if (uint8_t a = g.coverage[size_t(gy) * g.width + gx])
          mark(pen + g.left + gx, asc - g.top + gy, a);
    if (i == marked || f->Request().underline) {
      const int ut = asc + f->UnderlineOffset();
      // The underline spans the character's whole advance, so underlines of neighbouring
      // characters join up.
      for (int v = ut; v < ut + f->UnderlineThickness(); ++v)
        for (int u = pen; u < pen + g.advance; ++u) mark(u, v, 255);
    }
    pen += g.advance;
  }
  // Text coordinates to the surface: upright, or turned a quarter left about (x, y) so that
  // the line runs upwards.
  const bool up = f->Request().vertical;
  // For a line at (100, 50), u 0 to 5 and v 0 to 2 turn into x 100 to 102 and y 45 to 50 when the
  // font is vertical.
  auto to_device = [&](int ua, int va, int ub, int vb) -> Box {
    return up ? Box{x + va, y - ub, x + vb, y - ua} : Box{x + ua, y + va, x + ub, y + vb};
  };
  // Works on a copy, because box narrows the clip for this line only.
  Region clip = DeviceClip();
  if (box) clip.Intersect(*box);
  if (state_.back_mode == BackMode::kOpaque) {
    ResolvedPattern pat;
    Brush::Solid(state_.back).Resolve(target_->IsMono(), state_.text, state_.back, &pat);
    Transfer t;
    t.dst = target_;
    t.rop = kRopPatCopy;
    t.pattern = &pat;
    // The background fills the text cell alone; ink reaching outside it is drawn without
    // background.
    Raster::Run(t, clip.Boxes(to_device(0, 0, width, f->Height())));
  }
  const Pixel colour = PixelOf(state_.text);
  const bool colour_bit = MonoOf(colour);
  for (const Box& part : clip.Boxes(to_device(u0, v0, u1, v1))) {
    for (int py = part.t; py < part.b; ++py) {
      for (int px = part.l; px < part.r; ++px) {
        // Undoes to_device for one pixel. The -1 is there because the turned box ends before y:
        // with y = 50, row 49 is u = 0.
        const int u = up ? y - 1 - py : px - x;
        const int v = up ? px - x : py - y;
        const uint32_t a = ink[size_t(v - v0) * mw + (u - u0)];
        if (a == 0) continue;
        if (target_->IsMono()) {
          // A one-bit surface cannot blend, so coverage of half or more sets the pixel and less
          // leaves it.
          if (a >= 128) target_->SetBit(px, py, colour_bit);
          continue;
        }
        uint32_t& d = target_->Row32(py)[px];
        if (a == 255) {
          d = colour;
          continue;
        }
        uint32_t out = 0;
        for (int sh = 0; sh < 24; sh += 8) {
          // Adding 127 rounds to the nearest value: 200 over 100 at coverage 128 gives 38427 /
          // 255, which is 150.
          const uint32_t c =
              (((colour >> sh) & 0xFF) * a + ((d >> sh) & 0xFF) * (255 - a) + 127) / 255;
          out |= c << sh;
        }
        d = out;
      }
    }
  }
}

void Dc::TextOut(int x, int y, std::string_view text) {
  DrawLine(text, x + origin_.x, y + origin_.y, std::string_view::npos, nullptr);
}

// Lays the text out against the box's width, then places each line by the flags. Without any font
// it returns 0 and leaves the box alone.
int Dc::DrawText(Box* box, std::string_view text, unsigned flags) {
  const Font* f = GetFont();
  if (!f) return 0;
  const TextLayout layout(*f, text, box->Width(), flags & kTextWordWrap, flags & kTextSingleLine,
                          flags & kTextPrefix);
  const auto& lines = layout.Lines();
  const int lh = f->Height();
  const int height = static_cast<int>(lines.size()) * lh;
  if (flags & kTextMeasure) {
    box->r = box->l + layout.MaxWidth();
    box->b = box->t + height;
    return height;
  }
  int y = box->t;
  // Bottom wins when both vertical flags are set, as right does over centre below.
  if (flags & kTextBottom) {
    y = box->b - height;
  } else if (flags & kTextVCentre) {
    // Text taller than the box sticks out evenly: 16 rows in a box of 10 start 3 rows above its
    // top.
    y = box->t + (box->Height() - height) / 2;
  }
  // DrawLine expects its clip box in surface coordinates, like its starting point.
  const Box clip = ToDevice(*box);
  for (const auto& line : lines) {
    int x = box->l;
    if (flags & kTextRight) {
      x = box->r - line.width;
    } else if (flags & kTextCentre) {
      x = box->l + (box->Width() - line.width) / 2;
    }
    size_t marked = std::string_view::npos;
    // The marked position counts through the whole laid-out text, while DrawLine wants it within
    // the line: position 12 in a line starting at 10 becomes 2.
    if (layout.Marked() >= line.start && layout.Marked() < line.start + line.length)
      marked = layout.Marked() - line.start;
    DrawLine(std::string_view(layout.Text()).substr(line.start, line.length), x + origin_.x,
             y + origin_.y, marked, (flags & kTextNoClip) ? nullptr : &clip);
    y += lh;
  }
  return height;
}

}  // namespace gfx
