/*
 * Carries a hand-laid dialog from its window to its result. The constructor makes and centres the
 * window, Add and AddText fill it, and Run or ShowBeside shows it. Controls are reached by id
 * through ControlById, and the accessors built on it do nothing or answer with an empty value when
 * the id has no control. HandleEvent sorts incoming events into OnCommand, OnControl, OnSlider and
 * Paint, the places where a subclass adds its behaviour.
 */
#include "engine/dialogs/gamedialog.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "framework/app.h"
#include "framework/commands.h"
#include "framework/control.h"
#include "framework/help.h"
#include "framework/infoctl.h"
#include "framework/texts.h"
#include "graphics/bmpmem.h"
#include "platform/controls/control.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/font.h"
#include "platform/gfx/raster.h"
#include "platform/gfx/surface.h"

namespace {

constexpr int kIdHelpButton = 119;

// One hook serves all dialogs; as a local static it is built at the first call, whoever makes that
// call.
std::function<void(GameDialog&)>& ShowHook() {
  static std::function<void(GameDialog&)> hook;
  return hook;
}

std::shared_ptr<const gfx::Font> DialogFont() {
  gfx::FontRequest req;
  req.face = "MS Sans Serif";
  req.points = 8;
  std::shared_ptr<const gfx::Font> f;
  // A font that fails to open gives null, which font_ then hands on to the controls and the
  // painting.
  if (gfx::Font::Open(req, &f) != gfx::GfxStatus::kOk) return nullptr;
  return f;
}

// An owner that does not answer to "Window" is treated like none at all.
Window* AsWindow(Window* w) {
  return w && w->IsA("Window") ? w : nullptr;
}

}  // namespace

GameDialog::GameDialog(Window* owner, int client_width, int client_height, const char* title,
                       unsigned extra_style)
    : Window(AsWindow(owner), WF_DIALOG), font_(DialogFont()) {
  wm::WindowSystem& ws = App::Get()->Wm();
  wm::CreateParams p;
  p.style = wm::kStyleCaption | wm::kStyleCloseBox | wm::kStyleNoBackground | extra_style;
  p.frame = wm::Frame::kDialog;
  // A placeholder size: WindowSizeFor needs the handle to add the frame to the client size, so the
  // true size follows after Create.
  p.rect = gfx::Box::Xywh(0, 0, 32, 4);
  p.background = ctl::colours::kFace;
  // Without a window the set-up stops here; Run and ShowBeside test the handle.
  if (!Create(p)) return;
  const gfx::Pt size = ws.WindowSizeFor(Handle(), client_width, client_height);
  // A dialog wider than the screen starts at 0: 1000 on 800 would give -100.
  const int x = std::max(0, (ws.ScreenWidth() - size.x) / 2);
  const int y = std::max(0, (ws.ScreenHeight() - size.y) / 2);
  ws.SetRect(Handle(), gfx::Box::Xywh(x, y, size.x, size.y));
  ws.SetTitle(Handle(), title);
}

GameDialog::~GameDialog() = default;

void GameDialog::SetShowHook(std::function<void(GameDialog&)> hook) {
  ShowHook() = std::move(hook);
}

bool GameDialog::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "GameDialog")) return true;
  return !exact && Window::IsA(name, false);
}

int GameDialog::Run() {
  if (!Handle()) {
    // Even without a window the dialog must be gone when Run returns; the result 0 differs from
    // both OK (1) and Cancel (2).
    Destroy(0);
    return 0;
  }
  return Control::RunModalWithFocus(
      this, order_, [this](int id) { return ControlById(id); },
      [this] {
        if (ShowHook()) ShowHook()(*this);
      });
}

void GameDialog::ShowBeside() {
  if (!Handle()) return;
  wm::WindowSystem& ws = App::Get()->Wm();
  ws.ShowWindow(Handle(), wm::Show::kShow);
  ws.Activate(Handle());
  for (int id : order_) {
    Control* c = ControlById(id);
    // Labels and disabled controls are passed over, so the focus lands on the first control that
    // can use it.
    if (c && ws.IsEnabled(c->Handle()) && c->Kind() != CK_STATIC) {
      ws.SetFocus(c->Handle());
      break;
    }
  }
  // The hook comes last, so it finds the window shown and the focus set.
  if (ShowHook()) ShowHook()(*this);
}

Control* GameDialog::Add(const char* cls, int id, unsigned style, Rect r, const char* text) {
  Control* c = Control::Create(this, cls, id, style, r, text, font_);
  if (c) {
    // Ids must be unique within a dialog: a second control with the same id replaces the first in
    // lookups. A control that was not made enters neither list.
    controls_[id] = WindowRefOf<Control>(c);
    order_.push_back(id);
  }
  return c;
}

void GameDialog::AddText(Rect r, const char* text, bool wrap) {
  texts_.push_back(Text{r, VString(text), wrap});
}

gfx::Pt GameDialog::Measure(const char* text, int wrap_width) const {
  gfx::Dc dc;
  dc.SetFont(font_);
  // Without a wrap width the box is 30000 wide, and the wrap flag stays off.
  gfx::Box b{0, 0, wrap_width > 0 ? wrap_width : 30000, 0};
  dc.DrawText(&b, text, gfx::kTextMeasure | (wrap_width > 0 ? gfx::kTextWordWrap : 0u));
  return {b.Width(), b.Height()};
}

Control* GameDialog::ControlById(int id) const {
  // find, unlike [], adds no empty entry for an unknown id.
  auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second.Get();
}

Rect GameDialog::ControlRectOnScreen(int id) const {
  Control* c = ControlById(id);
  if (!c) return Rect{};
  const gfx::Box b = App::Get()->Wm().WindowRectOnScreen(c->Handle());
  return FromBox(b);
}

bool GameDialog::IsChecked(int id) const {
  Control* c = ControlById(id);
  return c && c->Get() != 0;
}

void GameDialog::SetChecked(int id, bool on) {
  if (Control* c = ControlById(id)) c->Set(on ? 1 : 0, SO_SILENT);
}

VString GameDialog::TextOf(int id) const {
  Control* c = ControlById(id);
  return c ? c->GetText() : VString();
}

void GameDialog::SetTextOf(int id, const char* text) {
  if (Control* c = ControlById(id)) c->SetText(text);
}

void GameDialog::Enable(int id, bool on) {
  if (Control* c = ControlById(id)) App::Get()->Wm().EnableWindow(c->Handle(), on);
}

void GameDialog::Focus(int id) {
  if (Control* c = ControlById(id)) App::Get()->PostFocus(c->Handle());
}

std::unique_ptr<gfx::Surface> GameDialog::Reduced(BmpMem& picture, int w, int h, Rect* placed) {
  const int pw = picture.Width(), ph = picture.Height();
  // *placed is written only on success, so test the result before using it.
  if (pw <= 0 || ph <= 0 || picture.Surface() == nullptr) return nullptr;
  // The smaller ratio, at most 1, so nothing is enlarged: 400x200 in a 100x100 box gives 0.25, a
  // 100x50 picture placed at (0, 25).
  const double s =
      std::min(1.0, std::min(static_cast<double>(w) / pw, static_cast<double>(h) / ph));
  // Very flat pictures keep one pixel: 1000x2 at scale 0.1 would be 0 high.
  const int tw = std::max(1, static_cast<int>(pw * s)), th = std::max(1, static_cast<int>(ph * s));
  auto out = gfx::Surface::Create(tw, th, 32);
  if (out == nullptr) return nullptr;
  gfx::Dc src(picture.Surface());
  gfx::Dc dst(out.get());
  dst.StretchBlt(gfx::Box::Xywh(0, 0, tw, th), src, gfx::Box::Xywh(0, 0, pw, ph), gfx::kRopSrcCopy,
                 gfx::StretchMode::kSmooth);
  *placed = Rect{static_cast<int16_t>((w - tw) / 2), static_cast<int16_t>((h - th) / 2),
                 static_cast<int16_t>(tw), static_cast<int16_t>(th)};
  return out;
}

bool GameDialog::OnCommand(int id) {
  if (id == 2) {
    Destroy(2);
    return true;
  }
  // With no topic set, Help counts as unhandled.
  if (id == kIdHelpButton && help_topic_ != 0) {
    help::Show(help_topic_);
    return true;
  }
  return false;
}

void GameDialog::PaintBackground(gfx::Dc& dc) {
  dc.FillBox(App::Get()->Wm().ClientRect(Handle()), ctl::colours::kFace);
}

intptr_t GameDialog::HandleEvent(Event& ev) {
  switch (ev.code) {
    case EV_GETCOLORS: {
      // Edits keep their sunken frame; check boxes, radio buttons and push buttons stand free.
      static_cast<ColoursEvent&>(ev).colours.flags |= ColourRecord::kNoButtonFrames;
      return ev.Handle();
    }
    case EV_PAINT: {
      auto& p = static_cast<PaintEvent&>(ev);
      if (!p.dc) return ev.Handle();
      gfx::Dc& dc = *p.dc;
      dc.SetFont(font_);
      dc.SetTextColour(ctl::colours::kText);
      dc.SetBackMode(gfx::BackMode::kTransparent);
      for (const Text& t : texts_) {
        gfx::Box b = gfx::Box::Xywh(t.rect.x, t.rect.y, t.rect.w, t.rect.h);
        dc.DrawText(&b, t.text.c_str(), t.wrap ? gfx::kTextWordWrap : 0u);
      }
      // The subclass draws after the texts, so its pictures lie over them, and it starts with the
      // dialog's font and text colour set.
      Paint(dc);
      return ev.Handle();
    }
    case EV_LANGUAGE: {
      // The dialog's own texts and its title in the new language; its controls see to theirs.
      wm::WindowSystem& ws = App::Get()->Wm();
      for (Text& t : texts_) t.text = tr::Retranslate(t.text.c_str()).c_str();
      ws.SetTitle(Handle(), tr::Retranslate(ws.Title(Handle())));
      ws.Invalidate(Handle());
      // Leaves the switch instead of returning, so Window gets the event too.
      break;
    }
    case EV_CTLNOTIFY: {
      InfoCtl* info = static_cast<CtlInfoEvent&>(ev).info;
      // Other stages do not reach OnControl, yet they count as handled as well.
      if (info &&
          (info->stage == NS_CHANGED || info->stage == NS_FOCUS || info->stage == NS_KILLFOCUS)) {
        OnControl(info->id, info->stage);
      }
      return ev.Handle();
    }
    case EV_SCROLL: {
      auto& s = static_cast<ScrollEvent&>(ev);
      if (s.control) OnSlider(s.control->Id(), static_cast<int>(s.control->Get()));
      return ev.Handle();
    }
    case EV_HELP:
      if (help_topic_ == 0) break;
      help::Show(help_topic_);
      return ev.Handle();
    case EV_COMMAND: {
      int id = static_cast<CommandEvent&>(ev).id;
      // Translated before OnCommand, so a subclass that overrides Cancel catches the close box
      // too.
      if (id == cmd::kClose) id = cmd::kCancel;  // the close box
      if (OnCommand(id)) return ev.Handle();
      break;
    }
  }
  return Window::HandleEvent(ev);
}

bool NameTravels(const char* name) {
  // A null name passes, and so does an empty one; "A;B" does not.
  return name == nullptr || std::strpbrk(name, ";\t\r\n") == nullptr;
}
