/*
 * Finds one of the four message box icons by name and draws it from boxes, ellipses and polygons.
 * DrawStdIcon saves the Dc, hands the work to the icon's own function and restores the Dc. Disc is
 * the body shared by three of them and must be drawn first, since their marks are painted over it.
 */
#include "framework/stdicons.h"

#include <cctype>

#include "platform/gfx/dc.h"

namespace {

// Only a is put in capitals, so a small letter in b never matches. The cast keeps characters above
// 127 from reaching toupper as negative values, which it does not allow.
bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != static_cast<unsigned char>(b[i]))
      return false;
  return true;
}

constexpr gfx::Colour kBlack = gfx::Rgb(0, 0, 0);
constexpr gfx::Colour kWhite = gfx::Rgb(255, 255, 255);
constexpr gfx::Colour kShade = gfx::Rgb(128, 128, 128);

// A disc with a soft shadow to its lower right, the body of three of the icons.
void Disc(gfx::Dc& dc, int x, int y, gfx::Colour fill, gfx::Colour rim) {
  // The shadow goes first and without a pen, so that the disc, two pixels up and left, covers all
  // but a crescent of it. The shadow's box ends at x + 32, the edge of the icon.
  dc.SetPen(gfx::Pen::None());
  dc.SetBrush(gfx::Brush::Solid(kShade));
  dc.Ellipse(gfx::Box::Xywh(x + 3, y + 3, 29, 29));
  dc.SetPen(gfx::Pen::Solid(rim));
  dc.SetBrush(gfx::Brush::Solid(fill));
  dc.Ellipse(gfx::Box::Xywh(x + 1, y + 1, 29, 29));
}

void Exclamation(gfx::Dc& dc, int x, int y) {
  const gfx::Pt shadow[] = {{x + 18, y + 3}, {x + 32, y + 31}, {x + 4, y + 31}};
  dc.SetPen(gfx::Pen::None());
  dc.SetBrush(gfx::Brush::Solid(kShade));
  dc.Polygon(shadow);
  const gfx::Pt body[] = {{x + 15, y + 1}, {x + 30, y + 29}, {x + 0, y + 29}};
  dc.SetPen(gfx::Pen::Solid(kBlack));
  dc.SetBrush(gfx::Brush::Solid(gfx::Rgb(255, 220, 0)));
  dc.Polygon(body);
  dc.FillBox(gfx::Box::Xywh(x + 14, y + 10, 3, 11), kBlack);
  dc.FillBox(gfx::Box::Xywh(x + 14, y + 23, 3, 3), kBlack);
}

void Question(gfx::Dc& dc, int x, int y) {
  Disc(dc, x, y, kWhite, gfx::Rgb(0, 0, 160));
  const gfx::Colour blue = gfx::Rgb(0, 0, 192);
  // The hook of the mark: an arc from the upper left over to the right, then down the middle.
  dc.FillBox(gfx::Box::Xywh(x + 11, y + 8, 4, 4), blue);
  dc.FillBox(gfx::Box::Xywh(x + 13, y + 6, 6, 3), blue);
  dc.FillBox(gfx::Box::Xywh(x + 18, y + 8, 4, 6), blue);
  dc.FillBox(gfx::Box::Xywh(x + 16, y + 13, 4, 3), blue);
  dc.FillBox(gfx::Box::Xywh(x + 14, y + 15, 4, 4), blue);
  dc.FillBox(gfx::Box::Xywh(x + 14, y + 21, 4, 4), blue);
}

void Stop(gfx::Dc& dc, int x, int y) {
  Disc(dc, x, y, gfx::Rgb(220, 0, 0), gfx::Rgb(128, 0, 0));
  // A white cross, two pixels on either side of each diagonal.
  for (int i = 0; i < 13; ++i) {
    // From i = 0 to 12 one stroke goes from x + 9 to x + 21, the other from x + 20 to x + 8. The
    // pieces are two rows high and so overlap the next ones without gaps.
    dc.FillBox(gfx::Box::Xywh(x + 9 + i, y + 9 + i, 3, 2), kWhite);
    dc.FillBox(gfx::Box::Xywh(x + 20 - i, y + 9 + i, 3, 2), kWhite);
  }
}

void Information(gfx::Dc& dc, int x, int y) {
  Disc(dc, x, y, kWhite, gfx::Rgb(0, 0, 160));
  const gfx::Colour blue = gfx::Rgb(0, 0, 192);
  dc.FillBox(gfx::Box::Xywh(x + 14, y + 6, 4, 4), blue);
  dc.FillBox(gfx::Box::Xywh(x + 12, y + 12, 6, 3), blue);
  dc.FillBox(gfx::Box::Xywh(x + 14, y + 12, 4, 12), blue);
  dc.FillBox(gfx::Box::Xywh(x + 12, y + 23, 8, 2), blue);
}

}  // namespace

// The name comes without its "ICON_" part: "stop" gives kStop, "ICON_STOP" gives kNone.
StdIcon StdIconByName(std::string_view name) {
  if (SameNoCase(name, "EXCLAMATION")) return StdIcon::kExclamation;
  if (SameNoCase(name, "QUESTION")) return StdIcon::kQuestion;
  if (SameNoCase(name, "STOP")) return StdIcon::kStop;
  if (SameNoCase(name, "INFORMATION")) return StdIcon::kInformation;
  return StdIcon::kNone;
}

void DrawStdIcon(gfx::Dc& dc, int x, int y, StdIcon icon) {
  if (icon == StdIcon::kNone) return;
  // The icon functions change pen and brush; Restore below gives the caller's back.
  dc.Save();
  switch (icon) {
    case StdIcon::kExclamation:
      Exclamation(dc, x, y);
      break;
    case StdIcon::kQuestion:
      Question(dc, x, y);
      break;
    case StdIcon::kStop:
      Stop(dc, x, y);
      break;
    case StdIcon::kInformation:
      Information(dc, x, y);
      break;
    case StdIcon::kNone:
      break;
  }
  dc.Restore();
}
