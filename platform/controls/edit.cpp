/*
 * Holds the text in s_, with the selection between anchor_ and caret_, and draws and edits it.
 * Layout cuts s_ into the ranges in lines_; LineOf, XOf and PosAt turn positions into lines and
 * pixels and back from those ranges, so Layout must run after a change of text or width before
 * they are used. Typing, deleting, cutting and pasting go through ReplaceSel, which filters,
 * applies the limit, lays out, scrolls, redraws and notifies. OnMsg passes keys to Key and handles
 * the mouse, where a drag holds the capture until the button goes up or the capture is lost.
 */
#include "platform/controls/edit.h"

#include <algorithm>

namespace ctl {

namespace {
bool IsWordChar(char c) {
  return c != ' ' && c != '\n' && c != '\t';
}
}  // namespace

Edit* Edit::Create(wm::WinId parent, int id, const gfx::Box& box, const std::string& text,
                   unsigned style) {
  auto* e = new Edit(kEdit, style);
  if (!e->CreateWindow(parent, id, box)) {
    delete e;
    return nullptr;
  }
  // The first text is stored directly rather than through SetText, so it sends no kNoteChange;
  // limit_ does not shorten it. A CR LF becomes one break, or one space in a single line.
  e->s_.clear();
  for (char c : text)
    if (c != '\r') e->s_ += (style & kUpperCase) ? UpperOf(c) : c;
  if (!e->Multi()) std::replace(e->s_.begin(), e->s_.end(), '\n', ' ');
  e->Layout();
  return e;
}

std::string Edit::Text() const {
  std::string out;
  for (char c : s_) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

void Edit::SetText(const std::string& text) {
  s_.clear();
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n' && !Multi()) c = ' ';
    s_ += (style_ & kUpperCase) ? UpperOf(c) : c;
  }
  // Old positions could lie past the end of the new text, so they are reset before Layout and
  // drawing use them.
  caret_ = anchor_ = 0;
  scroll_x_ = 0;
  top_line_ = 0;
  Layout();
  Redraw();
  Changed();
}

gfx::Pt Edit::IdealSize() const {
  gfx::Pt t = Control::IdealSize();
  t.x += 2;
  t.y += 2;
  bool border = style_ & kBorder;
  if (Multi()) return {t.x + (border ? 8 : 4), t.y + (border ? 8 : 3)};
  return {t.x + (border ? 8 : 2), t.y + (border ? 6 : 0)};
}

std::string Edit::Shown() const {
  // One star per stored character keeps positions in s_ valid for measuring and drawing the stars.
  if (style_ & kPassword) return std::string(s_.size(), '*');
  return s_;
}

gfx::Box Edit::TextBox() const {
  gfx::Box b = Client();
  if (style_ & kBorder) b = b.Inflate(-2, -2);
  b = {b.l + 2, b.t + 1, b.r - 2, b.b - 1};
  if (Multi() && (style_ & kVScroll)) b.r -= ScrollBar::kSize;
  return b;
}

// Each line is a range start to end, end excluded. After a line break the next line starts at end
// + 1, after a wrap at end itself; PosAt and the End key tell the two apart by this. Empty text
// still gives one line, which the other methods rely on.
void Edit::Layout() {
  lines_.clear();
  if (!Multi()) {
    lines_.push_back({0, static_cast<int>(s_.size())});
    return;
  }
  const gfx::Font& f = GetFont();
  int width = std::max(1, TextBox().Width());
  int n = static_cast<int>(s_.size());
  int p = 0;
  while (true) {
    int q = p;
    while (q < n && s_[q] != '\n') q++;
    int start = p;
    while (true) {
      int w = 0, e = start;
      while (e < q) {
        int a = f.Advance(static_cast<uint8_t>(s_[e]));
        // Spaces may run past the width, so they stay at the end of their line and do not start
        // the next.
        if (w + a > width && s_[e] != ' ') break;
        w += a;
        e++;
      }
      if (e >= q) {
        lines_.push_back({start, q});
        break;
      }
      // Breaks after the last space that fits, or inside the word if there is none. "hello world"
      // with room for 8 characters stops at e = 8, finds the space at 5 and gives 0 to 6 and 6 to
      // 11.
      int brk = e;
      for (int k = e - 1; k > start; k--) {
        if (s_[k] == ' ') {
          brk = k + 1;
          break;
        }
      }
      // Takes at least one character even when none fits; otherwise start would stand still and
      // the loop would never end.
      if (brk <= start) brk = start + 1;
      lines_.push_back({start, brk});
      start = brk;
    }
    if (q >= n) break;
    p = q + 1;
  }
  if (Multi() && (style_ & kVScroll)) {
    int visible = std::max(1, TextBox().Height() / std::max(1, f.Height()));
    vbar_.Set(LineCount(), visible, top_line_);
  }
}

int Edit::LineOf(int pos) const {
  int line = 0;
  for (int i = 0; i < LineCount(); i++)
    if (lines_[i].first <= pos) line = i;
  return line;
}

int Edit::XOf(int pos) const {
  int line = LineOf(pos);
  std::string shown = Shown();
  int start = lines_[line].first;
  return GetFont().Measure(std::string_view(shown).substr(start, pos - start));
}

int Edit::PosAt(int x, int y) const {
  gfx::Box tb = TextBox();
  int lh = std::max(1, GetFont().Height());
  int line = Multi() ? std::clamp(top_line_ + (y - tb.t) / lh, 0, LineCount() - 1) : 0;
  // Division rounds towards 0, so a point just above the text would count as the top line; this
  // picks the line before it, which lets a drag scroll upwards.
  if (Multi() && y < tb.t) line = std::max(0, top_line_ - 1);
  auto [start, end] = lines_[line];
  // The end of a wrapped line is the start of the next, where LineOf would put the caret, so the
  // last position here is one less.
  bool wrapped = line + 1 < LineCount() && lines_[line + 1].first == end;
  if (wrapped && end > start) end--;
  std::string shown = Shown();
  int want = x - tb.l + (Multi() ? 0 : scroll_x_);
  int px = 0;
  for (int i = start; i < end; i++) {
    int a = GetFont().Advance(static_cast<uint8_t>(shown[i]));
    // The nearer side wins: for a character at 20 that is 8 wide, 23 falls before it and 24 after.
    if (want < px + a / 2) return i;
    px += a;
  }
  return end;
}

void Edit::MoveCaret(int pos, bool extend) {
  caret_ = std::clamp(pos, 0, static_cast<int>(s_.size()));
  if (!extend) anchor_ = caret_;
  ScrollToCaret();
  Redraw();
}

void Edit::SetSel(int start, int end) {
  int n = static_cast<int>(s_.size());
  if (start < 0) {
    anchor_ = caret_;
  } else {
    anchor_ = std::clamp(start, 0, n);
    caret_ = (end < 0 || end > n) ? n : end;
  }
  ScrollToCaret();
  Redraw();
}

void Edit::GetSel(int* start, int* end) const {
  *start = std::min(anchor_, caret_);
  *end = std::max(anchor_, caret_);
}

void Edit::ScrollToCaret() {
  gfx::Box tb = TextBox();
  if (!Multi()) {
    int x = XOf(caret_), w = std::max(1, tb.Width());
    // Jumps a third of the width beyond the need, so that typing does not scroll at each
    // character. With w = 90 and scroll_x_ 0, a caret at 200 gives 140 and is drawn at 60.
    if (x - scroll_x_ >= w) scroll_x_ = x - w + w / 3;
    if (x < scroll_x_) scroll_x_ = std::max(0, x - w / 3);
    int total = GetFont().Measure(Shown());
    if (total < w) scroll_x_ = 0;
    return;
  }
  int lh = std::max(1, GetFont().Height());
  int visible = std::max(1, tb.Height() / lh);
  int line = LineOf(caret_);
  if (line < top_line_) top_line_ = line;
  if (line >= top_line_ + visible) top_line_ = line - visible + 1;
  vbar_.Set(LineCount(), visible, top_line_);
}

void Edit::Changed() {
  Notify(kNoteChange);
}

void Edit::DeleteSelection() {
  int a, b;
  GetSel(&a, &b);
  // lines_ is out of date after this until the caller runs Layout.
  s_.erase(a, b - a);
  caret_ = anchor_ = a;
}

void Edit::ReplaceSel(const std::string& in) {
  std::string text;
  for (char c : in) {
    if (c == '\r') continue;
    if (c == '\n' && !Multi()) break;  // a single line takes the first line of a paste
    // The cast keeps bytes from 0x80 up, which are negative where char is signed, from being
    // dropped as control characters.
    if (static_cast<uint8_t>(c) < 0x20 && c != '\n' && c != '\t') continue;
    text += (style_ & kUpperCase) ? UpperOf(c) : c;
  }
  int a, b;
  GetSel(&a, &b);
  // The selection's room is free again: limit 10, 8 stored and 3 selected leave 5. Text set past
  // the limit can make this negative, hence the max below.
  int room = limit_ - (static_cast<int>(s_.size()) - (b - a));
  bool full = static_cast<int>(text.size()) > room;
  if (full) text.resize(std::max(0, room));
  bool changes = !text.empty() || a != b;
  if (changes) {
    DeleteSelection();
    s_.insert(static_cast<size_t>(a), text);
    caret_ = anchor_ = a + static_cast<int>(text.size());
    Layout();
    ScrollToCaret();
    Redraw();
  }
  // Both notifications come after the text is updated, so a handler that reads it sees the new
  // state; kNoteMaxText is sent first.
  if (full) {
    Ws().Beep();
    Notify(kNoteMaxText);
  }
  if (changes) Changed();
}

void Edit::Copy() const {
  if (style_ & kPassword) return;
  int a, b;
  GetSel(&a, &b);
  if (a == b) return;
  std::string out;
  for (int i = a; i < b; i++) {
    if (s_[i] == '\n') out += '\r';
    out += s_[i];
  }
  Ws().SetClipboardText(out);
}

int Edit::WordStart(int pos) const {
  while (pos > 0 && !IsWordChar(s_[pos - 1])) pos--;
  while (pos > 0 && IsWordChar(s_[pos - 1])) pos--;
  return pos;
}

int Edit::WordEnd(int pos) const {
  int n = static_cast<int>(s_.size());
  while (pos < n && IsWordChar(s_[pos])) pos++;
  while (pos < n && !IsWordChar(s_[pos])) pos++;
  return pos;
}

bool Edit::Key(const wm::Msg& m) {
  bool shift = m.mods & wm::kModShift, ctrl = m.mods & wm::kModCtrl;
  int n = static_cast<int>(s_.size());
  int line = LineOf(caret_);
  int a, b;
  GetSel(&a, &b);
  switch (m.key) {
    case wm::kKeyLeft:
      MoveCaret(ctrl ? WordStart(caret_) : caret_ - 1, shift);
      return true;
    case wm::kKeyRight:
      if (ctrl) {
        int p = caret_;
        while (p < n && IsWordChar(s_[p])) p++;
        while (p < n && !IsWordChar(s_[p])) p++;
        MoveCaret(p, shift);
      } else {
        MoveCaret(caret_ + 1, shift);
      }
      return true;
    case wm::kKeyHome:
      MoveCaret(ctrl ? 0 : lines_[line].first, shift);
      return true;
    case wm::kKeyEnd: {
      int end = lines_[line].second;
      if (line + 1 < LineCount() && lines_[line + 1].first == end && end > lines_[line].first)
        end--;
      MoveCaret(ctrl ? n : end, shift);
      return true;
    }
    case wm::kKeyUp:
    case wm::kKeyDown:
    case wm::kKeyPageUp:
    case wm::kKeyPageDown: {
      if (!Multi()) return false;
      int lh = std::max(1, GetFont().Height());
      int page = std::max(1, TextBox().Height() / lh);
      int step = m.key == wm::kKeyUp       ? -1
                 : m.key == wm::kKeyDown   ? 1
                 : m.key == wm::kKeyPageUp ? -page
                                           : page;
      int to = std::clamp(line + step, 0, LineCount() - 1);
      if (to == line) {
        // On the first or last line the caret goes to the start or end of the whole text.
        MoveCaret(step < 0 ? 0 : n, shift);
        return true;
      }
      int x = XOf(caret_);
      gfx::Box tb = TextBox();
      // Bring the target line into view first, so that PosAt can find it.
      if (to < top_line_) top_line_ = to;
      if (to >= top_line_ + page) top_line_ = to - page + 1;
      MoveCaret(PosAt(tb.l + x, tb.t + (to - top_line_) * lh + lh / 2), shift);
      return true;
    }
    case wm::kKeyBack:
      if (a == b) {
        if (caret_ == 0) return true;
        // Selects the text to remove, so that ReplaceSel deletes it like any selection.
        anchor_ = ctrl ? WordStart(caret_) : caret_ - 1;
      }
      ReplaceSel("");
      return true;
    case wm::kKeyDelete:
      if (shift) {  // Shift+Delete cuts
        // Copy refuses a password, so cutting one would lose the text; the key then does nothing.
        if (a != b && !(style_ & kPassword)) {
          Copy();
          ReplaceSel("");
        }
        return true;
      }
      if (a == b) {
        if (caret_ >= n) return true;
        anchor_ = caret_ + 1;
      }
      ReplaceSel("");
      return true;
    case wm::kKeyInsert:
      if (ctrl) Copy();
      if (shift) ReplaceSel(Ws().ClipboardText());
      return ctrl || shift;
    case wm::kKeyEnter:
      if (!Multi()) return false;
      ReplaceSel("\n");
      return true;
    default:
      break;
  }
  if (ctrl && !(m.mods & wm::kModAlt)) {
    switch (m.key) {
      case 'A':
        SetSel(0, -1);
        return true;
      case 'C':
        Copy();
        return true;
      case 'X':
        if (a != b && !(style_ & kPassword)) {
          Copy();
          ReplaceSel("");
        }
        return true;
      case 'V':
        ReplaceSel(Ws().ClipboardText());
        return true;
      default:
        break;
    }
  }
  return false;
}

void Edit::Paint(gfx::Dc& dc) {
  gfx::Box c = Client();
  bool enabled = Enabled();
  gfx::Colour back = enabled ? BackColour(colours::kWindow) : colours::kFace;
  dc.FillBox(c, back);
  if (style_ & kBorder) DrawSunkenField(dc, c);
  if (Multi() && (style_ & kVScroll)) {
    gfx::Box inner = (style_ & kBorder) ? c.Inflate(-2, -2) : c;
    vbar_.Place({inner.r - ScrollBar::kSize, inner.t, inner.r, inner.b});
    vbar_.Paint(dc, enabled);
  }
  gfx::Box tb = TextBox();
  dc.Save();
  dc.IntersectClip(tb);
  dc.SetBackMode(gfx::BackMode::kTransparent);
  std::string shown = Shown();
  const gfx::Font& f = GetFont();
  int lh = f.Height();
  int a, b;
  GetSel(&a, &b);
  bool show_sel = Focused() && a != b;
  for (int i = Multi() ? top_line_ : 0; i < LineCount(); i++) {
    int y = tb.t + (i - (Multi() ? top_line_ : 0)) * lh;
    if (y >= tb.b) break;
    auto [start, end] = lines_[i];
    int x = tb.l - (Multi() ? 0 : scroll_x_);
    std::string_view line = std::string_view(shown).substr(start, end - start);
    if (!enabled) {
      dc.SetTextColour(colours::kGreyText);
      dc.TextOut(x, y, line);
      continue;
    }
    dc.SetTextColour(TextColour(colours::kText));
    dc.TextOut(x, y, line);
    if (show_sel && b > start && a < end) {
      int s0 = std::max(a, start), s1 = std::min(b, end);
      int x0 = x + f.Measure(line.substr(0, s0 - start));
      int x1 = x0 + f.Measure(line.substr(s0 - start, s1 - s0));
      dc.FillBox({x0, y, x1, y + lh}, colours::kHighlight);
      dc.SetTextColour(colours::kHighlightText);
      dc.TextOut(x0, y, line.substr(s0 - start, s1 - s0));
    }
  }
  if (Focused() && enabled) {
    int line = LineOf(caret_);
    int y = tb.t + (line - (Multi() ? top_line_ : 0)) * lh;
    int x = tb.l + XOf(caret_) - (Multi() ? 0 : scroll_x_);
    dc.FillBox({x, y, x + 1, y + lh}, colours::kText);
  }
  dc.Restore();
}

bool Edit::OnMsg(wm::Msg& m) {
  switch (m.kind) {
    case wm::MsgKind::kKeyDown:
      return Key(m);
    case wm::MsgKind::kChar:
      if ((m.mods & (wm::kModCtrl | wm::kModAlt)) || m.ch < 0x20 || m.ch == 0x7F) return false;
      ReplaceSel(std::string(1, static_cast<char>(m.ch)));
      return true;
    case wm::MsgKind::kButtonDown:
    case wm::MsgKind::kDoubleClick: {
      if (m.button != wm::kButtonLeft) return false;
      if (!Focused()) Ws().SetFocus(Handle());
      ScrollBar::Part part =
          Multi() && (style_ & kVScroll) ? vbar_.HitTest(m.x, m.y) : ScrollBar::kNone;
      if (part != ScrollBar::kNone) {
        int page = std::max(1, TextBox().Height() / std::max(1, GetFont().Height()));
        int to = top_line_;
        if (part == ScrollBar::kLineUp) to--;
        if (part == ScrollBar::kLineDown) to++;
        if (part == ScrollBar::kPageUp) to -= page;
        if (part == ScrollBar::kPageDown) to += page;
        if (part == ScrollBar::kThumb) {
          thumb_drag_ = true;
          // Remembers where in the thumb it was gripped, so that it does not jump to the pointer
          // on the first move.
          thumb_grab_ = m.y - vbar_.Box().t - vbar_.ThumbStart();
          Ws().SetCapture(Handle());
        }
        top_line_ = std::clamp(to, 0, vbar_.Last());
        vbar_.Set(LineCount(), page, top_line_);
        Redraw();
        return true;
      }
      if (m.kind == wm::MsgKind::kDoubleClick) {
        int p = PosAt(m.x, m.y);
        int s = p;
        while (s > 0 && IsWordChar(s_[s - 1])) s--;
        anchor_ = s;
        MoveCaret(WordEnd(p), true);
        return true;
      }
      MoveCaret(PosAt(m.x, m.y), (m.mods & wm::kModShift) != 0);
      selecting_ = true;
      Ws().SetCapture(Handle());
      return true;
    }
    case wm::MsgKind::kMouseMove:
      if (thumb_drag_) {
        top_line_ = vbar_.PosForThumb(m.x, m.y, thumb_grab_);
        vbar_.Set(LineCount(), std::max(1, TextBox().Height() / std::max(1, GetFont().Height())),
                  top_line_);
        Redraw();
      } else if (selecting_) {
        MoveCaret(PosAt(m.x, m.y), true);
      }
      return true;
    case wm::MsgKind::kButtonUp:
    case wm::MsgKind::kCaptureLost:
      if (selecting_ || thumb_drag_) {
        // The flags are cleared first, since releasing the capture can send kCaptureLost back
        // here.
        selecting_ = thumb_drag_ = false;
        if (Ws().Capture() == Handle()) Ws().ReleaseCapture();
      }
      return true;
    case wm::MsgKind::kWheel:
      if (!Multi()) return false;
      {
        int page = std::max(1, TextBox().Height() / std::max(1, GetFont().Height()));
        // A wheel value of 120 moves 3 lines, and a positive one moves up. The caret stays where
        // it is, even out of view.
        top_line_ = std::clamp(top_line_ - m.wheel / 120 * 3, 0, std::max(0, LineCount() - page));
        vbar_.Set(LineCount(), page, top_line_);
        Redraw();
      }
      return true;
    case wm::MsgKind::kSized:
      // Wrapping depends on the width, so the lines are cut anew before the caret is looked up.
      Layout();
      ScrollToCaret();
      Redraw();
      return true;
    default:
      return Control::OnMsg(m);
  }
}

}  // namespace ctl
