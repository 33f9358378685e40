/*
 * Moves the pin's picture over the screen as a sprite: held under the cursor, flying to a piece or
 * flying back to its rest area, as mode_ says. A flight starts from at_, the sprite's current
 * corner, and Step advances it on a timer of the main board's window. Land ends it, destroys the
 * sprite and has the place where the pin arrives drawn again. While sprite_ is not 0, Paint leaves
 * the rest areas empty, so the pin is not seen twice.
 */
#include "engine/windows/pinrest.h"

#include <algorithm>

#include "engine/board/gamesession.h"
#include "engine/render/boardpaint.h"
#include "framework/app.h"
#include "framework/event.h"
#include "graphics/rectgeom.h"
#include "platform/gfx/brush.h"
#include "platform/sys/clock.h"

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
  if (game_.puz.PinLanding() != nullptr) game_.puz.SetPinLanding(nullptr);
  wm::WindowSystem* ws = Ws();
  if (ws == nullptr) return;
  if (sprite_ != 0) ws->DestroySprite(sprite_);
  if (timer_ && game_.puz.ValidWindow(kMainBoard)) {
    const wm::WinId board = game_.puz.Window(kMainBoard).handle;
    if (board != wm::kNoWindow) ws->KillTimer(board, PuzHooks::kPinFlightTimer);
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
  if (window >= 0 && game_.puz.Boxes()[window]->IsCollapsed()) return;
  const Rect rest = RestArea(window);
  if (rest.Intersects(clip)) {
    const gfx::Box box = ToBox(rest);
    dc.FillBox(box, kRestFace);
    dc.Frame3D(box, 1, kRestDark, kRestLight);
    if (sprite_ == 0) {
      // The mask is ANDed in to clear the pin's shape to black, and the image XORed over it then
      // fills just that shape.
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
    // The handle goes first, so the lens covers the end that reaches into it.
    dc.Line(icon.x + 19, icon.y + 19, icon.x + 28, icon.y + 28);
    dc.SetPen(gfx::Pen::Solid(kRim, 2));
    dc.SetBrush(gfx::Brush::Solid(kLens));
    dc.Ellipse(gfx::Box::Xywh(icon.x + 4, icon.y + 4, 19, 19));
    dc.SetPen(pen);
    dc.SetBrush(brush);
  }
}

gfx::Pt PinRest::ScreenOf(int window, const Rect& r) const {
  const Point p = game_.puz.Window(window).ToScreen(r.x, r.y);
  return {p.x, p.y};
}

// Puts the sprite at a screen place, making it if there is none; at_ becomes the start of the next
// flight. Callers set mode_ only after a true answer, so a failure leaves no half-begun flight.
bool PinRest::MakeSprite(gfx::Pt at) {
  at_ = at;
  if (sprite_ != 0) {
    Ws()->MoveSprite(sprite_, at);
    return true;
  }
  wm::WindowSystem* ws = Ws();
  if (ws == nullptr) return false;
  auto image = BoardPaint::PinImage().Clone();
  auto mask = BoardPaint::PinMask().Clone();
  if (!image || !mask) return false;
  sprite_ = ws->CreateSprite(std::move(image), std::move(mask), at);
  return sprite_ != 0;
}

void PinRest::StartFlight(gfx::Pt to, uint32_t ms) {
  // Starting from at_ lets a held pin change its aim in mid-flight without a jump. A timer already
  // running is kept and serves the new flight.
  flight_.Start(at_, to, plat::NowMs(), ms);
  if (timer_ || !game_.puz.ValidWindow(kMainBoard)) return;
  const wm::WinId board = game_.puz.Window(kMainBoard).handle;
  if (board == wm::kNoWindow) return;
  Ws()->SetTimer(board, PuzHooks::kPinFlightTimer, kStepMs);
  timer_ = true;
}

void PinRest::TakeUp(int window, Point screen, const Point* from_screen) {
  // Land clears the mode, the target and the sprite, so it has to come before the new ones are
  // set.
  if (Flying()) Land();
  const gfx::Pt cursor{screen.x, screen.y - kSide};
  const gfx::Pt from = from_screen != nullptr ? gfx::Pt{from_screen->x, from_screen->y} : cursor;
  if (!MakeSprite(from)) return;
  mode_ = Mode::kHeld;
  from_window_ = window;
  StartFlight(cursor, kFollowMs);
  game_.puz.Window(window).Invalidate(RestArea(window));
}

void PinRest::FlyToPiece(const SPuz& holder, int from_window, const Rect* from) {
  Puz& puz = game_.puz;
  const auto no_flight = [&] {
    // The pin is drawn on its holder at once.
    if (puz.PinLanding() == &holder) puz.SetPinLanding(nullptr);
    if (puz.ValidWindow(holder.window)) puz.Window(holder.window).Invalidate(Puz::PinRect(holder));
  };
  // A pin in the hand is not taken away: the holder just shows its pin at once.
  if (Held() || !puz.ValidWindow(holder.window)) {
    no_flight();
    return;
  }
  if (Flying()) Land();
  const bool from_rest = from == nullptr || !puz.ValidWindow(from_window);
  const int window = from_rest ? holder.window : from_window;
  const gfx::Pt start = ScreenOf(window, from_rest ? RestArea(window) : *from);
  if (!MakeSprite(start)) {
    no_flight();
    return;
  }
  mode_ = Mode::kToPiece;
  // Kept by number, not by pointer, so Land can check it against the piece count before it looks
  // the piece up.
  target_piece_ = holder.number;
  target_window_ = holder.window;
  // Marks the pin as still under way until Land, so the Update below paints the piece without it
  // before the flight starts.
  game_.puz.SetPinLanding(&holder);
  BoardWindow& dest = game_.puz.Window(holder.window);
  dest.Invalidate(Puz::PinRect(holder));
  // The rest area the pin left is drawn without it while it flies.
  if (from_rest) game_.puz.Window(window).Invalidate(RestArea(window));
  dest.Update();
  StartFlight(ScreenOf(holder.window, Puz::PinRect(holder)), kFlightMs);
}

void PinRest::FlyToRest(int window, const Rect& from) {
  if (Held() || !game_.puz.ValidWindow(window)) return;
  if (Flying()) Land();
  if (!MakeSprite(ScreenOf(window, from))) return;
  mode_ = Mode::kToRest;
  target_window_ = window;
  target_piece_ = -1;
  game_.puz.Window(window).Invalidate(RestArea(window));
  StartFlight(ScreenOf(window, RestArea(window)), kFlightMs);
}

void PinRest::Step() {
  if (mode_ == Mode::kNone) {
    Cancel();
    return;
  }
  const uint32_t now = plat::NowMs();
  at_ = flight_.Where(now);
  if (wm::WindowSystem* ws = Ws()) ws->MoveSprite(sprite_, at_);
  if (!flight_.Done(now)) return;
  if (Flying()) {
    Land();
    return;
  }
  // A held pin that has caught up with the cursor waits for the next move.
  if (timer_ && game_.puz.ValidWindow(kMainBoard)) {
    const wm::WinId board = game_.puz.Window(kMainBoard).handle;
    if (board != wm::kNoWindow) Ws()->KillTimer(board, PuzHooks::kPinFlightTimer);
  }
  // With the flag cleared, the next mouse move can start the timer again through StartFlight; the
  // sprite and the held mode stay.
  timer_ = false;
}

// Ends whatever the pin is doing, held or flying. Only the two flight modes redraw a place here;
// for a held pin PutBack does it.
void PinRest::Land() {
  wm::WindowSystem* ws = Ws();
  if (sprite_ != 0 && ws != nullptr) ws->DestroySprite(sprite_);
  sprite_ = 0;
  Puz& puz = game_.puz;
  if (mode_ == Mode::kToPiece) {
    puz.SetPinLanding(nullptr);
    if (target_piece_ >= 0 && target_piece_ < puz.Count()) {
      const SPuz& holder = puz.Piece(target_piece_);
      if (puz.ValidWindow(holder.window))
        puz.Window(holder.window).Invalidate(Puz::PinRect(holder));
    }
  } else if (mode_ == Mode::kToRest && puz.ValidWindow(target_window_)) {
    puz.Window(target_window_).Invalidate(RestArea(target_window_));
  }
  mode_ = Mode::kNone;
  target_piece_ = target_window_ = -1;
  if (timer_ && ws != nullptr && puz.ValidWindow(kMainBoard)) {
    const wm::WinId board = puz.Window(kMainBoard).handle;
    if (board != wm::kNoWindow) ws->KillTimer(board, PuzHooks::kPinFlightTimer);
  }
  timer_ = false;
}

void PinRest::Cancel() {
  if (Flying()) {
    Land();
    return;
  }
  if (Held()) PutBack();
  game_.puz.SetPinLanding(nullptr);
}

void PinRest::PutBack() {
  // Land resets the targets but not from_window_, which is still needed to redraw the rest area
  // the pin came from.
  Land();
  if (game_.puz.ValidWindow(from_window_)) {
    game_.puz.Window(from_window_).Invalidate(RestArea(from_window_));
  }
}

bool PinRest::OnMouse(MouseEvent& m, int window) {
  if (game_.puz.Count() == 0 || !game_.puz.ValidWindow(window)) return false;
  if (window >= 0 && game_.puz.Boxes()[window]->IsCollapsed()) return false;
  // The pin's point is at the lower left of its picture: it sits on the mouse point.
  const Point screen{static_cast<int16_t>(m.sx), static_cast<int16_t>(m.sy)};
  if (Held()) {
    if (m.action == MA_MOVE || m.action == MA_LDRAG) {
      // Each move aims again at the cursor. The false answer leaves the event to others as well.
      StartFlight({m.sx, m.sy - kSide}, kFollowMs);
      return false;
    }
    // The release of the button is taken too while the pin is held; other actions except the left
    // press pass on.
    if (m.action != MA_LDOWN) return m.action == MA_LUP;
    if (RestArea(window).Contains(m.x, m.y)) {
      PutBack();
      return true;
    }
    SPuz* piece = game_.puz.HitTest(window, m.x, m.y);
    // A press that hits no piece is taken but changes nothing: the pin stays in the hand.
    if (piece == nullptr) return true;
    // The pin goes back first because FlyToPiece and FlyToRest refuse while it is held, and a
    // flight that pinning asks for would be lost.
    PutBack();
    game_.moves.SetPinned(*piece, true, false);
    game_.puz.SetFlag(GS_CHANGED);
    holder_ = piece;
    return true;
  }
  // While a piece is picked, neither the pin nor the loupe icon reacts to a press.
  if (m.action != MA_LDOWN || game_.puz.Picked() != nullptr) return false;
  if (RestArea(window).Contains(m.x, m.y)) {
    const Rect rest = RestArea(window);
    const Point from = game_.puz.Window(window).ToScreen(rest.x, rest.y);
    TakeUp(window, screen, &from);
    return true;
  }
  if (LoupeIcon(window).Contains(m.x, m.y) && show_loupe) {
    show_loupe(screen);
    return true;
  }
  return false;
}
