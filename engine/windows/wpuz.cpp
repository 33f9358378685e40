#include "engine/windows/wpuz.h"

#include <cstdlib>
#include <cstring>
#include <functional>

#include "engine/board/gamesession.h"
#include "engine/board/multispuzs.h"
#include "framework/app.h"
#include "framework/commands.h"
#include "framework/help.h"
#include "framework/infoctl.h"
#include "framework/popmenu.h"
#include "framework/textids.h"
#include "framework/texts.h"
#include "graphics/rectgeom.h"
#include "platform/gfx/dc.h"

namespace {

Point MakePoint(int x, int y) {
  return Point{static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

// Dictionary texts of the shortcuts shown in the piece menu.
constexpr int kHintAlt = 592;
constexpr int kHintLeftClick = 593;
constexpr int kHintRightClick = 594;
constexpr int kHintLiftMiddle = 595;
constexpr int kHintLift = 596;
constexpr int kHintPartner = 597;

// The owner of a board window's pop-up menu: the chosen item comes back here as a command;
// the items' pictures, shortcut texts and grey looks are the game object's.
class MenuOwner : public EventHandler {
 public:
  MenuOwner(EventHandler* game, std::function<void(int)> on_command)
      : game_(game), on_command_(std::move(on_command)) {}
  intptr_t HandleEvent(Event& ev) override {
    if ((ev.code == EV_CTLINFO || ev.code == EV_MENUGREYITEM) && game_ != nullptr) {
      return game_->HandleEvent(ev);
    }
    if (ev.code != EV_COMMAND) return EventHandler::HandleEvent(ev);
    on_command_(static_cast<CommandEvent&>(ev).id);
    return ev.Handle();
  }

 private:
  EventHandler* game_;
  std::function<void(int)> on_command_;
};

}  // namespace

int WSPuz::click_release_mode = 0;
bool WSPuz::turn_key_held = false;

WSPuz::WSPuz(Window* parent, GameSession& game, int index)
    : Window(parent, 0), game_(game), index_(index), paint_(game.puz, game.sheets.get()) {
  paint_.frame_colour = game.frame_colour;
}

WSPuz::~WSPuz() {
  Untie();
}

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
            (Parent() != nullptr ? unsigned{wm::kStyleChild} : 0u) |
            (index_ == kMainBoard ? unsigned{wm::kStyleAcceptFiles} : 0u);
  p.frame = wm::Frame::kNone;
  p.background = kBoardColour;
  if (!Create(p)) return false;
  tied_ = Handle();
  game_.puz.Window(index_).handle = tied_;
  SyncClient();
  return true;
}

void WSPuz::SyncClient() {
  wm::WindowSystem& ws = App::Get()->Wm();
  const gfx::Box c = ws.ClientRectOnScreen(Handle());
  game_.puz.Window(index_).client = MakeRect(c.l, c.t, c.Width(), c.Height());
}

bool WSPuz::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "WSPuz")) return true;
  return !exact && Window::IsA(name, false);
}

bool WSPuz::Option(uint32_t bit) const {
  return (game_.puz.hooks.options & bit) != 0;
}

intptr_t WSPuz::HandleEvent(Event& ev) {
  Puz& puz = game_.puz;
  switch (ev.code) {
    case EV_PAINT: {
      auto& p = static_cast<PaintEvent&>(ev);
      // The sheets may have been rebuilt since the window opened.
      paint_.SetSheets(game_.sheets.get());
      paint_.frame_colour = game_.frame_colour;
      paint_.PaintBoard(index_, *p.dc, p.invalid);
      if (puz.Selection() != nullptr && puz.Selection()->Window() == index_) {
        DrawBandFrame(*p.dc, puz.Selection()->Area(), click_release_mode);
      }
      return ev.Handle();
    }
    case EV_DESTROYING:
      if (puz.Selection() != nullptr && puz.Selection()->Window() == index_) puz.EndSelection();
      Untie();
      break;
    case EV_SIZE:
    case EV_MOVED:
      SyncClient();
      break;
    case EV_MOUSE:
      OnMouse(static_cast<MouseEvent&>(ev));
      return ev.Handle();
    case EV_SETCURSOR:
      OnSetCursor(static_cast<PointEvent&>(ev));
      return ev.Handle();
    case EV_MOUSEACTIVATE:
      // The click that brings the game forward does nothing else. Box windows leave the
      // answer to their own class.
      if (index_ != kMainBoard) break;
      static_cast<MouseActivateEvent&>(ev).answer = 2;
      return ev.Handle();
    case EV_HELP: {
      const gfx::Pt c = App::Get()->Wm().CursorPos();
      const Point at = puz.Window(index_).ToClient(c.x, c.y);
      if (puz.HitTest(index_, at.x, at.y) != nullptr && puz.hooks.help) {
        puz.hooks.help(kHelpPiece);
        return ev.Handle();
      }
      return puz.HandleEvent(ev);
    }
    case EV_COMMAND:
      if (static_cast<CommandEvent&>(ev).id == cmd::kRefreshCursor) {
        // The cursor is put where it is, so that its shape and the hover are worked out again.
        wm::WindowSystem& ws = App::Get()->Wm();
        ws.SetCursorPos(ws.CursorPos());
        return ev.Handle();
      }
      break;
    case EV_DROPFILES: {
      auto& d = static_cast<DropFilesEvent&>(ev);
      if (index_ != kMainBoard || !puz.hooks.drop_file || d.paths.Count() == 0) break;
      // Path and hook are copied: the hook may close the game and with it this window.
      const VString path(*d.paths[0]);
      const auto hook = puz.hooks.drop_file;
      hook(path.c_str());
      return ev.Handle();
    }
    case EV_TIMER:
      if (static_cast<TimerEvent&>(ev).id != PuzHooks::kPinFlightTimer) break;
      if (puz.hooks.pin_step) puz.hooks.pin_step();
      return ev.Handle();
    case EV_ACTIVATEAPP:
      // Leaving the program while holding a piece drops it where it is.
      if (!static_cast<FlagEvent&>(ev).flag && puz.Picked() != nullptr) {
        const SPuz& p = *puz.Picked();
        game_.moves.DropPicked(p.window, p.board_cell.x, p.board_cell.y);
        click_picked_ = false;
        App::Get()->Wm().ReleaseCapture();
      }
      break;
  }
  return Window::HandleEvent(ev);
}

void WSPuz::DrawBandFrame(gfx::Dc& dc, const Rect& a, int mode) {
  const gfx::Box box = gfx::Box::Xywh(a.x, a.y, a.w + 1, a.h + 1);
  switch (BandStyleFor(mode)) {
    case BandStyle::kDotted: {
      // A band that waits for the next click is dotted, like a frame not yet put down.
      const gfx::Pen pen = dc.GetPen();
      const gfx::BackMode back = dc.GetBackMode();
      dc.SetPen(gfx::Pen::Dotted(kBandColour));
      dc.SetBackMode(gfx::BackMode::kTransparent);
      const gfx::Pt corners[] = {{box.l, box.t},
                                 {box.r - 1, box.t},
                                 {box.r - 1, box.b - 1},
                                 {box.l, box.b - 1},
                                 {box.l, box.t}};
      dc.Polyline(corners);
      dc.SetBackMode(back);
      dc.SetPen(pen);
      break;
    }
    case BandStyle::kThick:
      dc.FrameBox(box, gfx::Brush::Solid(kBandColour), 2);
      break;
    case BandStyle::kThin:
      dc.FrameBox(box, gfx::Brush::Solid(kBandColour));
      break;
  }
}

WSPuz::BandStyle WSPuz::BandStyleFor(int mode) {
  // Held while it is spanned (press and release) draws thick; a click-to-click band dotted.
  if (mode == 1) return BandStyle::kDotted;
  if (mode == 2) return BandStyle::kThick;
  return BandStyle::kThin;
}

void WSPuz::OnMouse(MouseEvent& m) {
  Puz& puz = game_.puz;
  if (puz.hooks.input_filter && puz.hooks.input_filter(m, index_)) return;
  switch (m.action) {
    case MA_LDOWN:
    case MA_LDBL:
    case MA_RDOWN:
    case MA_RDBL:
    case MA_MDOWN:
    case MA_MDBL:
    case MA_WHEEL:
      OnPress(m);
      break;
    case MA_MOVE:
    case MA_LDRAG:
    case MA_RDRAG:
    case MA_MDRAG:
      OnMove(m);
      break;
    case MA_LUP:
      OnRelease(m);
      break;
    default:
      break;
  }
}

void WSPuz::OnMove(MouseEvent& m) {
  Puz& puz = game_.puz;
  if (index_ == kMainBoard && (puz.ButtonAreaDown() || puz.Picked() == nullptr)) {
    // The button area lights up under the mouse (pressed, only while over it).
    const Rect area = puz.ButtonArea();
    const bool hot = area.Contains(m.x, m.y);
    if (hot != puz.ButtonAreaHot()) {
      puz.SetButtonAreaHot(hot);
      puz.Window(index_).Invalidate(area);
      puz.Window(index_).Update();
    }
    if (puz.ButtonAreaDown()) return;
  }
  if (puz.Picked() != nullptr) {
    // With the button still held, a move becomes a drag only from 2 pixels on (the
    // framework's drag detection); a piece picked by a click follows every move.
    if (m.action == MA_MOVE && (m.buttons & wm::kButtonLeft) && !click_picked_) return;
    game_.moves.DragTo(index_, m.x, m.y);
    return;
  }
  MultiSPuzs* sel = puz.Selection();
  if (sel != nullptr && sel->Dragging() && sel->Window() == index_) {
    wm::WindowSystem& ws = App::Get()->Wm();
    sel->DragTo(MakePoint(m.x, m.y), game_.moves, m.time,
                MakeRect(0, 0, ws.ScreenWidth(), ws.ScreenHeight()));
    return;
  }
  if (!band_pending_ || m.action != MA_LDRAG) return;
  // With the Enter option the band needs Enter held (or the left button alone).
  if (Option(kOptRubberBandWithEnter) && !turn_key_held) return;
  const int span = std::abs(m.x - press_client_.x) + std::abs(m.y - press_client_.y);
  if (sel == nullptr) {
    if (span < MultiSPuzs::kStartDistance) return;
    puz.SetSelection(std::make_unique<MultiSPuzs>(puz, index_, press_client_));
    sel = puz.Selection();
  }
  sel->Track(MakePoint(m.x, m.y));
  puz.Window(index_).Update();
}

void WSPuz::OnPress(MouseEvent& m) {
  Puz& puz = game_.puz;
  Moves& moves = game_.moves;
  wm::WindowSystem& ws = App::Get()->Wm();
  const bool left = m.action == MA_LDOWN || m.action == MA_LDBL;
  const bool right = m.action == MA_RDOWN || m.action == MA_RDBL;
  const bool middle = m.action == MA_MDOWN || m.action == MA_MDBL;
  const bool wheel = m.action == MA_WHEEL;
  const bool ctrl = (m.key_flags & KF_CTRL) != 0;
  const bool alt = (m.key_flags & KF_ALT) != 0;
  const bool turn_buttons = Option(kOptTurnWithButtons);
  band_pending_ = false;
  if (alt) PuzCommands::alt_used_with_mouse = true;
  // A piece picked by a click drops at the next left press.
  if (left && click_picked_ && puz.Picked() != nullptr) {
    click_picked_ = false;
    moves.DropPicked(index_, m.x, m.y);
    ws.ReleaseCapture();
    return;
  }
  click_picked_ = false;
  last_press_ = m.action;
  if (puz.ButtonAreaHot() || puz.ButtonAreaDown()) {
    puz.SetButtonAreaHot(false);
    puz.SetButtonAreaDown(false);
    puz.Window(index_).Invalidate(puz.ButtonArea());
  }

  // A press inside the selection drags it (left) or opens its menu (right); any other press
  // ends it.
  if (MultiSPuzs* sel = puz.Selection()) {
    if (sel->Window() == index_ && sel->Contains(m.x, m.y) && !sel->Dragging()) {
      if (left && sel->BeginDrag(MakePoint(m.x, m.y), moves)) {
        ws.SetCapture(Handle());
        return;
      }
      if (right) {
        PopMenuAt(m.x, m.y, false);
        return;
      }
    }
    puz.EndSelection();
  }
  if (Parent() == nullptr) ws.Activate(Handle());

  // Turning a held piece about the mouse point: it stays held.
  if ((right || middle || wheel) && puz.Picked() != nullptr) {
    SPuz& p = *puz.Picked();
    if (puz.NoRotable()) return;
    const bool backwards = right || (wheel && m.notches < 0);
    moves.Unpick(p);
    moves.Signals().Sound("turn");
    puz.SetFlag(GS_NOJOIN);
    const Point pivot = MakePoint(m.x - p.board_outline.x, m.y - p.board_outline.y);
    moves.Rotate(p, backwards ? 1 : 3, nullptr, &pivot);
    puz.ClearFlag(GS_NOJOIN);
    if (moves.Pick(p)) moves.Grab(index_, m.x, m.y);
    return;
  }
  if (puz.Picked() != nullptr) return;

  SPuz* piece = puz.HitTest(index_, m.x, m.y);
  if (piece != nullptr) {
    if (ctrl && alt) {
      if (!game_.items.no_help) game_.helps.ShowPartner(*piece, MakePoint(m.x, m.y), false);
      return;
    }
    if (alt) {
      if (left || right) PinClick(*piece, left);
      return;
    }
    if (piece->Has(PF_PINNED) && (left || ctrl)) {
      // Taking hold of a pinned group takes its pin out: the group stays where it is and the
      // pin flies to the mouse and goes with it until it is put down on a piece or back in its
      // rest area.
      const SPuz* holder = moves.PinHolderOf(*piece);
      const Rect was = Puz::PinRect(*holder);
      const Point from = puz.Window(index_).ToScreen(was.x, was.y);
      moves.SetPinned(*piece, false, false);
      puz.SetLevel(*piece, 0, nullptr, true);
      if (puz.hooks.carry_pin) puz.hooks.carry_pin(index_, MakePoint(m.sx, m.sy), from);
      return;
    }
    const bool collapsed = index_ >= 0 && puz.Boxes()[index_]->IsCollapsed();
    const bool turning = wheel || (turn_buttons && (right || middle) && !ctrl) ||
                         (ctrl && !(turn_buttons && right)) || (left && turn_key_held);
    if (turning && !collapsed) {
      if (puz.NoRotable() || piece->Has(PF_PINNED)) return;
      // The physical left button turns left, also on a desktop that swaps the buttons.
      const bool swapped = ws.ButtonsSwapped();
      const bool left_turn = (swapped ? right : left) || middle || (wheel && m.notches > 0);
      TurnClick(*piece, left_turn, m.x, m.y);
      return;
    }
    if (right) {
      PopMenuAt(m.x, m.y, true);
      return;
    }
    if (!left) return;
    if (!moves.Pick(*piece)) return;
    moves.Grab(index_, m.x, m.y);
    ws.SetCapture(Handle());
    ws.SetCursor(App::Get()->AppCursor(App::kCursorGrab));
    moves.Signals().Sound("pick");
    press_at_ = MakePoint(m.sx, m.sy);
    press_client_ = MakePoint(m.x, m.y);
    press_time_ = m.time;
    return;
  }

  // On empty board.
  if (index_ == kMainBoard && puz.Count() == 0 && left) {
    // A board without a game offers its ways on; the command runs after this press.
    const Rect client = MakeRect(0, 0, puz.Board().Width(), puz.Board().Height());
    for (const BoardPaint::EmptyChoice& c : BoardPaint::EmptyChoices(client)) {
      if (c.rect.Contains(m.x, m.y)) App::Get()->PostCommand(&puz, c.command);
    }
    return;
  }
  if (index_ == kMainBoard && left && puz.ButtonArea().Contains(m.x, m.y)) {
    // The button area acts on its release over it.
    puz.SetButtonAreaDown(true);
    puz.SetButtonAreaHot(true);
    puz.Window(index_).Invalidate(puz.ButtonArea());
    puz.Window(index_).Update();
    ws.SetCapture(Handle());
    return;
  }
  if (index_ == kMainBoard && puz.HasFlag(GS_SOLVED) && puz.Count() > 0) {
    Rect strips[4];
    puz.FrameStrips(strips);
    for (const Rect& strip : strips) {
      if (!strip.Contains(m.x, m.y)) continue;
      if (puz.hooks.frame_colour) puz.hooks.frame_colour();
      return;
    }
  }
  if (left && alt) {
    if (puz.hooks.show_loupe && !Option(kOptNoLoupe) && puz.Count() > 0) {
      puz.hooks.show_loupe(MakePoint(m.sx, m.sy));
    }
    return;
  }
  if (right) {
    if (index_ == kMainBoard) PopMenuAt(m.x, m.y, false);
    return;
  }
  if (m.action == MA_LDBL) {
    App::Get()->SendCommand(&puz, cmd::kPreviewWindow);
    return;
  }
  if (left && index_ == kMainBoard) {
    band_pending_ = true;
    press_at_ = MakePoint(m.sx, m.sy);
    press_client_ = MakePoint(m.x, m.y);
    press_time_ = m.time;
    ws.SetCapture(Handle());
  }
}

void WSPuz::PinClick(SPuz& piece, bool left) {
  Moves& moves = game_.moves;
  Puz& puz = game_.puz;
  const auto& fly = puz.hooks.fly_pin;
  if (!left) {
    // Unpinning: the pin flies from the holder back to its rest area.
    if (!piece.Has(PF_PINNED)) return;
    const SPuz* holder = moves.PinHolderOf(piece);
    const Rect was = Puz::PinRect(*holder);
    const int window = holder->window;
    moves.SetPinned(piece, false, false);
    if (fly) fly(window, &was, nullptr);
    return;
  }
  // Pinning, or moving the pin of the group to this piece.
  if (piece.Has(PF_PINNED) && piece.Has(PF_PINHOLDER)) return;
  const bool moving = piece.Has(PF_PINNED);
  const SPuz* old_holder = moving ? moves.PinHolderOf(piece) : nullptr;
  const Rect was = old_holder != nullptr ? Puz::PinRect(*old_holder) : Rect{};
  const int from_window = old_holder != nullptr ? old_holder->window : piece.window;
  // The pin is on its way: the board draws none on the holder until it lands.
  puz.SetPinLanding(&piece);
  moves.SetPinned(piece, true, false);
  puz.SetLevel(piece, 0, nullptr, true);
  puz.SetFlag(GS_CHANGED);
  if (fly) {
    fly(from_window, moving ? &was : nullptr, &piece);
  } else {
    puz.SetPinLanding(nullptr);
    puz.InvalidatePiece(piece);
  }
}

void WSPuz::TurnClick(SPuz& piece, bool left_turn, int x, int y) {
  Puz& puz = game_.puz;
  const Point pivot = MakePoint(x - piece.board_outline.x, y - piece.board_outline.y);
  game_.moves.RotateCommand(piece, left_turn ? cmd::kTurnLeft : cmd::kTurnRight, &pivot);
  if (!puz.HasFlag(GS_SOLVED)) game_.stats.CountMove();
  puz.SetFlag(GS_CHANGED);
  game_.moves.Signals().AutoSave(false);
}

void WSPuz::OnRelease(MouseEvent& m) {
  Puz& puz = game_.puz;
  wm::WindowSystem& ws = App::Get()->Wm();
  MultiSPuzs* sel = puz.Selection();
  if (sel != nullptr && sel->Dragging() && sel->Window() == index_) {
    // A selection whose pieces went into another window has nothing left to show here.
    if (sel->Drop(game_.moves)) puz.EndSelection();
    ws.ReleaseCapture();
    return;
  }
  if (puz.ButtonAreaDown()) {
    puz.SetButtonAreaDown(false);
    const Rect area = puz.ButtonArea();
    puz.Window(index_).Invalidate(area);
    ws.ReleaseCapture();
    if (area.Contains(m.x, m.y) && puz.hooks.show_message) puz.hooks.show_message();
    return;
  }
  if (puz.Picked() == nullptr) {
    const bool was_band = band_pending_;
    band_pending_ = false;
    if (!was_band) return;
    ws.ReleaseCapture();
    const int area = std::abs(m.x - press_client_.x) * std::abs(m.y - press_client_.y);
    if (sel == nullptr && area < kClickArea && puz.hooks.board_click) {
      puz.hooks.board_click(MakePoint(m.x, m.y));
    }
    return;
  }
  bool drop = true;
  if (click_release_mode == 1) {
    drop = false;
  } else if (click_release_mode == 0) {
    const uint32_t held = m.time - press_time_;
    const bool far =
        std::abs(m.sx - press_at_.x) >= kClickSlack || std::abs(m.sy - press_at_.y) >= kClickSlack;
    const bool latest = last_press_ == MA_LDOWN || last_press_ == MA_LDBL;
    // A short click leaves the piece in the hand, unless it was a slow, long push.
    drop = !(held < kClickMs && latest && !(far && held >= kSlowMs));
  }
  if (!drop) {
    click_picked_ = true;
    return;
  }
  game_.moves.DropPicked(index_, m.x, m.y);
  ws.ReleaseCapture();
  // The shape under the cursor is worked out again for the dropped piece.
  ws.SetCursorPos(ws.CursorPos());
}

void WSPuz::OnSetCursor(const PointEvent& p) {
  App* app = App::Get();
  Puz& puz = game_.puz;
  int slot = wm::kCursorArrow;
  const Point at{static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)};
  if (puz.Picked() != nullptr) {
    slot = App::kCursorGrab;
  } else if (index_ == kMainBoard && puz.ButtonArea().Contains(at.x, at.y)) {
    app->Wm().SetCursor(wm::kCursorHand);
    return;
  } else if (SPuz* piece = puz.HitTest(index_, at.x, at.y)) {
    if (!piece->Has(PF_COVERS | PF_COVERSNONE) && !piece->Has(PF_INDRAG)) {
      // Cached on the whole group for the piece menu's lift item.
      PieceList group = puz.NewList();
      puz.GroupOf(*piece, &group);
      const uint32_t mark = puz.CoversOthers(group, nullptr) ? PF_COVERS : PF_COVERSNONE;
      for (SPuz* member : group) member->flags |= mark;
    }
    if (piece->Has(PF_PINNED)) slot = App::kCursorPin;
  }
  app->Wm().SetCursor(slot == wm::kCursorArrow ? wm::kCursorArrow : app->AppCursor(slot));
}

int WSPuz::ShowMenu(XPopMenu& menu, int x, int y) {
  const gfx::Pt screen = App::Get()->Wm().ClientToScreen(Handle(), {x, y});
  game_.stats.PauseClock();
  const int chosen = menu.Show(screen);
  game_.stats.ResumeClock();
  return chosen;
}

void WSPuz::FillSelectionMenu(XPopMenu& menu, const MultiSPuzs& sel) {
  menu.AddItem(cmd::kArrangeSelection).hint = VString::Concat(tr::String(txt::kHintCtrl), "R");
  if (sel.PinnedCount() < sel.Count()) menu.AddItem(cmd::kPinSelection);
  if (sel.PinnedCount() > 0) menu.AddItem(cmd::kUnpinSelection);
  menu.AddItem(0);
  menu.AddItem(cmd::kShowHelp);
}

void WSPuz::PopMenuAt(int x, int y, bool pieces) {
  Puz& puz = game_.puz;
  const Point at = MakePoint(x, y);
  MultiSPuzs* sel = puz.Selection();
  if (sel != nullptr && sel->Window() == index_ && sel->Contains(x, y) && !sel->Dragging()) {
    MenuOwner owner(&puz, [&puz](int id) { App::Get()->SendCommand(&puz, id); });
    XPopMenu menu(&owner);
    FillSelectionMenu(menu, *sel);
    ShowMenu(menu, x, y);
    return;
  }
  SPuz* piece = pieces ? puz.HitTest(index_, x, y) : nullptr;
  if (piece == nullptr) {
    if (index_ != kMainBoard) return;
    PuzCommands& commands = game_.commands;
    MenuOwner owner(&puz, [&puz, &commands](int id) {
      // The switches of the menu go over to their other state.
      App::Get()->SendCommand(&puz, id, commands.MenuArgument(id));
    });
    XPopMenu menu(&owner);
    const Rect clock = puz.hooks.clock_area ? puz.hooks.clock_area() : Rect{};
    puz.FillPopMenu(menu, clock.Contains(x, y) ? Puz::kMenuClock : Puz::kMenuBoard);
    ShowMenu(menu, x, y);
    return;
  }
  const int number = piece->number;
  MenuOwner owner(&puz,
                  [this, number, at](int id) { PieceCommand(id, game_.puz.Piece(number), at); });
  XPopMenu menu(&owner);
  FillPieceMenu(menu, *piece, at);
  ShowMenu(menu, x, y);
}

void WSPuz::FillPieceMenu(XPopMenu& menu, SPuz& piece, Point at) {
  Puz& puz = game_.puz;
  const bool turn_buttons = Option(kOptTurnWithButtons);
  const VString ctrl = turn_buttons ? VString() : tr::String(txt::kHintCtrl);
  if (!puz.NoRotable() && !piece.Has(PF_PINNED)) {
    // Turning follows the hand's buttons: on a swapped desktop the right turn is the click.
    const bool swapped = App::Get()->Wm().ButtonsSwapped();
    const int right_turn = swapped ? kHintLeftClick : kHintRightClick;
    const int left_turn = swapped ? kHintRightClick : kHintLeftClick;
    menu.AddItem(cmd::kTurnRight).hint = VString::Concat(ctrl, tr::String(right_turn));
    menu.AddItem(cmd::kTurnLeft).hint = VString::Concat(ctrl, tr::String(left_turn));
  }
  PieceList group = puz.NewList();
  puz.GroupOf(piece, &group);
  if (puz.CoversOthers(group, nullptr)) {
    menu.AddItem(cmd::kLiftHidden).hint = tr::String(turn_buttons ? kHintLift : kHintLiftMiddle);
  }
  const VString alt = tr::String(kHintAlt);
  if (!piece.Has(PF_PINNED)) {
    menu.AddItem(cmd::kPinGroup).hint = VString::Concat(alt, tr::String(kHintLeftClick));
  } else {
    menu.AddItem(cmd::kUnpinGroup).hint = VString::Concat(alt, tr::String(kHintRightClick));
  }
  if (!game_.items.no_help && !puz.HasFlag(GS_SOLVED) && game_.helps.ShowPartner(piece, at, true)) {
    menu.AddItem(cmd::kShowPartner).hint = tr::String(kHintPartner);
  }
  menu.AddItem(0);
  menu.AddItem(cmd::kShowHelp);
}

void WSPuz::PieceCommand(int id, SPuz& piece, Point at) {
  Puz& puz = game_.puz;
  Moves& moves = game_.moves;
  switch (id) {
    case cmd::kTurnLeft:
    case cmd::kTurnRight:
      if (puz.NoRotable() || piece.Has(PF_PINNED)) return;
      TurnClick(piece, id == cmd::kTurnLeft, at.x, at.y);
      return;
    case cmd::kLiftHidden:
      moves.LiftHidden(&piece);
      return;
    case cmd::kPinGroup:
      PinClick(piece, true);
      return;
    case cmd::kUnpinGroup:
      PinClick(piece, false);
      return;
    case cmd::kShowPartner:
      game_.helps.ShowPartner(piece, at, false);
      return;
    case cmd::kShowHelp:
      if (puz.hooks.help) puz.hooks.help(kHelpPiece);
      return;
  }
}

WPuz::WPuz(Window* parent, GameSession& game)
    : WSPuz(parent, game, kMainBoard),
      signals_(std::make_unique<ScreenSignals>(game, App::Get()->Wm())) {
  game.moves.SetSignals(signals_.get());
}

WPuz::~WPuz() {
  if (&game_.moves.Signals() == signals_.get()) game_.moves.SetSignals(nullptr);
}

intptr_t WPuz::HandleEvent(Event& ev) {
  if (ev.code == EV_KEY) {
    auto& k = static_cast<KeyEvent&>(ev);
    if (k.vkey == wm::kKeyEnter || k.vkey == wm::kKeyPadSeparator) {
      if (k.kind == KEY_DOWN) turn_key_held = true;
      if (k.kind == KEY_UP) turn_key_held = false;
    }
    game_.puz.HandleEvent(ev);
    if (ev.Handled()) return ev.result;
  } else if (ev.code == EV_COMMAND && static_cast<CommandEvent&>(ev).id != cmd::kRefreshCursor) {
    game_.puz.HandleEvent(ev);
    if (ev.Handled()) return ev.result;
  }
  return WSPuz::HandleEvent(ev);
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
