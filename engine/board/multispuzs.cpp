/*
 * Turns a stretched rectangle into a set of piece numbers and carries that set to a new place.
 * Track rebuilds the members from scratch on every mouse step; BeginDrag then freezes the unpinned
 * ones into moving_. While the drag lasts DragTo changes just offset_, so the pieces keep their
 * old board positions until Drop writes the offset into them, restacks them and hands groups over
 * to other windows. Piece numbers are kept for the selection itself, raw piece pointers for the
 * duration of one drag.
 */
#include "engine/board/multispuzs.h"

#include <algorithm>
#include <cstdlib>

#include "engine/board/moves.h"
#include "engine/board/puz.h"
#include "engine/board/scatter.h"
#include "graphics/rectgeom.h"

namespace {

Point MakePoint(int x, int y) {
  return Point{static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

// Shared edges count as inside: a cell spanning 10 to 30 lies in an area spanning 10 to 30.
bool Inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.Right() <= outer.Right() &&
         inner.Bottom() <= outer.Bottom();
}

}  // namespace

MultiSPuzs::MultiSPuzs(Puz& puz, int window, Point anchor)
    : puz_(puz), window_(window), anchor_(anchor), area_(MakeRect(anchor.x, anchor.y, 0, 0)) {}

// The piece table must still exist here, because the marks live in the pieces; a number beyond its
// end is skipped. The in-drag mark is taken off just when a drag was cut short, since Drop has
// already removed it otherwise.
MultiSPuzs::~MultiSPuzs() {
  InvalidateFrame();
  for (int n : members_) {
    if (n >= puz_.Count()) continue;
    SPuz& p = puz_.Piece(n);
    p.flags &= ~(PF_SELECTED | (dragging_ ? PF_INDRAG : 0u));
    puz_.InvalidatePiece(p);
  }
  if (dragging_) puz_.Window(window_).Update();
}

Rect MultiSPuzs::Area() const {
  return MakeRect(area_.x + offset_.x, area_.y + offset_.y, area_.w, area_.h);
}

bool MultiSPuzs::Contains(int x, int y) const {
  return Area().Contains(x, y);
}

// A rectangle of zero width and height draws nothing, but a flat one still shows as a line and is
// repainted. Callers run this before and after changing area_ or offset_, so that both the old and
// the new frame are covered.
void MultiSPuzs::InvalidateFrame() {
  if (!puz_.ValidWindow(window_)) return;
  const Rect a = Area();
  if (a.w <= 0 && a.h <= 0) return;
  BoardWindow& win = puz_.Window(window_);
  // The frame is a line on each edge; its four strips are repainted.
  win.Invalidate(MakeRect(a.x, a.y, a.w + 1, 2));
  // Right and Bottom are one past the last pixel: an area at (10, 10) of 100 x 50 has its bottom
  // strip at y 59 and its right strip at x 109, each two pixels thick.
  win.Invalidate(MakeRect(a.x, a.Bottom() - 1, a.w + 1, 2));
  win.Invalidate(MakeRect(a.x, a.y, 2, a.h + 1));
  win.Invalidate(MakeRect(a.Right() - 1, a.y, 2, a.h + 1));
}

void MultiSPuzs::CountPinned() {
  pinned_ = 0;
  for (int n : members_) pinned_ += puz_.Piece(n).Has(PF_PINNED) ? 1 : 0;
}

void MultiSPuzs::Track(Point to) {
  if (dragging_) return;
  InvalidateFrame();
  // The point may lie on any side of the anchor: anchor (10, 10) and point (4, 30) give x 4, y 10,
  // width 6, height 20.
  area_ = MakeRect(std::min(anchor_.x, to.x), std::min(anchor_.y, to.y), std::abs(to.x - anchor_.x),
                   std::abs(to.y - anchor_.y));
  InvalidateFrame();
  const int n = puz_.Count();
  std::vector<uint8_t> want(static_cast<size_t>(n), 0);
  const bool edges_only = puz_.HasFlag(GS_EDGESONLY);
  PieceList group = puz_.NewList();
  for (int i = 0; i < n; i++) {
    SPuz& p = puz_.Piece(i);
    if (want[i] || p.window != window_ || !Inside(p.board_cell, area_)) continue;
    if (edges_only && !p.IsEdgePiece()) continue;
    if (!p.HasAnyJoin()) {
      want[i] = 1;
      continue;
    }
    // A group comes in whole, once, through whichever member lies inside first.
    group.Clear();
    puz_.GroupOf(p, &group);
    // Marking the whole group takes in members outside the rectangle too, and in edges-only mode
    // its inner pieces. It also makes the loop skip them later, so a group is walked once.
    for (const SPuz* m : group) want[m->number] = 1;
  }
  members_.clear();
  for (int i = 0; i < n; i++) {
    SPuz& p = puz_.Piece(i);
    if (want[i]) members_.push_back(i);
    // Pieces whose mark already agrees are left alone, so a mouse step repaints just those that
    // entered or left the selection.
    if ((want[i] != 0) == p.Has(PF_SELECTED)) continue;
    p.flags ^= PF_SELECTED;
    puz_.InvalidatePiece(p);
  }
  CountPinned();
}

bool MultiSPuzs::BeginDrag(Point at, Moves& moves) {
  if (dragging_) return true;
  moving_.clear();
  for (int n : members_) {
    SPuz& p = puz_.Piece(n);
    if (!p.Has(PF_PINNED)) moving_.push_back(&p);
  }
  if (moving_.empty()) return false;
  // Level 0 is the top of the pile, so the topmost piece comes first. It becomes the carrier of
  // the image in DragTo, and Drop stacks in this same order.
  std::sort(moving_.begin(), moving_.end(),
            [](const SPuz* a, const SPuz* b) { return a->level < b->level; });
  PieceList list = puz_.NewList();
  Rect bounds;
  for (SPuz* p : moving_) {
    list.Add(p);
    bounds = UnionRect(bounds, p->board_outline);
    p->flags |= PF_INDRAG;
    puz_.InvalidatePiece(*p);
  }
  moving_bounds_ = bounds;
  drag_from_ = at;
  offset_ = Point{};
  dragging_ = true;
  // Forgetting the last clash lets the first one of this drag sound at once.
  clashed_ = false;
  moves.Signals().CreateDragImage(list, window_);
  moves.Signals().Sound("pick");
  puz_.Window(window_).Update();
  return true;
}

void MultiSPuzs::DragTo(Point at, Moves& moves, uint32_t now, const Rect& screen) {
  if (!dragging_) return;
  const BoardWindow& win = puz_.Window(window_);
  int dx = at.x - drag_from_.x, dy = at.y - drag_from_.y;
  // The image stays on the screen.
  const Point corner = win.ToScreen(moving_bounds_.x, moving_bounds_.y);
  const int min_dx = screen.x - corner.x;
  const int max_dx = screen.Right() - (corner.x + moving_bounds_.w);
  const int min_dy = screen.y - corner.y;
  const int max_dy = screen.Bottom() - (corner.y + moving_bounds_.h);
  // Zero is kept within the limits, so the lower bound never passes the upper and a group already
  // over the edge isn't pulled back, just stopped from going further. With the group's left side
  // at screen x 100, width 200 and a screen of 1024, dx runs from -100 to 724; with its left side
  // at -20 the lower limit is 0, not 20.
  const int cx = std::clamp(dx, std::min(min_dx, 0), std::max(max_dx, 0));
  const int cy = std::clamp(dy, std::min(min_dy, 0), std::max(max_dy, 0));
  // The unsigned difference stays right when the tick counter wraps round.
  if ((cx != dx || cy != dy) && (!clashed_ || now - last_clash_ >= kClashMs)) {
    moves.Signals().Sound("clash");
    last_clash_ = now;
    clashed_ = true;
  }
  if (cx == offset_.x && cy == offset_.y) return;
  InvalidateFrame();
  offset_ = MakePoint(cx, cy);
  InvalidateFrame();
  // The image follows its carrying piece, shown where it would lie, in the window under it.
  SPuz carrier = *moving_.front();
  // The carrier is a copy, so showing it at the offset, or in another window, leaves the real
  // piece where it was.
  carrier.SetPosition(carrier.board_cell.x + cx, carrier.board_cell.y + cy);
  const int over = moves.TargetWindow(carrier, ScreenCell(carrier));
  if (over != carrier.window) {
    const Point s = win.ToScreen(carrier.board_cell.x, carrier.board_cell.y);
    const Point c = puz_.Window(over).ToClient(s.x, s.y);
    carrier.window = over;
    carrier.SetPosition(c.x, c.y);
  }
  moves.Signals().MoveDragImage(carrier);
}

Rect MultiSPuzs::ScreenCell(const SPuz& piece) const {
  const Point s = puz_.Window(piece.window).ToScreen(piece.board_cell.x, piece.board_cell.y);
  return MakeRect(s.x, s.y, piece.board_cell.w, piece.board_cell.h);
}

bool MultiSPuzs::Drop(Moves& moves) {
  if (!dragging_) return false;
  // The in-drag marks are removed before anything is moved, so the pieces are repainted as
  // ordinary board pieces from here on.
  dragging_ = false;
  moves.Signals().DeleteDragImage();
  for (SPuz* p : moving_) p->flags &= ~PF_INDRAG;
  // To the top of the pile in their order, a group with its first member.
  std::vector<uint8_t> levelled(static_cast<size_t>(puz_.Count()), 0);
  PieceList group = puz_.NewList();
  int level = 0;
  for (SPuz* p : moving_) {
    if (levelled[p->number]) continue;
    group.Clear();
    puz_.GroupOf(*p, &group);
    for (const SPuz* m : group) levelled[m->number] = 1;
    puz_.SetLevel(*p, level, &group, false);
    // The next group goes directly below this one: after a group of three at level 0, the next
    // piece is sent to level 3.
    level += group.Count();
  }
  // Every member moves by the same offset, so joined groups stay aligned without a pass.
  int& depth = moves.AlignDepth(window_);
  depth++;
  for (SPuz* p : moving_) {
    puz_.InvalidatePiece(*p);
    moves.MovePiece(*p, p->board_cell.x + offset_.x, p->board_cell.y + offset_.y,
                    Puz::kMoveMark | Moves::kAlignAfter);
    p->flags |= PF_MOVED;
  }
  depth--;
  // Groups over another window go into it, keeping their places on the screen; the window a
  // group's first member lands in takes the whole group.
  std::vector<uint8_t> placed(static_cast<size_t>(puz_.Count()), 0);
  std::vector<int> grown;
  bool moved_away = false;
  for (SPuz* p : moving_) {
    if (placed[p->number]) continue;
    group.Clear();
    puz_.GroupOf(*p, &group);
    for (const SPuz* m : group) placed[m->number] = 1;
    // The piece already has its dropped position, so its own cell is tested without adding the
    // offset again.
    const int target = moves.TargetWindow(*p, ScreenCell(*p));
    if (target == p->window) continue;
    for (SPuz* m : group) {
      if (m->Has(PF_PINNED)) continue;
      puz_.MoveToWindow(*m, target, false);
    }
    moved_away = true;
    if (target >= 0 && std::find(grown.begin(), grown.end(), target) == grown.end()) {
      grown.push_back(target);
    }
  }
  for (int box : grown) {
    PieceList in_box = puz_.NewList();
    for (SPuz* p : moving_) {
      // The box grows for the pieces of this drag that ended in it, not for what it held before.
      if (p->window == box) in_box.Add(p);
    }
    if (!moves.IsMaximisedBox(box)) moves.Signals().GrowBox(box, in_box.Bounds(kBoundsCells));
    moves.Signals().RefreshOverlay(box);
  }
  if (moved_away) moves.Signals().RefreshOverlay(window_);
  // Area() adds offset_, so the result is stored before the offset is cleared; the other order
  // would put the frame back where the drag began. The anchor moves along, so a later Track spans
  // from the new corner.
  area_ = Area();
  offset_ = Point{};
  anchor_ = MakePoint(area_.x, area_.y);
  moving_.clear();
  puz_.SetFlag(GS_CHANGED);
  moves.Signals().Sound("drop");
  moves.Signals().CursorChanged();
  puz_.Window(window_).Update();
  for (int box : grown) puz_.Window(box).Update();
  return moved_away;
}

void MultiSPuzs::Pin(Moves& moves, bool pin) {
  std::vector<uint8_t> done(static_cast<size_t>(puz_.Count()), 0);
  PieceList group = puz_.NewList();
  for (int n : members_) {
    SPuz& p = puz_.Piece(n);
    if (done[n]) continue;
    group.Clear();
    puz_.GroupOf(p, &group);
    for (const SPuz* m : group) done[m->number] = 1;
    // The first listed member speaks for its group: if it already has the wanted state, the whole
    // group is passed over.
    if (p.Has(PF_PINNED) == pin) continue;
    moves.SetPinned(p, pin, false);
  }
  CountPinned();
}

bool MultiSPuzs::Arrange() {
  return ArrangeLoose(puz_, window_, true, kReserveNoAssembly, {Area()});
}
