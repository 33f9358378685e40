/*
 * Joins the preview, loupe, boxes, pin and clock to the game's board. Install puts callbacks into
 * the game's hooks, and through these, keys, mouse events and commands reach the helpers.
 * GameOpened builds the action bar and the box windows, Idle drives the clock, the passing status
 * word, the result and the closing of the loupe, and GameClosing takes the helpers' windows down.
 * The callbacks hold this, so the object must stay where it is while they are set.
 */
#include "engine/windows/playaids.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/board/gamesession.h"
#include "engine/windows/wpuz.h"
#include "foundation/textfmt.h"
#include "framework/app.h"
#include "framework/commands.h"
#include "framework/event.h"
#include "framework/texts.h"
#include "framework/window.h"
#include "graphics/rectgeom.h"
#include "platform/gfx/font.h"

namespace {

constexpr int kResultText = 12101;
constexpr gfx::Colour kResultColour = gfx::Rgb(0, 96, 0);
constexpr gfx::Colour kStatusColour = gfx::Rgb(128, 0, 0);
constexpr int kResultWidth = 420;

}  // namespace

PlayAids::PlayAids(GameSession& game, WPuz* board)
    : preview(game),
      loupe(App::Get()->Wm()),
      boxes(game, board != nullptr ? board->Parent() : nullptr),
      pin(game),
      clock(game, pin),
      game_(game),
      board_(board) {
  boxes.preview = &preview;
  boxes.main_board = board;
  boxes.pin = &pin;
  pin.show_loupe = [this](Point at) {
    // 0 marks a loupe opened by its icon: Idle then leaves it open until it is closed some other
    // way.
    if (loupe.ShowLoupe(at.x, at.y)) loupe_mods_ = 0;
  };
  loupe.can_show = [this] { return game_.HasGame(); };
  // The panels fade towards the colour of their own window's background.
  preview.back_colour = [this](int window) {
    if (window >= 0) return boxes.BackgroundOf(window).EffectiveColour();
    return board_colour ? board_colour() : kBoardColour;
  };
}

PlayAids::~PlayAids() {
  game_.preview_window_place = nullptr;
  game_.puz.hooks.planned_panel = nullptr;
  game_.puz.hooks.carry_pin = nullptr;
  game_.puz.hooks.fly_pin = nullptr;
  game_.puz.hooks.pin_step = nullptr;
  game_.puz.hooks.game_closing = nullptr;
  if (modal_hook_installed_) App::Get()->SetModalHook(nullptr);
  GameClosing();
  if (!bar.Empty()) RemoveActionBar(game_, bar);
  bar = {};
}

BoardPaint::Background PlayAids::WrapBackground(BoardPaint::Background inner) {
  // Painted from the bottom up: the background with its preview, the pin, the clock and, on the
  // main board, the result. The returned function uses this object and must not outlive it.
  return [this, with_preview = preview.Wrap(std::move(inner))](
             gfx::Dc& dc, int window, const Rect& client, const Rect& clip) {
    with_preview(dc, window, client, clip);
    pin.Paint(dc, window, clip);
    clock.Paint(dc, window, clip);
    if (window == kMainBoard) PaintResult(dc, clip);
  };
}

// The helpers keep copies of the option word, so a change has to go through here to reach preview,
// loupe, boxes and clock alike.
void PlayAids::SetOptions(uint32_t options) {
  options_ = options;
  preview.options = options;
  loupe.options = options;
  boxes.options = options;
  clock.options = options;
}

void PlayAids::Install() {
  PuzHooks& h = game_.puz.hooks;
  SetOptions(h.options);
  h.loupe_keys = [this](KeyEvent& k) { return LoupeKey(k); };
  h.show_loupe = [this](Point at) {
    // Remembers the modifier keys held at this moment, so that Idle can close the loupe once they
    // are let go.
    if (loupe.ShowLoupe(at.x, at.y)) loupe_mods_ = App::Get()->Wm().Modifiers();
  };
  h.hide_loupe = [this] { loupe.HideLoupe(); };
  // Dialogs and message boxes come up without the loupe over them.
  App::Get()->SetModalHook([this](bool modal) {
    if (modal) {
      loupe.Suspend();
    } else {
      loupe.Resume();
    }
  });
  modal_hook_installed_ = true;
  h.loupe_shown = [this] { return loupe.Shown(); };
  h.preview_window_shown = [this] { return preview.PreviewWindowShown(); };
  h.hide_preview_window = [this] { preview.HidePreviewWindow(); };
  game_.preview_window_place = [this](Point* at) { return preview.PreviewWindowPlace(at); };
  h.toggle_box = [this](int box) { boxes.ToggleBox(box); };
  h.put_picked_in_box = [this](int box) { boxes.PutPickedInBox(box); };
  h.choose_box = [this](int step) { boxes.ChooseBox(step); };
  h.front_box_key = [this](KeyEvent& k) { return boxes.FrontBoxKey(k); };
  h.input_filter = [this](MouseEvent& m, int window) { return FilterMouse(m, window); };
  h.clock_area = [this] { return clock.Area(); };
  h.planned_panel = [this](int window) { return preview.PlannedPanel(window); };
  h.carry_pin = [this](int window, Point screen, Point from_screen) {
    if (!pin.Held()) pin.TakeUp(window, screen, &from_screen);
  };
  h.fly_pin = [this](int window, const Rect* from, const SPuz* to) {
    // With a piece the pin flies there; with only a rectangle it flies from it to the rest area;
    // with neither nothing moves.
    if (to != nullptr) {
      pin.FlyToPiece(*to, window, from);
    } else if (from != nullptr) {
      pin.FlyToRest(window, *from);
    }
  };
  h.pin_step = [this] { pin.Step(); };
  h.game_closing = [this] { GameClosing(); };
  h.commands[cmd::kPreviewWindow] = [this](intptr_t) {
    if (!preview.DraggingPanel()) preview.TogglePreviewWindow(board_);
  };
  h.commands[cmd::kPreviewPanel] = [this](intptr_t arg) {
    preview.ShowPreviewPanel(kMainBoard, arg == 0);
  };
  h.commands[cmd::kGuidePicture] = [this](intptr_t arg) { preview.SetGuidePicture(arg != 0); };
  h.commands[cmd::kGuideToggle] = [this](intptr_t) {
    preview.SetGuidePicture(!preview.GuideShown());
  };
  h.commands[cmd::kHideCollapsedBoxes] = [this](intptr_t) { boxes.HideCollapsed(true); };
  h.commands[cmd::kShowCollapsedBoxes] = [this](intptr_t) { boxes.HideCollapsed(false); };
  h.commands[cmd::kRemoveActionBar] = [this](intptr_t) {
    RemoveActionBar(game_, bar);
    bar = {};
    boxes.PlaceTabs();
  };
}

void PlayAids::GameOpened() {
  SetOptions(game_.puz.hooks.options);
  // With the flag down again, a game that opens already solved gets its result shown by the next
  // Idle.
  result_shown_ = false;
  status_until_ = 0;
  if (board_ != nullptr) {
    bar = WindowRefOf<QVAcBar>(BuildActionBar(board_, game_, options_, bar));
    if (QVAcBar* b = bar.Get()) {
      bar_text_ = b->Text();
      bar_colour_ = QVAcBar::kTextColour;
    }
    // The tabs sit above the bar when there is one.
    boxes.PlaceTabs();
  }
  boxes.CreateWindows();
  preview.ApplyPanels();
  // The bar moves the pin's rest area: the board is drawn again whole.
  game_.puz.Board().InvalidateAll();
}

void PlayAids::GameClosing() {
  // The pin goes first, while the box windows it may have to redraw still exist.
  pin.Cancel();
  loupe.HideLoupe();
  preview.HidePreviewWindow();
  boxes.DestroyWindows();
}

VString PlayAids::ResultText(const GameStats& stats) {
  const uint32_t tenths = stats.Elapsed() / 100;
  char time[32];
  // An elapsed time of 3723456 ms is 37234 tenths: 1 hour, 62 % 60 = 2 minutes, 3723 % 60 = 3
  // seconds and 4 tenths, so "1:02:03.4". The rest is cut off, not rounded.
  std::snprintf(time, sizeof time, "%u:%02u:%02u.%u", tenths / 36000, tenths / 600 % 60,
                tenths / 10 % 60, tenths % 10);
  // The score with the locale's thousands separators.
  const int32_t score = stats.score;
  // Widened before the minus, because the lowest int32_t has no positive counterpart in 32 bits.
  std::string digits = std::to_string(score < 0 ? -static_cast<int64_t>(score) : score);
  // Works from the right so that places still to come don't shift: 1234567 gets a separator at 4,
  // then at 1. The sign is added afterwards, so it isn't counted as a digit.
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) {
    digits.insert(static_cast<size_t>(i), 1, ThousandsSeparator());
  }
  if (score < 0) digits.insert(0, 1, '-');
  return tr::Format(kResultText, time, digits.c_str());
}

Rect PlayAids::ResultArea() {
  if (!result_shown_ || !game_.puz.HasFlag(GS_SOLVED) || game_.puz.Count() == 0) return Rect{};
  // Beside the pin and loupe buttons, where the board keeps its own things.
  const Rect buttons = game_.puz.PinRestArea(kMainBoard);
  // Two button squares and the gap between them, then 10 pixels of air. On a board too narrow for
  // that the width stops at 0 instead of turning negative.
  const int x = buttons.x + 2 * Puz::kPinButtonSide + Puz::kPinButtonGap + 10;
  return MakeRect(x, buttons.y, std::max(0, std::min(kResultWidth, game_.puz.Board().Width() - x)),
                  Puz::kPinButtonSide);
}

void PlayAids::PaintResult(gfx::Dc& dc, const Rect& clip) {
  const Rect r = ResultArea();
  if (r.IsEmpty() || !r.Intersects(clip)) return;
  static std::shared_ptr<const gfx::Font> font;
  if (!font) {
    gfx::FontRequest req;
    req.face = "Arial";
    req.pixels = 15;
    req.weight = gfx::FontRequest::kBold;
    if (gfx::Font::Open(req, &font) != gfx::GfxStatus::kOk) return;
  }
  dc.SetFont(font);
  const VString text = ResultText(game_.stats);
  const gfx::Pt size = dc.MeasureText(text.c_str());
  // The box shrinks to the text plus 10 pixels each side; a longer text is cut by the clip below.
  const Rect box = MakeRect(r.x, r.y, std::min<int>(r.w, size.x + 20), r.h);
  dc.FillBox(ToBox(box), gfx::Rgb(250, 250, 235));
  dc.Frame3D(ToBox(box), 1, kResultColour, kResultColour);
  const int saved = dc.Save();
  dc.IntersectClip(ToBox(box));
  dc.SetBackMode(gfx::BackMode::kTransparent);
  dc.SetTextColour(kResultColour);
  dc.TextOut(box.x + 10, box.y + (box.h - size.y) / 2, text.c_str());
  dc.Restore(saved);
}

bool PlayAids::ShowResult() {
  if (result_shown_ || !game_.puz.HasFlag(GS_SOLVED)) return false;
  // Set before ResultArea is asked, which is empty without it. It also keeps later calls from
  // announcing the same result again.
  result_shown_ = true;
  game_.puz.Board().Invalidate(ResultArea());
  bar_text_ = ResultText(game_.stats);
  bar_colour_ = kResultColour;
  // While a status word is up the result only waits in bar_text_, and Idle puts it on the bar
  // later.
  if (status_until_ == 0) SetBarText(bar_text_, bar_colour_);
  return true;
}

void PlayAids::SetBarText(const VString& text, gfx::Colour colour) {
  QVAcBar* b = bar.Get();
  if (b == nullptr) return;
  b->SetText(text, colour);
  b->Layout();
  App::Get()->Wm().Invalidate(b->Handle());
}

void PlayAids::ShowStatus(const VString& text) {
  if (bar.Get() == nullptr) return;
  // bar_text_ is left alone, so Idle can bring back what stood there.
  SetBarText(text, kStatusColour);
  // Never 0, which means no word is shown.
  status_until_ = std::max<uint32_t>(1, App::Get()->Ticks() + kStatusMs);
}

void PlayAids::Idle() {
  clock.Tick();
  // The signed difference keeps working when the tick counter wraps: with the end at 5 and the
  // ticks at 0xFFFFFFF0 it is -21, so the word stays.
  if (status_until_ != 0 && static_cast<int32_t>(App::Get()->Ticks() - status_until_) >= 0) {
    status_until_ = 0;
    SetBarText(bar_text_, bar_colour_);
  }
  ShowResult();
  if (!loupe.Shown() || loupe_mods_ == 0) return;
  wm::WindowSystem& ws = App::Get()->Wm();
  // One of the remembered keys still down is enough to keep the loupe, and so is a picked piece.
  if ((ws.Modifiers() & loupe_mods_) != 0 || game_.puz.Picked() != nullptr) return;
  if (ws.ModalWindow() != wm::kNoWindow) return;
  const Window* focus = Window::FromHandle(ws.Focus());
  const bool board_focus =
      focus != nullptr && (focus->IsA("WSPuz") || focus == preview.PreviewWindow());
  if (!board_focus) return;
  loupe.HideLoupe();
  loupe_mods_ = 0;
}

bool PlayAids::LoupeKey(KeyEvent& k) {
  if (!loupe.Shown()) return false;
  // A key down goes in as vkey with ch 0, a character the other way round; OnKey relies on that.
  if (k.kind == KEY_DOWN) return loupe.OnKey(k.vkey, 0, game_.puz.hooks.loupe_key);
  if (k.kind == KEY_CHAR) return loupe.OnKey(0, k.ch, game_.puz.hooks.loupe_key);
  return false;
}

bool PlayAids::FilterMouse(MouseEvent& m, int window) {
  // The loupe follows without taking the event, so the pin and the panel still get it.
  if (loupe.Shown() && (m.action == MA_MOVE || m.action == MA_LDRAG)) loupe.MoveLoupe(m.sx, m.sy);
  if (pin.OnMouse(m, window)) return true;
  wm::WindowSystem& ws = App::Get()->Wm();
  // Once the pin has passed on the event, a running panel drag takes whatever comes until the left
  // button is released.
  if (preview.DraggingPanel()) {
    if (m.action == MA_LUP) {
      preview.EndPanelDrag(m.x, m.y);
      ws.ReleaseCapture();
    } else {
      preview.MovePanelDrag(m.x, m.y);
    }
    return true;
  }
  // BeginPanelDrag stands last because it starts the drag: it may run only for a press that hits
  // no piece while none is picked.
  if (m.action == MA_LDOWN && window == kMainBoard && game_.puz.Picked() == nullptr &&
      game_.puz.HitTest(window, m.x, m.y) == nullptr && preview.BeginPanelDrag(window, m.x, m.y)) {
    if (board_ != nullptr) ws.SetCapture(board_->Handle());
    return true;
  }
  return false;
}
