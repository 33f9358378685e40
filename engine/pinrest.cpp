/*
 * Runs a pin that is either at rest in a board window or carried by the mouse as a sprite. A
 * non-zero sprite_ is the one record of the carried state: Paint then leaves the rest area empty,
 * and OnMouse moves the sprite and waits for a press. TakeUp creates the sprite and PutBack
 * destroys it, each repainting the rest area the pin came from. A press on a piece puts the pin
 * back and pins the piece through the game's moves.
 */
#include "engine/pinrest.h"

#include <algorithm>

#include "engine/boardpaint.h"
#include "engine/gamesession.h"
#include "framework/app.h"
#include "framework/event.h"
#include "graphics/rectgeom.h"
#include "platform/gfx/brush.h"

namespace {

constexpr gfx::Colour kRestFace = gfx::Rgb(200, 200, 200);
constexpr gfx::Colour kRestLight = gfx::Rgb(255, 255, 255);
constexpr gfx::Colour kRestDark = gfx::Rgb(96, 96, 96);
constexpr gfx::Colour kLens = gfx::Rgb(190, 220, 250);
constexpr gfx::Colour kRim = gfx::Rgb(40, 40, 60);

wm::WindowSystem* Ws() {
  return App::Get() != nullptr ? &App::Get()->Wm() : nullptr;
}

}  // namespace

PinRest::PinRest(GameSession& game) : game_(game) {}

PinRest::~PinRest() {
  // Sprites belong to the window system, so one still held must be destroyed here or it would stay
  // on the screen.
  if (sprite_ != 0) {
    if (wm::WindowSystem* ws = Ws()) ws->DestroySprite(sprite_);
  }
}

Rect PinRest::RestArea(int window) const {
  return game_.puz.PinRestArea(window);
}

Rect PinRest::LoupeIcon(int window) const {
  const Rect r = RestArea(window);
  return MakeRect(r.Right() + kGap, r.y, kSide, kSide);
}

void PinRest::Paint(gfx::Dc& dc, int window, const Rect& clip) {
  if (game_.puz.Count() == 0) return;
  // The main board has a negative index, which must not reach boxes.
  if (window >= 0 && game_.puz.boxes[window]->IsCollapsed()) return;
  const Rect rest = RestArea(window);
  if (rest.Intersects(clip)) {
    const gfx::Box box = ToBox(rest);
    dc.FillBox(box, kRestFace);
    dc.Frame3D(box, 1, kRestDark, kRestLight);
    if (!Held()) {
      // The mask has to be ANDed in first to clear the pin's shape; the XOR then puts the image
      // into the cleared pixels.
      dc.Blt(box, BoardPaint::PinMask(), {0, 0}, gfx::kRopSrcAnd);
      dc.Blt(box, BoardPaint::PinImage(), {0, 0}, gfx::kRopSrcInvert);
    }
  }
  const Rect icon = LoupeIcon(window);
  if (icon.Intersects(clip)) {
    const gfx::Box box = ToBox(icon);
    dc.FillBox(box, kRestFace);
    dc.Frame3D(box, 1, kRestLight, kRestDark);
    // A lens with its handle down to the right.
    const gfx::Pen pen = dc.GetPen();
    const gfx::Brush brush = dc.GetBrush();
    dc.SetPen(gfx::Pen::Solid(kRim, 4));
    // The handle is drawn before the lens, which covers its inner end: the point 19,19 lies inside
    // the circle spanning 4 to 23.
    dc.Line(icon.x + 19, icon.y + 19, icon.x + 28, icon.y + 28);
    dc.SetPen(gfx::Pen::Solid(kRim, 2));
    dc.SetBrush(gfx::Brush::Solid(kLens));
    dc.Ellipse(gfx::Box::Xywh(icon.x + 4, icon.y + 4, 19, 19));
    dc.SetPen(pen);
    dc.SetBrush(brush);
  }
}

void PinRest::TakeUp(int window, Point screen) {
  wm::WindowSystem* ws = Ws();
  if (ws == nullptr) return;
  // The sprite takes over its surfaces, so it gets copies and the shared pin pictures stay usable
  // for Paint.
  auto image = BoardPaint::PinImage().Clone();
  auto mask = BoardPaint::PinMask().Clone();
  if (!image || !mask) return;
  sprite_ = ws->CreateSprite(std::move(image), std::move(mask), {screen.x, screen.y - kSide});
  from_window_ = window;
  game_.puz.Window(window).Invalidate(RestArea(window));
}

void PinRest::PutBack() {
  if (wm::WindowSystem* ws = Ws()) ws->DestroySprite(sprite_);
  // Cleared before the invalidation, so that the repaint finds the pin at rest and draws it.
  sprite_ = 0;
  // The window the pin came from may have gone while the pin was held.
  if (game_.puz.ValidWindow(from_window_)) {
    game_.puz.Window(from_window_).Invalidate(RestArea(from_window_));
  }
}

bool PinRest::OnMouse(MouseEvent& m, int window) {
  if (game_.puz.Count() == 0 || !game_.puz.ValidWindow(window)) return false;
  if (window >= 0 && game_.puz.boxes[window]->IsCollapsed()) return false;
  // The pin's point is at the lower left of its picture: it sits on the mouse point.
  const Point screen{static_cast<int16_t>(m.sx), static_cast<int16_t>(m.sy)};
  if (Held()) {
    if (m.action == MA_MOVE || m.action == MA_LDRAG) {
      if (wm::WindowSystem* ws = Ws()) ws->MoveSprite(sprite_, {m.sx, m.sy - kSide});
      // Moves are passed on, so the board can still react to them while the pin follows.
      return false;
    }
    // The left button's release is swallowed, as it belongs to the press that took up or put down
    // the pin; other actions pass through.
    if (m.action != MA_LDOWN) return m.action == MA_LUP;
    if (RestArea(window).Contains(m.x, m.y)) {
      PutBack();
      return true;
    }
    SPuz* piece = game_.puz.HitTest(window, m.x, m.y);
    // A press beside the pieces is used up and the pin stays in hand.
    if (piece == nullptr) return true;
    PutBack();
    game_.moves.SetPinned(*piece, true, false);
    game_.puz.gs_flags |= GS_CHANGED;
    holder_ = piece;
    return true;
  }
  // While a piece is held, the press belongs to the piece.
  if (m.action != MA_LDOWN || game_.puz.picked != nullptr) return false;
  if (RestArea(window).Contains(m.x, m.y)) {
    TakeUp(window, screen);
    return true;
  }
  if (LoupeIcon(window).Contains(m.x, m.y) && show_loupe) {
    show_loupe(screen);
    return true;
  }
  return false;
}
