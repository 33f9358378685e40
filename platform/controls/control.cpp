/*
 * Gives every control its tie to a window and the drawing, font, colour and text helpers that
 * derived controls build on. CreateWindow makes the child window, routes its messages into Proc
 * and enters the control in a handle-to-object registry that FromHandle reads. Proc offers each
 * message to the hook first, then sends painting to Paint and the rest to OnMsg. Object and window
 * end together: a destroyed window deletes its control, so controls must be allocated with new,
 * and deleting a control destroys its window.
 */
#include "platform/controls/control.h"

#include <unordered_map>

namespace ctl {

namespace {

// The map doesn't own its controls. CreateWindow adds an entry; Proc or the destructor removes it,
// whichever sees the end first.
std::unordered_map<wm::WinId, Control*>& Registry() {
  static std::unordered_map<wm::WinId, Control*> registry;
  return registry;
}

// The lambda runs once, so controls without a font of their own share one object.
std::shared_ptr<const gfx::Font> DefaultFont() {
  static std::shared_ptr<const gfx::Font> font = [] {
    std::shared_ptr<const gfx::Font> f;
    if (gfx::Font::Open(gfx::FontRequest{}, &f) != gfx::GfxStatus::kOk) return f;
    return f;
  }();
  return font;
}

}  // namespace

void DrawRaised(gfx::Dc& dc, const gfx::Box& b, bool pressed) {
  dc.FillBox(b, colours::kFace);
  if (pressed) {
    dc.FrameBox(b, gfx::Brush::Solid(colours::kShadow));
    return;
  }
  // Two nested one-pixel rings make the raised edge; Inflate(-1, -1) moves the second one pixel
  // inwards.
  dc.Frame3D(b, 1, colours::kLight, colours::kDarkShadow);
  dc.Frame3D(b.Inflate(-1, -1), 1, colours::kFace, colours::kShadow);
}

void DrawSunkenField(gfx::Dc& dc, const gfx::Box& b) {
  dc.Frame3D(b, 1, colours::kShadow, colours::kLight);
  dc.Frame3D(b.Inflate(-1, -1), 1, colours::kDarkShadow, colours::kFace);
}

void DrawFocusBox(gfx::Dc& dc, const gfx::Box& b) {
  // Every other pixel, as the dotted focus frame of desktop controls.
  for (int x = b.l; x < b.r; x++) {
    // Counting from the box's own corner keeps the dots fixed to the box: with l = 10, pixels 10,
    // 12 and 14 are set. Right and bottom edges are exclusive, hence the - 1.
    if (((x - b.l) & 1) == 0) {
      dc.SetPixel(x, b.t, 0);
      dc.SetPixel(x, b.b - 1, 0);
    }
  }
  for (int y = b.t; y < b.b; y++) {
    if (((y - b.t) & 1) == 0) {
      dc.SetPixel(b.l, y, 0);
      dc.SetPixel(b.r - 1, y, 0);
    }
  }
}

// Builds the arrow from four one-pixel slices around the centre. Pointing up, slice i is 2i + 1
// wide, giving rows of 1, 3, 5 and 7 pixels from cy - 2 to cy + 1.
void DrawArrow(gfx::Dc& dc, const gfx::Box& b, int direction, gfx::Colour c) {
  int cx = (b.l + b.r) / 2, cy = (b.t + b.b) / 2;
  for (int i = 0; i < 4; i++) {
    switch (direction) {
      case 0:
        dc.FillBox({cx - i, cy - 2 + i, cx + i + 1, cy - 1 + i}, c);
        break;
      case 1:
        dc.FillBox({cx - 3 + i, cy - 1 + i, cx + 4 - i, cy + i}, c);
        break;
      case 2:
        dc.FillBox({cx - 2 + i, cy - i, cx - 1 + i, cy + i + 1}, c);
        break;
      default:
        dc.FillBox({cx - 1 + i, cy - 3 + i, cx + i, cy + 4 - i}, c);
        break;
    }
  }
}

void DrawPicture(gfx::Dc& dc, int x, int y, const gfx::Surface& pic, bool enabled) {
  for (int py = 0; py < pic.Height(); py++)
    for (int px = 0; px < pic.Width(); px++) {
      gfx::Pixel p = pic.Get(px, py);
      // Must come before the greying: magenta has a lum of 102 and would otherwise be painted as
      // shadow.
      if (p == kPictureSeeThrough) continue;
      if (!enabled) {
        // Disabled: the picture's shapes in shadow grey, lighter parts left out.
        int lum = (gfx::RedOf(p) * 3 + gfx::GreenOf(p) * 6 + gfx::BlueOf(p)) / 10;
        // The weights add up to ten, so lum stays within 0 to 255. Pure green gives 153 and is
        // drawn; yellow gives 229 and is dropped.
        if (lum > 160) continue;
        p = colours::kShadow;
      }
      dc.SetPixel(x + px, y + py, p);
    }
}

void DrawDisabledText(gfx::Dc& dc, gfx::Box box, const std::string& text, unsigned flags) {
  dc.SetBackMode(gfx::BackMode::kTransparent);
  // The light copy goes first, one pixel down and right, so that the grey text lies on top of it.
  gfx::Box shadow = box.Offset(1, 1);
  dc.SetTextColour(colours::kLight);
  dc.DrawText(&shadow, text, flags);
  dc.SetTextColour(colours::kShadow);
  dc.DrawText(&box, text, flags);
}

char UpperOf(char c) {
  auto u = static_cast<uint8_t>(c);
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 0x20);
  // 0xE9 becomes 0xC9. 0xF7 is the division sign, not a letter, so it stays as it is.
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 0x20);
  if (u == 0x9A || u == 0x9C || u == 0x9E) return static_cast<char>(u - 0x10);
  if (u == 0xFF) return static_cast<char>(0x9F);
  return c;
}

int CompareNoCase(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; i++) {
    // Unsigned bytes keep accented letters after ASCII ones even where char is signed.
    auto x = static_cast<uint8_t>(UpperOf(a[i])), y = static_cast<uint8_t>(UpperOf(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // With equal beginnings the shorter text sorts first: "Ab" against "abc" gives -1.
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

Control::Control(Kind kind, unsigned style) : kind_(kind), style_(style) {}

Control::~Control() {
  if (win_) {
    Registry().erase(win_);
    wm::WinId w = win_;
    // Clearing win_ and removing the procedure before Destroy keeps the destroy message from
    // reaching Proc and deleting the object twice. When Proc itself deletes, win_ is already
    // cleared and this block is skipped.
    win_ = wm::kNoWindow;
    if (ws_ && ws_->IsWindow(w)) {
      ws_->SetProc(w, nullptr);
      ws_->Destroy(w);
    }
  }
}

Control* Control::FromHandle(wm::WinId win) {
  auto it = Registry().find(win);
  return it == Registry().end() ? nullptr : it->second;
}

bool Control::CreateWindow(wm::WinId parent, int id, const gfx::Box& box) {
  ws_ = wm::WindowSystem::Current();
  if (!ws_) return false;
  wm::CreateParams p;
  p.parent = parent;
  p.style = wm::kStyleChild | wm::kStyleVisible | wm::kStyleNoBackground | wm::kStyleDoubleClicks;
  if (style_ & kTabStop) p.style |= wm::kStyleTabStop;
  p.rect = box;
  p.title = text_;
  p.cursor = kind_ == kEdit ? wm::kCursorIBeam : wm::kCursorArrow;
  // The lambda holds a bare this, so the procedure must not outlive the object.
  p.proc = [this](wm::Msg& m) { return Proc(m); };
  win_ = ws_->Create(p);
  if (!win_) return false;
  id_ = id;
  Registry()[win_] = this;
  return true;
}

bool Control::Proc(wm::Msg& m) {
  if (m.kind == wm::MsgKind::kDestroyed) {
    // The hook still sees the end of the window, but its result can't stop the deletion.
    if (Hook hook = hook_) hook(m);
    Registry().erase(win_);
    win_ = wm::kNoWindow;
    delete this;
    return true;
  }
  Hook hook = hook_;  // the hook may replace or clear itself
  if (hook && hook(m)) return true;
  if (!ws_->IsWindow(m.win)) return true;
  if (m.kind == wm::MsgKind::kPaint && m.dc) {
    // Save and Restore confine the font and whatever Paint sets to this one paint.
    m.dc->Save();
    UseFont(*m.dc);
    Paint(*m.dc);
    m.dc->Restore();
    return true;
  }
  return OnMsg(m);
}

bool Control::OnMsg(wm::Msg& m) {
  switch (m.kind) {
    case wm::MsgKind::kFocus:
      // Redraw comes before Notify because the receiver may destroy the control.
      Redraw();
      Notify(m.flag ? kNoteSetFocus : kNoteKillFocus);
      return true;
    case wm::MsgKind::kEnable:
      Redraw();
      return true;
    default:
      return false;
  }
}

void Control::Destroy() {
  if (win_ && ws_) ws_->Destroy(win_);
}

void Control::SetText(const std::string& text) {
  text_ = text;
  Redraw();
}

void Control::SetFont(std::shared_ptr<const gfx::Font> font) {
  font_ = std::move(font);
  Redraw();
}

// The reference lasts only as long as the font is held; SetFont may release it.
const gfx::Font& Control::GetFont() const {
  if (font_) return *font_;
  static std::shared_ptr<const gfx::Font> def = DefaultFont();
  return *def;
}

void Control::UseFont(gfx::Dc& dc) const {
  dc.SetFont(font_ ? font_ : DefaultFont());
}

void Control::SetColours(uint32_t text, uint32_t back) {
  text_colour_ = text;
  back_colour_ = back;
  Redraw();
}

gfx::Colour Control::TextColour(gfx::Colour fallback) const {
  return text_colour_ == kDefaultColour ? fallback : text_colour_;
}

gfx::Colour Control::BackColour(gfx::Colour fallback) const {
  return back_colour_ == kDefaultColour ? fallback : back_colour_;
}

void Control::Enable(bool enable) {
  if (win_) ws_->EnableWindow(win_, enable);
  Redraw();
}

bool Control::Enabled() const {
  return win_ && ws_->IsEnabled(win_);
}
bool Control::Focused() const {
  return win_ && ws_->Focus() == win_;
}

// Does nothing without a window, so setters such as SetText also work before CreateWindow.
void Control::Redraw() {
  if (win_ && ws_) ws_->Invalidate(win_);
}

gfx::Box Control::Client() const {
  return win_ ? ws_->ClientRect(win_) : gfx::Box{};
}

// After this returns, the control may be gone; callers should not touch members without being sure
// it still exists.
void Control::Notify(int code, int value, int scroll) {
  if (!notifier_) return;
  Notification n;
  n.from = this;
  n.id = id_;
  n.code = code;
  n.value = value;
  n.scroll = scroll;
  Notifier copy = notifier_;  // the receiver may destroy the control
  copy(n);
}

gfx::Pt Control::IdealSize() const {
  const gfx::Font& f = GetFont();
  // An empty text is measured as "Aj", so the control still asks for some width.
  return {f.Measure(text_.empty() ? "Aj" : text_), f.Height()};
}

}  // namespace ctl
