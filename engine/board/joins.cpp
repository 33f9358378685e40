// Joining pieces, aligning groups and the solved test: the part of Moves that decides when two
// pieces belong together.
#include <cstdlib>
#include <ctime>

#include "cutting/piecesheets.h"
#include "engine/board/moves.h"
#include "foundation/errorbox.h"

namespace {

int32_t LocalToday() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
}

}  // namespace

// Tests the open sides one by one: a neighbour fits when it shares window and rotation and its
// facing edge lies within the tolerance. In test mode the first fit is returned and nothing
// changes; otherwise each fitting side is joined and the first partner returned. No piece moves
// here; AlignGroup closes the remaining gap later.
SPuz* Moves::TryJoin(SPuz& piece, bool test_only) {
  if (puz_.HasFlag(GS_NOJOIN)) return nullptr;
  SPuz* first = nullptr;
  for (int s = 0; s < 4; s++) {
    if (piece.IsJoined(s)) continue;
    SPuz* n = puz_.Neighbour(piece, s);
    if (n == nullptr || n->rotation != piece.rotation || n->window != piece.window) continue;
    const Rect& me = piece.board_cell;
    const Rect& nb = n->board_cell;
    int dx = 0, dy = 0;
    switch (piece.SideOnBoard(s)) {
      case 0:
        dx = nb.x + nb.w - me.x, dy = me.y - nb.y;
        break;
      case 1:
        dx = me.x - nb.x, dy = nb.y + nb.h - me.y;
        break;
      case 2:
        dx = me.x + me.w - nb.x, dy = me.y - nb.y;
        break;
      default:
        dx = me.x - nb.x, dy = me.y + me.h - nb.y;
        break;
    }
    // The tolerance grows with the cell: at 100 x 80 it is 100 / 30 + 5 = 8 pixels, so an offset
    // of 8 on either axis still joins and 9 does not.
    const int tolerance = std::max<int>(me.w, me.h) / 30 + 5;
    if (std::abs(dx) > tolerance || std::abs(dy) > tolerance) continue;
    if (test_only) return n;
    JoinSides(piece, s);
    // The new group may close loops: sides of members whose neighbour is now in the group too.
    PieceList group = puz_.NewList();
    puz_.GroupOf(piece, &group);
    std::vector<uint8_t> member(static_cast<size_t>(puz_.Count()), 0);
    for (const SPuz* m : group) member[m->number] = 1;
    for (int i = 1; i < group.Count(); i++) {
      SPuz& m = *group[i];
      for (int k = 0; k < 4; k++) {
        if (m.IsJoined(k) || m.neighbour[k] < 0 || !member[m.neighbour[k]]) continue;
        JoinSides(m, k);
      }
    }
    if (first == nullptr) first = n;
  }
  // The joins may have merged groups with a pin holder each; pinning again from one of them leaves
  // a single holder for the whole group.
  if (first != nullptr && piece.Has(PF_PINNED)) SetPinned(*PinHolderOf(piece), true, false);
  return first;
}

int Moves::FindJoins(PieceList& group, PieceList* found, bool test_only) {
  if (puz_.HasFlag(GS_NOJOIN)) return 0;
  int count = 0;
  for (int i = 0; i < group.Count(); i++) {
    SPuz* partner = TryJoin(*group[i], test_only);
    if (partner == nullptr) continue;
    count++;
    bool listed = false;
    for (const SPuz* f : *found) listed = listed || f->number == partner->number;
    if (!listed) found->Add(partner);
  }
  return count;
}

// Sides are numbered on the unturned piece, so side s meets the neighbour's side s + 2, modulo 4.
// Both pieces get their bit, and the guard makes the 2 points count once per seam even when the
// neighbour is asked to join the same seam later.
void Moves::JoinSides(SPuz& piece, int side) {
  if (!piece.IsJoined(side)) {
    piece.joined = static_cast<uint8_t>(piece.joined | (1u << side));
    int opposite;
    switch (side) {
      case 0:
        opposite = 2;
        break;
      case 1:
        opposite = 3;
        break;
      case 3:
        opposite = 1;
        break;
      case 2:
        opposite = 0;
        break;
      default:
        ErrorBox("IXLadoA ??");
        opposite = 0;
        break;
    }
    SPuz* n = puz_.Neighbour(piece, side);
    if (n != nullptr) {
      n->joined = static_cast<uint8_t>(n->joined | (1u << opposite));
      // The seam is drawn again without its bevel.
      if (sheets_ != nullptr) {
        sheets_->SetSeams(piece.number, piece.joined & 0x0F);
        sheets_->SetSeams(n->number, n->joined & 0x0F);
      }
      puz_.InvalidatePiece(piece);
      puz_.InvalidatePiece(*n);
      if (n->Has(PF_PINNED)) SetPinned(piece, true, true);
    }
    stats_.AddJoinPoints(2);
  }
  puz_.SetFlag(GS_JOINED);
}

// Gives the corner that puts piece's cell flush against reference: a right neighbour of a 40 wide
// cell at 100, 50 goes to 140, 50. Left and top step back by piece's own size, so piece must be
// turned first. If the two are not neighbours, the result is reference's own corner.
Point Moves::PlaceBeside(const SPuz& piece, const SPuz& reference) const {
  int x = reference.board_cell.x, y = reference.board_cell.y;
  for (int s = 0; s < 4; s++) {
    if (reference.neighbour[s] != piece.number) continue;
    switch (reference.SideOnBoard(s)) {
      case 0:
        x -= piece.board_cell.w;
        break;
      case 1:
        y -= piece.board_cell.h;
        break;
      case 2:
        x += reference.board_cell.w;
        break;
      default:
        y += reference.board_cell.h;
        break;
    }
    break;
  }
  return Point{static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

void Moves::AlignGroup(SPuz& piece, PieceList* given, bool join_first) {
  if (join_first) TryJoin(piece, false);
  PieceList own = puz_.NewList();
  PieceList* group = given;
  if (group == nullptr) {
    puz_.GroupOf(piece, &own);
    group = &own;
  }
  const int window = piece.window;
  // While the depth is above 0, Rotate and MovePiece start no alignment of their own in this
  // window, which would otherwise recurse into this method.
  AlignDepth(window)++;
  const bool solved = puz_.HasFlag(GS_SOLVED);
  if (given != nullptr && !solved && !given->repainted) {
    for (const SPuz* m : *given) puz_.InvalidatePiece(*m);
    given->repainted = true;
  }
  std::vector<uint8_t> placed(static_cast<size_t>(puz_.Count()), 0);
  placed[piece.number] = 1;
  const int mode = (given == nullptr || solved) ? Puz::kMoveMark : 0;
  // Spreads outward from piece, which stays put: each placed member fixes its joined neighbours.
  // The list has to name a member after one it is joined to, or its neighbours would be set beside
  // a stale place. Turning comes before PlaceBeside because a quarter turn swaps the cell's width
  // and height.
  for (int i = 0; i < group->Count(); i++) {
    SPuz& m = *(*group)[i];
    for (int s = 0; s < 4; s++) {
      if (!m.IsJoined(s)) continue;
      SPuz* n = puz_.Neighbour(m, s);
      if (n == nullptr || placed[n->number]) continue;
      if (n->rotation != m.rotation) Rotate(*n, (m.rotation - n->rotation) & 3, group, nullptr);
      if (n->window != m.window) puz_.MoveToWindow(*n, m.window, true);
      const Point at = PlaceBeside(*n, m);
      puz_.MovePiece(*n, at.x, at.y, mode);
      placed[n->number] = 1;
    }
    placed[m.number] = 1;
  }
  AlignDepth(window)--;
  if (given != nullptr) {
    for (const SPuz* m : *given) puz_.InvalidatePiece(*m);
    given->Invalidate();
  }
}

bool Moves::BorderComplete() {
  int edge_pieces = 0;
  for (const SPuz& p : puz_.Pieces()) edge_pieces += p.IsEdgePiece();
  if (puz_.Count() == 0) return false;
  PieceList group = puz_.NewList();
  puz_.GroupOf(puz_.Piece(0), &group);
  int edge_members = 0;
  for (const SPuz* m : group) edge_members += m->IsEdgePiece();
  return group.Count() >= edge_pieces && edge_members >= edge_pieces;
}

void Moves::AnnounceJoin() {
  // Read before IsSolved sets the flag, otherwise the join that finishes the puzzle could not be
  // told from one made after it was solved.
  const bool was_solved = puz_.HasFlag(GS_SOLVED);
  if (!IsSolved(false)) {
    signals_->Sound("link");
  } else if (!was_solved) {
    // The last join: the finish is celebrated, however it was made.
    signals_->Sound("success");
    signals_->SuccessSparkles();
  }
}

// Does more than answer: the first time it finds all sides joined it sets GS_SOLVED, stops the
// clock and stores the solve tick. quiet leaves out only the completion date, and a date already
// stored is kept.
bool Moves::IsSolved(bool quiet) {
  if (puz_.HasFlag(GS_SOLVED)) return true;
  if (puz_.Count() == 0) return false;
  if (puz_.HasFlag(GS_EDGESONLY) && puz_.BorderTick() == -1 && BorderComplete()) {
    puz_.SetBorderTick(static_cast<int32_t>(stats_.Now()));
  }
  for (const SPuz& p : puz_.Pieces()) {
    if (!p.AllSidesJoined()) return false;
  }
  puz_.SetFlag(GS_SOLVED);
  if (!quiet && stats_.completion_date == 0) {
    stats_.completion_date = today != nullptr ? today() : LocalToday();
  }
  puz_.InvalidatePiece(puz_.Piece(0));
  stats_.StopClock();
  puz_.SetSolveTick(static_cast<int32_t>(stats_.Now()));
  return true;
}
