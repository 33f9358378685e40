/*
 * Shows a piece of text and can report left clicks on it. Painting and Overflow both wrap the text
 * to the client width, while IdealSize measures it in one go at one font height. With kNotify,
 * OnMsg turns left presses and double clicks into notes; everything else goes on to Control.
 */
#include "platform/controls/label.h"

#include <algorithm>

#include "platform/gfx/textlayout.h"

namespace ctl {

Label* Label::Create(wm::WinId parent, int id, const gfx::Box& box, const std::string& text,
                     unsigned style) {
  // kTabStop is stripped whatever the caller passes, so a label never carries that style from
  // here.
  auto* l = new Label(kLabel, style & ~kTabStop);
  l->text_ = text;
  if (!l->CreateWindow(parent, id, box)) {
    delete l;
    return nullptr;
  }
  return l;
}

gfx::Pt Label::IdealSize() const {
  const gfx::Font& f = GetFont();
  return {f.Measure(text_), f.Height()};
}

gfx::Pt Label::Overflow() const {
  const gfx::Box c = Client();
  if (text_.empty()) return {0, 0};
  const gfx::Font& f = GetFont();
  const gfx::TextLayout lay(f, text_, c.Width(), true, false, true);
  // Wrapped lines times font height, less the client height: 3 lines of 16 in a client 40 tall
  // overflow by 8.
  const int tall = static_cast<int>(lay.Lines().size()) * f.Height() - c.Height();
  return {std::max(0, lay.MaxWidth() - c.Width()), std::max(0, tall)};
}

unsigned Label::Flags() const {
  unsigned flags = gfx::kTextWordWrap | gfx::kTextPrefix;
  if (style_ & kCentre) flags |= gfx::kTextCentre;
  if (style_ & kRight) flags |= gfx::kTextRight;
  return flags;
}

void Label::Paint(gfx::Dc& dc) {
  gfx::Box c = Client();
  dc.FillBox(c, BackColour(colours::kFace));
  dc.SetBackMode(gfx::BackMode::kTransparent);
  if (!Enabled()) {
    DrawDisabledText(dc, c, text_, Flags());
    return;
  }
  dc.SetTextColour(TextColour(colours::kText));
  gfx::Box b = c;
  dc.DrawText(&b, text_, Flags());
}

bool Label::OnMsg(wm::Msg& m) {
  if (!(style_ & kNotify)) return Control::OnMsg(m);
  if (m.kind == wm::MsgKind::kButtonDown && m.button == wm::kButtonLeft) {
    Notify(kNoteClicked);
    return true;
  }
  if (m.kind == wm::MsgKind::kDoubleClick && m.button == wm::kButtonLeft) {
    Notify(kNoteDblClk);
    return true;
  }
  return Control::OnMsg(m);
}

}  // namespace ctl
