/*
 * Runs the window of one piece box, which is either a small numbered tab or an open board with
 * caption and sizable frame. Drawing and mouse work on the pieces are left to WSPuz, and changes
 * to the box itself go to Boxes, which holds the table of these windows. Keys and commands are
 * tried on the box first, then on the game, and last on the base class. Opening, collapsing or
 * maximising may replace the window, so handlers return at once after such calls.
 */
#include "engine/windows/wbox.h"

#include <cstdio>
#include <cstring>

#include "engine/board/gamesession.h"
#include "engine/windows/boxes.h"
#include "engine/windows/preview.h"
#include "framework/app.h"
#include "framework/commands.h"
#include "framework/infoctl.h"
#include "framework/popmenu.h"
#include "framework/textids.h"
#include "framework/texts.h"
#include "graphics/rectgeom.h"
#include "platform/gfx/brush.h"
#include "platform/gfx/font.h"

namespace {

constexpr int kKeypadPlus = 0x6B;
constexpr int kHintTab = 8700;
// This text takes the box's number, counted from 1.
constexpr int kBoxTitle = 8701;
constexpr gfx::Colour kTabFace = gfx::Rgb(236, 226, 196);
constexpr gfx::Colour kTabText = gfx::Rgb(60, 40, 20);
constexpr gfx::Colour kTabLight = gfx::Rgb(255, 255, 255);
// Serves both as the tab's shaded edge and as the greyed number of an empty box.
constexpr gfx::Colour kTabDark = gfx::Rgb(110, 90, 60);

}  // namespace

WBox::WBox(Window* parent, GameSession& game, Boxes& boxes, int box)
    : WSPuz(parent, game, box), boxes_(boxes) {
  // Boxes is asked at each paint, so it must outlive the window.
  paint_.SetBackground([this](gfx::Dc& dc, int window, const Rect& client, const Rect& clip) {
    boxes_.PaintBackground(dc, window, client, clip);
  });
}

// The table entry is cleared only if it still names this window, because a new window for the same
// box may already have taken its place.
WBox::~WBox() {
  if (boxes_.windows_[static_cast<size_t>(index_)] == this) {
    boxes_.windows_[static_cast<size_t>(index_)] = nullptr;
  }
}

bool WBox::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "WBox")) return true;
  return !exact && WSPuz::IsA(name, false);
}

// On failure the answer is false and the game's window record keeps its former handle, as it is
// written only after Create has worked.
bool WBox::OpenWindow(const Rect& rect, bool collapsed) {
  collapsed_ = collapsed;
  wm::CreateParams p;
  p.rect = ToBox(rect);
  // Without a parent the box becomes a window of its own on the screen instead of a child of the
  // board's parent.
  p.style = wm::kStyleVisible | wm::kStyleNoBackground | wm::kStyleDoubleClicks |
            (Parent() != nullptr ? unsigned{wm::kStyleChild} : 0u);
  if (!collapsed) p.style |= wm::kStyleCaption;
  p.frame = collapsed ? wm::Frame::kNone : wm::Frame::kSizable;
  p.background = boxes_.BackgroundOf(index_).Colour();
  p.title = tr::Format(kBoxTitle, index_ + 1).c_str();
  if (!Create(p)) return false;
  tied_ = Handle();
  game_.puz.Window(index_).handle = tied_;
  SyncClient();
  return true;
}

void WBox::PaintTab(gfx::Dc& dc) {
  const gfx::Box all = gfx::Box::Xywh(0, 0, kTabWidth, kTabHeight);
  dc.FillBox(all, kTabFace);
  dc.Frame3D(all, 1, kTabLight, kTabDark);
  gfx::FontRequest req;
  req.face = "Arial";
  req.pixels = 14;
  req.weight = gfx::FontRequest::kBold;
  std::shared_ptr<const gfx::Font> font;
  // If the font can't be opened, the tab keeps its face and edges and merely lacks the number.
  if (gfx::Font::Open(req, &font) != gfx::GfxStatus::kOk) return;
  dc.SetFont(font);
  dc.SetBackMode(gfx::BackMode::kTransparent);
  // A box holding pieces shows its number dark, an empty one greyed.
  const bool empty = game_.puz.Boxes()[index_]->piece_count == 0;
  dc.SetTextColour(empty ? kTabDark : kTabText);
  char number[16];
  std::snprintf(number, sizeof number, "%d", index_ + 1);
  const gfx::Pt size = dc.MeasureText(number);
  dc.TextOut((kTabWidth - size.x) / 2, (kTabHeight - size.y) / 2, number);
}

// A collapsed box offers only opening before the common items; arranging, maximising and emptying
// need the open window.
void WBox::FillPopMenu(XPopMenu& menu) {
  const Box& box = *game_.puz.Boxes()[index_];
  char number[16];
  std::snprintf(number, sizeof number, "%d", index_ + 1);
  if (collapsed_) {
    menu.AddItem(cmd::kOpenBox).hint = number;
  } else {
    menu.AddItem(cmd::kCollapseBox).hint = number;
    const bool maximised = (box.flags & kBoxMaximised) != 0;
    // Maximising is tied to no piece being held, the same condition OnKey sets for Tab and keypad
    // plus.
    menu.AddItem(maximised ? cmd::kRestore : cmd::kMaximiseBox, game_.puz.Picked() == nullptr)
        .hint = tr::String(kHintTab);
    VString ctrl_r = tr::String(txt::kHintCtrl);
    ctrl_r.Append("R");
    menu.AddItem(cmd::kArrange).hint = ctrl_r;
    if (box.piece_count > 0) menu.AddItem(cmd::kEmptyBox);
  }
  menu.AddItem(0);
  menu.AddItem(cmd::kPlaceTabs);
  // Choosing the marked item again shows the hidden tabs.
  const bool hidden = boxes_.CollapsedHidden();
  // The command changes while the label doesn't: with the tabs hidden, the item sends the show
  // command but bears the hide label with a mark in front.
  XPopMenu::Item& tabs = menu.AddItem(hidden ? cmd::kShowCollapsedBoxes : cmd::kHideCollapsedBoxes);
  if (hidden) tabs.text = VString::Concat("\x95 ", tr::PlainLabel(cmd::kHideCollapsedBoxes));
  menu.AddItem(cmd::kBoxOptions, game_.puz.Picked() == nullptr);
  menu.AddItem(cmd::kBackground);
}

// False hands the key on to the game, so keys refused here because of the box's state can still
// have their meaning there.
bool WBox::OnKey(KeyEvent& k) {
  if (k.kind != KEY_DOWN) return false;
  const bool ctrl = (k.key_flags & KF_CTRL) != 0, alt = (k.key_flags & KF_ALT) != 0;
  const bool picked = game_.puz.Picked() != nullptr;
  switch (k.vkey) {
    case wm::kKeyEscape:
      // A tab has nothing left to collapse, so Escape goes on to the game.
      if (collapsed_) return false;
      boxes_.CollapseBox(index_);
      return true;
    case wm::kKeyTab:
    case kKeypadPlus:
      if (collapsed_ || picked) return false;
      boxes_.ToggleMaximise(index_);
      return true;
    case 'R':
      // Ctrl or Alt is enough; a plain R is left to the game.
      if (!ctrl && !alt) return false;
      boxes_.ArrangeBox(index_);
      return true;
    case 'B':
      if (!ctrl) return false;
      boxes_.BoxCommand(index_, cmd::kBackground);
      return true;
    default:
      return false;
  }
}

intptr_t WBox::HandleEvent(Event& ev) {
  switch (ev.code) {
    case EV_PAINT:
      // Only the tab is painted here; an open box breaks out to the base class at the end.
      if (collapsed_) {
        PaintTab(*static_cast<PaintEvent&>(ev).dc);
        return ev.Handle();
      }
      break;
    case EV_CTLINFO:
    case EV_MENUGREYITEM:
      // The box menu's pictures and grey items are those of the game's menus.
      game_.puz.HandleEvent(ev);
      if (ev.Handled()) return ev.result;
      break;
    case EV_KEY:
      // Escape or Tab may have replaced this window, so only the event is used after OnKey has
      // taken the key.
      if (OnKey(static_cast<KeyEvent&>(ev))) return ev.Handle();
      // The other keys are the game's, as on the main board.
      game_.puz.HandleEvent(ev);
      if (ev.Handled()) return ev.result;
      break;
    case EV_COMMAND: {
      auto& c = static_cast<CommandEvent&>(ev);
      if (boxes_.BoxCommand(index_, c.id, c.arg)) return ev.Handle();
      game_.puz.HandleEvent(ev);
      if (ev.Handled()) return ev.result;
      break;
    }
    case EV_SIZE:
    case EV_MOVED: {
      // The base class takes in the new size or place before Boxes is told of the move.
      const intptr_t r = WSPuz::HandleEvent(ev);
      boxes_.WindowMoved(index_);
      return r;
    }
    case EV_MOUSE: {
      auto& m = static_cast<MouseEvent&>(ev);
      Preview* pv = boxes_.preview;
      wm::WindowSystem& ws = App::Get()->Wm();
      // A press on the tab opens the box when no piece is held.
      if (collapsed_ && m.action == MA_LDOWN && game_.puz.Picked() == nullptr) {
        boxes_.OpenBox(index_);
        return ev.Handle();
      }
      // A right press off the pieces opens the box's menu; its choice comes back as a command.
      if (m.action == MA_RDOWN && game_.puz.Picked() == nullptr &&
          (collapsed_ || game_.puz.HitTest(index_, m.x, m.y) == nullptr)) {
        XPopMenu menu(this);
        FillPopMenu(menu);
        // A local reference to the game's statistics lets the clock be resumed even when the
        // menu's command has destroyed this window and its members.
        GameStats& stats = game_.stats;
        stats.PauseClock();
        // The chosen command may make the box's window again: nothing of this one is used after.
        menu.Show({m.sx, m.sy});
        stats.ResumeClock();
        return ev.Handle();
      }
      // While a panel is dragged, mouse events that reach this point belong to the drag: a left
      // release ends it and the others move the sprite.
      if (pv != nullptr && pv->DraggingPanel()) {
        if (m.action == MA_LUP) {
          pv->EndPanelDrag(m.x, m.y);
          ws.ReleaseCapture();
        } else {
          pv->MovePanelDrag(m.x, m.y);
        }
        return ev.Handle();
      }
      // BeginPanelDrag stands last because it starts the drag as soon as it is called; a piece
      // lying over the panel takes the press instead.
      if (pv != nullptr && m.action == MA_LDOWN && game_.puz.Picked() == nullptr &&
          game_.puz.HitTest(index_, m.x, m.y) == nullptr && pv->BeginPanelDrag(index_, m.x, m.y)) {
        // With the mouse captured, a release outside the window still arrives here and ends the
        // drag.
        ws.SetCapture(Handle());
        return ev.Handle();
      }
      break;
    }
    default:
      break;
  }
  return WSPuz::HandleEvent(ev);
}
