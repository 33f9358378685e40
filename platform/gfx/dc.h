#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/gfx/brush.h"
#include "platform/gfx/font.h"
#include "platform/gfx/gfxtypes.h"
#include "platform/gfx/raster.h"
#include "platform/gfx/region.h"
#include "platform/gfx/surface.h"

namespace gfx {

// Alignment and layout bits for DrawText.
enum TextFlags : unsigned {
  kTextLeft = 0,
  kTextCentre = 0x01,
  kTextRight = 0x02,
  kTextTop = 0,
  kTextVCentre = 0x04,
  kTextBottom = 0x08,
  kTextWordWrap = 0x10,
  kTextSingleLine = 0x20,  // line breaks in the text count as spaces
  kTextNoClip = 0x100,     // ink may leave the box
  kTextMeasure = 0x400,    // only measure: the box is set to the text's extent, nothing is drawn
  kTextPrefix = 0x800,     // "&x" underlines x, "&&" is one "&"
};

enum class BackMode { kOpaque, kTransparent };
// How pens and brushes meet the pixels under them.
enum class DrawMode { kCopy, kInvert, kXor };
enum class StretchMode { kNearest, kSmooth };

// A device context: draws on one surface (or, without one, draws nothing) through a clip
// region, with a pen, a brush, a font, colours and a brush origin, in logical coordinates that
// an origin maps to the surface. Everything but the surface, the origin and the base clip is
// kept by Save and put back by Restore.
class Dc {
 public:
  explicit Dc(Surface* target = nullptr);

  void SetTarget(Surface* target);
  Surface* Target() const { return target_; }
  // Logical (0, 0) lies on surface point origin; a child window drawing into its top-level
  // window's store gets its own origin.
  void SetOrigin(Pt origin);
  Pt Origin() const { return origin_; }
  // The part of the surface that may be drawn at all, in surface coordinates (the visible part
  // of a window); none means the whole surface.
  void SetBaseClip(const Region* r);

  // The clip region, in logical coordinates; none means no clipping beyond the surface.
  void SetClip(const Region* r);
  const Region* Clip() const { return state_.clip ? &*state_.clip : nullptr; }
  void IntersectClip(const Box& b);
  void ExcludeClip(const Box& b);
  // The bounding box of what may be drawn, in logical coordinates.
  Box ClipBounds() const;
  bool Visible(int x, int y) const;

  void SetBrushOrigin(Pt p) { state_.brush_origin = p; }
  Pt BrushOrigin() const { return state_.brush_origin; }
  void SetTextColour(Colour c) { state_.text = c & 0xFFFFFF; }
  Colour TextColour() const { return state_.text; }
  void SetBackColour(Colour c) { state_.back = c & 0xFFFFFF; }
  Colour BackColour() const { return state_.back; }
  void SetBackMode(BackMode m) { state_.back_mode = m; }
  BackMode GetBackMode() const { return state_.back_mode; }
  void SetDrawMode(DrawMode m) { state_.draw_mode = m; }
  void SetPen(const Pen& p) { state_.pen = p; }
  const Pen& GetPen() const { return state_.pen; }
  void SetBrush(const Brush& b) { state_.brush = b; }
  const Brush& GetBrush() const { return state_.brush; }
  // Null selects the default font (8-point "MS Sans Serif").
  void SetFont(std::shared_ptr<const Font> f) { state_.font = std::move(f); }
  const Font* GetFont() const;

  // Pushes the state and returns the new depth (1 for the first save).
  int Save();
  // Pops back to depth level - 1 (level > 0) or -level saves back (level < 0); false when there
  // is no such saved state.
  bool Restore(int level = -1);

  // Block transfers. The destination box is clipped once; source pixels outside the source are
  // not read and their destination pixels stay as they are.
  void Blt(const Box& dst, const Dc& src, Pt src_pt, uint8_t rop);
  void Blt(const Box& dst, const Surface& src, Pt src_pt, uint8_t rop);
  // The current brush through the operation (no source).
  void PatBlt(const Box& dst, uint8_t rop);
  void StretchBlt(const Box& dst, const Dc& src, const Box& src_box, uint8_t rop, StretchMode mode);

  // Areas and shapes. Outlines lie inside the shape's box, whatever the pen's width; the
  // interior takes the brush.
  void FillBox(const Box& b, const Brush& brush);
  void FillBox(const Box& b, Colour c) { FillBox(b, Brush::Solid(c)); }
  void FrameBox(const Box& b, const Brush& brush, int thickness = 1);
  void InvertBox(const Box& b);
  void FillRegion(const Region& r, const Brush& brush);
  void FrameRegion(const Region& r, const Brush& brush, int w, int h);
  void Rectangle(const Box& b);
  void RoundRect(const Box& b, int corner_w, int corner_h);
  void Ellipse(const Box& b);
  void Polygon(std::span<const Pt> points, Region::Fill fill = Region::Fill::kAlternate);
  // Lines leave out their last point, so joined segments touch without overlapping.
  void Polyline(std::span<const Pt> points);
  void MoveTo(int x, int y) { state_.pos = {x, y}; }
  void LineTo(int x, int y);
  void Line(int x0, int y0, int x1, int y1);
  // A frame of width pixels: light on the top and left edges, dark on the bottom and right ones
  // (swap the colours for a sunken look).
  void Frame3D(const Box& b, int width, Colour light, Colour dark);
  void SetPixel(int x, int y, Colour c);
  // The colour at a logical point; nothing (nullopt) outside the surface or the clip.
  std::optional<Colour> GetPixel(int x, int y) const;

  // Text, single line from a top-left point, in the text colour (on the background colour when
  // the background mode is opaque). A vertical font runs upwards from the point, the characters'
  // tops to the left: the text covers x .. x + height, y - width .. y.
  void TextOut(int x, int y, std::string_view text);
  // Width and height of one line of text; drawing it covers exactly that.
  Pt MeasureText(std::string_view text) const;
  // Text laid out in a box by the TextFlags (for upright fonts); returns the height of the
  // laid-out text. With kTextMeasure the box's right and bottom become the extent of the text.
  int DrawText(Box* box, std::string_view text, unsigned flags);

 private:
  struct State {
    std::optional<Region> clip;
    Pt brush_origin;
    Colour text = 0;
    Colour back = 0xFFFFFF;
    BackMode back_mode = BackMode::kOpaque;
    DrawMode draw_mode = DrawMode::kCopy;
    Pen pen;
    Brush brush;
    std::shared_ptr<const Font> font;
    Pt pos;
  };

  // The region that may be drawn, in surface coordinates.
  const Region& DeviceClip() const;
  void Invalidate() { clip_valid_ = false; }
  Box ToDevice(const Box& b) const { return b.Offset(origin_.x, origin_.y); }
  // Paints the device-coordinate region or boxes with a brush in the draw mode.
  void PaintRegion(const Region& device, const Brush& brush);
  void PaintBoxes(const std::vector<Box>& device, const Brush& brush);
  void BltFrom(const Box& dst, const Surface& src, Pt src_pt, uint8_t rop, Colour src_back);
  // The device region a pen covers along a segment (last point left out).
  void StrokeSegment(Pt a, Pt b, int width, std::vector<std::pair<int, int>>* rows, int* top,
                     bool last_point);
  void StrokePath(std::span<const Pt> device_points, bool closed);
  // One line of text with its top-left corner at device (x, y), clipped to box when given;
  // character number marked is underlined.
  void DrawLine(std::string_view text, int x, int y, size_t marked, const Box* box);

  Surface* target_ = nullptr;
  Pt origin_;
  std::optional<Region> base_clip_;
  State state_;
  std::vector<State> saved_;
  mutable Region clip_cache_;
  mutable bool clip_valid_ = false;
};

}  // namespace gfx
