/*
 * Lays out and runs a modal dialog as one column. The Add methods place a text or control at the
 * running height y_ and move y_ down, so the order of calls is the order on screen. Texts are
 * recorded with a measured rectangle and drawn on EV_PAINT, while controls are created at once and
 * kept by id. Bottom buttons are only queued until Run, which lays out their row, sizes and
 * centres the window from the final y_ and enters the modal loop; content therefore has to be
 * added before Run.
 */
#include "framework/wbaseinfo.h"

#include <algorithm>
#include <cstring>

#include "framework/app.h"
#include "framework/control.h"
#include "framework/infoctl.h"
#include "framework/texts.h"
#include "framework/tip.h"
#include "platform/controls/button.h"
#include "platform/controls/control.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/font.h"

namespace {

constexpr int kTopMargin = 10;
constexpr int kRowGap = 4;
constexpr int kGroupGap = 8;
constexpr int kCheckHeight = 18;
constexpr int kButtonHeight = 24;
constexpr int kButtonWidth = 80;
constexpr int kButtonGap = 8;
constexpr int kBottomMargin = 10;
// Taken by the help button that Run may add, and OnCommand acts on it, so a dialog's own controls
// need other ids than this, 1 and 2.
constexpr int kIdHelpButton = 119;

// A function-local static exists from its first use, so the hook can be set at any point of
// program start; one hook serves all dialogs.
std::function<void(WBaseInfo&)>& ShowHook() {
  static std::function<void(WBaseInfo&)> hook;
  return hook;
}

std::function<void(Window*, int)>& HelpOpener() {
  static std::function<void(Window*, int)> opener;
  return opener;
}

std::shared_ptr<const gfx::Font> InfoFont(bool bold) {
  gfx::FontRequest req;
  req.face = "MS Sans Serif";
  req.points = 8;
  if (bold) req.weight = gfx::FontRequest::kBold;
  std::shared_ptr<const gfx::Font> f;
  if (gfx::Font::Open(req, &f) != gfx::GfxStatus::kOk) return nullptr;
  return f;
}

Window* AsWindow(Window* w) {
  return w && w->IsA("Window") ? w : nullptr;
}

// Rect holds 16-bit values, so positions and sizes have to lie within -32768 to 32767.
Rect Xywh(int x, int y, int w, int h) {
  return Rect{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
              static_cast<int16_t>(h)};
}

}  // namespace

WBaseInfo::WBaseInfo(Window* owner, const char* title, int client_width, int help_topic)
    : Window(AsWindow(owner), WF_DIALOG),
      width_(client_width),
      help_topic_(help_topic),
      y_(kTopMargin),
      font_(InfoFont(false)),
      heading_font_(InfoFont(true)) {
  wm::CreateParams p;
  p.style = wm::kStyleCaption | wm::kStyleCloseBox | wm::kStyleNoBackground;
  p.frame = wm::Frame::kDialog;
  // A placeholder size: Run sets the real one once the height of the content is known.
  p.rect = gfx::Box::Xywh(0, 0, 32, 4);
  p.background = ctl::colours::kFace;
  // Without a window there is nothing to title; Run checks Handle() again and returns 0 in that
  // case.
  if (!Create(p)) return;
  App::Get()->Wm().SetTitle(Handle(), title);
}

WBaseInfo::~WBaseInfo() {
  // OfferTip hands this to the balloon as the tip's owner, and the balloon keeps that pointer, so
  // it must be dropped here. Existing() avoids making a balloon just to clear it.
  if (cBocadillo* tip = cBocadillo::Existing()) tip->ForgetOwner(this);
}

void WBaseInfo::SetShowHook(std::function<void(WBaseInfo&)> hook) {
  ShowHook() = std::move(hook);
}

void WBaseInfo::SetHelpOpener(std::function<void(Window*, int)> opener) {
  HelpOpener() = std::move(opener);
}

bool WBaseInfo::HasHelp() {
  return static_cast<bool>(HelpOpener());
}

bool WBaseInfo::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "WBaseInfo")) return true;
  return !exact && Window::IsA(name, false);
}

// Lets DrawText fit the box to the text without drawing. A wrap_width of 0 means one unwrapped
// line, for which 30000 serves as a width no label should reach.
gfx::Pt WBaseInfo::Measure(const char* text, int wrap_width, bool heading) const {
  gfx::Dc dc;
  dc.SetFont(heading ? heading_font_ : font_);
  gfx::Box b{0, 0, wrap_width > 0 ? wrap_width : 30000, 0};
  dc.DrawText(&b, text, gfx::kTextMeasure | (wrap_width > 0 ? gfx::kTextWordWrap : 0u));
  return {b.Width(), b.Height()};
}

// A first heading 13 pixels high sits at y 10 and leaves y_ at 10 + 13 + 8 = 31.
void WBaseInfo::AddHeading(const char* text) {
  const gfx::Pt size = Measure(text, ContentWidth(), true);
  texts_.push_back(Text{Xywh(kMargin, y_, ContentWidth(), size.y), VString(text), true, false});
  y_ += size.y + kGroupGap;
}

void WBaseInfo::AddLine(const char* text) {
  const gfx::Pt size = Measure(text, ContentWidth(), false);
  texts_.push_back(Text{Xywh(kMargin, y_, ContentWidth(), size.y), VString(text), false, false});
  y_ += size.y + kRowGap;
}

void WBaseInfo::AddGroup(const char* text) {
  // The extra gap separates the group from what stands above it, so a group that opens the dialog
  // gets none.
  if (y_ > kTopMargin) y_ += kGroupGap;
  // Measured without wrapping because EV_PAINT draws group headings on one line, with the etched
  // line beside them.
  const gfx::Pt size = Measure(text, 0, true);
  texts_.push_back(Text{Xywh(kMargin, y_, ContentWidth(), size.y), VString(text), true, true});
  y_ += size.y + kRowGap;
}

void WBaseInfo::AddSpace(int pixels) {
  y_ += pixels;
}

Control* WBaseInfo::AddControl(const char* cls, int id, unsigned style, int height,
                               const char* text) {
  Control* c =
      Control::Create(this, cls, id, style, Xywh(kMargin, y_, ContentWidth(), height), text, font_);
  // Only a control that was made is recorded, but y_ advances either way, so the rows below keep
  // their places. Ids must be unique: a repeated one replaces the earlier control in controls_.
  if (c) {
    controls_[id] = WindowRefOf<Control>(c);
    order_.push_back(id);
  }
  y_ += height + kRowGap;
  return c;
}

// The text wraps 24 pixels short of the content width to leave room for the box. A text 13 high
// gives 17 and is raised to 18; one 26 high gives 30.
Control* WBaseInfo::AddCheck(int id, const char* text, bool checked, const char* tip) {
  // A long text wraps onto as many lines as it needs.
  const int lines_h = std::max(kCheckHeight, Measure(text, ContentWidth() - 24, false).y + 4);
  Control* c = AddControl("Button", id, CTL_CHECKBOX | ctl::kTabStop, lines_h, text);
  if (c) c->Set(checked ? 1 : 0, SO_SILENT);
  // Empty tips are not stored, so an empty tips_ means that mouse moves need no look-up at all.
  if (tip && *tip) tips_[id] = VString(tip);
  return c;
}

Control* WBaseInfo::AddLabel(int id, const char* text) {
  return AddControl("Static", id, 0, Measure(text, ContentWidth(), false).y + 2, text);
}

Control* WBaseInfo::AddRadio(int id, const char* text, bool checked, bool first) {
  const int lines_h = std::max(kCheckHeight, Measure(text, ContentWidth() - 24, false).y + 4);
  // The first button of a set carries ctl::kGroup, which separates it from the radio buttons
  // before it.
  const unsigned style = CTL_RADIO | ctl::kTabStop | (first ? ctl::kGroup : 0u);
  Control* c = AddControl("Button", id, style, lines_h, text);
  if (c) c->Set(checked ? 1 : 0, SO_SILENT);
  return c;
}

// Does not go through AddControl, which gives its controls the full content width; this button is
// as wide as its label plus 24, up to that width.
Control* WBaseInfo::AddRowButton(int id, const char* text) {
  const int w = std::min(ContentWidth(), Measure(text, 0, false).x + 24);
  Control* c = Control::Create(this, "Button", id, ctl::kTabStop,
                               Xywh(kMargin, y_, w, kButtonHeight), text, font_);
  if (c) {
    controls_[id] = WindowRefOf<Control>(c);
    order_.push_back(id);
  }
  y_ += kButtonHeight + kRowGap;
  return c;
}

// Queued only, since the row can be centred only when all its widths are known.
void WBaseInfo::AddButton(int id, const char* text, bool default_button) {
  buttons_.push_back(Button{id, VString(text ? text : ""), default_button});
}

int WBaseInfo::Run() {
  App* app = App::Get();
  wm::WindowSystem& ws = app->Wm();
  if (!Handle()) {
    Destroy(0);
    return 0;
  }
  if (help_topic_ != 0 && HasHelp()) buttons_.push_back(Button{kIdHelpButton, VString(), false});
  // The bottom row: the buttons side by side, centred, each at least the usual width and as
  // wide as its label needs in the language shown.
  const int top = y_ + kGroupGap;
  // Two passes: a button has to exist before its ideal size can be asked, and the total width must
  // be known before any is placed. A failed creation still adds an entry, keeping made and widths
  // in step.
  std::vector<Control*> made;
  std::vector<int> widths;
  int total = 0;
  for (const Button& b : buttons_) {
    unsigned style = ctl::kTabStop | (b.default_button ? ctl::kDefaultButton : 0u);
    Control* c =
        Control::Create(this, "Button", b.id, style, Xywh(0, top, kButtonWidth, kButtonHeight),
                        b.text.IsEmpty() ? nullptr : b.text.c_str(), font_);
    int w = kButtonWidth;
    if (c) {
      controls_[b.id] = WindowRefOf<Control>(c);
      order_.push_back(b.id);
      if (const ctl::Control* k = ctl::Control::FromHandle(c->Handle())) {
        // The label with the button's margins, and the picture beside it.
        const auto* button =
            k->GetKind() == ctl::kPush ? static_cast<const ctl::Button*>(k) : nullptr;
        const int picture = button && button->Picture() ? button->Picture()->Width() + 4 : 0;
        // An ideal width of 90 with a 16-pixel picture gives 90 + 8 + 20 = 118, while a plain one
        // of 50 gives 58 and stays at 80.
        w = std::max(w, k->IdealSize().x + 8 + picture);
      }
    }
    made.push_back(c);
    widths.push_back(w);
    total += w;
  }
  // The test keeps size() - 1 from wrapping round when there are no buttons.
  if (!buttons_.empty()) total += kButtonGap * static_cast<int>(buttons_.size() - 1);
  // Two buttons of 80 in a width of 300 total 168, so the row starts at 66 and the second button
  // at 154. A row too wide to centre starts at the margin.
  int x = std::max(kMargin, (width_ - total) / 2);
  for (size_t i = 0; i < made.size(); i++) {
    if (made[i]) made[i]->Move(Xywh(x, top, widths[i], kButtonHeight));
    x += widths[i] + kButtonGap;
  }
  const int height = top + (buttons_.empty() ? 0 : kButtonHeight) + kBottomMargin;
  const gfx::Pt size = ws.WindowSizeFor(Handle(), width_, height);
  // The lower bound of 0 keeps the top left corner on the screen when the window is larger than
  // it.
  const int wx = std::max(0, (ws.ScreenWidth() - size.x) / 2);
  const int wy = std::max(0, (ws.ScreenHeight() - size.y) / 2);
  ws.SetRect(Handle(), gfx::Box::Xywh(wx, wy, size.x, size.y));

  return Control::RunModalWithFocus(
      this, order_, [this](int id) { return ControlById(id); },
      [this] {
        // Calling an empty std::function throws, hence the test.
        if (ShowHook()) ShowHook()(*this);
      });
}

Control* WBaseInfo::ControlById(int id) const {
  auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second.Get();
}

Rect WBaseInfo::ControlRectOnScreen(int id) const {
  Control* c = ControlById(id);
  if (!c) return Rect{};
  const gfx::Box b = App::Get()->Wm().WindowRectOnScreen(c->Handle());
  return Xywh(b.l, b.t, b.Width(), b.Height());
}

// An unknown id reads as unchecked.
bool WBaseInfo::IsChecked(int id) const {
  Control* c = ControlById(id);
  return c && c->Get() != 0;
}

void WBaseInfo::SetChecked(int id, bool on) {
  if (Control* c = ControlById(id)) c->Set(on ? 1 : 0, SO_SILENT);
}

void WBaseInfo::Enable(int id, bool on) {
  if (Control* c = ControlById(id)) App::Get()->Wm().EnableWindow(c->Handle(), on);
}

VString WBaseInfo::TipOf(int id) const {
  auto it = tips_.find(id);
  return it == tips_.end() ? VString() : it->second;
}

// Takes screen coordinates. Rectangles are asked for afresh each time, so tips stay right after
// the dialog has moved.
void WBaseInfo::OfferTip(int sx, int sy) {
  for (const auto& [id, text] : tips_) {
    const Rect r = ControlRectOnScreen(id);
    if (r.Contains(sx, sy)) {
      SetTip(r, id, text.c_str(), this);
      return;
    }
  }
}

bool WBaseInfo::OnCommand(int id) {
  if (id == 1 || id == 2) {
    Destroy(id);
    return true;
  }
  if (id == kIdHelpButton) {
    if (HelpOpener()) HelpOpener()(this, help_topic_);
    return true;
  }
  return false;
}

void WBaseInfo::PaintBackground(gfx::Dc& dc) {
  dc.FillBox(App::Get()->Wm().ClientRect(Handle()), ctl::colours::kFace);
}

// Cases that return ev.Handle() end the event here; those that break pass it on to Window as well.
intptr_t WBaseInfo::HandleEvent(Event& ev) {
  switch (ev.code) {
    case EV_GETCOLORS:
      // Check boxes, radio buttons and push buttons stand free on the window's face.
      static_cast<ColoursEvent&>(ev).colours.flags |= ColourRecord::kNoButtonFrames;
      return ev.Handle();
    case EV_LANGUAGE: {
      // Headings, lines, tips and the title in the new language; the controls see to theirs.
      wm::WindowSystem& ws = App::Get()->Wm();
      for (Text& t : texts_) t.text = tr::Retranslate(t.text.c_str()).c_str();
      for (auto& [id, tip] : tips_) tip = tr::Retranslate(tip.c_str()).c_str();
      ws.SetTitle(Handle(), tr::Retranslate(ws.Title(Handle())));
      ws.Invalidate(Handle());
      break;
    }
    case EV_PRETRANSLATE: {
      const wm::Msg* m = static_cast<PretranslateEvent&>(ev).msg;
      // The message's screen coordinates match the rectangles OfferTip compares them with.
      if (m && m->kind == wm::MsgKind::kMouseMove && !tips_.empty()) OfferTip(m->sx, m->sy);
      break;
    }
    case EV_PAINT: {
      auto& p = static_cast<PaintEvent&>(ev);
      if (!p.dc) return ev.Handle();
      gfx::Dc& dc = *p.dc;
      dc.SetTextColour(ctl::colours::kText);
      dc.SetBackMode(gfx::BackMode::kTransparent);
      for (const Text& t : texts_) {
        dc.SetFont(t.heading ? heading_font_ : font_);
        gfx::Box b = gfx::Box::Xywh(t.rect.x, t.rect.y, t.rect.w, t.rect.h);
        dc.DrawText(&b, t.text.c_str(), t.group ? 0u : gfx::kTextWordWrap);
        if (t.group) {
          // An etched line from the end of the group's heading to the right margin.
          const int tw = Measure(t.text.c_str(), 0, true).x;
          const int ly = t.rect.y + t.rect.h / 2;
          const int lx = t.rect.x + tw + 6;
          const int rx = t.rect.x + t.rect.w;
          // A heading at x 10 in a row 280 wide, its text 60 wide, gets a line from 76 to 290. One
          // that fills its row gets none, as the width would be zero or negative.
          if (lx < rx) {
            dc.FillBox(gfx::Box::Xywh(lx, ly, rx - lx, 1), ctl::colours::kShadow);
            dc.FillBox(gfx::Box::Xywh(lx, ly + 1, rx - lx, 1), ctl::colours::kLight);
          }
        }
      }
      return ev.Handle();
    }
    case EV_COMMAND: {
      int id = static_cast<CommandEvent&>(ev).id;
      // Mapped before OnCommand, so the close box ends the dialog with the same value as button 2.
      if (id == 13) id = 2;  // the close box
      if (OnCommand(id)) return ev.Handle();
      break;
    }
  }
  return Window::HandleEvent(ev);
}
