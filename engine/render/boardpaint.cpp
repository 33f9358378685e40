#include "engine/render/boardpaint.h"

#include <algorithm>
#include <cmath>

#include "cutting/piecesheets.h"
#include "engine/board/puz.h"
#include "engine/render/background.h"
#include "framework/commands.h"
#include "framework/texts.h"
#include "graphics/rectgeom.h"
#include "platform/gfx/brush.h"
#include "platform/gfx/font.h"
#include "platform/gfx/raster.h"

namespace {

// D ^ (P & S): the image XORed only where the pattern is set.
constexpr uint8_t kRopXorWherePat = 0x6A;

constexpr gfx::Colour kPinShadow = gfx::Rgb(40, 40, 40);

// The empty board's line under the program's name, and its distance from the middle.
constexpr int kEmptyBoardText = 12100;
constexpr int kNameGap = 32;

// The pin: a round red head with a highlight, a steel needle running down to the left, its
// point near the lower left corner of the 32 x 32 picture, where the shadow mark goes.
struct PinPicture {
  std::unique_ptr<gfx::Surface> image, mask;
  PinPicture() {
    const int n = BoardPaint::kPinSize;
    image = gfx::Surface::Create(n, n, 32);
    mask = gfx::Surface::Create(n, n, 32);
    mask->Fill(gfx::kWhitePixel);
    auto put = [&](int x, int y, gfx::Pixel p) {
      image->Set(x, y, p);
      mask->Set(x, y, 0);
    };
    // The needle from the point (7, 25) up to the head's centre.
    for (int i = 0; i <= 12; i++) {
      const int x = 7 + i, y = 25 - i;
      put(x, y, gfx::MakePixel(150, 150, 160));
      put(x + 1, y, gfx::MakePixel(90, 90, 100));
    }
    const double cx = 20.5, cy = 11.5, r = 6.5;
    for (int y = 0; y < n; y++) {
      for (int x = 0; x < n; x++) {
        const double dx = x - cx, dy = y - cy;
        const double d = std::sqrt(dx * dx + dy * dy);
        if (d > r) continue;
        // Lit from the upper left.
        const double lit = std::max(0.0, 1.0 - std::hypot(dx + 2.5, dy + 2.5) / (r + 2));
        const int red = std::min(255, static_cast<int>(150 + 105 * lit + 40 * lit * lit));
        const int gb = static_cast<int>(30 + 200 * lit * lit * lit);
        put(x, y, gfx::MakePixel(red, gb, gb));
      }
    }
  }
};

const PinPicture& Pin() {
  static const PinPicture pin;
  return pin;
}

}  // namespace

void PaintFlatBackground(gfx::Dc& dc, int /*window*/, const Rect& /*client*/, const Rect& clip) {
  dc.FillBox(ToBox(clip), kBoardColour);
}

const gfx::Surface& BoardPaint::PinImage() {
  return *Pin().image;
}

const gfx::Surface& BoardPaint::PinMask() {
  return *Pin().mask;
}

BoardPaint::BoardPaint(Puz& puz, const PieceSheets* sheets)
    : puz_(puz), sheets_(sheets), background_(PaintFlatBackground) {}

void BoardPaint::PiecesIn(int window, const Rect& area, std::vector<const SPuz*>* out) const {
  out->clear();
  const bool edges_only = puz_.HasFlag(GS_EDGESONLY);
  const int n = puz_.Count();
  const int l = area.x, t = area.y, r = area.Right(), b = area.Bottom();
  for (int level = n - 1; level >= 0; level--) {
    const SPuz& p = puz_.Pieces()[puz_.Order()[level]];
    const Rect& o = p.board_outline;
    // The cheap rejection first: most pieces of a large board lie elsewhere. A pin may reach
    // past its holder's outline on small pieces.
    if (o.x >= r || o.y >= b || o.x + o.w <= l || o.y + o.h <= t) {
      if (!p.Has(PF_PINHOLDER) || !Puz::PinRect(p).Intersects(area)) continue;
    }
    if (p.window != window || p.Has(PF_INDRAG)) continue;
    if (edges_only && !p.IsEdgePiece()) continue;
    out->push_back(&p);
  }
}

void BoardPaint::PaintBoard(int window, gfx::Dc& dc, const Rect& invalid) {
  drawn = 0;
  if (!puz_.ValidWindow(window)) return;
  BoardWindow& win = puz_.Window(window);
  win.repaint_suspended = false;
  const Rect clip = MakeRect(invalid.x - 2, invalid.y - 2, invalid.w + 4, invalid.h + 4);
  const int saved = dc.Save();
  dc.IntersectClip(ToBox(clip));
  const Rect client = MakeRect(0, 0, win.Width(), win.Height());
  background_(dc, window, client, clip);
  if (puz_.Count() == 0) {
    if (window == kMainBoard) PaintEmpty(dc, client);
    dc.Restore(saved);
    return;
  }
  const bool collapsed = window >= 0 && puz_.Boxes()[window]->IsCollapsed();
  if (!collapsed && !arranging && sheets_ != nullptr) {
    std::vector<const SPuz*> pieces;
    PiecesIn(window, clip, &pieces);
    int count = 0;
    for (const SPuz* p : pieces) {
      DrawPiece(*p, dc);
      if (busy_tick && ++count % 16 == 0) busy_tick();
    }
    drawn = static_cast<int>(pieces.size());
    if (window == kMainBoard && puz_.HasFlag(GS_SOLVED)) DrawFinishedFrame(dc);
  }
  if (window == kMainBoard) DrawButtonArea(dc, clip);
  dc.Restore(saved);
}

void BoardPaint::DrawButtonArea(gfx::Dc& dc, const Rect& clip) {
  const Rect r = puz_.ButtonArea();
  if (r.IsEmpty() || !r.Intersects(clip)) return;
  const gfx::Colour face = gfx::Rgb(212, 208, 200), light = gfx::Rgb(255, 255, 255),
                    shadow = gfx::Rgb(96, 96, 96);
  const bool down = puz_.ButtonAreaDown() && puz_.ButtonAreaHot();
  const gfx::Box box = ToBox(r);
  dc.FillBox(box, puz_.ButtonAreaHot() ? gfx::Rgb(232, 228, 220) : face);
  dc.Frame3D(box, 1, down ? shadow : light, down ? light : shadow);
  gfx::FontRequest req;
  req.face = "Arial";
  req.pixels = 14;
  req.weight = gfx::FontRequest::kBold;
  std::shared_ptr<const gfx::Font> font;
  if (gfx::Font::Open(req, &font) != gfx::GfxStatus::kOk) return;
  dc.SetFont(font);
  dc.SetBackMode(gfx::BackMode::kTransparent);
  // Highlighted, the text takes the colour of a link.
  dc.SetTextColour(puz_.ButtonAreaHot() ? gfx::Rgb(0, 0, 200) : gfx::Rgb(0, 0, 0));
  const VString text = tr::String(Puz::kButtonAreaText);
  const gfx::Pt size = dc.MeasureText(text.c_str());
  const int shift = down ? 1 : 0;
  const int saved = dc.Save();
  dc.IntersectClip(box.Inflate(-2, -2));
  dc.TextOut(r.x + (r.w - size.x) / 2 + shift, r.y + (r.h - size.y) / 2 + shift, text.c_str());
  dc.Restore(saved);
}

void BoardPaint::DrawPiece(const SPuz& piece, gfx::Dc& dc) {
  if (sheets_ == nullptr) return;
  if (puz_.HasFlag(GS_EDGESONLY) && !piece.IsEdgePiece()) return;
  const Rect& o = piece.board_outline;
  const gfx::Box dst = gfx::Box::Xywh(o.x, o.y, o.w, o.h);
  const gfx::Pt src{piece.outline_box.x, piece.outline_box.y};
  const gfx::Surface& mask = *const_cast<PieceSheets*>(sheets_)->Mask().Surface();
  const gfx::Surface& image = *const_cast<PieceSheets*>(sheets_)->Image().Surface();
  // A 1-bit mask reads as the text colour (black, inside) and the background (white, outside).
  const gfx::Colour text = dc.TextColour(), back = dc.BackColour();
  dc.SetTextColour(0);
  dc.SetBackColour(0xFFFFFF);
  if (piece.Has(PF_SELECTED)) {
    // Half-toned: the piece shows on every other pixel of a checker, the board on the rest.
    const gfx::Brush brush = dc.GetBrush();
    dc.SetBrush(gfx::Brush::Checker());
    dc.Blt(dst, mask, src, gfx::kRopMaskWherePat);
    dc.Blt(dst, image, src, kRopXorWherePat);
    dc.SetBrush(brush);
  } else if (effect != nullptr) {
    effect->DrawPiece(dc, dst, image, mask, src);
  } else {
    dc.Blt(dst, mask, src, gfx::kRopSrcAnd);
    dc.Blt(dst, image, src, gfx::kRopSrcInvert);
  }
  dc.SetTextColour(text);
  dc.SetBackColour(back);
  // A pin still on its way to its holder is drawn by its flight, not here.
  if (piece.Has(PF_PINNED) && piece.Has(PF_PINHOLDER) && &piece != puz_.PinLanding()) {
    DrawPin(piece, dc);
  }
}

void BoardPaint::DrawPin(const SPuz& piece, gfx::Dc& dc) {
  const Rect r = Puz::PinRect(piece);
  // The shadow mark just below the point, then the pin over it.
  dc.FillBox(gfx::Box::Xywh(r.x + 6, r.y + 27, 4, 2), kPinShadow);
  const gfx::Box dst = gfx::Box::Xywh(r.x, r.y, kPinSize, kPinSize);
  dc.Blt(dst, PinMask(), {0, 0}, gfx::kRopSrcAnd);
  dc.Blt(dst, PinImage(), {0, 0}, gfx::kRopSrcInvert);
}

void BoardPaint::DrawFinishedFrame(gfx::Dc& dc) {
  if (puz_.Count() == 0) return;
  const SPuz& p0 = puz_.Piece(0);
  if (p0.window != kMainBoard || p0.rotation != 0) return;
  Rect strips[4];
  puz_.FrameStrips(strips);
  for (const Rect& s : strips) dc.FillBox(ToBox(s), frame_colour);
  // A raised edge outside and a sunk one next to the picture.
  const Rect outer = MakeRect(strips[1].x, strips[1].y, strips[1].w, strips[0].h);
  const int fw = strips[0].w;
  const gfx::Colour light = gfx::Rgb(255, 255, 255), dark = gfx::Rgb(0, 0, 0);
  dc.Frame3D(ToBox(outer), 1, light, dark);
  dc.Frame3D(ToBox(outer).Inflate(-(fw - 1), -(fw - 1)), 1, dark, light);
}

void BoardPaint::PaintEmpty(gfx::Dc& dc, const Rect& client) {
  gfx::FontRequest req;
  req.face = "Arial";
  req.pixels = 40;
  req.weight = gfx::FontRequest::kBold;
  std::shared_ptr<const gfx::Font> font;
  if (gfx::Font::Open(req, &font) != gfx::GfxStatus::kOk) return;
  dc.SetFont(font);
  dc.SetBackMode(gfx::BackMode::kTransparent);
  dc.SetTextColour(gfx::Rgb(230, 230, 210));
  const char* name = "Quorvandil";
  const gfx::Pt size = dc.MeasureText(name);
  dc.TextOut((client.w - size.x) / 2, (client.h - size.y) / 2, name);

  // The ways on: never a board with nothing to press.
  req.pixels = 15;
  req.weight = gfx::FontRequest::kNormal;
  if (gfx::Font::Open(req, &font) != gfx::GfxStatus::kOk) return;
  dc.SetFont(font);
  const VString status = tr::String(kEmptyBoardText);
  const gfx::Pt line = dc.MeasureText(status.c_str());
  dc.TextOut((client.w - line.x) / 2, client.h / 2 + kNameGap, status.c_str());
  const gfx::Colour face = gfx::Rgb(212, 208, 200), light = gfx::Rgb(255, 255, 255),
                    shadow = gfx::Rgb(96, 96, 96);
  dc.SetTextColour(gfx::Rgb(0, 0, 0));
  for (const EmptyChoice& c : EmptyChoices(client)) {
    const gfx::Box box = ToBox(c.rect);
    dc.FillBox(box, face);
    dc.Frame3D(box, 1, light, shadow);
    const VString label = tr::PlainLabel(c.command);
    const gfx::Pt t = dc.MeasureText(label.c_str());
    dc.TextOut(c.rect.x + (c.rect.w - t.x) / 2, c.rect.y + (c.rect.h - t.y) / 2, label.c_str());
  }
}

std::vector<BoardPaint::EmptyChoice> BoardPaint::EmptyChoices(const Rect& client) {
  constexpr int kW = 190, kH = 32, kGap = 16;
  const int x = (client.w - 2 * kW - kGap) / 2;
  const int y = client.h / 2 + kNameGap + 34;
  return {{cmd::kShelf, MakeRect(x, y, kW, kH)},
          {cmd::kMakePuzzle, MakeRect(x + kW + kGap, y, kW, kH)}};
}
