/*
 * Ties a board window on screen to the board model's window of the same index and turns mouse
 * input into piece moves. Open creates the platform window and records its handle in the model;
 * Untie takes it back. OnPress picks, turns or drops a piece, moves go to DragTo, and OnRelease
 * decides whether the piece drops or stays in the hand. These steps share game_.puz.picked, the
 * held piece, and click_picked_, set when a release left it held.
 */
#include "engine/wpuz.h"

#include <cstdlib>
#include <cstring>

#include "engine/gamesession.h"
#include "framework/app.h"
#include "graphics/rectgeom.h"

namespace {

Point MakePoint(int x, int y) {
  return Point{static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

}  // namespace

int WSPuz::click_release_mode = 0;

WSPuz::WSPuz(Window* parent, GameSession& game, int index)
    : Window(parent, 0), game_(game), index_(index), paint_(game.puz, game.sheets.get()) {
  paint_.frame_colour = game.frame_colour;
}

WSPuz::~WSPuz() {
  Untie();
}

// Clears the model's handle only while it is still this window's, since the model window may be
// gone or tied to another platform window by then. A second call does nothing, so EV_DESTROYING
// and the destructor can both make it.
void WSPuz::Untie() {
  if (tied_ != wm::kNoWindow && game_.puz.ValidWindow(index_)) {
    BoardWindow& win = game_.puz.Window(index_);
    if (win.handle == tied_) win.handle = wm::kNoWindow;
  }
  tied_ = wm::kNoWindow;
}

bool WSPuz::Open(const Rect& rect) {
  wm::CreateParams p;
  p.rect = gfx::Box::Xywh(rect.x, rect.y, rect.w, rect.h);
  p.style = wm::kStyleVisible | wm::kStyleNoBackground | wm::kStyleDoubleClicks |
            (Parent() != nullptr ? unsigned{wm::kStyleChild} : 0u);
  p.frame = wm::Frame::kNone;
  p.background = kBoardColour;
  // The model is touched only after creation succeeded, so a failed Open leaves it as it was.
  if (!Create(p)) return false;
  tied_ = Handle();
  game_.puz.Window(index_).handle = tied_;
  SyncClient();
  return true;
}

// The model keeps the client area in screen coordinates, so a move makes it stale just as a resize
// does.
void WSPuz::SyncClient() {
  wm::WindowSystem& ws = App::Get()->Wm();
  const gfx::Box c = ws.ClientRectOnScreen(Handle());
  game_.puz.Window(index_).client = MakeRect(c.l, c.t, c.Width(), c.Height());
}

bool WSPuz::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "WSPuz")) return true;
  return !exact && Window::IsA(name, false);
}

intptr_t WSPuz::HandleEvent(Event& ev) {
  switch (ev.code) {
    case EV_PAINT: {
      auto& p = static_cast<PaintEvent&>(ev);
      // The sheets may have been rebuilt since the window opened.
      paint_.SetSheets(game_.sheets.get());
      paint_.frame_colour = game_.frame_colour;
      paint_.PaintBoard(index_, *p.dc, p.invalid);
      return ev.Handle();
    }
    case EV_DESTROYING:
      Untie();
      break;
    case EV_SIZE:
    case EV_MOVED:
      SyncClient();
      break;
    case EV_MOUSE:
      OnMouse(static_cast<MouseEvent&>(ev));
      return ev.Handle();
    case EV_ACTIVATEAPP:
      // Leaving the program while holding a piece drops it where it is.
      if (!static_cast<FlagEvent&>(ev).flag && game_.puz.picked != nullptr) {
        // The drop uses the piece's own window and cell, as no mouse position comes with this
        // event.
        const SPuz& p = *game_.puz.picked;
        game_.moves.DropPicked(p.window, p.board_cell.x, p.board_cell.y);
        click_picked_ = false;
      }
      break;
  }
  return Window::HandleEvent(ev);
}

void WSPuz::OnMouse(MouseEvent& m) {
  switch (m.action) {
    case MA_LDOWN:
    case MA_LDBL:
    case MA_RDOWN:
    case MA_RDBL:
    case MA_MDOWN:
    case MA_WHEEL:
      OnPress(m);
      break;
    case MA_MOVE:
      // With the button still held, a move becomes a drag only from 2 pixels on (the
      // framework's drag detection); a piece picked by a click follows every move.
      if ((m.buttons & wm::kButtonLeft) && !click_picked_) break;
      [[fallthrough]];
    case MA_LDRAG:
    case MA_RDRAG:
    case MA_MDRAG:
      if (game_.puz.picked != nullptr) game_.moves.DragTo(index_, m.x, m.y);
      break;
    case MA_LUP:
      OnRelease(m);
      break;
    default:
      break;
  }
}

void WSPuz::OnPress(MouseEvent& m) {
  Puz& puz = game_.puz;
  Moves& moves = game_.moves;
  wm::WindowSystem& ws = App::Get()->Wm();
  const bool left = m.action == MA_LDOWN || m.action == MA_LDBL;
  const bool ctrl = (m.key_flags & KF_CTRL) != 0;
  // A piece picked by a click drops at the next left press.
  if (left && click_picked_ && puz.picked != nullptr) {
    click_picked_ = false;
    moves.DropPicked(index_, m.x, m.y);
    ws.ReleaseCapture();
    return;
  }
  click_picked_ = false;
  // Turning a held piece about the mouse point: it stays held.
  if (!left && puz.picked != nullptr) {
    // The piece is unpicked for the turn and picked again afterwards, with GS_NOJOIN set only
    // around Rotate. Grab then takes hold at the current mouse point.
    SPuz& p = *puz.picked;
    if (puz.no_rotable) return;
    const bool backwards =
        m.action == MA_RDOWN || m.action == MA_RDBL || (m.action == MA_WHEEL && m.notches < 0);
    moves.Unpick(p);
    moves.Signals().Sound("turn");
    puz.gs_flags |= GS_NOJOIN;
    // The pivot is relative to the piece's outline: mouse (130, 90) with the outline at (100, 80)
    // gives (30, 10).
    const Point pivot = MakePoint(m.x - p.board_outline.x, m.y - p.board_outline.y);
    moves.Rotate(p, backwards ? 1 : 3, nullptr, &pivot);
    puz.gs_flags &= ~GS_NOJOIN;
    if (moves.Pick(p)) moves.Grab(index_, m.x, m.y);
    return;
  }
  SPuz* piece = puz.HitTest(index_, m.x, m.y);
  if (piece == nullptr) return;
  // In a collapsed box Ctrl does not turn: a Ctrl left press picks like a plain one, and the wheel
  // does nothing.
  const bool collapsed = index_ >= 0 && puz.boxes[index_]->IsCollapsed();
  // A turning click: Ctrl with a button, or the wheel.
  if ((ctrl || m.action == MA_WHEEL) && !collapsed) {
    if (puz.no_rotable || piece->Has(PF_PINNED)) return;
    const bool left_turn = left || m.action == MA_MDOWN || (m.action == MA_WHEEL && m.notches > 0);
    const Point pivot = MakePoint(m.x - piece->board_outline.x, m.y - piece->board_outline.y);
    moves.RotateCommand(*piece, left_turn ? Moves::kTurnLeft : Moves::kTurnRight, &pivot);
    if (!puz.HasFlag(GS_SOLVED)) game_.stats.CountMove();
    return;
  }
  if (!left) return;
  if (!moves.Pick(*piece)) return;
  moves.Grab(index_, m.x, m.y);
  // With the capture, drags and the release reach this window even when the pointer leaves it.
  ws.SetCapture(Handle());
  moves.Signals().Sound("pick");
  press_at_ = MakePoint(m.sx, m.sy);
  press_time_ = m.time;
}

void WSPuz::OnRelease(MouseEvent& m) {
  Puz& puz = game_.puz;
  if (puz.picked == nullptr) return;
  bool drop = true;
  if (click_release_mode == 1) {
    drop = false;
  } else if (click_release_mode == 0) {
    // In automatic mode 200 ms keeps the piece in the hand at any distance, and 450 ms drops it.
    // At 300 ms, 3 pixels keep it and 10 pixels drop it. The unsigned difference stays right when
    // the clock wraps.
    const uint32_t held = m.time - press_time_;
    const bool far =
        std::abs(m.sx - press_at_.x) >= kClickSlack || std::abs(m.sy - press_at_.y) >= kClickSlack;
    // A short click leaves the piece in the hand, unless it was a slow, long push.
    drop = !(held < kClickMs && !(far && held >= kSlowMs));
  }
  if (!drop) {
    // The capture is kept, so the piece can follow the mouse until the next left press drops it.
    click_picked_ = true;
    return;
  }
  game_.moves.DropPicked(index_, m.x, m.y);
  App::Get()->Wm().ReleaseCapture();
}

WPuz::WPuz(Window* parent, GameSession& game)
    : WSPuz(parent, game, kMainBoard),
      signals_(std::make_unique<ScreenSignals>(game, App::Get()->Wm())) {
  game.moves.SetSignals(signals_.get());
}

WPuz::~WPuz() {
  // The engine holds a plain pointer to these signals, so it is withdrawn before signals_ is
  // destroyed, unless other signals were set meanwhile.
  if (&game_.moves.Signals() == signals_.get()) game_.moves.SetSignals(nullptr);
}

bool WPuz::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "WPuz")) return true;
  return !exact && WSPuz::IsA(name, false);
}

WPuz* ShowBoard(Window* parent, GameSession& game) {
  const gfx::Box c = App::Get()->Wm().ClientRect(parent->Handle());
  auto* board = new WPuz(parent, game);
  if (!board->Open(MakeRect(0, 0, c.Width(), c.Height()))) {
    board->Destroy(0);
    return nullptr;
  }
  return board;
}
