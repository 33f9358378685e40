/*
 * Keeps the windows of the game's boxes in step with the box model. Opening, collapsing,
 * maximising, restoring and growing first change the flags or rectangles of a Box; MakeWindow then
 * throws the old window away and builds a new one from what the model says. The rectangles in the
 * model are screen coordinates and are turned into the parent's only when a window is opened.
 * Changes that can alter the stacking end with UpdateFrontBox, which hands the result to the
 * game's move handling. Without an application object there are no windows, but the model is still
 * kept up to date.
 */
#include "engine/windows/boxes.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/board/gamesession.h"
#include "engine/board/multispuzs.h"
#include "engine/board/scatter.h"
#include "engine/windows/pinrest.h"
#include "engine/windows/preview.h"
#include "engine/windows/wbox.h"
#include "framework/app.h"
#include "framework/commands.h"
#include "framework/event.h"
#include "graphics/rectgeom.h"
#include "platform/gfx/brush.h"
#include "platform/sys/clock.h"

namespace {

constexpr wm::Frame kBoxFrame = wm::Frame::kSizable;
constexpr int kTabStep = 30;
constexpr int kFlyFrames = 7;
constexpr gfx::Colour kFlyColour = gfx::Rgb(255, 255, 255);

// The colours of the six boxes' backgrounds (colour, tint): one set for displays with more
// than 16 colours and one of plain colours for those with 16 or fewer.
struct BoxColours {
  gfx::Colour colour;
  uint32_t tint;
};
constexpr BoxColours kRichColours[kBoxCount] = {
    {gfx::Rgb(255, 248, 220), gfx::Rgb(150, 110, 60)},
    {gfx::Rgb(230, 245, 255), gfx::Rgb(40, 90, 150)},
    {gfx::Rgb(235, 255, 230), gfx::Rgb(50, 120, 60)},
    {gfx::Rgb(255, 235, 240), gfx::Rgb(150, 60, 90)},
    {gfx::Rgb(245, 240, 255), gfx::Rgb(90, 70, 150)},
    {gfx::Rgb(250, 250, 235), gfx::Rgb(110, 110, 70)},
};
constexpr BoxColours kPlainColours[kBoxCount] = {
    {gfx::Rgb(128, 128, 0), kNoTint}, {gfx::Rgb(0, 128, 128), kNoTint},
    {gfx::Rgb(0, 128, 0), kNoTint},   {gfx::Rgb(128, 0, 128), kNoTint},
    {gfx::Rgb(0, 0, 128), kNoTint},   {gfx::Rgb(128, 128, 128), kNoTint},
};

// Null when no application object exists; the model's part of an operation must not depend on it.
wm::WindowSystem* Ws() {
  return App::Get() != nullptr ? &App::Get()->Wm() : nullptr;
}

}  // namespace

// Makes the backgrounds only. The windows come with CreateWindows, once the game has its boxes.
Boxes::Boxes(GameSession& game, Window* parent) : game_(game), parent_(parent) {
  for (int i = 0; i < kBoxCount; i++)
    backgrounds_[static_cast<size_t>(i)] = std::make_unique<Background>();
}

Boxes::~Boxes() {
  DestroyWindows();
}

// Two limits apply: the boxes this game has and the size of the fixed arrays here. Loops that test
// it stop at the first number the game lacks.
bool Boxes::Valid(int box) const {
  return box >= 0 && box < static_cast<int>(game_.puz.Boxes().size()) && box < kBoxCount;
}

WBox* Boxes::BoxWindow(int box) const {
  return box >= 0 && box < kBoxCount ? windows_[static_cast<size_t>(box)] : nullptr;
}

VString Boxes::Name(int box) {
  char name[16];
  std::snprintf(name, sizeof name, "box%d", box);
  return VString(name);
}

// Settings are laid over each other, so the order matters: the program-wide setting stored under
// the box's name, the built-in colours and texture if that setting came from defaults, and last
// the game's own entries.
void Boxes::LoadBackground(int box) {
  Background& bk = BackgroundOf(box);
  bk.SetDisplayBits(display_bits);
  bk.LoadBackground(Name(box).c_str(), false);
  if (bk.Flags() & kBkFromDefaults) {
    // Four bits per pixel make 16 colours, the limit for the plain set.
    const BoxColours& c = (display_bits <= 4 ? kPlainColours : kRichColours)[box];
    bk.SetColours(c.colour, c.tint, 0);
    // Without the texture the box keeps its solid colour; that is no reason to refuse it.
    static_cast<void>(bk.SetTexture(kDefaultTexture, true));
  }
  // The game's own background for this box wins over the program-wide one.
  const VString colour = ListEntry(game_.box_colours, box);
  // With a blank colour entry the box keeps the background loaded so far, and its texture entry is
  // not looked at either.
  if (colour.IsBlank()) return;
  gfx::Colour c = 0;
  uint32_t tint = kNoTint;
  VString unused;
  const std::string text(colour.c_str());
  const size_t semi = text.find(';');
  // The comma already separates the boxes in the list, so inside an entry a semicolon stands
  // between colour and tint. It is turned into a comma for the parser: "a;b" becomes "a,b".
  const std::string setting =
      semi == std::string::npos ? text : text.substr(0, semi) + "," + text.substr(semi + 1);
  if (!Background::ParseSetting(setting.c_str(), &c, &tint, &unused)) return;
  // An entry without a semicolon names a colour alone, so whatever tint the parser stored is
  // dropped.
  if (semi == std::string::npos) tint = kNoTint;
  bk.SetColours(c, tint, 0);
  const VString texture = ListEntry(game_.box_textures, box);
  if (!texture.IsBlank()) static_cast<void>(bk.SetTexture(texture.c_str(), true));
}

void Boxes::ReloadBackground(int box) {
  if (box < 0 || box >= kBoxCount) return;
  LoadBackground(box);
  if (WBox* w = windows_[static_cast<size_t>(box)]) Ws()->Invalidate(w->Handle());
}

// Counts entries from 0. In "a,,c" entry 1 is empty because it is blank and entry 3 because the
// list has ended; a caller cannot tell the two apart.
VString Boxes::ListEntry(const VString& list, int index) {
  const std::string all(list.c_str());
  size_t start = 0;
  for (int i = 0; i < index; i++) {
    start = all.find(',', start);
    if (start == std::string::npos) return VString();
    start++;
  }
  const size_t end = all.find(',', start);
  return VString(
      all.substr(start, end == std::string::npos ? std::string::npos : end - start).c_str());
}

// Gives back a copy of the list with one entry replaced. The index must not be negative, and the
// entry must hold no comma, or it would shift the entries after it.
VString Boxes::WithListEntry(const VString& list, int index, const VString& entry) {
  std::vector<std::string> entries;
  const std::string all(list.c_str());
  size_t start = 0;
  // The condition only keeps an empty list from yielding one blank entry; otherwise the loop ends
  // at the break after the last comma.
  while (!all.empty()) {
    const size_t end = all.find(',', start);
    entries.push_back(
        all.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // A short list is filled up with blanks: putting "c" at index 2 of "a" gives "a,,c". Blanking
  // that entry again gives "a", since blank entries at the end are cut off.
  if (index >= static_cast<int>(entries.size())) entries.resize(static_cast<size_t>(index) + 1);
  entries[static_cast<size_t>(index)] = entry.c_str();
  while (!entries.empty() && entries.back().empty()) entries.pop_back();
  std::string out;
  for (size_t i = 0; i < entries.size(); i++) {
    if (i) out += ',';
    out += entries[i];
  }
  return VString(out.c_str());
}

// Starts afresh for the current game. Each background is loaded before its window is made, as the
// window is painted with it.
void Boxes::CreateWindows() {
  DestroyWindows();
  for (int i = 0; i < kBoxCount && Valid(i); i++) {
    LoadBackground(i);
    MakeWindow(i);
  }
  UpdateFrontBox();
}

void Boxes::DestroyWindows() {
  for (int i = 0; i < kBoxCount; i++) {
    if (WBox* w = windows_[static_cast<size_t>(i)]) {
      // The pointer is cleared first, so code reached from Destroy no longer finds the dying
      // window through BoxWindow.
      windows_[static_cast<size_t>(i)] = nullptr;
      w->Destroy(0);
    }
  }
  game_.moves.front_box = -1;
}

// Works from the stored open rectangle, not from the window, so it also answers for a box that is
// collapsed now. The frame counts on both sides and the caption once: with a frame of 4, a width
// of 200 leaves 192. At least one pixel stays each way, so the result is never empty.
Rect Boxes::OpenClient(int box) const {
  const Rect& o = game_.puz.Boxes()[box]->open_rect;
  const int f = wm::WindowSystem::FrameWidth(kBoxFrame);
  return MakeRect(o.x + f, o.y + f + wm::WindowSystem::kCaptionHeight, std::max(1, o.w - 2 * f),
                  std::max(1, o.h - 2 * f - wm::WindowSystem::kCaptionHeight));
}

// The answer follows the flags, so callers that need the place before and after a change must ask
// once on each side of it. Collapsed wins over maximised.
Rect Boxes::WindowRectFor(int box) const {
  const Box& b = *game_.puz.Boxes()[box];
  if (b.IsCollapsed())
    return MakeRect(b.collapsed_at.x, b.collapsed_at.y, WBox::kTabWidth, WBox::kTabHeight);
  if (b.flags & kBoxMaximised) return game_.puz.Board().client;
  return b.open_rect;
}

// Only the origin changes, the size stays. A box window without a parent is placed in screen
// coordinates directly.
Rect Boxes::ToParent(const Rect& screen) const {
  wm::WindowSystem* ws = Ws();
  if (parent_ == nullptr || ws == nullptr) return screen;
  const gfx::Pt p = ws->ScreenToClient(parent_->Handle(), {screen.x, screen.y});
  return MakeRect(p.x, p.y, screen.w, screen.h);
}

// The caller sets the flags and rectangles first, because nothing of the old window is carried
// over. The array slot stays null until the new window has opened, so WindowMoved ignores moves
// reported during the opening.
void Boxes::MakeWindow(int box) {
  Box& b = *game_.puz.Boxes()[box];
  if (WBox* old = windows_[static_cast<size_t>(box)]) {
    windows_[static_cast<size_t>(box)] = nullptr;
    old->Destroy(0);
  }
  const Rect rect = WindowRectFor(box);
  // Without a window system the model still learns where the box's client area lies.
  b.window.client = b.IsCollapsed() || (b.flags & kBoxMaximised) ? rect : OpenClient(box);
  if (Ws() == nullptr) return;
  auto* w = new WBox(parent_, game_, *this, box);
  // On failure the box has no window, but its model keeps the state it was given.
  if (!w->OpenWindow(ToParent(rect), b.IsCollapsed())) {
    w->Destroy(0);
    return;
  }
  windows_[static_cast<size_t>(box)] = w;
  // A tab is made even while tabs are hidden, so that HideCollapsed has a window to show later.
  if (b.IsCollapsed() && hide_collapsed_) Ws()->ShowWindow(w->Handle(), wm::Show::kHide);
  b.window.repaint_suspended = false;
  b.window.InvalidateAll();
}

// Moves an outline in seven steps from one rectangle to the other. The call is counted even when
// there is no window system to draw on.
void Boxes::Fly(const Rect& from, const Rect& to) {
  animations++;
  wm::WindowSystem* ws = Ws();
  if (ws == nullptr) return;
  const auto frame = [&](const Rect& r) {
    const gfx::Box box = ToBox(r);
    ws->DrawOverlay(box, [&](gfx::Dc& dc) { dc.FrameBox(box, gfx::Brush::Solid(kFlyColour), 2); });
    ws->FlushNow();
  };
  const auto erase = [&](const Rect& r) {
    const gfx::Box box = ToBox(r);
    // Black on the overlay leaves the screen as it is.
    ws->DrawOverlay(box, [&](gfx::Dc& dc) { dc.FrameBox(box, gfx::Brush::Solid(0), 2); });
  };
  for (int k = 1; k <= kFlyFrames; k++) {
    // Multiplying before dividing keeps the rounding small and makes the last step land exactly on
    // the target: from 0 to 100 the first step gives 14 and the seventh 100.
    const auto lerp = [&](int a, int b) { return a + (b - a) * k / kFlyFrames; };
    const Rect r =
        MakeRect(lerp(from.x, to.x), lerp(from.y, to.y), lerp(from.w, to.w), lerp(from.h, to.h));
    frame(r);
    // The time is shared among the frames: 350 ms make pauses of 50.
    if (animation_ms > 0) plat::SleepMs(static_cast<uint32_t>(animation_ms / kFlyFrames));
    erase(r);
  }
  // An erase is not flushed by itself; the next frame does that. The last erase has no frame after
  // it and needs this call.
  ws->FlushNow();
}

void Boxes::UpdateFrontBox() {
  game_.moves.front_box = FrontBox();
}

// Answers the topmost box that is open and visible, or -1 when there is none.
int Boxes::FrontBox() const {
  wm::WindowSystem* ws = Ws();
  int front = -1;
  if (ws == nullptr) {
    // Without windows the open box of the highest number is taken.
    for (int i = 0; i < kBoxCount && Valid(i); i++) {
      if (!game_.puz.Boxes()[i]->IsCollapsed()) front = i;
    }
    return front;
  }
  // The stacking order of the box windows' siblings, bottom to top.
  std::vector<wm::WinId> order;
  if (parent_ != nullptr) {
    order = ws->Children(parent_->Handle());
  } else {
    order = ws->ZOrder();
  }
  size_t best = 0;
  for (int i = 0; i < kBoxCount && Valid(i); i++) {
    const WBox* w = windows_[static_cast<size_t>(i)];
    if (w == nullptr || game_.puz.Boxes()[i]->IsCollapsed() || !ws->IsVisible(w->Handle()))
      continue;
    const auto at = std::find(order.begin(), order.end(), w->Handle());
    // Positions count from 1, and 0 means not in the list. The test for front < 0 lets even such a
    // box be taken while there is no other.
    const size_t pos = at == order.end() ? 0 : static_cast<size_t>(at - order.begin()) + 1;
    if (front < 0 || pos > best) {
      front = i;
      best = pos;
    }
  }
  return front;
}

void Boxes::ToggleBox(int box) {
  // Each box is switched on its own, so with some open and some collapsed the two sorts change
  // places.
  if (box == kAll) {
    for (int i = 0; i < kBoxCount && Valid(i); i++) ToggleBox(i);
    return;
  }
  if (!Valid(box)) return;
  if (game_.puz.Boxes()[box]->IsCollapsed()) {
    OpenBox(box);
  } else {
    CollapseBox(box);
  }
}

void Boxes::OpenBox(int box) {
  if (!Valid(box) || !game_.puz.Boxes()[box]->IsCollapsed()) return;
  wm::WindowSystem* ws = Ws();
  if (ws) ws->SetBusy(true);
  Box& b = *game_.puz.Boxes()[box];
  // Must be read before the flag is cleared: afterwards WindowRectFor answers the open place, and
  // the outline would have no way to go.
  const Rect from = WindowRectFor(box);
  b.flags &= ~Box::kCollapsed;
  MakeWindow(box);
  if (!(options & kNoBoxAnimationBit)) Fly(from, WindowRectFor(box));
  if (ws) {
    if (WBox* w = BoxWindow(box)) {
      // Raised before UpdateFrontBox looks at the stacking order, so the newly opened box counts
      // as the front one.
      ws->BringToTop(w->Handle());
      ws->UpdateAll();
    }
    ws->SetBusy(false);
  }
  if (preview != nullptr) preview->CountUnderPanel(box);
  UpdateFrontBox();
}

// The steps before the flag is set need the box still open: the dragged piece and the rubber band
// are settled while the box window's coordinates are valid.
void Boxes::CollapseBox(int box) {
  if (!Valid(box) || game_.puz.Boxes()[box]->IsCollapsed()) return;
  wm::WindowSystem* ws = Ws();
  if (ws) ws->SetBusy(true);
  Puz& puz = game_.puz;
  Box& b = *puz.Boxes()[box];
  const Rect from = WindowRectFor(box);
  // A piece dragged out of this box goes on to the main board where it is on the screen.
  if (puz.Picked() != nullptr && puz.Picked()->window == box) {
    SPuz& p = *puz.Picked();
    // Taken before the piece changes windows, as its cell position is relative to the box. Below,
    // the same screen point is turned into a board position.
    const Point screen = b.window.ToScreen(p.board_cell.x, p.board_cell.y);
    if (WBox* w = BoxWindow(box); w != nullptr && ws != nullptr) {
      ws->ShowWindow(w->Handle(), wm::Show::kHide);
    }
    puz.MoveToWindow(p, kMainBoard, false);
    if (puz.HasDragImage()) {
      const Point to = puz.Board().ToClient(screen.x, screen.y);
      puz.MovePiece(p, to.x, to.y, Puz::kMoveQuiet);
      game_.moves.Signals().MoveDragImage(p);
    }
  }
  // A rubber band drawn in the box ends with it; one being dragged goes on over the board.
  if (puz.Selection() != nullptr && puz.Selection()->Window() == box &&
      !puz.Selection()->Dragging()) {
    puz.EndSelection();
  }
  b.flags |= Box::kCollapsed;
  // A box collapsed while maximised therefore opens again at its open rectangle.
  b.flags &= ~kBoxMaximised;
  MakeWindow(box);
  if (!(options & kNoBoxAnimationBit)) Fly(from, WindowRectFor(box));
  // The rectangle the box leaves is in screen coordinates and the board wants its own: with the
  // board's client area at (100, 50), a box at (300, 200) becomes (200, 150).
  puz.Board().Invalidate(puz.Board().client.IsEmpty()
                             ? from
                             : Offset(from, -puz.Board().client.x, -puz.Board().client.y));
  if (ws) {
    if (main_board != nullptr) ws->SetFocus(main_board->Handle());
    ws->UpdateAll();
    ws->SetBusy(false);
  }
  // ChooseBox then begins at the main board again.
  if (chosen_ == box) chosen_ = -1;
  UpdateFrontBox();
}

// The open rectangle is left alone here, so Restore still knows where to return.
void Boxes::Maximise(int box) {
  if (!Valid(box)) return;
  Box& b = *game_.puz.Boxes()[box];
  if (b.IsCollapsed() || (b.flags & kBoxMaximised)) return;
  b.flags |= kBoxMaximised;
  MakeWindow(box);
  UpdateFrontBox();
}

void Boxes::Restore(int box) {
  if (!Valid(box)) return;
  Box& b = *game_.puz.Boxes()[box];
  if (b.IsCollapsed() || !(b.flags & kBoxMaximised)) return;
  b.flags &= ~kBoxMaximised;
  MakeWindow(box);
  // Pieces left beyond the smaller window come back inside it.
  for (SPuz& p : game_.puz.Pieces()) {
    if (p.window == box) game_.moves.KeepInside(p, nullptr);
  }
  b.window.InvalidateAll();
  UpdateFrontBox();
}

void Boxes::ToggleMaximise(int box) {
  if (!Valid(box)) return;
  if (game_.puz.Boxes()[box]->flags & kBoxMaximised) {
    Restore(box);
  } else {
    Maximise(box);
  }
}

// Takes cells in the box's client coordinates and enlarges the open rectangle until they fit, as
// far as the board allows. Collapsed and maximised boxes are left as they are.
void Boxes::GrowToFit(int box, const Rect& cells) {
  if (!Valid(box)) return;
  Box& b = *game_.puz.Boxes()[box];
  if (b.IsCollapsed() || (b.flags & kBoxMaximised) || cells.IsEmpty()) return;
  const Rect client = OpenClient(box);
  const int l = std::min(0, static_cast<int>(cells.x)), t = std::min(0, static_cast<int>(cells.y));
  const int r = std::max<int>(client.w, cells.Right()),
            bt = std::max<int>(client.h, cells.Bottom());
  if (l == 0 && t == 0 && r == client.w && bt == client.h) return;
  // Never larger than the main board, and never past its edges.
  const Rect& board = game_.puz.Board().client;
  // Room needed on the left or top moves the origin as well as the size. With a client width of
  // 200 and cells from -10 to 230, l is -10 and r is 230: the window starts 10 further left and is
  // 30 + 10 = 40 wider. The pieces then move right by 10, which brings the cell at -10 to 0.
  Rect grown = MakeRect(b.open_rect.x + l, b.open_rect.y + t, b.open_rect.w + (r - client.w) - l,
                        b.open_rect.h + (bt - client.h) - t);
  if (!board.IsEmpty()) {
    // The size is cut before the place is clamped; otherwise the upper bound could fall below the
    // lower one, which std::clamp does not allow.
    grown.w = static_cast<int16_t>(std::min<int>(grown.w, board.w));
    grown.h = static_cast<int16_t>(std::min<int>(grown.h, board.h));
    grown.x = static_cast<int16_t>(std::clamp<int>(grown.x, board.x, board.Right() - grown.w));
    grown.y = static_cast<int16_t>(std::clamp<int>(grown.y, board.y, board.Bottom() - grown.h));
  }
  // The pieces keep their screen place: they move by as much as the client origin did.
  const int dx = b.open_rect.x - grown.x, dy = b.open_rect.y - grown.y;
  b.open_rect = grown;
  if (dx != 0 || dy != 0) {
    for (SPuz& p : game_.puz.Pieces()) {
      if (p.window == box) p.SetPosition(p.board_cell.x + dx, p.board_cell.y + dy);
    }
  }
  MakeWindow(box);
  UpdateFrontBox();
}

void Boxes::ArrangeBox(int box) {
  if (!Valid(box) || game_.puz.Boxes()[box]->IsCollapsed()) return;
  ArrangeLoose(game_.puz, box, true, 0, {});
  game_.puz.Boxes()[box]->window.InvalidateAll();
  game_.puz.SetFlag(GS_CHANGED);
  if (preview != nullptr) preview->CountUnderPanel(box);
}

// Moves the loose pieces to the main board. Nothing happens while a piece from this box is picked
// up.
void Boxes::EmptyBox(int box) {
  if (!Valid(box)) return;
  Puz& puz = game_.puz;
  Box& b = *puz.Boxes()[box];
  if (puz.Picked() != nullptr && puz.Picked()->window == box) return;
  // Pinned pieces stay behind, so the box need not be empty afterwards; the collapse at the end
  // depends on the count.
  for (SPuz& p : puz.Pieces()) {
    if (p.window == box && !p.Has(PF_PINNED)) puz.MoveToWindow(p, kMainBoard, false);
  }
  const Rect where = WindowRectFor(box);
  puz.Board().Invalidate(Offset(where, -puz.Board().client.x, -puz.Board().client.y));
  b.window.InvalidateAll();
  puz.SetFlag(GS_CHANGED);
  if (preview != nullptr) {
    preview->CountUnderPanel(kMainBoard);
    preview->CountUnderPanel(box);
  }
  if (b.piece_count == 0 && !b.IsCollapsed()) CollapseBox(box);
}

// Lines the tabs up at the right end of the board, above the action bar if there is one. The
// places are stored as screen coordinates.
void Boxes::PlaceTabs() {
  Puz& puz = game_.puz;
  const int bw = puz.Board().Width(), bh = puz.Board().Height();
  const int tab_y = bh - 28 - (puz.HasActionBar() ? puz.ActionBar().h : 0);
  for (int i = 0; i < kBoxCount && Valid(i); i++) {
    Box& b = *puz.Boxes()[i];
    // Room is kept for all six tabs even if the game has fewer boxes. On a board 800 wide, box 0
    // goes to 800 - 180 + 2 = 622 and box 5 to 772.
    b.collapsed_at = puz.Board().ToScreen(bw + kTabStep * i - kTabStep * kBoxCount + 2, tab_y);
    // An open box only has its tab's place noted for the next collapse.
    if (b.IsCollapsed()) MakeWindow(i);
  }
}

void Boxes::HideCollapsed(bool hide) {
  // Remembered because MakeWindow reads it for tabs made later.
  hide_collapsed_ = hide;
  game_.puz.SetCollapsedBoxesHidden(hide);
  wm::WindowSystem* ws = Ws();
  if (ws == nullptr) return;
  for (int i = 0; i < kBoxCount && Valid(i); i++) {
    WBox* w = BoxWindow(i);
    if (w == nullptr || !game_.puz.Boxes()[i]->IsCollapsed()) continue;
    ws->ShowWindow(w->Handle(), hide ? wm::Show::kHide : wm::Show::kShowNoActivate);
  }
}

// Puts the piece in hand, with its group, into a box or back on the main board. The piece is let
// go first, then moved with its group, and the whole group is finally shifted inside the window.
void Boxes::PutPickedInBox(int index) {
  Puz& puz = game_.puz;
  if (puz.Picked() == nullptr || (index != kMainBoard && !Valid(index))) return;
  SPuz& p = *puz.Picked();
  game_.moves.Unpick(p);
  if (wm::WindowSystem* ws = Ws()) ws->ReleaseCapture();
  // The whole group goes: the piece carries the count of its group into the new window and
  // the other members follow it there.
  puz.SetDragGroup(std::make_unique<PieceList>(puz.Count()));
  puz.GroupOf(p, puz.DragGroup());
  // Kept because the move changes the piece's window, and the old one still needs its count and
  // repaint.
  const int from = p.window;
  if (from != index) puz.MoveToWindow(p, index, false);
  // The list was lent to the model for the move only; from here on it belongs to this function.
  std::unique_ptr<PieceList> group = puz.TakeDragGroup();
  // The other members follow the piece into its window, beside it.
  game_.moves.AlignGroup(p, nullptr, false);
  // Placed inside the window it went to (a box as it is when open).
  const Rect b = group->Bounds(kBoundsCells | kBoundsNoCache);
  int w = puz.Board().Width(), h = puz.Board().Height();
  if (index >= 0) {
    const Box& box = *puz.Boxes()[index];
    // The window rectangle of a collapsed box is just its tab, so the room it has when open is
    // used instead.
    const Rect c = box.IsCollapsed() ? OpenClient(index)
                                     : MakeRect(0, 0, box.window.Width(), box.window.Height());
    w = c.w;
    h = c.h;
  }
  // At a window width of 200, a group 50 wide at 180 moves to 150. One 250 wide gives -50, which
  // the outer max raises to 0: too large a group lines up with the left edge.
  const int x = std::max(0, std::min<int>(b.x, w - b.w));
  const int y = std::max(0, std::min<int>(b.y, h - b.h));
  const int dx = x - b.x, dy = y - b.y;
  for (SPuz* m : *group) {
    puz.MovePiece(*m, m->board_cell.x + dx, m->board_cell.y + dy, Puz::kMoveMark);
  }
  puz.SetFlag(GS_CHANGED);
  if (preview != nullptr) {
    preview->CountUnderPanel(from);
    preview->CountUnderPanel(index);
  }
  game_.moves.Signals().Sound("drop");
  if (!puz.HasFlag(GS_NOUPDATE)) {
    puz.Window(from).Update();
    puz.Window(index).Update();
  }
}

// With no open box FrontBox gives -1, BoxWindow then gives null, and the key counts as not
// handled.
bool Boxes::FrontBoxKey(KeyEvent& key) {
  const int front = FrontBox();
  WBox* w = BoxWindow(front);
  return w != nullptr && w->OnKey(key);
}

// Steps through a ring of the main board followed by the open boxes in number order, in either
// direction.
void Boxes::ChooseBox(int step) {
  std::vector<int> open = {kMainBoard};
  for (int i = 0; i < kBoxCount && Valid(i); i++) {
    // Only boxes with a window enter the list, which is why the pointers further down are used
    // without a test.
    if (!game_.puz.Boxes()[i]->IsCollapsed() && BoxWindow(i) != nullptr) open.push_back(i);
  }
  auto at = std::find(open.begin(), open.end(), chosen_);
  int k = at == open.end() ? 0 : static_cast<int>(at - open.begin());
  const int n = static_cast<int>(open.size());
  // The remainder of a negative number is negative in C++, hence the second one: step -1 from 0
  // with three entries gives -1, then 2, the last entry.
  k = ((k + step) % n + n) % n;
  chosen_ = open[static_cast<size_t>(k)];
  wm::WindowSystem* ws = Ws();
  if (ws == nullptr) return;
  if (chosen_ == kMainBoard) {
    if (main_board != nullptr) ws->SetFocus(main_board->Handle());
  } else {
    ws->BringToTop(BoxWindow(chosen_)->Handle());
    ws->SetFocus(BoxWindow(chosen_)->Handle());
  }
  UpdateFrontBox();
}

// True means the command belongs to boxes, even when it had no effect, as with maximising while a
// piece is picked up. False leaves it to the caller.
bool Boxes::BoxCommand(int box, int id, intptr_t arg) {
  if (!Valid(box)) return false;
  switch (id) {
    case cmd::kCollapseBox:
      CollapseBox(box);
      return true;
    case cmd::kOpenBox:
      OpenBox(box);
      return true;
    case cmd::kMaximiseBox:
      if (game_.puz.Picked() == nullptr) Maximise(box);
      return true;
    case cmd::kBoxMaxToggle:
      if (game_.puz.Picked() == nullptr) ToggleMaximise(box);
      return true;
    case cmd::kRestore:
      Restore(box);
      return true;
    case cmd::kArrange:
      ArrangeBox(box);
      return true;
    case cmd::kPlaceTabs:
      PlaceTabs();
      return true;
    case cmd::kEmptyBox:
      EmptyBox(box);
      return true;
    case cmd::kHideCollapsedBoxes:
      HideCollapsed(true);
      return true;
    case cmd::kShowCollapsedBoxes:
      HideCollapsed(false);
      return true;
    case cmd::kBoxOptions:
      // Only the box options are held back by a picked piece; the background command enters below
      // this test.
      if (game_.puz.Picked() != nullptr) return true;
      [[fallthrough]];
    case cmd::kBackground:
      if (other_command) other_command(box, id);
      return true;
    default:
      static_cast<void>(arg);
      return false;
  }
}

void Boxes::PaintBackground(gfx::Dc& dc, int box, const Rect& client, const Rect& clip) {
  if (!Valid(box)) return;
  // Painted from the bottom up: the background first, then the preview and the pin over it.
  BackgroundOf(box).PaintWindow(dc, client, clip);
  if (preview != nullptr) preview->PaintOver(dc, box, clip);
  if (pin != nullptr) pin->Paint(dc, box, clip);
}

void Boxes::WindowMoved(int box) {
  if (!Valid(box)) return;
  Box& b = *game_.puz.Boxes()[box];
  WBox* w = BoxWindow(box);
  wm::WindowSystem* ws = Ws();
  if (w == nullptr || ws == nullptr || b.IsCollapsed() || (b.flags & kBoxMaximised)) return;
  // Reached only for an open box of ordinary size. Storing a tab's or a maximised window's
  // rectangle here would lose the place the box goes back to.
  b.open_rect = FromBox(ws->WindowRectOnScreen(w->Handle()));
}
