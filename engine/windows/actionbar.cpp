/*
 * Draws a strip of push buttons with a text at its left, and turns a click or a choice from its
 * right-click menu into a command event for a target handler. Buttons are added first, since Open
 * runs Layout, which gives each one the rectangle that Paint and ButtonAt then share. Mouse clicks
 * and menu choices both end in Press, which sends the command synchronously and may find the bar
 * gone afterwards. QVAcBar binds the strip to a game: it picks the buttons, the text and the
 * toggle state, while BuildActionBar and RemoveActionBar keep the puzzle's record of the bar's
 * rectangle in step with the window.
 */
#include "engine/windows/actionbar.h"

#include <algorithm>
#include <cstring>

#include "engine/board/gamesession.h"
#include "framework/app.h"
#include "framework/commands.h"
#include "framework/event.h"
#include "framework/menupictures.h"
#include "framework/popmenu.h"
#include "framework/textids.h"
#include "framework/texts.h"
#include "framework/wcontrol.h"
#include "graphics/rectgeom.h"
#include "platform/controls/control.h"
#include "platform/gfx/brush.h"
#include "platform/gfx/font.h"

namespace {

constexpr gfx::Colour kFace = gfx::Rgb(212, 208, 200);
constexpr gfx::Colour kLight = gfx::Rgb(255, 255, 255);
constexpr gfx::Colour kShadow = gfx::Rgb(128, 128, 128);
constexpr gfx::Colour kLabel = gfx::Rgb(0, 0, 0);

// The font is opened on first use and shared by all bars. A failed open leaves the pointer null,
// so the next call tries again and callers must cope with null.
std::shared_ptr<const gfx::Font> BarFont() {
  static std::shared_ptr<const gfx::Font> font;
  if (!font) {
    gfx::FontRequest req;
    req.face = "Arial";
    req.pixels = 12;
    if (gfx::Font::Open(req, &font) != gfx::GfxStatus::kOk) font.reset();
  }
  return font;
}

// A label without its mnemonic marks ("&Save" shows as "Save").
VString Plain(const VString& label) {
  VString out;
  const char* s = label.c_str();
  for (size_t i = 0; s[i] != 0; i++) {
    // A single & is dropped, while a doubled one yields one & and skips its twin: "A&&B" gives
    // "A&B". An & at the very end is followed by the terminator and is dropped too.
    if (s[i] == '&' && s[i + 1] != '&') continue;
    char c[2] = {s[i], 0};
    out.Append(c);
    if (s[i] == '&') i++;
  }
  return out;
}

int TextWidth(const VString& text) {
  auto font = BarFont();
  // Without a font the width is estimated at 6 pixels a character, so Layout still gets usable
  // numbers.
  if (!font) return 6 * static_cast<int>(text.Length());
  gfx::Dc dc;
  dc.SetFont(font);
  return dc.MeasureText(text.c_str()).x;
}

// The bar whose dynamic items the control window answers now.
AcBar* g_menu_bar = nullptr;

}  // namespace

AcBar::AcBar(Window* parent, EventHandler* target) : Window(parent, 0), target_(target) {}

AcBar::~AcBar() {
  // Only the bar that opened its menu last owns the handler. An older bar destroyed later must
  // leave the newer one's handler in place.
  if (g_menu_bar == this) {
    g_menu_bar = nullptr;
    if (WControl* c = WControl::Get()) c->SetMenuHandler(nullptr);
  }
}

bool AcBar::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "AcBar")) return true;
  return !exact && Window::IsA(name, false);
}

bool AcBar::Open(const Rect& rect) {
  wm::CreateParams p;
  p.rect = ToBox(rect);
  p.style = wm::kStyleVisible | wm::kStyleNoBackground |
            (Parent() != nullptr ? unsigned{wm::kStyleChild} : 0u);
  p.frame = wm::Frame::kNone;
  p.background = kFace;
  if (!Create(p)) return false;
  // Layout needs the window's client width, so it can only run once Create has succeeded.
  Layout();
  return true;
}

int AcBar::LabelWidth(const VString& label) {
  // The 14 spare pixels leave 7 on each side when Paint centres the content in a button of full
  // width.
  return TextWidth(label) + 14;
}

int AcBar::ButtonWidth(const Button& b) {
  return LabelWidth(b.label) + (b.picture ? b.picture->Width() + kPictureGap : 0);
}

// Neither measures nor repaints: on an open bar the caller must follow with Layout and an
// invalidation.
void AcBar::SetText(const VString& text, gfx::Colour colour) {
  text_ = text;
  text_colour_ = colour;
}

void AcBar::AddButton(int command, bool toggle, int leave_out) {
  Button b;
  b.command = command;
  // The id follows from the button's index, so ids stay unique as long as buttons are only
  // appended. MenuEvent finds the button again by this id.
  b.id = WControl::kFirstDynamicId + static_cast<int>(buttons_.size());
  b.toggle = toggle;
  b.leave_out = leave_out;
  b.label = Plain(tr::Label(command));
  b.picture = MenuPictures::ForCommand(command);
  buttons_.push_back(b);
}

// Works from full widths on every call, so buttons that were hidden or compact come back when the
// bar grows. Each button counts with one gap in total, which also leaves a gap after the last one.
void AcBar::Layout() {
  int width = 0;
  if (Handle() != wm::kNoWindow && App::Get() != nullptr) {
    width = App::Get()->Wm().ClientRect(Handle()).Width();
  }
  const int n = static_cast<int>(buttons_.size());
  std::vector<int> widths;
  int total = 0;
  for (Button& b : buttons_) {
    b.compact = false;
    widths.push_back(ButtonWidth(b));
    total += widths.back() + kGap;
  }
  // The text goes first when room runs short; then the buttons that may be left out go, highest
  // rank first (they stay on the bar's menu), so that the rest keep their whole labels; then
  // the buttons with the longest labels show their pictures alone; then the widest buttons give
  // up room first, all narrowed to one width, so that short labels keep theirs and long ones
  // lose the least.
  const int text_width = text_.IsEmpty() ? 0 : TextWidth(text_) + 12;
  const int room = std::max(0, width - kGap);
  // Decided with every button at full width, before any is dropped. Once the text has gone it does
  // not return in the space that dropped buttons free. A long text needs only kMinText pixels
  // here, as Paint clips it.
  const bool text_fits = total + std::min(text_width, kMinText) <= room;
  std::vector<bool> shown(static_cast<size_t>(n), true);
  while (total > room) {
    int drop = -1;
    for (int i = 0; i < n; i++) {
      const int rank = buttons_[static_cast<size_t>(i)].leave_out;
      // Rank 0 is never dropped. The strict comparison makes the leftmost button go first among
      // equal ranks.
      if (shown[static_cast<size_t>(i)] && rank > 0 &&
          (drop < 0 || rank > buttons_[static_cast<size_t>(drop)].leave_out))
        drop = i;
    }
    if (drop < 0) break;
    shown[static_cast<size_t>(drop)] = false;
    total -= widths[static_cast<size_t>(drop)] + kGap;
    // Width 0 marks a hidden button for the narrowing step below, which then counts neither its
    // width nor its gap.
    widths[static_cast<size_t>(drop)] = 0;
  }
  while (total > room) {
    int widest = -1;
    for (int i = 0; i < n; i++) {
      const Button& b = buttons_[static_cast<size_t>(i)];
      if (b.compact || !b.picture || !shown[static_cast<size_t>(i)]) continue;
      if (widest < 0 || widths[static_cast<size_t>(i)] > widths[static_cast<size_t>(widest)]) {
        widest = i;
      }
    }
    // Each pass makes one more button compact, so the loop ends at the latest when no shown button
    // with a picture is left.
    if (widest < 0) break;
    Button& b = buttons_[static_cast<size_t>(widest)];
    b.compact = true;
    const int w = b.picture->Width() + kCompactPadding;
    total -= widths[static_cast<size_t>(widest)] - w;
    widths[static_cast<size_t>(widest)] = w;
  }
  if (total > room && n > 0) {
    int cap = *std::max_element(widths.begin(), widths.end());
    auto narrowed = [&](int c) {
      int sum = 0;
      for (int w : widths)
        if (w > 0) sum += std::min(w, c) + kGap;
      return sum;
    };
    while (cap > 8 && narrowed(cap) > room) cap--;
    for (int& w : widths) w = std::min(w, cap);
    total = narrowed(cap);
  }
  // Buttons are set against the right edge. If they still do not fit, the row starts at the left
  // gap and its end is cut off instead.
  int x = std::max(kGap, width - total);
  const int y = (kHeight - kButtonHeight) / 2;
  int first_x = -1;
  for (int i = 0; i < n; i++) {
    if (!shown[static_cast<size_t>(i)]) {
      // The empty rectangle replaces one from an earlier layout, and makes Paint skip the button.
      buttons_[static_cast<size_t>(i)].rect = Rect{};
      continue;
    }
    if (first_x < 0) first_x = x;
    buttons_[static_cast<size_t>(i)].rect =
        MakeRect(x, y, widths[static_cast<size_t>(i)], kButtonHeight);
    x += widths[static_cast<size_t>(i)] + kGap;
  }
  const int text_right = first_x >= 0 ? first_x - kGap : width - kGap;
  text_rect_ = text_fits ? MakeRect(6, 0, std::max(0, text_right - 6), kHeight) : Rect{};
}

int AcBar::ButtonAt(int x, int y) const {
  for (size_t i = 0; i < buttons_.size(); i++) {
    if (buttons_[i].rect.Contains(x, y)) return static_cast<int>(i);
  }
  return -1;
}

void AcBar::Press(int i) {
  if (i < 0 || i >= static_cast<int>(buttons_.size()) || target_ == nullptr) return;
  const int command = buttons_[static_cast<size_t>(i)].command;
  // The argument is worked out before sending, from the state the command is about to change.
  CommandEvent ev(command, argument ? argument(command) : 0);
  // Taken while the bar surely exists. After Send no member may be read until this reference
  // proves the bar alive.
  const WindowRef self = Ref();
  App::Get()->Send(ev, target_);
  // The command may have removed the bar; a toggle's look follows the game's state.
  if (App::Get()->IsAlive(self) && Handle() != wm::kNoWindow) App::Get()->Wm().Invalidate(Handle());
}

bool AcBar::MenuEvent(Event& ev) {
  if (ev.code != EV_COMMAND) return false;
  const int id = static_cast<CommandEvent&>(ev).id;
  for (size_t i = 0; i < buttons_.size(); i++) {
    if (buttons_[i].id == id) {
      // Press may destroy the bar, so the loop is left at once without another look at buttons_.
      Press(static_cast<int>(i));
      return true;
    }
  }
  return false;
}

void AcBar::OpenMenu(int sx, int sy) {
  WControl* control = WControl::Get();
  if (control == nullptr) return;
  g_menu_bar = this;
  // The handler goes through the global rather than a captured pointer. It stays installed after
  // Show, and the destructor clears both, so a late event cannot reach a dead bar.
  control->SetMenuHandler(
      [](Event& ev) { return g_menu_bar != nullptr && g_menu_bar->MenuEvent(ev); });
  XPopMenu menu(control);
  // Lists every button, including those Layout hid, so their commands stay within reach.
  for (const Button& b : buttons_) {
    XPopMenu::Item& item = menu.AddItem(b.id);
    item.text = tr::Label(b.command);
    item.picture = b.picture;
  }
  menu.Show({sx, sy});
}

void AcBar::Paint(gfx::Dc& dc) {
  const gfx::Box all = App::Get()->Wm().ClientRect(Handle());
  dc.FillBox(all, kFace);
  dc.FillBox(gfx::Box::Xywh(0, 0, all.Width(), 1), kLight);
  auto font = BarFont();
  if (font) dc.SetFont(font);
  dc.SetBackMode(gfx::BackMode::kTransparent);
  if (!text_.IsEmpty() && !text_rect_.IsEmpty()) {
    gfx::Box box = ToBox(text_rect_);
    dc.SetTextColour(text_colour_);
    // The clip to the text's rectangle must be undone before the buttons are drawn, hence the save
    // and restore.
    const int saved = dc.Save();
    dc.IntersectClip(box);
    const gfx::Pt size = dc.MeasureText(text_.c_str());
    dc.TextOut(text_rect_.x, (kHeight - size.y) / 2, text_.c_str());
    dc.Restore(saved);
  }
  for (size_t i = 0; i < buttons_.size(); i++) {
    const Button& b = buttons_[i];
    if (b.rect.IsEmpty()) continue;
    const bool down =
        held_ == static_cast<int>(i) || (b.toggle && is_pressed && is_pressed(b.command));
    const gfx::Box box = ToBox(b.rect);
    dc.FillBox(box, kFace);
    // Swapping the light and shadow edges makes the button look sunken, and the content moves a
    // pixel down and right with it.
    dc.Frame3D(box, 1, down ? kShadow : kLight, down ? kLight : kShadow);
    const int saved = dc.Save();
    dc.IntersectClip(box.Inflate(-2, -2));
    dc.SetTextColour(kLabel);
    const gfx::Pt size = dc.MeasureText(b.label.c_str());
    const int shift = down ? 1 : 0;
    // The picture and the label are centred together; a label wider than what is left shows
    // its beginning.
    if (b.compact) {
      ctl::DrawPicture(dc, b.rect.x + (b.rect.w - b.picture->Width()) / 2 + shift,
                       b.rect.y + (b.rect.h - b.picture->Height()) / 2 + shift, *b.picture, true);
      dc.Restore(saved);
      continue;
    }
    const int pic_w = b.picture ? b.picture->Width() + kPictureGap : 0;
    const int group = pic_w + size.x;
    // A 60 pixel group in an 80 pixel button starts at 10. A 78 pixel group exceeds the 74
    // allowed, so it starts at 4 and the clip cuts its end.
    const int left = group <= b.rect.w - 6 ? (b.rect.w - group) / 2 : 4;
    if (b.picture) {
      ctl::DrawPicture(dc, b.rect.x + left + shift,
                       b.rect.y + (b.rect.h - b.picture->Height()) / 2 + shift, *b.picture, true);
    }
    dc.TextOut(b.rect.x + left + pic_w + shift, b.rect.y + (b.rect.h - size.y) / 2 + shift,
               b.label.c_str());
    dc.Restore(saved);
  }
}

intptr_t AcBar::HandleEvent(Event& ev) {
  switch (ev.code) {
    case EV_PAINT:
      Paint(*static_cast<PaintEvent&>(ev).dc);
      return ev.Handle();
    case EV_LANGUAGE:
      // The labels of the new language, which may want other widths.
      for (Button& b : buttons_) b.label = Plain(tr::Label(b.command));
      text_ = tr::Retranslate(text_.c_str()).c_str();
      Layout();
      App::Get()->Wm().Invalidate(Handle());
      break;
    case EV_SIZE:
      Layout();
      App::Get()->Wm().Invalidate(Handle());
      break;
    case EV_MOUSE: {
      auto& m = static_cast<MouseEvent&>(ev);
      wm::WindowSystem& ws = App::Get()->Wm();
      if (m.action == MA_LDOWN || m.action == MA_LDBL) {
        held_ = ButtonAt(m.x, m.y);
        if (held_ >= 0) {
          // Capture brings the release here even when the pointer has left the bar, so held_
          // cannot stay set. Only a release over the same button counts as a click.
          ws.SetCapture(Handle());
          ws.Invalidate(Handle());
        }
      } else if (m.action == MA_LUP && held_ >= 0) {
        const int i = held_;
        held_ = -1;
        ws.ReleaseCapture();
        ws.Invalidate(Handle());
        // Press comes last because it may destroy the bar; held state and capture are settled
        // before it, and only the event is touched after it.
        if (ButtonAt(m.x, m.y) == i) Press(i);
      } else if (m.action == MA_RDOWN) {
        OpenMenu(m.sx, m.sy);
      }
      return ev.Handle();
    }
    default:
      break;
  }
  return Window::HandleEvent(ev);
}

QVAcBar::QVAcBar(Window* board, GameSession& game) : AcBar(board, &game.puz), game_(game) {
  is_pressed = [this](int command) {
    return command == cmd::kEdgesOnly && game_.puz.HasFlag(GS_EDGESONLY);
  };
  argument = [this](int command) -> intptr_t {
    // Asks for the opposite of the present state: 0 when edges only is on, 1 when it is off.
    if (command == cmd::kEdgesOnly) return game_.puz.HasFlag(GS_EDGESONLY) ? 0 : 1;
    return 0;
  };
}

bool QVAcBar::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "QVAcBar")) return true;
  return !exact && AcBar::IsA(name, false);
}

VString QVAcBar::BarText() const {
  VString text = tr::String(txt::kBarText);
  if (!game_.puz.NoRotable() && (options_ & kRotationHintBit)) {
    text.Append(" ");
    text.Append(tr::String(txt::kBarTurnHint));
  }
  return text;
}

intptr_t QVAcBar::HandleEvent(Event& ev) {
  // The text is rebuilt first, so that the base class's Layout measures the new one.
  if (ev.code == EV_LANGUAGE) SetText(BarText(), kTextColour);
  return AcBar::HandleEvent(ev);
}

namespace {
bool g_one_puzzle = false;
}  // namespace

void QVAcBar::SetOnePuzzle(bool on) {
  // Read only in Fill, so a change shows on bars filled afterwards.
  g_one_puzzle = on;
}

// Meant to run once per bar, before Open: it appends without clearing, so a second call would
// double the buttons. The options are stored first because BarText reads them.
void QVAcBar::Fill(int board_width, uint32_t options) {
  options_ = options;
  SetText(BarText(), kTextColour);
  const bool wide = board_width >= kWideBoard;
  // The ranks say which buttons make room first when the labels of a language do not all fit:
  // those whose commands also have a key or another window, the least used first. They stay on
  // the bar's menu.
  AddButton(cmd::kRemoveActionBar);
  AddButton(cmd::kSave);
  if (!game_.items.no_preview) AddButton(cmd::kPreviewWindow);
  AddButton(cmd::kSounds, false, 6);
  AddButton(cmd::kPieceSize, false, 3);
  if (!game_.items.no_help) AddButton(cmd::kEdgesOnly, true);
  if (wide) {
    AddButton(cmd::kArrange, false, 4);
    AddButton(cmd::kPrint, false, 5);
  }
  AddButton(cmd::kOptions);
  if (wide) AddButton(cmd::kBackground, false, 7);
  AddButton(cmd::kGameOptions, false, 2);
  if (!g_one_puzzle) {
    AddButton(cmd::kShelf);
    AddButton(cmd::kMakePuzzle);
  }
  if (wide) {
    AddButton(cmd::kMinimise, false, 9);
    AddButton(cmd::kShowHelp, false, 8);
  }
  AddButton(cmd::kExit);
}

QVAcBar* BuildActionBar(Window* board, GameSession& game, uint32_t options,
                        const WindowRef& existing) {
  // The old bar goes before the option is checked, so switching the bar off also removes the one
  // on screen.
  if (!existing.Empty()) RemoveActionBar(game, existing);
  if ((options & QVAcBar::kNoActionBarBit) || board == nullptr || App::Get() == nullptr)
    return nullptr;
  const gfx::Box c = App::Get()->Wm().ClientRect(board->Handle());
  auto* bar = new QVAcBar(board, game);
  bar->Fill(c.Width(), options);
  const Rect rect = MakeRect(0, c.Height() - AcBar::kHeight, c.Width(), AcBar::kHeight);
  if (!bar->Open(rect)) {
    bar->Destroy(0);
    return nullptr;
  }
  // The puzzle learns of the strip only once the window exists, so a failed Open leaves no area
  // recorded for it.
  game.puz.SetActionBar(rect);
  return bar;
}

void RemoveActionBar(GameSession& game, const WindowRef& bar) {
  // The rectangle must be read for the repaint before the next call makes the puzzle forget it.
  // Both steps run even if the window has already gone.
  game.puz.Board().Invalidate(game.puz.ActionBar());
  game.puz.RemoveActionBar();
  if (Window* w = bar.Get()) w->Destroy(0);
}
