/*
 * Owns the piece table and keeps the stacking order, the window membership and the repainting of
 * pieces in step. LoadCut fills the table, PlaceInSheets then ties the pieces to their drawn
 * images, and SetStackingOrder can restore a saved pile. The order is held twice, as the number at
 * each level in order_ and as the level in each piece, and the two must change together. Groups
 * aren't stored: GroupOf finds them by walking the joined sides whenever one is needed. MovePiece
 * and MoveToWindow mark the old and new places for repainting, unless a drag image stands in for
 * the pieces.
 */
#include "engine/board/puz.h"

#include <algorithm>
#include <cstring>

#include "engine/board/multispuzs.h"
#include "framework/app.h"

namespace {

Rect MakeRect(int x, int y, int w, int h) {
  return Rect{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
              static_cast<int16_t>(h)};
}

long Area(const Rect& r) {
  return r.IsEmpty() ? 0 : static_cast<long>(r.w) * r.h;
}

// Size of a collapsed box's tab.
constexpr int kTabWidth = 28;
constexpr int kTabHeight = 26;
// The pin picture has the standard cursor size.
constexpr int kPinSize = 32;

}  // namespace

Puz::Puz() {
  pieces_.reserve(100);
}

Puz::~Puz() {
  // The selection clears its marks on the pieces, which must still be there.
  selection_.reset();
}

// Any earlier puzzle is closed first, which drops the pointers into the old table. Pieces start
// stacked in number order, so order_ and the levels agree from the outset, and the visited marks
// start clear as GroupOf needs them.
void Puz::LoadCut(const CutResult& cut, bool no_rot) {
  Close();
  picture_width_ = cut.width;
  picture_height_ = cut.height;
  columns_ = cut.columns;
  rows_ = cut.rows;
  cell_width_ = cut.cell_width;
  cell_height_ = cut.cell_height;
  no_rotable_ = no_rot;
  maker_version_ = cut.maker_version;
  const int n = static_cast<int>(cut.pieces.size());
  pieces_.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; i++) {
    const CutPiece& c = cut.pieces[i];
    SPuz p(i, c.cell);
    p.outline_box = c.outline;
    // The board outline is taken relative to the cell: a cell at (100, 50) with its outline at
    // (92, 45) gives (-8, -5).
    p.board_outline =
        MakeRect(c.outline.x - c.cell.x, c.outline.y - c.cell.y, c.outline.w, c.outline.h);
    p.rotation = c.rotation;
    p.level = static_cast<int16_t>(i);
    for (int s = 0; s < 4; s++) {
      p.neighbour[s] = c.neighbour[s];
      p.edge[s] = c.edge[s];
      p.edge_sense[s] = c.sense[s];
      p.edge_anchor[s] = c.anchor[s];
      p.edge_style[s] = c.style[s];
    }
    pieces_.push_back(p);
  }
  edges_ = cut.edges;
  order_.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; i++) order_[i] = static_cast<int16_t>(i);
  visited_.assign(static_cast<size_t>(n), 0);
  finished_frame_ = MakeRect(0, 0, cut.width, cut.height);
}

// Puts the piece's outline at (sx, sy) in the sheet and shifts its cell, sides and anchors by the
// same amount, so their places relative to each other hold. Moving the outline from (92, 45) to
// (300, 10) adds 208 and -35, which takes a cell at (100, 50) to (308, 15). The position on the
// board stays.
void Puz::PlacePiece(SPuz& p, int sx, int sy) {
  const int dx = sx - p.outline_box.x, dy = sy - p.outline_box.y;
  auto move = [&](Rect& r) {
    r.x = static_cast<int16_t>(r.x + dx);
    r.y = static_cast<int16_t>(r.y + dy);
  };
  move(p.outline_box);
  move(p.cell_box);
  for (int s = 0; s < 4; s++) {
    if (p.edge[s] < 0) continue;
    move(edges_[p.edge[s]]);
    p.edge_anchor[s].x = static_cast<int16_t>(p.edge_anchor[s].x + dx);
    p.edge_anchor[s].y = static_cast<int16_t>(p.edge_anchor[s].y + dy);
  }
  p.board_cell.w = p.cell_box.w;
  p.board_cell.h = p.cell_box.h;
  p.board_outline.w = p.outline_box.w;
  p.board_outline.h = p.outline_box.h;
  p.SetPosition(p.board_cell.x, p.board_cell.y);
}

void Puz::PlaceInSheets(const PieceSheets& sheets) {
  for (SPuz& p : pieces_) {
    const PieceShape& shape = sheets.Piece(p.number);
    PlacePiece(p, shape.outline.x, shape.outline.y);
    if (shape.rotation == 0) continue;
    // Drawn turned: take the turned boxes, shapes and anchors.
    p.cell_box = shape.cell;
    // Turning swaps widths and heights and carries the sides round, which the shift in PlacePiece
    // can't express, so the sheet's own values replace the shifted ones.
    p.outline_box = shape.outline;
    for (int s = 0; s < 4; s++) {
      if (p.edge[s] < 0) continue;
      edges_[p.edge[s]] = shape.side[s].rect;
      p.edge_anchor[s] = shape.side[s].anchor;
    }
    p.board_cell.w = p.cell_box.w;
    p.board_cell.h = p.cell_box.h;
    p.board_outline.w = p.outline_box.w;
    p.board_outline.h = p.outline_box.h;
    p.SetPosition(p.board_cell.x, p.board_cell.y);
  }
  // Just a pointer is kept, so the sheets must outlive the mask: HitTest reads them until Close or
  // another call here.
  sheet_mask_.sheets = &sheets;
  mask_ = &sheet_mask_;
}

// The saved list is used just when it is a full permutation; otherwise the pile falls back to
// number order. For three pieces {2, 0, 1} puts piece 2 on top, while {0, 0, 1} is refused because
// 0 comes twice.
void Puz::SetStackingOrder(const std::vector<int16_t>& saved) {
  const int n = Count();
  std::vector<uint8_t> seen(static_cast<size_t>(n), 0);
  bool good = static_cast<int>(saved.size()) == n;
  for (int i = 0; good && i < n; i++) {
    const int v = saved[i];
    // The range is checked first, as v is then used as an index into seen.
    good = v >= 0 && v < n && !seen[v];
    if (good) seen[v] = 1;
  }
  for (int i = 0; i < n; i++) {
    order_[i] = good ? saved[i] : static_cast<int16_t>(i);
    pieces_[order_[i]].level = static_cast<int16_t>(i);
  }
}

// The selection and the drag group refer to pieces, so they go before the table is emptied.
void Puz::Close() {
  selection_.reset();
  drag_group_.reset();
  picked_ = nullptr;
  has_drag_image_ = false;
  pieces_.clear();
  edges_.clear();
  order_.clear();
  visited_.clear();
  mask_ = nullptr;
  sheet_mask_.sheets = nullptr;
  gs_flags_ = 0;
  solve_tick_ = -1;
  border_tick_ = -1;
  mouse_travel_ = 0;
}

SPuz* Puz::Neighbour(const SPuz& piece, int side) {
  const int nb = piece.neighbour[side & 3];
  return nb >= 0 && nb < Count() ? &pieces_[nb] : nullptr;
}

SPuz* Puz::JoinedNeighbour(const SPuz& piece, int side) {
  return piece.IsJoined(side & 3) ? Neighbour(piece, side) : nullptr;
}

// Any index that isn't a box answers with the main board, so callers that must refuse a bad index
// check ValidWindow first.
BoardWindow& Puz::Window(int index) {
  if (index >= 0 && index < static_cast<int>(boxes_.size())) return boxes_[index]->window;
  return board_;
}

void Puz::CreateBoxes() {
  boxes_.clear();
  const int bw = board_.Width(), bh = board_.Height();
  const int tab_y = bh - 28 - (has_action_bar_ ? action_bar_.h : 0);
  for (int i = 0; i < kBoxCount; i++) {
    auto box = std::make_unique<Box>();
    box->open_rect = MakeRect(28 * (i + 1), 28 * (i + 1), bw / 3, bh / 3);
    // Tabs stand in steps of 30 at the right end of the board. On a board 1000 wide the last one
    // starts at 972 and, being 28 wide, ends exactly at the edge.
    const Point tab = board_.ToScreen(bw + 30 * i - 30 * kBoxCount + 2, tab_y);
    box->collapsed_at = tab;
    box->window.client = MakeRect(tab.x, tab.y, kTabWidth, kTabHeight);
    boxes_.push_back(std::move(box));
  }
}

// The list serves as its own queue: members found are appended and then searched in turn, nearest
// first. Pieces that were on the list before the call aren't marked, so starting from a group
// already there would add it twice.
void Puz::GroupOf(SPuz& piece, PieceList* list) {
  // The visited marks are all clear between calls: each call clears its own at the end, so a
  // walk costs the size of the group, not of the puzzle.
  const int start = list->Count();
  list->Add(&piece);
  visited_[piece.number] = 1;
  const int r = piece.rotation;
  for (int i = start; i < list->Count(); i++) {
    const SPuz& m = *(*list)[i];
    for (int d = 0; d < 4; d++) {
      // Sides are visited by the direction they face on the board, allowing for the turn: with
      // rotation 1, directions 0 to 3 look at sides 3, 0, 1 and 2.
      const int k = (d - r) & 3;
      if (!m.IsJoined(k)) continue;
      SPuz* nb = Neighbour(m, k);
      if (nb == nullptr || visited_[nb->number]) continue;
      visited_[nb->number] = 1;
      list->Add(nb);
    }
  }
  for (int i = start; i < list->Count(); i++) visited_[(*list)[i]->number] = 0;
}

int Puz::GroupSize(SPuz& piece) {
  if (!piece.HasAnyJoin()) return 1;
  PieceList list = NewList();
  GroupOf(piece, &list);
  return list.Count();
}

// Searches from the top level down, so the first piece hit is the one that is seen. The outline is
// a quick first test; a point within it may still lie beside the piece's real shape.
SPuz* Puz::HitTest(int window, int x, int y) {
  const bool edges_only = HasFlag(GS_EDGESONLY);
  for (int level = 0; level < Count(); level++) {
    SPuz& p = AtLevel(level);
    if (p.window != window) continue;
    if (edges_only && !p.IsEdgePiece()) continue;
    if (!p.board_outline.Contains(x, y)) continue;
    // The point is carried into the sheet: with the outline at (200, 100) on the board and at
    // (512, 64) in the sheet, (210, 105) becomes (522, 69). A mask pixel of 0 belongs to the
    // piece.
    const int sx = x - p.board_outline.x + p.outline_box.x;
    const int sy = y - p.board_outline.y + p.outline_box.y;
    const bool inside =
        mask_ != nullptr ? mask_->MaskPixel(sx, sy) == 0 : p.cell_box.Contains(sx, sy);
    if (inside) return &p;
  }
  return nullptr;
}

void Puz::SetLevel(SPuz& piece, int level, PieceList* group, bool redraw) {
  const int n = Count();
  // Just the given piece is compared, so a call with its current level does nothing even when its
  // partners lie elsewhere in the pile.
  if (level < 0 || level >= n || piece.level == level) return;
  if (group != nullptr) {
    for (SPuz* m : *group) {
      if (m->level != level) continue;
      // A member already stands there: the two trade places and the group stays as it is.
      std::swap(m->level, piece.level);
      // The levels are already exchanged, so each piece is entered at its new one. What a piece
      // covers depends on the order, hence the cleared cover flags.
      order_[m->level] = m->number;
      order_[piece.level] = piece.number;
      m->flags &= ~(PF_COVERS | PF_COVERSNONE);
      piece.flags &= ~(PF_COVERS | PF_COVERSNONE);
      return;
    }
  }
  PieceList own = NewList();
  if (group == nullptr) {
    GroupOf(piece, &own);
    group = &own;
  }
  const Rect bounds = group->Bounds(0);
  std::vector<uint8_t> member(static_cast<size_t>(n), 0);
  for (const SPuz* m : *group) member[m->number] = 1;
  // The group's first member lands on the requested level: as many non-members go above it.
  const int above = std::min(level, n - group->Count());
  std::vector<int16_t> fresh;
  fresh.reserve(static_cast<size_t>(n));
  int taken = 0, next = 0;
  for (; next < n && taken < above; next++) {
    if (member[order_[next]]) continue;
    fresh.push_back(order_[next]);
    taken++;
  }
  for (const SPuz* m : *group) fresh.push_back(m->number);
  // The pieces passed over by the first loop were members, so what remains is each non-member from
  // next on, in its old order.
  for (int i = 0; i < n; i++) {
    if (i < next && !member[order_[i]]) continue;  // already placed above the group
    if (!member[order_[i]]) fresh.push_back(order_[i]);
  }
  // Repaint: the group itself when it goes to the bottom, and every piece that went from above
  // the group to below it where the two overlap.
  BoardWindow& win = WindowOf(piece);
  if (level == n - 1) {
    for (const SPuz* m : *group) win.Invalidate(m->board_outline);
  }
  const int after = above + group->Count();
  for (int i = 0; i < n; i++) {
    SPuz& p = pieces_[fresh[i]];
    const int old = p.level;
    p.level = static_cast<int16_t>(i);
    p.flags &= ~(PF_COVERS | PF_COVERSNONE);
    if (i >= after && old < i && p.window == piece.window && p.board_outline.Intersects(bounds)) {
      win.Invalidate(p.board_outline);
    }
  }
  order_.swap(fresh);
  if (redraw && !HasFlag(GS_NOUPDATE)) win.Update();
}

// Answers one of two questions about the groups lying wholly or partly below the given one.
// Without a collect list it returns 1 as soon as one of them is at least 80 percent covered; with
// a list it adds one piece for each group touched and returns their number. The search starts
// below the lowest-lying member, using the levels noted when the list was filled.
int Puz::CoversOthers(PieceList& group, PieceList* collect) {
  if (group.Empty()) return 0;
  const Rect bounds = group.Bounds(kBoundsCells);
  const int window = group[0]->window;
  std::vector<uint8_t> seen(static_cast<size_t>(Count()), 0);
  for (const SPuz* m : group) seen[m->number] = 1;
  int found = 0;
  PieceList lower = NewList();
  for (int level = group.highest_level() + 1; level < Count(); level++) {
    SPuz& q = AtLevel(level);
    if (seen[q.number] || q.window != window || !q.board_cell.Intersects(bounds)) continue;
    lower.Clear();
    GroupOf(q, &lower);
    for (const SPuz* m : lower) seen[m->number] = 1;
    long covered = 0, own = 0;
    bool touches = false;
    for (const SPuz* a : lower) {
      own += Area(a->board_cell);
      for (const SPuz* b : group) {
        const long part = Area(IntersectRect(a->board_cell, b->board_cell));
        if (part > 0) touches = true;
        covered += part;
      }
    }
    if (collect != nullptr) {
      if (touches) {
        collect->Add(&q);
        found++;
      }
      continue;
    }
    // Whole numbers avoid a division: of an area of 10000, 8000 covered is just enough.
    if (own > 0 && covered * 10 >= own * 8) return 1;
  }
  return collect != nullptr ? found : 0;
}

// Returns false when the piece is already there, with nothing repainted. While a drag image exists
// just the position changes, since the image shows the movement.
bool Puz::MovePiece(SPuz& piece, int x, int y, int mode) {
  if (piece.board_cell.x == x && piece.board_cell.y == y) return false;
  piece.flags &= ~(PF_COVERS | PF_COVERSNONE);
  if (has_drag_image_) {
    piece.SetPosition(x, y);
    return true;
  }
  // The piece is marked at both its old and its new place; without the first call its picture
  // would stay behind.
  if (mode & (kMoveUpdate | kMoveMark)) InvalidatePiece(piece);
  piece.SetPosition(x, y);
  if (mode & (kMoveUpdate | kMoveMark)) InvalidatePiece(piece);
  if ((mode & kMoveUpdate) && !HasFlag(GS_NOUPDATE)) WindowOf(piece).Update();
  return true;
}

// Box counts are changed for the whole drag group at once. With a drag group of five, moving one
// member adds 5, so moving the others with leave_counts false would count them again.
void Puz::MoveToWindow(SPuz& piece, int index, bool leave_counts) {
  if (piece.window == index || !ValidWindow(index)) return;
  // The dragged group moves with its piece; any other piece moves alone.
  const int moved =
      drag_group_ != nullptr && drag_group_->Contains(&piece) ? drag_group_->Count() : 1;
  if (!leave_counts && piece.window >= 0) {
    Box& source = *boxes_[piece.window];
    source.piece_count = std::max(0, source.piece_count - moved);
    if (source.piece_count == 0 && source.IsCollapsed()) {
      // The emptied tab is marked before its repainting is suspended; from then on InvalidatePiece
      // ignores this window.
      source.window.InvalidateAll();
      source.window.repaint_suspended = true;
    }
  }
  if (has_drag_image_) {
    // Just the window changes here; the position still refers to the old one until the caller sets
    // it.
    piece.window = static_cast<int8_t>(index);
  } else {
    move_depth_++;
    InvalidatePiece(piece);
    // Going through screen coordinates keeps the piece where the player sees it: cell (10, 10) in
    // a box whose client area starts at screen (300, 200) lies at (310, 210), which is then
    // expressed in the new window.
    const Point screen = WindowOf(piece).ToScreen(piece.board_cell.x, piece.board_cell.y);
    piece.window = static_cast<int8_t>(index);
    const Point to = WindowOf(piece).ToClient(screen.x, screen.y);
    piece.flags &= ~(PF_COVERS | PF_COVERSNONE);
    piece.SetPosition(to.x, to.y);
    InvalidatePiece(piece);
    if (index == kMainBoard && move_depth_ == 1) ClampIntoBoard(piece);
    move_depth_--;
  }
  if (!leave_counts && index >= 0) boxes_[index]->piece_count += moved;
}

void Puz::ClampIntoBoard(SPuz& piece) {
  // A single piece comes back so that its whole cell shows; a group keeps its place (it is
  // brought back together with its partners by the alignment that follows).
  if (piece.HasAnyJoin()) return;
  const BoardWindow& win = WindowOf(piece);
  int x = std::min<int>(piece.board_cell.x, win.Width() - piece.board_cell.w);
  int y = std::min<int>(piece.board_cell.y, win.Height() - piece.board_cell.h);
  // The lower limit is applied last, so a piece larger than the window shows its left and top
  // edges. On a board 800 wide, a cell 50 wide at x 790 goes to 750.
  MovePiece(piece, std::max(x, 0), std::max(y, 0), kMoveMark);
}

// Without a bar this answers where one would stand, so that space can be kept for it; the option
// against action bars gives an empty rectangle.
Rect Puz::ActionBarPlace() {
  if (has_action_bar_) return action_bar_;
  if (hooks.options & kOptNoActionBar) return Rect{};
  return MakeRect(0, board_.Height() - kActionBarHeight, board_.Width(), kActionBarHeight);
}

// With planned set, a bar that doesn't exist yet is also avoided. Boxes have no bar, so their
// buttons rest on the window's own bottom edge.
Rect Puz::PinRestArea(int window, bool planned) {
  if (!ValidWindow(window)) return Rect{};
  const BoardWindow& win = Window(window);
  int bottom = win.Height() - kPinButtonMargin;
  if (window == kMainBoard) {
    const Rect bar = planned ? ActionBarPlace() : (has_action_bar_ ? action_bar_ : Rect{});
    if (!bar.IsEmpty()) bottom = bar.y - kPinButtonMargin;
  }
  return MakeRect(kPinButtonMargin, std::max(0, bottom - kPinButtonSide), kPinButtonSide,
                  kPinButtonSide);
}

Rect Puz::PinButtons(int window) {
  const Rect rest = PinRestArea(window, true);
  if (rest.IsEmpty()) return rest;
  return MakeRect(rest.x, rest.y, 2 * kPinButtonSide + kPinButtonGap, kPinButtonSide);
}

Rect Puz::PinRect(const SPuz& piece) {
  return MakeRect(piece.board_cell.x, piece.board_cell.y, kPinSize, kPinSize);
}

// Empty unless the puzzle is solved and the hook reports a message. The test for pieces also
// protects FrameStrips, which reads piece 0.
Rect Puz::ButtonArea() const {
  if (pieces_.empty() || !HasFlag(GS_SOLVED) || !hooks.has_message || !hooks.has_message()) {
    return Rect{};
  }
  Rect strips[4];
  FrameStrips(strips);
  const Rect& bottom = strips[3];
  const int w = std::min(kButtonAreaWidth, board_.Width());
  const int x = std::clamp(bottom.x + (bottom.w - w) / 2, 0, std::max(0, board_.Width() - w));
  int y = bottom.Bottom() + kButtonAreaGap;
  // The board's own things along the bottom (pin, loupe, action bar) stay clear.
  const int limit = (has_action_bar_ ? action_bar_.y : board_.Height()) - kPinButtonSide - 4;
  // When there is too little room below the picture, the area goes just above the bottom strip
  // instead, over the picture. The clamp that follows keeps it on the board if that fails too.
  if (y + kButtonAreaHeight > limit) y = bottom.y - kButtonAreaGap - kButtonAreaHeight;
  y = std::clamp(y, 0, std::max(0, limit - kButtonAreaHeight));
  return MakeRect(x, y, w, kButtonAreaHeight);
}

// The strips come in the order left, top, right, bottom, and ButtonArea relies on the last. With
// piece 0's cell at (150, 120), a home of (0, 0) and frame_width_ 4, the frame starts at (142,
// 112), and a picture 600 wide gives a frame 616 wide. There must be at least one piece.
void Puz::FrameStrips(Rect strips[4]) const {
  // The assembled picture lies where piece 0's cell puts the picture's corner.
  const SPuz& p = pieces_[0];
  const int fw = 2 * frame_width_;
  const int x = p.board_cell.x - p.home_x - fw, y = p.board_cell.y - p.home_y - fw;
  const int w = finished_frame_.w + 2 * fw, h = finished_frame_.h + 2 * fw;
  strips[0] = MakeRect(x, y, fw, h);
  strips[1] = MakeRect(x, y, w, fw);
  strips[2] = MakeRect(x + w - fw, y, fw, h);
  strips[3] = MakeRect(x, y + h - fw, w, fw);
}

void Puz::InvalidatePiece(const SPuz& piece) {
  BoardWindow& win = WindowOf(piece);
  if (win.repaint_suspended) return;
  win.Invalidate(piece.board_outline);
  // The pin picture has a fixed size and can reach beyond a small piece's outline, so it is marked
  // separately.
  if (piece.Has(PF_PINNED) && piece.Has(PF_PINHOLDER)) win.Invalidate(PinRect(piece));
  // The finished frame is placed from piece 0, so the frame and the button area depend on where
  // that piece lies and are marked along with it.
  if (HasFlag(GS_SOLVED) && piece.number <= 1 && piece.rotation == 0 &&
      piece.window == kMainBoard && !pieces_.empty()) {
    Rect strips[4];
    FrameStrips(strips);
    for (const Rect& s : strips) win.Invalidate(s);
    win.Invalidate(ButtonArea());
  }
}

bool Puz::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "Puz")) return true;
  return !exact && EventHandler::IsA(name, false);
}

// A selection at rest doesn't occupy the board; just a picked piece or a selection being dragged
// does.
bool Puz::BoardFree() const {
  return picked_ == nullptr && (selection_ == nullptr || !selection_->Dragging());
}

void Puz::EndSelection() {
  selection_.reset();
}

// The old selection is destroyed after the new one is stored, and its destructor clears marks on
// its pieces. A new selection that had already marked the same pieces would lose those marks.
void Puz::SetSelection(std::unique_ptr<MultiSPuzs> selection) {
  selection_ = std::move(selection);
}

// The outputs are written just when a window is found. Where boxes overlap, the one with the
// lowest index is chosen.
bool Puz::UnderCursor(int* window, Point* at) const {
  App* app = App::Get();
  if (app == nullptr) return false;
  const gfx::Pt c = app->Wm().CursorPos();
  auto inside = [&](const BoardWindow& w, int index) {
    if (w.handle == wm::kNoWindow || !w.client.Contains(c.x, c.y)) return false;
    *window = index;
    *at = w.ToClient(c.x, c.y);
    return true;
  };
  // Open boxes lie over the main board.
  for (int i = 0; i < static_cast<int>(boxes_.size()); i++) {
    if (inside(boxes_[i]->window, i)) return true;
  }
  return inside(board_, kMainBoard);
}

// Once a command handler is set it takes over completely; the base class sees events just while
// there is none.
intptr_t Puz::HandleEvent(Event& ev) {
  if (commands_ != nullptr) return commands_->HandleEvent(ev);
  return EventHandler::HandleEvent(ev);
}

void Puz::FillPopMenu(XPopMenu& menu, int kind) {
  if (commands_ != nullptr) commands_->FillPopMenu(menu, kind);
}
