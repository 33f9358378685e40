/*
 * Paints and runs push buttons, picture buttons, check boxes and radio buttons, told apart by
 * kind_. Mouse and space-bar messages set down_ and inside_, which painting reads to show the
 * button pressed; a completed press ends in Click, which changes check_ first and then notifies.
 * Changes of state ask for a redraw instead of painting at once. The measuring methods repeat the
 * margins and the wrapping choice of the painting ones, so a change to either side has to be made
 * in both.
 */
#include "platform/controls/button.h"

#include <algorithm>

#include "platform/gfx/textlayout.h"

namespace ctl {

namespace {
constexpr int kMarkSize = 13;
}  // namespace

// The text is stored before the window is created, so it is already in place during creation. If
// creation fails the object is deleted here and the caller gets nullptr.
Button* Button::Create(Kind kind, wm::WinId parent, int id, const gfx::Box& box,
                       const std::string& text, unsigned style) {
  auto* b = new Button(kind, style);
  b->text_ = text;
  if (!b->CreateWindow(parent, id, box)) {
    delete b;
    return nullptr;
  }
  return b;
}

// Sets the state without notifying, unlike Click. Values other than 0, 1 and 2 count as 1, and 2
// (the third state) also becomes 1 unless this is a check box with kThreeState. A push button
// given 1 is painted pressed until it is set back to 0.
void Button::SetCheck(int state) {
  if (state != 0 && state != 1 && state != 2) state = 1;
  if (state == 2 && !(kind_ == kCheck && (style_ & kThreeState))) state = 1;
  if (check_ == state) return;
  check_ = state;
  Redraw();
}

// Changes this button's style bit only; another button that carries it keeps it.
void Button::SetDefault(bool on) {
  style_ = on ? (style_ | kDefaultButton) : (style_ & ~kDefaultButton);
  Redraw();
}

// Finds the radio buttons that exclude one another by walking the siblings in order. A radio
// button with kGroup, or a child that is not a radio button, starts a new run: what was gathered
// is thrown away if this button has not been met yet, otherwise the walk ends. With A(kGroup), B,
// C(kGroup), D, asking D drops A and B at C and returns C and D; asking A stops at C and returns A
// and B.
std::vector<Button*> Button::Group() const {
  std::vector<Button*> group;
  wm::WinId parent = Ws().Parent(Handle());
  bool in = false;
  for (wm::WinId w : Ws().Children(parent)) {
    auto* b = dynamic_cast<Button*>(Control::FromHandle(w));
    bool starts = !b || b->kind_ != kRadio || (b->style_ & kGroup);
    if (starts) {
      if (in) break;
      group.clear();
    }
    if (b && b->kind_ == kRadio) group.push_back(b);
    if (b == this) in = true;
  }
  return group;
}

void Button::Click() {
  switch (kind_) {
    case kCheck:
      // Two states go 0, 1, 0; with kThreeState the round is 0, 1, 2, 0.
      check_ = check_ == 0 ? 1 : (check_ == 1 && (style_ & kThreeState)) ? 2 : 0;
      Redraw();
      break;
    case kRadio:
      for (Button* b : Group())
        if (b != this) b->SetCheck(0);
      SetCheck(1);
      break;
    default:
      break;
  }
  // Sent last, so the receiver sees the new state. Clicking a radio button that is already on
  // notifies too.
  Notify(kNoteClicked, check_);
}

gfx::Pt Button::IdealSize() const {
  gfx::Pt t = Control::IdealSize();
  if (kind_ == kCheck || kind_ == kRadio)
    return {t.x + kMarkSize + 6, std::max(t.y, kMarkSize) + 2};
  return {t.x + 16, t.y + 10};
}

// Shared by Overflow and PaintMark so that both make the same choice. A box lower than two lines
// never wraps; otherwise the label wraps when its single-line width exceeds the room beside the
// mark, which is 82 pixels in a box 100 wide.
bool Button::WrapsLabel() const {
  if (kind_ != kCheck && kind_ != kRadio) return false;
  const gfx::Box c = Client();
  const gfx::Font& f = GetFont();
  if (c.Height() < 2 * f.Height()) return false;
  const gfx::TextLayout one(f, text_, 0, false, true, true);
  return one.MaxWidth() > c.Width() - (1 + kMarkSize + 4);
}

// How many pixels the text lacks in width and height, with 0 where it fits.
gfx::Pt Button::Overflow() const {
  if (text_.empty() || kind_ == kPicture) return {0, 0};
  const gfx::Box c = Client();
  const gfx::Font& f = GetFont();
  if (kind_ == kCheck || kind_ == kRadio) {
    // The label starts after the mark: on one line, or wrapped in a box tall enough for more.
    const int room = c.Width() - (1 + kMarkSize + 4);
    const bool wrap = WrapsLabel();
    const gfx::TextLayout lay(f, text_, room, wrap, !wrap, true);
    const int tall = static_cast<int>(lay.Lines().size()) * f.Height() - c.Height();
    return {std::max(0, lay.MaxWidth() - room), std::max(0, tall)};
  }
  // A push button's text lies inside the raised face and the default button's frame; a
  // picture beside it takes its width and a gap.
  gfx::Box inner = c.Inflate(-4, -4);
  if (picture_) inner.l += picture_->Width() + 4;
  // The same limit as in PaintPush: texts under 10 bytes stay on one line, longer ones may wrap.
  const bool single = text_.size() < 10;
  const gfx::TextLayout lay(f, text_, inner.Width(), !single, single, true);
  const int tall = static_cast<int>(lay.Lines().size()) * f.Height() - inner.Height();
  return {std::max(0, lay.MaxWidth() - inner.Width()), std::max(0, tall)};
}

void Button::PaintPush(gfx::Dc& dc, const gfx::Box& c) {
  bool pressed = (down_ && inside_) || check_;
  gfx::Box face = c;
  if (IsDefault() || Focused()) {
    dc.FrameBox(c, gfx::Brush::Solid(0));
    face = c.Inflate(-1, -1);
  }
  DrawRaised(dc, face, pressed);
  gfx::Box inner = face.Inflate(-3, -3);
  // The content moves one pixel right and down with the pressed face; the focus box below gets the
  // same shift.
  if (pressed) inner = inner.Offset(1, 1);
  if (kind_ == kPicture && draw_item_) {
    DrawItemInfo info;
    info.box = face.Inflate(-2, -2);
    info.selected = pressed;
    info.focused = Focused();
    info.disabled = !Enabled();
    // Save and Restore confine the clip to the callback, so the focus box drawn afterwards is not
    // cut by it.
    dc.Save();
    dc.IntersectClip(info.box);
    draw_item_(dc, info);
    dc.Restore();
  } else {
    unsigned flags = gfx::kTextCentre | gfx::kTextVCentre | gfx::kTextPrefix;
    if (text_.size() < 10)
      flags |= gfx::kTextSingleLine;
    else
      flags |= gfx::kTextWordWrap;
    dc.SetBackMode(gfx::BackMode::kTransparent);
    gfx::Box text_box = inner;
    if (picture_ && kind_ == kPush) text_box = PlacePicture(dc, inner, flags);
    if (!Enabled()) {
      DrawDisabledText(dc, text_box, text_, flags);
    } else {
      dc.SetTextColour(TextColour(colours::kText));
      gfx::Box b = text_box;
      dc.DrawText(&b, text_, flags);
    }
  }
  if (Focused()) DrawFocusBox(dc, face.Inflate(-4, -4).Offset(pressed ? 1 : 0, pressed ? 1 : 0));
}

void Button::SetPicture(std::shared_ptr<const gfx::Surface> picture) {
  picture_ = std::move(picture);
  Redraw();
}

// Draws the picture and returns the box left for the text. In an inner box 100 wide, a picture of
// 16 and a text of 40 make a group of 60: the picture starts at 20 and the text runs from 40 to
// 80. A text of 90 makes 110, so the picture goes to the left edge and the text gets 20 to 100.
gfx::Box Button::PlacePicture(gfx::Dc& dc, const gfx::Box& inner, unsigned flags) {
  constexpr int kGap = 4;  // between the picture and the text
  const gfx::Surface& pic = *picture_;
  gfx::Box m = inner;
  if (!text_.empty()) dc.DrawText(&m, text_, flags | gfx::kTextSingleLine | gfx::kTextMeasure);
  int text_w = text_.empty() ? 0 : m.Width();
  int group = pic.Width() + (text_w ? kGap + text_w : 0);
  // Picture and text are centred together; a text too wide for that keeps the space right of
  // the picture.
  int x = group <= inner.Width() ? inner.l + (inner.Width() - group) / 2 : inner.l;
  int y = inner.t + (inner.Height() - pic.Height()) / 2;
  bool enabled = Enabled();
  dc.Save();
  dc.IntersectClip(inner);
  DrawPicture(dc, x, y, pic, enabled);
  dc.Restore();
  int text_l = x + pic.Width() + kGap;
  if (group <= inner.Width()) return {text_l, inner.t, text_l + text_w, inner.b};
  // The min keeps the box from turning inside out when the picture alone fills the width.
  return {std::min(text_l, inner.r), inner.t, inner.r, inner.b};
}

void Button::PaintMark(gfx::Dc& dc, const gfx::Box& c) {
  dc.FillBox(c, BackColour(colours::kFace));
  int top = c.t + (c.Height() - kMarkSize) / 2;
  gfx::Box mark = gfx::Box::Xywh(c.l + 1, top, kMarkSize, kMarkSize);
  bool pushed = down_ && inside_;
  gfx::Colour field = (pushed || !Enabled()) ? colours::kFace : colours::kWindow;
  if (kind_ == kCheck) {
    DrawSunkenField(dc, mark);
    dc.FillBox(mark.Inflate(-2, -2), check_ == 2 ? colours::kFace : field);
    if (check_) {
      gfx::Colour ink = (check_ == 2 || !Enabled()) ? colours::kShadow : colours::kText;
      // The tick: a short stroke down to the right, then a long one up, three pixels thick.
      static const int kTop[7] = {2, 3, 4, 3, 2, 1, 0};
      int x = mark.l + 3, y = mark.t + 3;
      for (int i = 0; i < 7; i++) dc.FillBox(gfx::Box::Xywh(x + i, y + kTop[i], 1, 3), ink);
    }
  } else {
    // A round mark from rows of pixels: the sunken ring, the field, and the dot.
    static const char* kRing[13] = {
        "    ssss     ", "  ssddddss   ", " sdd    ddl  ", " sd      fl  ", "sd        fl ",
        "sd        fl ", "sd        fl ", "sd        fl ", " sd      fl  ", " sff    ffl  ",
        "  llffffll   ", "    llll     ", "             "};
    for (int y = 0; y < 12; y++) {
      for (int x = 0; x < 12; x++) {
        char k = kRing[y][x];
        gfx::Colour col;
        if (k == 's')
          col = colours::kShadow;
        else if (k == 'd')
          col = colours::kDarkShadow;
        else if (k == 'l')
          col = colours::kLight;
        else if (k == 'f')
          col = colours::kFace;
        else {
          // Blanks within the ring take the field colour; those outside are skipped and keep the
          // background filled above.
          bool inside =
              y >= 2 && y <= 9 && x >= 2 && x <= 9 && !((y == 2 || y == 9) && (x == 2 || x == 9));
          if (!inside) continue;
          col = field;
        }
        dc.SetPixel(mark.l + x, mark.t + y, col);
      }
    }
    if (check_) {
      gfx::Colour ink = Enabled() ? colours::kText : colours::kShadow;
      // Two crossed bars, 4 by 2 and 2 by 4, make a 4 by 4 dot without its corners.
      dc.FillBox(gfx::Box::Xywh(mark.l + 4, mark.t + 5, 4, 2), ink);
      dc.FillBox(gfx::Box::Xywh(mark.l + 5, mark.t + 4, 2, 4), ink);
    }
  }
  gfx::Box label{mark.r + 4, c.t, c.r, c.b};
  unsigned flags = gfx::kTextVCentre | gfx::kTextSingleLine | gfx::kTextPrefix;
  if (WrapsLabel()) {
    // A label too long for one line, in a box made tall enough, wraps; the block is centred.
    const gfx::TextLayout lay(GetFont(), text_, label.Width(), true, false, true);
    const int block = static_cast<int>(lay.Lines().size()) * GetFont().Height();
    // Two lines of 16 in a box 40 high start 4 pixels down. The box itself is centred here, so the
    // flags below leave out kTextVCentre.
    label.t = c.t + std::max(0, (c.Height() - block) / 2);
    label.b = std::min(c.b, label.t + block);
    flags = gfx::kTextWordWrap | gfx::kTextPrefix;
  }
  dc.SetBackMode(gfx::BackMode::kTransparent);
  if (!Enabled()) {
    DrawDisabledText(dc, label, text_, flags);
  } else {
    dc.SetTextColour(TextColour(colours::kText));
    gfx::Box b = label;
    dc.DrawText(&b, text_, flags);
  }
  if (Focused()) {
    gfx::Box m = label;
    dc.DrawText(&m, text_, flags | gfx::kTextMeasure);
    int h = GetFont().Height();
    int t = c.t + (c.Height() - h) / 2;
    DrawFocusBox(dc, {label.l - 1, t - 1, std::min(c.r, m.r + 1), std::min(c.b, t + h + 1)});
  }
}

void Button::Paint(gfx::Dc& dc) {
  gfx::Box c = Client();
  if (kind_ == kCheck || kind_ == kRadio)
    PaintMark(dc, c);
  else
    PaintPush(dc, c);
}

bool Button::OnMsg(wm::Msg& m) {
  switch (m.kind) {
    case wm::MsgKind::kButtonDown:
    // The second press of a double click counts as a press of its own, so quick clicking loses
    // none.
    case wm::MsgKind::kDoubleClick:
      if (m.button != wm::kButtonLeft) return false;
      if ((style_ & kTabStop) || kind_ == kRadio) Ws().SetFocus(Handle());
      down_ = inside_ = true;
      // With the capture, moves and the release reach the button even outside its box, so dragging
      // off and letting go cancels the click.
      Ws().SetCapture(Handle());
      Redraw();
      return true;
    case wm::MsgKind::kMouseMove:
      if (down_ && Ws().Capture() == Handle()) {
        bool in = Client().Contains(m.x, m.y);
        if (in != inside_) {
          inside_ = in;
          Redraw();
        }
      }
      return true;
    case wm::MsgKind::kButtonUp:
      if (m.button != wm::kButtonLeft || !down_) return false;
      Ws().ReleaseCapture();
      down_ = false;
      Redraw();
      // Tests inside_ and not down_, which is already cleared by now.
      if (inside_) Click();
      return true;
    // A press cut short this way ends without a click.
    case wm::MsgKind::kCaptureLost:
      if (down_) {
        down_ = false;
        Redraw();
      }
      return true;
    case wm::MsgKind::kKeyDown:
      // Repeats of a held key are left out; the click comes once, when the key is released.
      if (m.key == wm::kKeySpace && !(m.mods & wm::kKeyRepeat)) {
        down_ = inside_ = true;
        Redraw();
        return true;
      }
      return false;
    case wm::MsgKind::kKeyUp:
      if (m.key == wm::kKeySpace && down_) {
        down_ = false;
        Redraw();
        Click();
        return true;
      }
      return false;
    default:
      return Control::OnMsg(m);
  }
}

}  // namespace ctl
