/*
 * Joins a pair of pieces for the player, or shows where the partner of a side lies. HelpJoin
 * searches the pile from the front, has Moves turn, slide and join the pair it found, and measures
 * the gain by the change in join points. ShowPartner turns a window point into a side of the
 * piece, collapses boxes lying over the partner and starts an animation towards it. Once HelpJoin
 * has set GS_HELPING, each way out of it must clear the flag again.
 */
#include "engine/board/helps.h"

#include <algorithm>
#include <cstdlib>

namespace {

Point MakePoint(int x, int y) {
  return Point{static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

Rect MakeRect(int x, int y, int w, int h) {
  return Rect{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
              static_cast<int16_t>(h)};
}

}  // namespace

Point Helps::InsideBoard(const SPuz& piece, int x, int y) const {
  // The upper limit is applied first and 0 last, so a cell wider than the board ends at 0 instead
  // of at a negative place. On a board 800 wide, a 50 wide cell asked for at 790 lands at 750.
  x = std::max(0, std::min(x, puz_.Board().Width() - piece.board_cell.w));
  y = std::max(0, std::min(y, puz_.Board().Height() - piece.board_cell.h));
  return MakePoint(x, y);
}

bool Helps::Eligible(const SPuz& piece) const {
  return piece.window == kMainBoard && (!puz_.HasFlag(GS_EDGESONLY) || piece.IsEdgePiece());
}

bool Helps::HelpJoin() {
  // A held piece rules the help out, because AnimateTo picks the piece it moves and Pick would put
  // the held one down.
  if (puz_.Count() == 0 || puz_.Picked() != nullptr) return false;
  puz_.SetFlag(GS_HELPING);
  const uint32_t points_before = stats_.join_points;
  const Rect& area = puz_.AssemblyArea();

  if (!puz_.HasFlag(GS_JOINED)) {
    // The first help of a game starts the picture in the assembly area's corner.
    SPuz& first = puz_.Piece(0);
    if (first.window == kMainBoard && !first.Has(PF_PINNED)) {
      if (first.rotation != 0) moves_.Rotate(first, 4 - first.rotation, nullptr, nullptr);
      const Point to = InsideBoard(first, area.x + 2, area.y + 2);
      moves_.AnimateTo(first, to.x, to.y);
    }
    puz_.SetFlag(GS_JOINED | GS_CHANGED);
    puz_.ClearFlag(GS_HELPING);
    stats_.RecordHelp(0);
    return true;
  }

  SPuz* s = nullptr;
  SPuz* n = nullptr;
  // Level 0 is the front. The search stops at the first unpinned piece with an open side whose
  // neighbour is eligible too; that neighbour may be pinned.
  for (int level = 0; level < puz_.Count() && s == nullptr; level++) {
    SPuz& p = puz_.AtLevel(level);
    if (!Eligible(p) || p.Has(PF_PINNED)) continue;
    for (int k = 0; k < 4; k++) {
      SPuz* nb = p.IsJoined(k) ? nullptr : puz_.Neighbour(p, k);
      if (nb == nullptr || !Eligible(*nb)) continue;
      s = &p;
      n = nb;
      break;
    }
  }
  if (s == nullptr) {
    puz_.ClearFlag(GS_HELPING);
    return false;
  }

  SPuz* mover = s;
  SPuz* anchor = n;
  // A pinned neighbour has to stay, so the found piece moves. Otherwise the smaller group moves,
  // and between equal groups the higher piece stays: with groups of 5 and 2, the 2 travel to the
  // 5.
  if (!n->Has(PF_PINNED)) {
    const int ns = puz_.GroupSize(*n), ss = puz_.GroupSize(*s);
    if (ns < ss || (ns == ss && s->board_cell.y < n->board_cell.y)) std::swap(mover, anchor);
  }
  const bool anchor_alone = !anchor->HasAnyJoin() && !anchor->Has(PF_PINNED);
  if (anchor_alone && anchor->rotation != 0) {
    moves_.Rotate(*anchor, 4 - anchor->rotation, nullptr, nullptr);
    if (mover->rotation != 0) {
      PieceList group = puz_.NewList();
      puz_.GroupOf(*mover, &group);
      moves_.Rotate(*mover, 4 - mover->rotation, &group, nullptr);
      moves_.AlignGroup(*mover, &group, false);
    }
  }
  if (mover->rotation != anchor->rotation) {
    PieceList group = puz_.NewList();
    puz_.GroupOf(*mover, &group);
    moves_.Rotate(*mover, (anchor->rotation - mover->rotation) & 3, &group, nullptr);
    moves_.AlignGroup(*mover, &group, false);
  }
  if (anchor_alone) {
    const Point home =
        InsideBoard(*anchor, area.x + anchor->home_x + 2, area.y + anchor->home_y + 2);
    moves_.AnimateTo(*anchor, home.x, home.y);
  }

  Point target = moves_.PlaceBeside(*mover, *anchor);
  PieceList group = puz_.NewList();
  puz_.GroupOf(*mover, &group);
  const Rect cells = group.Bounds(kBoundsCells);
  const Rect at_target = MakeRect(cells.x + target.x - mover->board_cell.x,
                                  cells.y + target.y - mover->board_cell.y, cells.w, cells.h);
  // The whole group has to fit, not just the mover, so its bounds are handed over relative to the
  // target corner. A group ending 30 pixels past the right edge gives fix.x = -30; an unpinned
  // anchor and the target then shift together and stay adjacent.
  const Point fix = moves_.ClampToWindow(
      *mover, target.x, target.y,
      MakeRect(at_target.x - target.x, at_target.y - target.y, at_target.w, at_target.h));
  if ((fix.x != 0 || fix.y != 0) && !anchor->Has(PF_PINNED)) {
    moves_.AnimateTo(*anchor, anchor->board_cell.x + fix.x, anchor->board_cell.y + fix.y);
    target = MakePoint(target.x + fix.x, target.y + fix.y);
  }
  moves_.AnimateTo(*mover, target.x, target.y);
  SPuz* partner = moves_.TryJoin(*mover, false);
  if (partner != nullptr) puz_.SetLevel(*partner, mover->level + 1, nullptr, false);
  moves_.AlignGroup(*anchor, nullptr, true);

  puz_.ClearFlag(GS_HELPING);
  // What the help did is progress like any other: the game has changed.
  puz_.SetFlag(GS_CHANGED);
  // JoinSides adds 2 points per seam and Rotate may join as well, so the gain is read from the
  // statistics instead of from partner.
  const int gained = static_cast<int>(stats_.join_points - points_before);
  stats_.RecordHelp(gained);
  if (partner != nullptr) {
    moves_.AnnounceJoin();
  } else {
    moves_.IsSolved(false);
  }
  moves_.Signals().AutoSave(gained > 0);
  return true;
}

bool Helps::ShowPartner(SPuz& piece, Point at, bool test_only) {
  if (no_help) return false;
  int direction = -1;
  // An edge shape of negative sense that contains the point wins over the cell test below. Its
  // rectangle is stored relative to the outline box and is shifted to where the outline lies in
  // the window.
  for (int s = 0; s < 4 && direction < 0; s++) {
    if (piece.edge[s] < 0 || piece.edge_sense[s] >= 0 || piece.IsJoined(s)) continue;
    const Rect& shape = puz_.Edges()[piece.edge[s]];
    const Rect on_board =
        MakeRect(shape.x - piece.outline_box.x + piece.board_outline.x,
                 shape.y - piece.outline_box.y + piece.board_outline.y, shape.w, shape.h);
    if (on_board.Contains(at.x, at.y)) direction = piece.SideOnBoard(s);
  }
  if (direction < 0) {
    const int dx = at.x - (piece.board_cell.x + piece.board_cell.w / 2);
    const int dy = at.y - (piece.board_cell.y + piece.board_cell.h / 2);
    // No shape was hit: the larger offset from the cell's centre decides, and a tie goes to top or
    // bottom. An offset of -20, 5 means left.
    if (std::abs(dx) > std::abs(dy)) {
      direction = dx < 0 ? kSideLeft : kSideRight;
    } else {
      direction = dy < 0 ? kSideTop : kSideBottom;
    }
  }
  // The direction is as seen on the board; taking off the rotation gives the piece's own side.
  // With rotation 1, direction 0 is side 3.
  const int side = (direction - piece.rotation) & 3;
  SPuz* partner = piece.IsJoined(side) ? nullptr : puz_.Neighbour(piece, side);
  if (partner == nullptr) return false;
  if (test_only) return true;

  EngineSignals& signals = moves_.Signals();
  BoardWindow& own = puz_.WindowOf(piece);
  BoardWindow& theirs = puz_.WindowOf(*partner);
  Rect from = piece.board_cell;
  if (piece.edge[side] >= 0) {
    const Rect& shape = puz_.Edges()[piece.edge[side]];
    from = UnionRect(
        from, MakeRect(shape.x - piece.outline_box.x + piece.board_outline.x,
                       shape.y - piece.outline_box.y + piece.board_outline.y, shape.w, shape.h));
  }
  const Point fs = own.ToScreen(from.x, from.y);
  const Point ps = theirs.ToScreen(partner->board_cell.x, partner->board_cell.y);
  const Rect to = MakeRect(ps.x, ps.y, partner->board_cell.w, partner->board_cell.h);

  last_collapsed = -1;
  if (partner->window != piece.window && partner->window >= 0 &&
      puz_.Boxes()[partner->window]->IsCollapsed()) {
    signals.OpenBox(partner->window);
  }
  const bool in_open_box = piece.window >= 0 && piece.window != partner->window &&
                           !puz_.Boxes()[piece.window]->IsCollapsed();
  if (in_open_box && own.client.Contains(to.x, to.y) &&
      own.client.Contains(to.Right() - 1, to.Bottom() - 1)) {
    signals.CollapseBox(piece.window);
    last_collapsed = piece.window;
  } else {
    for (int i = 0; i < static_cast<int>(puz_.Boxes().size()); i++) {
      const Box& box = *puz_.Boxes()[i];
      if (i == partner->window || box.IsCollapsed() || !box.window.client.Intersects(to)) continue;
      signals.CollapseBox(i);
      last_collapsed = i;
    }
  }
  const int mean = ((background >> 16 & 0xFF) + (background >> 8 & 0xFF) + (background & 0xFF)) / 3;
  // The colour contrasts with the board: the default background 0x808080 averages 128, below 192,
  // and gives white.
  const uint32_t colour = mean < 192 ? 0xFFFFFF : 0x000000;
  signals.ShowPartnerAnimation(MakeRect(fs.x, fs.y, from.w, from.h), to, colour);
  puz_.SetLevel(*partner, 0, nullptr, true);
  signals.Sparkle(partner->window, MakePoint(partner->board_cell.x + partner->board_cell.w / 2,
                                             partner->board_cell.y + partner->board_cell.h / 2));
  if (last_collapsed >= 0) signals.OpenBox(last_collapsed);
  // The help counts in the saved game's score.
  puz_.SetFlag(GS_CHANGED);
  stats_.RecordHelp(0);
  return true;
}
