/*
 * Shows pop-up menus and returns the id of the chosen item, or 0 when none was chosen. Layout
 * collects the items' texts and pictures and fixes their positions and the menu's size; painting
 * and mouse hits then rely on those numbers, so it has to run first. Each open menu is a window
 * with its own modal run, and a submenu is another menu run from inside its parent's handler, its
 * id passed up level by level. Show wraps the outermost run with the owner's open and close events
 * and sends the command at the end.
 */
#include "framework/popmenu.h"

#include <algorithm>

#include "framework/app.h"
#include "framework/infoctl.h"
#include "framework/texts.h"
#include "framework/traductor.h"
#include "framework/window.h"
#include "platform/controls/control.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/font.h"

namespace {

constexpr int kBorder = 2;        // the raised edge around the items
constexpr int kTextGap = 8;       // between the picture and the text
constexpr int kPadding = 12;      // left and right of the text
constexpr int kHintGap = 16;      // between a text and its hint
constexpr int kSubmenuMark = 12;  // room for the arrow of a submenu

std::shared_ptr<const gfx::Font> OpenFont(bool bold) {
  gfx::FontRequest req;
  req.face = "MS Sans Serif";
  req.points = 8;
  req.weight = bold ? gfx::FontRequest::kBold : gfx::FontRequest::kNormal;
  std::shared_ptr<const gfx::Font> f;
  if (gfx::Font::Open(req, &f) != gfx::GfxStatus::kOk) return nullptr;
  return f;
}

// Measured with the same single-line and prefix flags that Paint draws with, so that an "&" mark
// counts alike in both. A missing font or an empty text gives 0.
int TextWidth(const std::shared_ptr<const gfx::Font>& f, const VString& s) {
  if (!f || s.IsEmpty()) return 0;
  gfx::Dc dc;
  gfx::Box b{0, 0, 30000, 0};
  dc.SetFont(f);
  dc.DrawText(&b, s.c_str(), gfx::kTextMeasure | gfx::kTextSingleLine | gfx::kTextPrefix);
  return b.Width();
}

}  // namespace

// The window of an open menu: it holds the mouse capture, so that a press anywhere else closes
// the menu, and ends its modal run with the chosen id.
class XPopMenu::MenuWindow : public Window {
 public:
  // The outermost menu has no parent, while a submenu gets its opener's window. Key uses this to
  // tell the two apart.
  MenuWindow(XPopMenu& menu, Window* parent) : Window(parent, 0), menu_(menu) {}

  intptr_t HandleEvent(Event& ev) override {
    switch (ev.code) {
      case EV_PAINT: {
        auto& p = static_cast<PaintEvent&>(ev);
        if (p.dc) menu_.Paint(*p.dc, hot_);
        return ev.Handle();
      }
      case EV_MOUSE:
        Mouse(static_cast<MouseEvent&>(ev));
        return ev.Handle();
      case EV_KEY:
        Key(static_cast<KeyEvent&>(ev));
        return ev.Handle();
      case EV_LANGUAGE: {
        // The menu takes its texts in the new language and its new size, where it stands.
        menu_.Relayout();
        wm::WindowSystem& ws = App::Get()->Wm();
        const gfx::Box at = ws.WindowRectOnScreen(Handle());
        // The inner max keeps the upper limit from falling below the lower one, which std::clamp
        // does not allow. On a screen 1024 wide a menu of 150 is held at 874 or less; one wider
        // than the screen starts at 0.
        const int x = std::clamp(at.l, 0, std::max(0, ws.ScreenWidth() - menu_.width_));
        const int y = std::clamp(at.t, 0, std::max(0, ws.ScreenHeight() - menu_.next_y_));
        ws.SetRect(Handle(), gfx::Box::Xywh(x, y, menu_.width_, menu_.next_y_));
        ws.Invalidate(Handle());
        break;
      }
      case EV_ACTIVATE:
        // Another program or window taking over closes the menu.
        if (!static_cast<FlagEvent&>(ev).flag && !opening_sub_) Close(0);
        return ev.Handle();
    }
    return Window::HandleEvent(ev);
  }

 private:
  void SetHot(int i) {
    // Mouse moves arrive constantly; only a change of item causes a repaint.
    if (i == hot_) return;
    hot_ = i;
    App::Get()->Wm().Invalidate(Handle());
  }
  void Close(int id) {
    // The first id stands. Losing the capture or the activation while the window is being closed
    // could otherwise ask for a second close with 0.
    if (closing_) return;
    closing_ = true;
    App::Get()->Wm().ReleaseCapture();
    Destroy(id);
  }
  // Chooses item i: a submenu opens beside it, an enabled item ends the menu.
  void Choose(int i) {
    if (i < 0) return;
    Item& item = *menu_.items_[static_cast<size_t>(i)];
    // Grey items and separators, whose id is 0, leave the menu open.
    if (!item.enabled || item.id == 0) return;
    if (!item.submenu) {
      Close(item.id);
      return;
    }
    wm::WindowSystem& ws = App::Get()->Wm();
    gfx::Box me = ws.WindowRectOnScreen(Handle());
    // Set for the whole nested run, so that losing activation to the submenu does not close this
    // menu.
    opening_sub_ = true;
    App* app = App::Get();
    const WindowRef self = Ref();
    // Blocks until the submenu closes. Its left edge overlaps this menu's border: with the right
    // edge at 220 it opens at 218, level with the item.
    int id = item.submenu->Run({me.r - kBorder, me.t + item.y}, this);
    // This window may have been destroyed during the nested run; then none of its members may be
    // touched any more.
    if (!app->IsAlive(self)) return;
    opening_sub_ = false;
    // The submenu released the capture when it closed, so this menu must take it again to notice
    // presses outside. An id above 0 closes this level too and so travels outward; 0 leaves this
    // menu open.
    ws.SetCapture(Handle());
    if (id > 0) Close(id);
  }
  void Mouse(const MouseEvent& m) {
    const int i = menu_.ItemAt(m.x, m.y);
    switch (m.action) {
      case MA_MOVE:
      case MA_LDRAG:
        // A separator clears the highlight. A grey item does become hot, but Paint lights only
        // enabled ones.
        SetHot(i >= 0 && menu_.items_[static_cast<size_t>(i)]->id ? i : -1);
        break;
      case MA_LDOWN:
      case MA_RDOWN:
        // ItemAt also gives -1 on the border, so the client rectangle is tested too; a press on
        // the edge of the menu must not close it.
        if (i < 0 && !App::Get()->Wm().ClientRect(Handle()).Contains(m.x, m.y)) Close(0);
        break;
      case MA_LUP:
      case MA_RUP:
        // Items are chosen when either button is released, not when it is pressed.
        if (i >= 0) Choose(i);
        break;
    }
  }
  void Key(const KeyEvent& k) {
    if (k.kind == KEY_CHAR) {
      ChooseByLetter(k.ch);
      return;
    }
    if (k.kind != KEY_DOWN) return;
    switch (k.vkey) {
      case wm::kKeyDown:
      case wm::kKeyUp: {
        int step = k.vkey == wm::kKeyDown ? 1 : -1;
        // With nothing lit, Down starts before the first item and Up after the last, so the first
        // step lands on an end of the menu.
        int start = hot_ >= 0 ? hot_ : (step > 0 ? -1 : static_cast<int>(menu_.items_.size()));
        int next = menu_.NextSelectable(start, step);
        // Past the end the search starts over from the other side: with three enabled items and
        // item 2 lit, Down gives -1 and then 0. If nothing can be selected, the result stays -1
        // and no item is lit.
        if (next < 0)
          next = menu_.NextSelectable(step > 0 ? -1 : static_cast<int>(menu_.items_.size()), step);
        SetHot(next);
        break;
      }
      case wm::kKeyEnter:
      case wm::kKeyRight:
        // Enter works on any lit item, Right only on one with a submenu.
        if (hot_ >= 0 &&
            (k.vkey == wm::kKeyEnter || menu_.items_[static_cast<size_t>(hot_)]->submenu))
          Choose(hot_);
        break;
      case wm::kKeyEscape:
      case wm::kKeyLeft:
        // Left closes a submenu only; the outermost menu stays open.
        if (k.vkey == wm::kKeyEscape || Parent()) Close(0);
        break;
    }
  }

  // A typed letter chooses the item it marks with "&" (a submenu opens).
  void ChooseByLetter(int ch) {
    // Blanks and control characters mark nothing, and a code above 255 would be cut to a wrong
    // letter by the cast to char.
    if (ch <= ' ' || ch > 255) return;
    const char want = ctl::UpperOf(static_cast<char>(ch));
    for (size_t i = 0; i < menu_.items_.size(); i++) {
      const Item& item = *menu_.items_[i];
      if (item.id == 0 || !item.enabled) continue;
      const char* t = item.text.c_str();
      for (const char* p = t; p[0] != 0 && p[1] != 0; p++) {
        if (p[0] != '&') continue;
        // A doubled "&" is a literal one and is skipped whole: in "Cut && P&aste" the marked
        // letter is "a".
        if (p[1] == '&') {
          p++;
          continue;
        }
        if (ctl::UpperOf(p[1]) == want) {
          SetHot(static_cast<int>(i));
          Choose(static_cast<int>(i));
          // Choosing may have closed the window, so nothing of it is used afterwards. The first
          // item with the letter wins.
          return;
        }
        // Only the first mark of a text counts; the search goes on with the next item.
        break;
      }
    }
  }

  // A reference only: the menu must outlive its window, which holds because XPopMenu::Run returns
  // after the modal run.
  XPopMenu& menu_;
  int hot_ = -1;
  bool closing_ = false;
  bool opening_sub_ = false;
};

XPopMenu::XPopMenu(EventHandler* owner)
    : owner_(owner), font_(OpenFont(false)), hint_font_(OpenFont(false)) {}

XPopMenu::~XPopMenu() = default;

// Items are allocated singly, so the returned reference stays valid when the list grows. An id of
// 0 makes a separator.
XPopMenu::Item& XPopMenu::AddItem(int id, bool enabled, std::unique_ptr<XPopMenu> submenu) {
  auto item = std::make_unique<Item>();
  item->id = id;
  item->enabled = enabled;
  item->submenu = std::move(submenu);
  items_.push_back(std::move(item));
  return *items_.back();
}

void XPopMenu::Layout() {
  const int text_h = font_ ? font_->Height() : 13;
  // Without a font a row is 13 + 6 = 19 high. A picture 24 high that is already set raises all
  // rows to 26.
  item_height_ = text_h + 6;
  for (auto& item : items_)
    if (item->picture) item_height_ = std::max(item_height_, item->picture->Height() + 2);
  int widest = 0;
  next_y_ = kBorder;
  for (auto& item : items_) {
    if (item->id && owner_ != nullptr) {
      // The owner names its items and may give their pictures and shortcut texts.
      InfoCtl info;
      info.id = item->id;
      CtlInfoEvent ask(EV_CTLINFO, &info);
      App::Get()->Send(ask, owner_);
      // The owner's text is used only where the caller gave none. Texts found here stay for later
      // layouts, and the looked_up flags let Relayout tell them from the caller's.
      const bool named = item->text.IsEmpty() && !info.text.IsBlank();
      if (named) {
        item->text = info.text;
        item->text_looked_up = true;
      }
      // Only an item the owner names takes its tip as the hint: for an item whose text the
      // caller gave, the owner's tip may say something else.
      if (named && item->hint.IsEmpty()) {
        item->hint = info.tip;
        item->hint_looked_up = true;
      }
      if (!item->picture && info.picture) item->picture = info.picture;
    }
    // The dictionary is the last resort, after the caller and the owner.
    if (item->id && item->text.IsEmpty()) {
      VString t = tr::Tip(item->id, 0);
      if (!t.IsBlank()) item->text = t;
      item->text_looked_up = true;
    }
    item->y = next_y_;
    // With rows 19 high the first two items start at 2 and 21. Separators take their own height
    // and add nothing to the width.
    next_y_ += item->id ? item_height_ : kSeparatorHeight;
    if (!item->id) continue;
    int w = TextWidth(font_, item->text);
    const int hint = TextWidth(hint_font_, item->hint);
    if (hint) w += kHintGap + hint;
    // A text of 60 with a hint of 30 and a picture of 16 needs 60 + 16 + 30 + 16 + 8 + 12 = 142,
    // and 154 with a submenu arrow.
    w += (item->picture ? item->picture->Width() : 0) + kTextGap + kPadding;
    if (item->submenu) w += kSubmenuMark;
    widest = std::max(widest, w);
  }
  next_y_ += kBorder;
  width_ = widest + 2 * kBorder;
}

void XPopMenu::Relayout() {
  for (auto& item : items_) {
    // Only looked-up texts are emptied, so Layout fetches them again in the new language. What the
    // caller set stays, and so do the pictures.
    if (item->text_looked_up) item->text = VString();
    if (item->hint_looked_up) item->hint = VString();
    item->text_looked_up = item->hint_looked_up = false;
  }
  Layout();
}

// Gives the index of separators and grey items too; callers check for those. The ranges exclude
// their lower edge, so a point never belongs to two rows.
int XPopMenu::ItemAt(int x, int y) const {
  if (x < kBorder || x >= width_ - kBorder) return -1;
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& item = *items_[i];
    const int h = item.id ? item_height_ : kSeparatorHeight;
    if (y >= item.y && y < item.y + h) return static_cast<int>(i);
  }
  return -1;
}

int XPopMenu::NextSelectable(int index, int step) const {
  // The search begins one step beyond index, so -1 and the item count are valid starting points.
  for (int i = index + step; i >= 0 && i < static_cast<int>(items_.size()); i += step)
    if (items_[static_cast<size_t>(i)]->id && items_[static_cast<size_t>(i)]->enabled) return i;
  return -1;
}

void XPopMenu::Paint(gfx::Dc& dc, int hot) const {
  namespace c = ctl::colours;
  const gfx::Box all{0, 0, width_, next_y_};
  dc.FillBox(all, c::kFace);
  ctl::DrawRaised(dc, all, false);
  // The widest picture sets one column for all rows, so that the texts line up even beside items
  // without a picture.
  int pic_w = 0;
  for (auto& item : items_)
    if (item->picture) pic_w = std::max(pic_w, item->picture->Width());
  dc.SetBackMode(gfx::BackMode::kTransparent);
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& item = *items_[i];
    if (!item.id) {
      // A dark line directly above a light one looks like a groove.
      const int y = item.y + kSeparatorHeight / 2 - 1;
      dc.FillBox({kBorder + 2, y, width_ - kBorder - 2, y + 1}, c::kShadow);
      dc.FillBox({kBorder + 2, y + 1, width_ - kBorder - 2, y + 2}, c::kLight);
      continue;
    }
    const gfx::Box row{kBorder, item.y, width_ - kBorder, item.y + item_height_};
    const bool lit = static_cast<int>(i) == hot && item.enabled;
    if (lit) dc.FillBox(row, c::kHighlight);
    // The owner is asked even when this item has no picture, provided some other item has one. If
    // it handles the event, the default drawing is left out.
    if (pic_w > 0 && !item.enabled && owner_ != nullptr) {
      // The owner may draw a grey item's picture itself.
      const int ph = item.picture ? item.picture->Height() : std::min(pic_w, item_height_ - 2);
      const gfx::Box pic{kBorder + 4, item.y + (item_height_ - ph) / 2, kBorder + 4 + pic_w,
                         item.y + (item_height_ - ph) / 2 + ph};
      MenuGreyItemEvent grey(&dc, pic, item.id, item.picture.get());
      App::Get()->Send(grey, owner_);
      if (!grey.Handled() && item.picture) {
        ctl::DrawPicture(dc, pic.l, pic.t, *item.picture, false);
      }
    } else if (item.picture) {
      const int py = item.y + (item_height_ - item.picture->Height()) / 2;
      ctl::DrawPicture(dc, kBorder + 4, py, *item.picture, item.enabled);
    }
    // With pictures 16 wide the text starts at 2 + 16 + 8 + 6 = 32, without any at 2 + 4 + 6 = 12.
    const int tx = kBorder + (pic_w ? pic_w + kTextGap : kTextGap / 2) + kPadding / 2;
    gfx::Box tb{tx, item.y, row.r - kPadding / 2 - (item.submenu ? kSubmenuMark : 0), row.b};
    const gfx::Colour ink = !item.enabled ? c::kGreyText : lit ? c::kHighlightText : c::kText;
    dc.SetTextColour(ink);
    dc.SetFont(font_);
    if (!item.enabled && !lit) {
      ctl::DrawDisabledText(dc, tb, item.text.c_str(),
                            gfx::kTextVCentre | gfx::kTextSingleLine | gfx::kTextPrefix);
    } else {
      dc.DrawText(&tb, item.text.c_str(),
                  gfx::kTextVCentre | gfx::kTextSingleLine | gfx::kTextPrefix);
    }
    // The hint shares the text's rectangle but is set against its right edge, which already leaves
    // room for the submenu arrow.
    if (!item.hint.IsEmpty()) {
      dc.SetFont(hint_font_);
      dc.SetTextColour(ink);
      dc.DrawText(&tb, item.hint.c_str(),
                  gfx::kTextVCentre | gfx::kTextSingleLine | gfx::kTextRight);
    }
    if (item.submenu) ctl::DrawArrow(dc, {row.r - kSubmenuMark, row.t, row.r - 2, row.b}, 3, ink);
  }
}

int XPopMenu::Run(gfx::Pt screen, Window* parent) {
  App* app = App::Get();
  wm::WindowSystem& ws = app->Wm();
  // Must come first: the size it computes is needed to keep the menu on the screen.
  Layout();
  if (items_.empty()) return 0;
  const int x = std::clamp(screen.x, 0, std::max(0, ws.ScreenWidth() - width_));
  const int y = std::clamp(screen.y, 0, std::max(0, ws.ScreenHeight() - next_y_));
  auto* win = new MenuWindow(*this, parent);
  wm::CreateParams p;
  p.style = wm::kStyleTopmost | wm::kStyleNoBackground;
  p.frame = wm::Frame::kNone;
  p.rect = gfx::Box::Xywh(x, y, width_, next_y_);
  if (!win->Create(p)) {
    win->Destroy(0);
    return 0;
  }
  ws.ShowWindow(win->Handle(), wm::Show::kShowNoActivate);
  // The window is shown without being activated; the capture is what brings it presses made
  // outside.
  ws.SetCapture(win->Handle());
  return app->RunModal(win);
}

int XPopMenu::Show(gfx::Pt screen) {
  App* app = App::Get();
  if (owner_) {
    // Sent before Run lays the menu out, so that items the owner changes now are measured and
    // shown. Submenus go through Run directly and send no such event.
    MenuOpenEvent open(true, this);
    app->Send(open, owner_);
  }
  const int id = Run(screen, nullptr);
  if (owner_) {
    MenuOpenEvent closed(false, this);
    app->Send(closed, owner_);
    // The command goes out last, when the menu's window is gone and the owner has heard of the
    // closing. The id is returned as well, so a caller must not carry out the command a second
    // time.
    if (id > 0) app->SendCommand(owner_, id);
  }
  return id;
}
