#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "foundation/rect.h"
#include "graphics/drawobjects.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/region.h"

class BmpMem;

// How a device context was obtained; says how it is given back when the wrapper ends.
enum class DcSource {
  kClient,   // a window's client area
  kPaint,    // a window's paint call
  kWindow,   // a window including its frame
  kMemory,   // a memory context (a BmpMem's)
  kPrinter,  // a print job's page
};

// Style bits of DrawText.
enum TextStyle : unsigned {
  kStyleShadow = 0x01,   // a shadow in the second colour, one pixel down and right
  kStyleOutline = 0x02,  // an outline in the second colour, one pixel all round
  kStyleSingleLine = 0x04,
  kStyleVCentre = 0x08,
  kStyleCentre = 0x10,
  kStyleRight = 0x40,
  kStyleWordWrap = 0x80,
  kStyleNoMeasure = 0x400,
  kStyleBottom = 0x2000,
};

// The program's view of a device context: drawing in framework rectangles with the program's
// font, pen and brush descriptions. Whatever it selects is put back when it ends, so a borrowed
// context is left as it was found.
class DC {
 public:
  DC(gfx::Dc* dc, DcSource source, int dpi = 96);
  // The context of a bitmap's own DCMem (nothing is drawn when it has none).
  explicit DC(BmpMem& bmp);
  DC(const DC&) = delete;
  DC& operator=(const DC&) = delete;
  ~DC();

  gfx::Dc& Gdc() { return *dc_; }
  DcSource Source() const { return source_; }
  int Dpi() const { return dpi_; }

  // Objects, from their descriptions (shared with every other context).
  void SelectFont(const FontDesc& desc);
  void SelectPen(gfx::Colour colour, int width = 1, bool dotted = false);
  void SelectNullPen();
  void SelectBrush(gfx::Colour colour);
  void SelectNullBrush();
  void SetTextColour(gfx::Colour c) { dc_->SetTextColour(c); }
  void SetBackColour(gfx::Colour c) { dc_->SetBackColour(c); }
  void SetTransparent(bool on);

  // Shapes: outlines with the pen, interiors with the brush.
  void Fill(const Rect& r, gfx::Colour c);
  void FrameRect(const Rect& r, gfx::Colour c, int thickness = 1);
  void Rectangle(const Rect& r);
  void RoundRect(const Rect& r, int corner_w, int corner_h);
  void Polygon(std::span<const Point> points);
  void Polyline(std::span<const Point> points);
  void Line(int x0, int y0, int x1, int y1);
  // A 3-D frame of width pixels inside r: raised is light on top and left, dark at the bottom
  // and right; sunken the other way round.
  void Frame3D(const Rect& r, bool raised, int width = 1, gfx::Colour light = 0xFFFFFF,
               gfx::Colour dark = 0x808080);
  void PatternFill(const Rect& r, const gfx::Brush& brush);

  // Text in a rectangle in the text colour, on a transparent background, laid out by the style
  // bits (the alignment bits work for any number of lines, since the layout is always
  // measured); shadow and outline are drawn in the second colour. Returns the text's height.
  int DrawText(const Rect& r, const char* text, unsigned style, gfx::Colour second = 0);
  // Width and height of one line of text.
  Point MeasureText(const char* text);

  // Transfers from a bitmap's context. src may be any BmpMem with a DCMem.
  void Blit(const Rect& dst, BmpMem& src, int sx, int sy, uint8_t rop = 0xCC);
  // The image through its mask: the mask is ANDed in (black where the image is, white around
  // it), then the image, black around its shape, is XORed on top.
  void BlitMasked(const Rect& dst, BmpMem& image, BmpMem& mask, int sx, int sy);
  void StretchBlit(const Rect& dst, BmpMem& src, const Rect& src_rect, bool halftone = true);
  void PatBlt(const Rect& r, uint8_t rop);

  // Clipping.
  void ClipRect(const Rect& r);
  void ExcludeRect(const Rect& r);
  // The region as the clip (copied), or no clip with null.
  void SelectRegion(const gfx::Region* region);
  int Save() { return dc_->Save(); }
  bool Restore(int level = -1) { return dc_->Restore(level); }

 private:
  gfx::Dc empty_;  // draws nothing, for a bitmap without a context
  gfx::Dc* dc_;
  DcSource source_;
  int dpi_;
  int saved_level_;
};
