/*
 * Runs the panel beside the puzzle editor where a picture is turned into a gift puzzle. Open
 * creates the window, Layout fills it with controls, and the controls themselves hold most of the
 * settings until Request collects them. The text and link boxes live on the editor's picture: the
 * editor passes its mouse events and painting here, and their places are kept as offsets from
 * GiftArea. MakeGift checks the input, writes the puzzle, delivers it and then closes the editor.
 * Hooks can replace the message box, the opening of links and the delivery.
 */
#include "gifts/wgift.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/dialogs/gamedialog.h"
#include "engine/dialogs/wload.h"
#include "engine/making/wdedpuz.h"
#include "foundation/inifile.h"
#include "framework/app.h"
#include "framework/commands.h"
#include "framework/control.h"
#include "framework/dialogtexts.h"
#include "framework/help.h"
#include "framework/infoctl.h"
#include "framework/msgbox.h"
#include "framework/texts.h"
#include "gifts/giftlink.h"
#include "gifts/giftprogress.h"
#include "gifts/wmsginpuz.h"
#include "graphics/colourchooser.h"
#include "graphics/rectgeom.h"
#include "platform/controls/control.h"
#include "platform/controls/listbox.h"
#include "platform/dialogs/colourdialog.h"
#include "platform/dialogs/fontdialog.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/font.h"
#include "platform/gfx/surface.h"

namespace gifts {

namespace {

constexpr int kHelpTopic = 123;
constexpr int kGiftCaption = 14501;
constexpr int kMargin = 8;
constexpr int kRowHeight = 24;
constexpr int kCheckHeight = 20;
constexpr int kButtonHeight = 24;
constexpr int kCaptionWidth = 86;
// Where the value fields start: 8 + 86 + 4 = 98.
constexpr int kValueX = kMargin + kCaptionWidth + 4;
constexpr int kStyleItemHeight = 34;
// Three rows of styles in two columns, with room for the list's scroll bar.
constexpr int kStyleListHeight = 3 * kStyleItemHeight + 4 + 18;
constexpr int kSampleWidth = 44, kSampleHeight = 28;
// The names of the cut styles 0 to 5.
constexpr int kStyleNames[] = {580, 583, 586, 584, 581, 582};
constexpr int kPieceCountWidth = 64;
const gfx::Colour kLinkPaper = gfx::Rgb(255, 255, 240);
const gfx::Colour kLinkInk = gfx::Rgb(0, 0, 192);

// Used for measuring in TextBox as well as for painting, so that both wrap the text at the same
// places. Gives null when the font cannot be opened.
std::shared_ptr<const gfx::Font> TextFont(const PictureText& t) {
  gfx::FontRequest fr;
  fr.face = t.face;
  fr.points = t.points;
  fr.weight = t.bold ? gfx::FontRequest::kBold : gfx::FontRequest::kNormal;
  fr.italic = t.italic;
  std::shared_ptr<const gfx::Font> font;
  if (gfx::Font::Open(fr, &font) != gfx::GfxStatus::kOk) return nullptr;
  return font;
}

// TextBox and LinkBox return an empty rectangle for a box that is not shown, and such a box must
// never be hit.
bool InBox(const Rect& r, int x, int y) {
  return !r.IsEmpty() && r.Contains(x, y);
}

}  // namespace

// Shrinks the box first and moves it afterwards; in the other order the upper bound of the clamp
// could fall below the lower one. In a picture of 400 x 300 at the origin, a box of 100 x 40 at
// (350, 290) moves to (300, 260).
Rect KeptInside(const Rect& box, const Rect& picture) {
  Rect r = box;
  r.w = std::min(r.w, picture.w);
  r.h = std::min(r.h, picture.h);
  r.x = static_cast<int16_t>(std::clamp<int>(r.x, picture.x, picture.Right() - r.w));
  r.y = static_cast<int16_t>(std::clamp<int>(r.y, picture.y, picture.Bottom() - r.h));
  return r;
}

// A third of the picture wide but at least 280, a sixth high within 20 to 40, and never larger
// than the picture. For 900 x 600 this gives 300 x 40 at (300, 540). In a picture 10 high the
// computed y is -5, which KeptInside brings back to 0.
Rect DefaultLinkBox(const Rect& picture) {
  const int w = std::min<int>(picture.w, std::max(280, picture.w / 3));
  const int h = std::min<int>(picture.h, std::clamp(picture.h / 6, 20, 40));
  // Centred near the bottom, where it covers least of what the picture shows.
  return KeptInside(
      MakeRect(picture.x + (picture.w - w) / 2, picture.y + picture.h - h - h / 2, w, h), picture);
}

// Creates no window yet; Open does. The editor is held by reference and must outlive the panel.
WGift::WGift(WEdPuz& editor, GiftHooks hooks)
    : Window(&editor, WF_DIALOG), editor_(editor), hooks_(std::move(hooks)) {}

bool WGift::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "WGift")) return true;
  return !exact && Window::IsA(name, false);
}

Control* WGift::Add(const char* cls, int id, unsigned style, Rect r, const char* text) {
  return Control::Create(this, cls, id, style, r, text);
}

// The cast lets const methods such as TextBox and Request read the controls, as AttachId takes a
// window that is not const.
Control* WGift::Item(int id) const {
  return Control::AttachId(const_cast<WGift*>(this), id);
}

// All questions and notices of the panel's own go through here, so a given ask hook answers them
// in place of the message box.
int WGift::Show(const char* text, unsigned style) {
  if (hooks_.ask) return hooks_.ask(text, style);
  return MessageBox(this, text, MessageBoxTitle(), style);
}

// Without an argument the text is taken as it is and not run through the formatting.
int WGift::ShowId(int id, unsigned style, const char* arg) {
  const VString text = arg != nullptr ? tr::Format(id, arg) : tr::String(id);
  return Show(text.c_str(), style);
}

// Returns false if the window cannot be created. The order matters: Layout makes the controls that
// the later lines fill, and the window is shown last, when the samples and values are in place.
bool WGift::Open(const GiftStart& start) {
  wm::WindowSystem& ws = App::Get()->Wm();
  wm::CreateParams p;
  p.parent = editor_.Handle();
  p.style = wm::kStyleCaption | wm::kStyleAcceptFiles;
  p.frame = wm::Frame::kDialog;
  p.rect = gfx::Box::Xywh(0, 0, kWidth, 400);
  p.title = tr::String(kGiftCaption).c_str();
  p.background = ctl::colours::kFace;
  if (!Create(p)) return false;
  Layout();
  for (int s = 0; s < kCutStyleCount; s++) {
    samples_[s] = CutStyleSample(s, kSampleWidth, kSampleHeight);
  }

  Item(kIdGiftTitle)->SetText(start.title);
  // atoi gives 0 for text that does not start with a number, so "abc", "0" and "-5" all lead to
  // the default level.
  const bool no_level = start.level.IsBlank() || std::atoi(start.level) <= 0;
  Item(kIdGiftLevel)->SetText(no_level ? kDefaultGiftLevel : start.level.c_str());
  Item(kIdGiftNoPreview)->Set(start.no_preview ? 1 : 0, SO_SILENT);
  Item(kIdGiftNoHelp)->Set(start.no_help ? 1 : 0, SO_SILENT);
  Item(kIdGiftCutStyle)->Set(0.0, SO_SILENT);
  Item(kIdGiftTryLink)->Show(0);
  ws.EnableWindow(Item(kIdGiftTryLink)->Handle(), false);
  // Replaces the "--" that Layout put into the count, now that the level is filled in.
  UpdateCount();
  // The editor's messages are the gift's messages.
  ws.ShowWindow(Handle(), wm::Show::kShow);
  ws.Activate(Handle());
  if (Control* title = Item(kIdGiftTitle)) ws.SetFocus(title->Handle());
  return true;
}

// Places the rows from top to bottom with y as the running position, so a new row needs nothing
// but its own advance of y. The final y is the height of the client area, from which the window's
// size is computed at the end.
void WGift::Layout() {
  wm::WindowSystem& ws = App::Get()->Wm();
  using S = ctl::Style;
  // The extra 8 is the same that the size calculation at the end takes off kWidth, so a row of
  // this width has equal margins left and right.
  const int16_t inner = kWidth - 2 * kMargin - 8;
  const int16_t value_w = kWidth - kValueX - kMargin - 8;
  int y = kMargin;
  // A caption in the left column; dy lowers it within its row to line up with the text of the
  // field beside it.
  auto caption = [&](int text, int dy) {
    Add("Static", -1, 0, {kMargin, int16_t(y + dy), kCaptionWidth, 14}, tr::String(text));
  };
  caption(6010, 3);
  Add("Edit", kIdGiftTitle, S::kBorder | S::kTabStop, {kValueX, int16_t(y), value_w, 0}, "");
  Item(kIdGiftTitle)->LimitText(120);
  y += kRowHeight + 2;
  const VString level_caption = tr::String(6000);
  Add("Static", -1, 0, {kMargin, int16_t(y), inner, 14}, level_caption);
  y += 16;
  Control* level =
      Add("Edit", kIdGiftLevel, S::kBorder | S::kTabStop, {kValueX, int16_t(y), 80, 0}, "");
  level->LimitText(11);
  if (InfoCtl* info = level->Info()) info->tip = tr::Format(958, 1);
  Add("Static", kIdGiftCount, 0, {int16_t(kValueX + 88), int16_t(y + 3), kPieceCountWidth, 14},
      "--");
  y += kRowHeight + 2;
  Add("Static", -1, 0, {kMargin, int16_t(y), inner, 14}, tr::String(6025));
  y += 16;
  Control* list = Add("ListBox", kIdGiftCutStyle,
                      S::kBorder | S::kTabStop | ctl::kOwnerDraw | ctl::kMultiColumn,
                      {kMargin, int16_t(y), inner, int16_t(kStyleListHeight)}, "");
  if (list != nullptr) {
    // The drawing, the sizes and the style names need the platform's list box; with another kind
    // of control behind it the list stays empty.
    if (auto* l = dynamic_cast<ctl::ListBox*>(list->Platform())) {
      l->SetItemHeight(kStyleItemHeight);
      l->SetColumnWidth((inner - 4) / 2);
      // Draws one row: background, sample, name and focus frame. The function reads samples_ when
      // a row is painted, so it does not matter that Open fills them after Layout.
      l->SetDrawItem([this](gfx::Dc& dc, const ctl::DrawItemInfo& item) {
        const int s = static_cast<int>(item.index);
        dc.FillBox(item.box, item.selected ? ctl::colours::kHighlight : ctl::colours::kWindow);
        // An index outside the styles gets just its background and focus frame; a style whose
        // sample is missing still gets its name.
        if (s >= 0 && s < kCutStyleCount && samples_[s]) {
          dc.Blt(
              gfx::Box::Xywh(item.box.l + 3, item.box.t + (item.box.Height() - kSampleHeight) / 2,
                             kSampleWidth, kSampleHeight),
              *samples_[s], {0, 0}, 0xCC);
        }
        if (s >= 0 && s < kCutStyleCount) {
          dc.SetBackMode(gfx::BackMode::kTransparent);
          dc.SetTextColour(item.selected ? ctl::colours::kHighlightText : ctl::colours::kText);
          gfx::Box text = gfx::Box::Xywh(item.box.l + kSampleWidth + 8, item.box.t,
                                         item.box.Width() - kSampleWidth - 10, item.box.Height());
          dc.DrawText(&text, tr::String(kStyleNames[s]).c_str(),
                      gfx::kTextVCentre | gfx::kTextSingleLine);
        }
        if (item.focused) {
          dc.FrameBox(gfx::Box::Xywh(item.box.l, item.box.t, item.box.Width(), item.box.Height()),
                      gfx::Brush::Solid(ctl::colours::kText));
        }
      });
      // Added in the order of the styles, so that the selected row is the style's number for
      // Request.
      for (int s = 0; s < kCutStyleCount; s++) l->AddString(tr::String(kStyleNames[s]).c_str(), s);
    }
  }
  y += kStyleListHeight + 6;
  // The id of a check box is at the same time the id of its text.
  for (int id : {kIdGiftNoPreview, kIdGiftNoHelp, kIdGiftNoRotable, kIdGiftHideBoxes}) {
    Add("Button", id, CTL_CHECKBOX | S::kTabStop, {kMargin, int16_t(y), inner, kCheckHeight},
        tr::String(id));
    y += kCheckHeight;
  }
  y += 4;
  // Two buttons of this width and the gap of 6 between them fill one row.
  const int16_t half = (inner - 6) / 2;
  Add("Button", kIdGiftBackground, S::kTabStop, {kMargin, int16_t(y), half, kButtonHeight},
      tr::String(6018));
  Add("Button", kIdGiftMessages, S::kTabStop,
      {int16_t(kMargin + half + 6), int16_t(y), half, kButtonHeight}, tr::String(6026));
  y += kButtonHeight + 8;
  Add("Static", -1, 0, {kMargin, int16_t(y), inner, 14}, tr::String(6520));
  y += 16;
  Add("Edit", kIdGiftText, S::kBorder | S::kTabStop | ctl::kMultiLine | ctl::kVScroll,
      {kMargin, int16_t(y), inner, 48}, "");
  Item(kIdGiftText)->LimitText(1000);
  y += 52;
  Add("Button", kIdGiftFont, S::kTabStop, {kMargin, int16_t(y), half, kButtonHeight},
      tr::String(6521));
  Add("Button", kIdGiftTextColour, S::kTabStop,
      {int16_t(kMargin + half + 6), int16_t(y), half, kButtonHeight}, tr::String(6522));
  y += kButtonHeight + 8;
  Add("Static", -1, 0, {kMargin, int16_t(y), inner, 14}, tr::String(6532));
  y += 16;
  Add("Edit", kIdGiftLink, S::kBorder | S::kTabStop, {kMargin, int16_t(y), inner, 0}, "");
  Item(kIdGiftLink)->LimitText(1000);
  y += kRowHeight;
  Add("Button", kIdGiftTryLink, S::kTabStop, {kMargin, int16_t(y), half, kButtonHeight},
      tr::String(6534));
  y += kButtonHeight + 4;
  for (int id : {kIdGiftLinkAtEnd, kIdGiftZip}) {
    Add("Button", id, CTL_CHECKBOX | S::kTabStop, {kMargin, int16_t(y), inner, kCheckHeight},
        tr::String(id));
    y += kCheckHeight;
  }
  y += 6;
  // The two ways of delivering, each the whole width: their texts are the panel's longest.
  Add("Button", kIdGiftSave, S::kTabStop | S::kDefaultButton,
      {kMargin, int16_t(y), inner, kButtonHeight}, tr::String(6542));
  y += kButtonHeight + 4;
  Add("Button", kIdGiftMail, S::kTabStop, {kMargin, int16_t(y), inner, kButtonHeight},
      tr::String(6541));
  y += kButtonHeight + 6;
  Add("Button", 2, S::kTabStop, {kMargin, int16_t(y), half, kButtonHeight}, tr::Label(2));
  Add("Button", 119, S::kTabStop, {int16_t(kMargin + half + 6), int16_t(y), half, kButtonHeight},
      tr::Label(119));
  y += kButtonHeight + kMargin;

  const gfx::Pt size = ws.WindowSizeFor(Handle(), kWidth - 8, y);
  // Puts the panel into the lower right corner of the screen. If it is higher than the screen, y
  // stays 0 so that the caption remains reachable.
  SetRect(Rect{int16_t(ws.ScreenWidth() - size.x), int16_t(std::max(0, ws.ScreenHeight() - size.y)),
               int16_t(size.x), int16_t(size.y)});
}

// The number of pieces depends on the level and on the size of the made picture, so this has to
// run after a change of either.
void WGift::UpdateCount() {
  const MakeGeometry g = editor_.Geometry();
  Control* level = Item(kIdGiftLevel);
  Control* count = Item(kIdGiftCount);
  if (level && count) count->SetText(LevelCountText(level->GetText(), g.out_w, g.out_h));
}

// The part of the editor's picture that becomes the gift, in the editor's coordinates. Both boxes
// are placed and limited by it.
Rect WGift::GiftArea() const {
  const Rect shown = editor_.ShownPictureRect();
  const Rect& frame = editor_.Frame();
  if (frame.IsEmpty()) return shown;
  // The frame as far as it lies on the shown picture.
  const int l = std::max<int>(frame.x, shown.x), t = std::max<int>(frame.y, shown.y);
  const int r = std::min<int>(frame.Right(), shown.Right());
  const int b = std::min<int>(frame.Bottom(), shown.Bottom());
  // A frame that misses the picture altogether counts as no frame.
  if (r <= l || b <= t) return shown;
  return MakeRect(l, t, r - l, b - t);
}

// Computed anew at each call from the text, the font and the area, so no size is stored that could
// grow stale. Empty when there is no text or no area.
Rect WGift::TextBox() const {
  Control* edit = Item(kIdGiftText);
  const VString text = edit ? edit->GetText() : VString();
  const Rect area = GiftArea();
  if (text.IsBlank() || area.IsEmpty()) return Rect();
  // Text wraps at half the area's width, but not below 160 unless the area itself is narrower. The
  // 8 taken off and added again below are 4 pixels of padding on either side: in an area 600 wide
  // the text wraps at 292, and measured as 200 x 40 it gets a box of 208 x 48.
  const int width = std::min<int>(area.w, std::max(160, area.w / 2));
  gfx::Dc dc;
  dc.SetFont(TextFont(text_));
  gfx::Box b{0, 0, width - 8, 0};
  dc.DrawText(&b, text.c_str(), gfx::kTextMeasure | gfx::kTextWordWrap);
  const int w = std::min<int>(area.w, std::max(b.Width() + 8, 24));
  const int h = std::min<int>(area.h, b.Height() + 8);
  return KeptInside(MakeRect(area.x + text_at_.x, area.y + text_at_.y, w, h), area);
}

Rect WGift::LinkBox() const {
  const Rect area = GiftArea();
  if (!link_shown_ || area.IsEmpty()) return Rect();
  const Rect standard = DefaultLinkBox(area);
  // A negative x means that the link was not moved yet. MoveLinkBox stores offsets from 0 up, so a
  // moved box does not fall back to the standard place.
  if (link_at_.x < 0) return standard;
  return KeptInside(MakeRect(area.x + link_at_.x, area.y + link_at_.y, standard.w, standard.h),
                    area);
}

// Marks the boxes where they are at this moment. A change therefore needs one call before it, for
// the old place, and one after it, for the new.
void WGift::InvalidateBoxes() {
  Rect t = TextBox(), l = LinkBox();
  if (!t.IsEmpty()) editor_.InvalidateRect(t);
  if (!l.IsEmpty()) editor_.InvalidateRect(l);
}

// The wanted place is stored unchecked first, because TextBox reads text_at_ and limits it with
// the measured size. The limited place is then stored back: with the area at x 100, a drag to x 50
// gives -50, is kept at 100 and ends as 0. Without that step the offset would stay outside the
// area.
void WGift::MoveTextBox(Point to) {
  InvalidateBoxes();
  const Rect area = GiftArea();
  text_at_ = Point{int16_t(to.x - area.x), int16_t(to.y - area.y)};
  const Rect kept = TextBox();
  if (!kept.IsEmpty()) text_at_ = Point{int16_t(kept.x - area.x), int16_t(kept.y - area.y)};
  InvalidateBoxes();
}

// Simpler than MoveTextBox, since the size of the link's box follows from the area alone and can
// be limited before anything is stored.
void WGift::MoveLinkBox(Point to) {
  InvalidateBoxes();
  const Rect area = GiftArea();
  const Rect standard = DefaultLinkBox(area);
  const Rect kept = KeptInside(MakeRect(to.x, to.y, standard.w, standard.h), area);
  link_at_ = Point{int16_t(kept.x - area.x), int16_t(kept.y - area.y)};
  InvalidateBoxes();
}

// Gets the editor's mouse events first; true means the event was used for a box and the editor
// should leave it alone. Hidden boxes cannot be dragged. In dragging_, 0 is no drag, 1 the text
// and 2 the link.
bool WGift::EditorMouse(MouseEvent& m) {
  Control* hide = Item(kIdGiftHideBoxes);
  if (hide != nullptr && hide->Get() != 0) return false;
  wm::WindowSystem& ws = App::Get()->Wm();
  switch (m.action) {
    case MA_LDOWN: {
      const Rect l = LinkBox(), t = TextBox();
      // The link is tested first because it is painted over the text where the two overlap.
      if (InBox(l, m.x, m.y)) {
        dragging_ = 2;
        // Remembers where in the box it was taken hold of, so that it does not jump to the
        // pointer: pressed at 215 in a box at 200, a move to 240 puts the box at 225.
        grab_ = Point{int16_t(m.x - l.x), int16_t(m.y - l.y)};
      } else if (InBox(t, m.x, m.y)) {
        dragging_ = 1;
        grab_ = Point{int16_t(m.x - t.x), int16_t(m.y - t.y)};
      } else {
        return false;
      }
      // With the capture the editor also hears of moves and of the release outside its window, so
      // the drag can end there.
      ws.SetCapture(editor_.Handle());
      return true;
    }
    case MA_MOVE:
    case MA_LDRAG: {
      if (dragging_ == 0) return false;
      const Point to{int16_t(m.x - grab_.x), int16_t(m.y - grab_.y)};
      if (dragging_ == 1) {
        MoveTextBox(to);
      } else {
        MoveLinkBox(to);
      }
      return true;
    }
    case MA_LUP:
      if (dragging_ == 0) return false;
      dragging_ = 0;
      ws.ReleaseCapture();
      // The press went to the editor's window; this makes the panel the active one again.
      ws.Activate(Handle());
      return true;
  }
  return false;
}

// Drawn by the editor on top of its picture. Hiding the boxes removes the frames and the whole
// link, but the text stays, as it is part of the gift's picture.
void WGift::PaintOverPicture(gfx::Dc& dc) {
  Control* hide = Item(kIdGiftHideBoxes);
  const bool boxes = hide == nullptr || hide->Get() == 0;
  const Rect t = TextBox();
  if (!t.IsEmpty()) {
    // The text as the gift's picture will carry it.
    dc.SetFont(TextFont(text_));
    dc.SetTextColour(text_.colour);
    dc.SetBackMode(gfx::BackMode::kTransparent);
    // The same 4 pixels of padding that TextBox adds and Request takes off again; all three must
    // agree, or the gift wraps its text differently from what is seen here.
    gfx::Box b = gfx::Box::Xywh(t.x + 4, t.y + 4, t.w - 8, t.h - 8);
    const VString text = Item(kIdGiftText)->GetText();
    dc.DrawText(&b, text.c_str(), gfx::kTextWordWrap);
    if (boxes) {
      // A black frame around a white one, so that the box can be seen on dark and on light
      // pictures.
      dc.FrameBox(gfx::Box::Xywh(t.x - 1, t.y - 1, t.w + 2, t.h + 2), gfx::Brush::Solid(0));
      dc.FrameBox(gfx::Box::Xywh(t.x, t.y, t.w, t.h), gfx::Brush::Solid(0xFFFFFF));
    }
  }
  const Rect l = LinkBox();
  if (!l.IsEmpty() && boxes) {
    const gfx::Box box = gfx::Box::Xywh(l.x, l.y, l.w, l.h);
    dc.FillBox(box, kLinkPaper);
    dc.FrameBox(box, gfx::Brush::Solid(kLinkInk));
    // The link in the panel's second face, Arial 14.
    PictureText link_face;
    link_face.face = "Arial";
    link_face.points = 14;
    dc.SetFont(TextFont(link_face));
    dc.SetTextColour(kLinkInk);
    dc.SetBackMode(gfx::BackMode::kTransparent);
    gfx::Box tb = gfx::Box::Xywh(l.x + 4, l.y, l.w - 8, l.h);
    const VString link = Item(kIdGiftLink)->GetText();
    dc.DrawText(&tb, link.c_str(), gfx::kTextCentre | gfx::kTextVCentre | gfx::kTextSingleLine);
  }
}

void WGift::LinkChanged() {
  const VString link = Item(kIdGiftLink)->GetText();
  InvalidateBoxes();
  // Changed between the two calls: when the link is cleared, the first still finds the box to
  // repaint, and when one is entered, the second does. The button is enabled for anything not
  // blank; whether it is a valid link is checked in TryLink.
  link_shown_ = !link.IsBlank();
  App::Get()->Wm().EnableWindow(Item(kIdGiftTryLink)->Handle(), link_shown_);
  InvalidateBoxes();
}

// The field already holds the new text here, so TextBox cannot tell the old size any more, and the
// whole area is marked instead.
void WGift::TextChanged() {
  InvalidateBoxes();
  // The box grows with the text: what it covered before is repainted too.
  const Rect area = GiftArea();
  if (!area.IsEmpty()) editor_.InvalidateRect(area);
}

void WGift::TryLink() {
  const std::string typed = Item(kIdGiftLink)->GetText().c_str();
  const GiftLink link = CheckGiftLink(typed);
  // An empty link is refused here as well, since there would be nothing to open.
  if (!link.valid || link.link.empty()) {
    ShowId(kMsgInvalidLink, kMbOk | kMbIconExclamation, typed.c_str());
    return;
  }
  Status st = hooks_.open_link ? hooks_.open_link(link.link.c_str())
                               : App::Get()->ShellOpen(link.link.c_str());
  if (st.Failed()) {
    st.Take();
    ShowId(kMsgLinkNotOpened, kMbOk | kMbIconExclamation, link.link.c_str());
  }
}

void WGift::ChooseFont() {
  dlg::FontChoice choice;
  choice.face = text_.face;
  choice.points = text_.points;
  choice.bold = text_.bold;
  choice.italic = text_.italic;
  if (!dlg::ChooseFont(Handle(), &choice, FontDialogTexts())) return;
  // Runs before text_ changes, as the box is still measured with the old font; TextChanged takes
  // care of the new one.
  InvalidateBoxes();
  text_.face = choice.face;
  // Limits the size whatever the dialog returns: 120 becomes 96.
  text_.points = std::clamp(choice.points, 6, 96);
  text_.bold = choice.bold;
  text_.italic = choice.italic;
  TextChanged();
}

void WGift::ChooseTextColour() {
  gfx::Colour colour = text_.colour;
  // The platform's colour dialog under the title of the button, with the player's custom
  // colours kept in the settings.
  dlg::ColourTexts texts = ColourDialogTexts();
  texts.title = tr::String(kIdGiftTextColour).c_str();
  dlg::CustomColours custom = ReadCustomColours(Settings(), kDefaultCustomColours);
  // A cancelled dialog changes neither the text's colour nor the stored custom colours.
  if (!dlg::ChooseColour(Handle(), &colour, &custom, false, texts)) return;
  WriteCustomColours(Settings(), custom);
  text_.colour = colour;
  // One call is enough, because the colour does not alter the size of the box.
  InvalidateBoxes();
}

// Collects all that the writing of the puzzle needs except the level, which MakeGift adds from its
// own check. The link is taken in its checked form; MakeGift refuses an invalid one before it
// calls this.
GiftPuzzleRequest WGift::Request() const {
  GiftPuzzleRequest r;
  r.title = Item(kIdGiftTitle)->GetText();
  r.title.Trim();
  r.puzzle_root = editor_.Hooks().puzzle_root;
  // Limited before it is narrowed to 8 bits, where -1 would turn into 255.
  r.cut_style = static_cast<uint8_t>(
      std::clamp<int>(static_cast<int>((Item(kIdGiftCutStyle))->Get()), 0, kCutStyleCount - 1));
  r.no_preview = (Item(kIdGiftNoPreview))->Get() != 0;
  r.no_help = (Item(kIdGiftNoHelp))->Get() != 0;
  r.no_rotable = (Item(kIdGiftNoRotable))->Get() != 0;
  r.link_at_end = (Item(kIdGiftLinkAtEnd))->Get() != 0;
  WEdPuz& editor = editor_;
  Background& back = editor.Back();
  r.colour = back.Colour();
  r.tint = back.Tint();
  r.texture = back.TextureName();
  r.seed = editor.Hooks().seed;
  EditorMessages& m = editor.Messages();
  r.messages.first = m.first.c_str();
  r.messages.second = m.second.c_str();
  const GiftLink link = CheckGiftLink(Item(kIdGiftLink)->GetText().c_str());
  r.link = link.link;
  const MakeGeometry g = editor.Geometry();
  r.source = g.source;
  r.out_w = g.out_w;
  r.out_h = g.out_h;
  const Rect area = GiftArea();
  // Boxes go to the gift's picture, whose pixels are those of the area as the editor shows it.
  auto relative = [&](const Rect& box) {
    if (box.IsEmpty()) return Rect();
    // Moves the origin from the editor's window to the corner of the area, then keeps the box
    // within the made picture.
    const Rect in = MakeRect(box.x - area.x, box.y - area.y, box.w, box.h);
    return KeptInside(in, MakeRect(0, 0, r.out_w, r.out_h));
  };
  if (!r.link.empty()) r.link_box = relative(LinkBox());
  r.text = text_;
  r.text.text = Item(kIdGiftText)->GetText().c_str();
  const Rect t = TextBox();
  // Passes on the inside of the box without its padding: with the area at (100, 100), a box of 208
  // x 48 at (150, 120) becomes 200 x 40 at (54, 24).
  if (!t.IsEmpty()) r.text.box = relative(MakeRect(t.x + 4, t.y + 4, t.w - 8, t.h - 8));
  return r;
}

// Checks, writes and delivers in this order and stops at the first failure. Failures have been
// reported to the player by the time it returns, so a caller must not show the returned status
// again.
Status WGift::MakeGift(int command) {
  wm::WindowSystem& ws = App::Get()->Wm();
  // The title and the level as the making panel checks them; the level is the gift's only one
  // and must be given.
  PanelValues values;
  values.levels[0] = Item(kIdGiftLevel)->GetText();
  values.custom_allowed = false;
  values.title = Item(kIdGiftTitle)->GetText();
  const MakeGeometry g = editor_.Geometry();
  PanelCheck check = CheckPanel(values, g.out_w, g.out_h);
  if (!check.Ok()) {
    // The check names either a message of its own or an error code; the focus then goes to the
    // field it complains about.
    if (check.message != 0) {
      ShowId(check.message, kMbOk | kMbIconStop);
    } else {
      Status(check.error_code, check.error_detail).Show();
    }
    if (Control* c = Item(check.control)) ws.SetFocus(c->Handle());
    return Status(kErrNotRecognised, "the gift panel's checks refused");
  }
  const std::string typed_link = Item(kIdGiftLink)->GetText().c_str();
  const GiftLink link = CheckGiftLink(typed_link);
  // Unlike TryLink this does not refuse an empty link separately, since a gift may go without one.
  if (!link.valid) {
    ShowId(kMsgInvalidLink, kMbOk | kMbIconExclamation, typed_link.c_str());
    ws.SetFocus(Item(kIdGiftLink)->Handle());
    return Status(kErrNotRecognised, "invalid link");
  }
  GiftPuzzleRequest r = Request();
  r.level = check.levels.empty() ? MadeLevel{} : check.levels[0];
  VString path;
  Status st;
  {
    // The block ends the progress display before an error is shown or the delivery starts.
    GiftProgress progress(this, 801);
    st = WriteGiftPuzzle(r, editor_.Picture(), &path, &progress);
  }
  if (st.Failed()) {
    // Code and detail are copied before st is shown, and the caller gets a new status made from
    // them.
    VString detail(st.Detail());
    const int code = st.Code();
    st.Show();
    return Status(code, detail);
  }
  GiftOrder order;
  order.puzzle_path = path;
  order.title = r.title;
  // Without a texture in the request the order carries no path for one.
  if (!r.texture.IsBlank()) order.texture_path = editor_.Back().TexturePath();
  // Every command but kIdGiftMail saves.
  order.delivery = command == kIdGiftMail ? GiftDelivery::kMail : GiftDelivery::kSave;
  order.zip = Item(kIdGiftZip)->Get() != 0;
  st = hooks_.deliver ? hooks_.deliver(this, order) : PackAndDeliverGift(this, order);
  if (st.Failed()) {
    VString detail(st.Detail());
    const int code = st.Code();
    // The delivery may have reported the failure itself and marked it as taken; it is then not
    // shown a second time.
    if (!st.Taken()) st.Show();
    st.Take();
    return Status(code, detail);
  }
  Settings().Set("Main", "LastPuz", "");
  // Stays the last step, because the panel is a child of the editor that closes here.
  editor_.CloseAfterGift();
  return Status();
}

bool WGift::CancelAsked() {
  return editor_.CancelAsked();
}

intptr_t WGift::HandleEvent(Event& ev) {
  switch (ev.code) {
    case EV_COMMAND: {
      auto& c = static_cast<CommandEvent&>(ev);
      switch (c.id) {
        // Command 1 does the same as the save button.
        case 1:
        case kIdGiftSave:
        case kIdGiftMail: {
          Status st = MakeGift(c.id == kIdGiftMail ? kIdGiftMail : kIdGiftSave);
          // MakeGift has already told the player, so the status is just marked as dealt with.
          st.Take();
          return ev.Handle();
        }
        case 2:
          CancelAsked();
          return ev.Handle();
        case cmd::kShowHelp:
          help::Show(kHelpTopic);
          return ev.Handle();
        case kIdGiftBackground:
          editor_.ChooseBackground(this);
          return ev.Handle();
        case kIdGiftMessages:
          editor_.EditMessages();
          return ev.Handle();
        case kIdGiftFont:
          ChooseFont();
          return ev.Handle();
        case kIdGiftTextColour:
          ChooseTextColour();
          return ev.Handle();
        case kIdGiftTryLink:
          TryLink();
          return ev.Handle();
        case kIdGiftHideBoxes:
          App::Get()->Wm().Invalidate(editor_.Handle());
          return ev.Handle();
        // A new picture or frame can change the size of the made picture, and with it the count of
        // pieces and the places of the boxes.
        case cmd::kEditorPictureChanged:
          UpdateCount();
          App::Get()->Wm().Invalidate(editor_.Handle());
          return ev.Handle();
        // Nothing to do at once: Request and MakeGift read these controls when the gift is made.
        case kIdGiftNoPreview:
        case kIdGiftNoHelp:
        case kIdGiftNoRotable:
        case kIdGiftLinkAtEnd:
        case kIdGiftZip:
        case kIdGiftCutStyle:
          return ev.Handle();
      }
      break;
    }
    case EV_CTLNOTIFY: {
      auto* info = static_cast<CtlInfoEvent&>(ev).info;
      // The other stages of a notification need no work but count as handled too.
      if (info->stage == NS_CHANGED) {
        if (info->id == kIdGiftLevel) UpdateCount();
        if (info->id == kIdGiftLink) LinkChanged();
        if (info->id == kIdGiftText) TextChanged();
      }
      return ev.Handle();
    }
    case EV_DROPFILES:
      // Files dropped on the panel are treated as if they were dropped on the editor.
      return App::Get()->Send(ev, &editor_);
    case EV_LANGUAGE: {
      // The controls retranslate their captions; the title and the style names drawn in the
      // list follow here.
      wm::WindowSystem& ws = App::Get()->Wm();
      ws.SetTitle(Handle(), tr::String(kGiftCaption).c_str());
      if (Control* list = Item(kIdGiftCutStyle)) ws.Invalidate(list->Handle());
      break;
    }
  }
  return Window::HandleEvent(ev);
}

// The hooks are copied into the returned function, so it can open a panel more than once. It gives
// null when the panel could not be opened.
std::function<Window*(WEdPuz& editor, const GiftStart& start)> GiftPanelOpener(GiftHooks hooks) {
  return [hooks](WEdPuz& editor, const GiftStart& start) -> Window* {
    auto* panel = new WGift(editor, hooks);
    const WindowRefOf<WGift> ref(panel);
    if (!panel->Open(start)) {
      // A failed Open may have destroyed the panel already; the reference tells whether it still
      // exists.
      if (ref.Get() != nullptr) panel->Destroy(0);
      return nullptr;
    }
    return panel;
  };
}

// Works on a copy of the messages, so a cancelled dialog leaves the editor's own untouched. The
// title comes from the owner's title field; an owner without that field, or none at all, gives an
// empty title.
std::function<bool(Window* owner, EditorMessages* messages)> MessagesEditor() {
  return [](Window* owner, EditorMessages* m) {
    GiftMessages messages;
    messages.first = m->first.c_str();
    messages.second = m->second.c_str();
    VString stored;
    VString title;
    if (owner != nullptr) {
      if (Control* t = Control::AttachId(owner, kIdGiftTitle)) title = t->GetText();
    }
    if (!RunMessagesDialog(owner, title.c_str(), &messages, &stored)) return false;
    m->first = messages.first.c_str();
    m->second = messages.second.c_str();
    m->stored = stored;
    return true;
  };
}

}  // namespace gifts
