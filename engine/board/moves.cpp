/*
 * Carries pieces from pick to drop, and turns, pins and confines them while keeping joined groups
 * together. A drag runs Pick, Grab, DragTo for each mouse move, then DropPicked, which looks for
 * joins; AnimateTo does its own Pick and Unpick. Pick enters the engine lock and Unpick leaves it,
 * so a successful Pick has to be followed by an Unpick. The picked piece and drag group live in
 * puz_, while the grab points kept here are in screen coordinates. Depth counters for turns and
 * alignment stop Rotate and AlignGroup from setting each other off again.
 */
#include "engine/board/moves.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cutting/piecesheets.h"
#include "engine/board/enginelock.h"
#include "foundation/errorbox.h"
#include "framework/commands.h"

namespace {

Rect MakeRect(int x, int y, int w, int h) {
  return Rect{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
              static_cast<int16_t>(h)};
}

Point MakePoint(int x, int y) {
  return Point{static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

// A point of a w x h box turned clockwise by quarter turns about the box's corner (the box's
// width and height trade places with each turn).
Point TurnInBox(Point p, int w, int h, int quarters) {
  for (int t = 0; t < (quarters & 3); t++) {
    // One clockwise turn takes the top left corner to the top right: 0, 0 in a 40 x 30 box becomes
    // 29, 0 in a 30 x 40 box.
    p = MakePoint(h - 1 - p.y, p.x);
    std::swap(w, h);
  }
  return p;
}

constexpr int kTurnMs = 200;
constexpr int kDragImageRetryBytes = 100000;

}  // namespace

Moves::Moves(Puz& puz, GameStats& stats) : puz_(puz), stats_(stats) {}

bool Moves::IsMaximisedBox(int window) const {
  return window >= 0 && window < static_cast<int>(puz_.Boxes().size()) &&
         (puz_.Boxes()[window]->flags & kBoxMaximised) != 0;
}

bool Moves::MovePiece(SPuz& piece, int x, int y, int mode) {
  if (!puz_.MovePiece(piece, x, y, mode & (Puz::kMoveUpdate | Puz::kMoveMark))) return false;
  if (puz_.HasDragImage() && &piece == puz_.Picked()) signals_->MoveDragImage(piece);
  if ((mode & kAlignAfter) && AlignDepth(piece.window) == 0 && piece.HasAnyJoin()) {
    AlignGroup(piece, nullptr, false);
  }
  return true;
}

void Moves::AnimateTo(SPuz& piece, int x, int y) {
  if (!Pick(piece)) return;
  const Point from = MakePoint(piece.board_cell.x, piece.board_cell.y);
  const int dx = x - from.x, dy = y - from.y;
  // One step per pixel of the longer axis: dx 6 and dy 3 take 6 steps, with y rounded along the
  // way. The closing MovePiece lands exactly on x, y and also covers a distance of 0, where the
  // loop does not run.
  const int steps = std::max(std::abs(dx), std::abs(dy));
  // A negative speed p moves |p| / 100 pixels per millisecond.
  const int speed = static_cast<int>(-0.2 * screen_width);
  // At a screen width of 1000 the speed is -200, or 2 pixels per millisecond, so 300 steps last
  // 150 ms. A width too small to give a speed leaves 0, and the test avoids dividing by it.
  const int ms = speed < 0 ? steps * 100 / -speed : 0;
  signals_->MoveAnimation(piece.number, from, MakePoint(x, y), ms);
  for (int i = 1; i < steps; i++) {
    MovePiece(piece, from.x + static_cast<int>(std::lround(static_cast<double>(dx) * i / steps)),
              from.y + static_cast<int>(std::lround(static_cast<double>(dy) * i / steps)),
              Puz::kMoveUpdate);
  }
  MovePiece(piece, x, y, Puz::kMoveUpdate);
  Unpick(piece);
  AlignGroup(piece, nullptr, false);
  if (piece.Has(PF_UNDEROVERLAY)) signals_->RefreshOverlay(piece.window);
}

// Lifts piece, with its group where possible, into a drag image. Another held piece is put down
// first. On failure the lock is released again and false returned; on success it stays entered
// until Unpick.
bool Moves::Pick(SPuz& piece) {
  EngineLock::Enter();
  if (puz_.Picked() != nullptr && puz_.Picked() != &piece) Unpick(*puz_.Picked());
  BoardWindow& win = puz_.WindowOf(piece);
  if (!puz_.HasFlag(GS_NOUPDATE)) win.Update();
  // Unpick leaves the drag group in place for DropPicked to take, so one may remain from an
  // earlier pick.
  puz_.SetDragGroup(nullptr);
  bool made = false;
  if (piece.HasAnyJoin() && !drag_image_alone) {
    puz_.SetDragGroup(std::make_unique<PieceList>(puz_.Count()));
    puz_.GroupOf(piece, puz_.DragGroup());
    puz_.SetLevel(piece, 0, puz_.DragGroup(), false);
    made = signals_->CreateDragImage(*puz_.DragGroup(), piece.window);
    if (made) {
      for (SPuz* m : *puz_.DragGroup()) m->flags |= PF_INDRAG;
    } else {
      puz_.SetDragGroup(nullptr);
    }
  }
  if (!made) {
    puz_.SetLevel(piece, 0, nullptr, false);
    PieceList alone = puz_.NewList();
    alone.Add(&piece);
    made = signals_->CreateDragImage(alone, piece.window);
    if (!made) {
      signals_->TrimCaches(kDragImageRetryBytes);
      made = signals_->CreateDragImage(alone, piece.window);
    }
    if (!made) {
      ErrorBox("Pick: no drag image");
      EngineLock::Leave();
      return false;
    }
  }
  // The moving image shows the piece (or group) from now on: the window stops drawing it and
  // repaints where it lay, so that nothing of it stays behind when the image moves away.
  if (puz_.DragGroup() != nullptr) {
    for (SPuz* m : *puz_.DragGroup()) puz_.InvalidatePiece(*m);
  } else {
    piece.flags |= PF_INDRAG;
    puz_.InvalidatePiece(piece);
  }
  if (!puz_.HasFlag(GS_NOUPDATE)) win.Update();
  puz_.SetHasDragImage(true);
  piece.flags |= PF_PICKED;
  // Both flags belong to a single drag: cleared, they let the next move count and the next clash
  // sound again.
  piece.flags &= ~(PF_MOVEDNOW | PF_CLASHED);
  puz_.SetPicked(&piece);
  join_points_at_pick_ = stats_.join_points;
  const Point at = puz_.WindowOf(piece).ToScreen(piece.board_cell.x, piece.board_cell.y);
  grab_screen_ = at;
  grab_pos_screen_ = at;
  last_mouse_ = at;
  return true;
}

void Moves::Grab(int window, int mouse_x, int mouse_y) {
  if (puz_.Picked() == nullptr) return;
  const SPuz& p = *puz_.Picked();
  grab_screen_ = puz_.Window(window).ToScreen(mouse_x, mouse_y);
  grab_pos_screen_ = puz_.WindowOf(p).ToScreen(p.board_cell.x, p.board_cell.y);
  last_mouse_ = grab_screen_;
}

void Moves::Unpick(SPuz& piece) {
  if (puz_.Picked() != &piece) return;
  piece.flags &= ~PF_PICKED;
  const bool moved = piece.Has(PF_MOVEDNOW);
  if (puz_.DragGroup() != nullptr) {
    for (SPuz* m : *puz_.DragGroup()) {
      m->flags &= ~PF_INDRAG;
      if (moved) m->flags |= PF_MOVED;
    }
  }
  // The flag goes before the repaint below, because a window does not draw a piece still marked
  // PF_INDRAG.
  piece.flags &= ~PF_INDRAG;
  signals_->DeleteDragImage();
  puz_.SetHasDragImage(false);
  puz_.SetPicked(nullptr);
  // The image showed the piece at its new place; the windows draw it there from now on.
  puz_.InvalidatePiece(piece);
  if (moved) {
    puz_.SetFlag(GS_CHANGED);
    piece.flags |= PF_MOVED;
  }
  EngineLock::Leave();
}

int Moves::TargetWindow(const SPuz& piece, const Rect& screen_cell) const {
  const int cx = screen_cell.x + screen_cell.w / 2, cy = screen_cell.y + screen_cell.h / 2;
  auto contains = [&](int window) {
    return puz_.ValidWindow(window) &&
           const_cast<Puz&>(puz_).Window(window).client.Contains(cx, cy);
  };
  // The cell's centre chooses the window. The front box comes first, then the window the piece is
  // in, then the box with the highest index, as the loop does not stop at a match; the main board
  // remains when none holds the centre.
  if (front_box >= 0 && contains(front_box)) return front_box;
  if (contains(piece.window)) return piece.window;
  int found = kMainBoard;
  for (int i = 0; i < static_cast<int>(puz_.Boxes().size()); i++) {
    if (contains(i)) found = i;
  }
  return found;
}

void Moves::DragTo(int window, int mouse_x, int mouse_y) {
  if (puz_.Picked() == nullptr) return;
  SPuz& piece = *puz_.Picked();
  const Point mouse = puz_.Window(window).ToScreen(mouse_x, mouse_y);
  // The new place follows the mouse; it is worked out on the screen so that it stays right
  // when the piece changes windows during the drag.
  const Point to_screen = MakePoint(grab_pos_screen_.x + mouse.x - grab_screen_.x,
                                    grab_pos_screen_.y + mouse.y - grab_screen_.y);

  const double tx = (mouse.x - last_mouse_.x) * mouse_travel_scale;
  const double ty = (mouse.y - last_mouse_.y) * mouse_travel_scale;
  puz_.AddMouseTravel(std::sqrt(tx * tx + ty * ty));
  last_mouse_ = mouse;

  // A drag counts as one move however long it lasts, and a pick without mouse movement counts as
  // none.
  const bool first_move =
      !piece.Has(PF_MOVEDNOW) && (mouse.x != grab_screen_.x || mouse.y != grab_screen_.y);
  if (first_move) {
    piece.flags |= PF_MOVEDNOW;
    if (!puz_.HasFlag(GS_SOLVED)) stats_.CountMove();
  }

  const Rect screen_cell =
      MakeRect(to_screen.x, to_screen.y, piece.board_cell.w, piece.board_cell.h);
  const int target = TargetWindow(piece, screen_cell);
  // A piece in a maximised box stays there. Otherwise the window changes before ToClient is
  // called, since the same screen point has other client coordinates in the new window.
  if (target != piece.window && !IsMaximisedBox(piece.window)) {
    puz_.MoveToWindow(piece, target, false);
    const Point p = puz_.WindowOf(piece).ToClient(to_screen.x, to_screen.y);
    MovePiece(piece, p.x, p.y, Puz::kMoveQuiet);
    return;
  }

  Point p = puz_.WindowOf(piece).ToClient(to_screen.x, to_screen.y);
  // The area leaves out a 1 pixel rim, so the cell may overlap the limit by one pixel. On the
  // board, a wish for x = -3 gives left = -2 and a fix of 2, and the piece stops at -1.
  const Rect area = MakeRect(1, 1, piece.board_cell.w - 2, piece.board_cell.h - 2);
  const Point fix = ClampToWindow(piece, p.x, p.y, area);
  bool clash = false;
  if (fix.x == 0 && fix.y == 0) {
    piece.flags &= ~PF_CLASHED;
  } else {
    // Only a push further outward is a clash: the fix points back in while the wanted place lies
    // beyond the current one. Sliding along an edge stays silent.
    clash = (fix.x >= 1 && p.x < piece.board_cell.x) || (fix.x < 0 && p.x > piece.board_cell.x);
    if (!clash) {
      clash = (fix.y >= 1 && p.y < piece.board_cell.y) || (fix.y < 0 && p.y > piece.board_cell.y);
    }
    signals_->SetCursorPos(MakePoint(mouse.x + fix.x, mouse.y + fix.y));
    p = MakePoint(p.x + fix.x, p.y + fix.y);
  }
  signals_->RefreshOverlay(piece.window);
  MovePiece(piece, p.x, p.y, Puz::kMoveQuiet);
  if (clash && !piece.Has(PF_CLASHED)) {
    signals_->Sound("clash");
    piece.flags |= PF_CLASHED;
  }
}

void Moves::DropPicked(int window, int mouse_x, int mouse_y) {
  if (puz_.Picked() == nullptr) return;
  SPuz& p = *puz_.Picked();
  Unpick(p);
  // Ownership passes to this method. No drag group means a lone piece or an image of the piece
  // alone, so the group is collected here instead.
  std::unique_ptr<PieceList> group = puz_.TakeDragGroup();
  if (group == nullptr) {
    group = std::make_unique<PieceList>(puz_.Count());
    puz_.GroupOf(p, group.get());
  }
  // Members are put in place before FindJoins, which tests each of them where it lies.
  if (group->Count() >= 2) AlignGroup(p, group.get(), false);
  PieceList found = puz_.NewList();
  FindJoins(*group, &found, false);
  const bool joined = !found.Empty();
  if (!joined) {
    signals_->Sound("drop");
  } else {
    SPuz& partner = *found[0];
    puz_.SetLevel(partner, p.level + 1, nullptr, false);
    AlignGroup(partner, nullptr, false);
    AnnounceJoin();
  }
  if (group->Count() < 2) AlignGroup(p, group.get(), false);
  if (p.window == kMainBoard) KeepGroupOnBoard(p);
  if (p.window >= 0 && !IsMaximisedBox(p.window)) {
    PieceList now = puz_.NewList();
    puz_.GroupOf(p, &now);
    signals_->GrowBox(p.window, now.Bounds(kBoundsCells));
  }
  BoardWindow& win = puz_.WindowOf(p);
  if (joined) {
    if (!puz_.HasFlag(GS_NOUPDATE)) win.Update();
    signals_->Sparkle(window, MakePoint(mouse_x, mouse_y));
  }
  signals_->RefreshOverlay(p.window);
  if (!puz_.HasFlag(GS_NOUPDATE)) win.Update();
  signals_->CursorChanged();
  if (puz_.HasFlag(GS_CHANGED)) signals_->AutoSave(stats_.join_points != join_points_at_pick_);
}

void Moves::KeepGroupOnBoard(SPuz& piece) {
  if (!piece.HasAnyJoin()) return;
  PieceList group = puz_.NewList();
  puz_.GroupOf(piece, &group);
  const Rect b = group.Bounds(kBoundsCells | kBoundsNoCache);
  const int w = puz_.Board().Width(), h = puz_.Board().Height();
  // The whole group when it fits; a group larger than the board keeps its top left in sight.
  int dx = 0, dy = 0;
  // The left edge is tested last and wins. On a board 800 wide, a group from 700 to 850 moves by
  // -50; one from 10 to 910 first gets -110, then -10, and so starts at 0.
  if (b.Right() > w) dx = w - b.Right();
  if (b.x + dx < 0) dx = -b.x;
  if (b.Bottom() > h) dy = h - b.Bottom();
  if (b.y + dy < 0) dy = -b.y;
  if (dx == 0 && dy == 0) return;
  MovePiece(piece, piece.board_cell.x + dx, piece.board_cell.y + dy, kAlignAfter | Puz::kMoveMark);
}

// Turns the stored geometry by k quarters. With sheets, the turned shape is read back from them;
// without, it is built from the piece's own fields. piece.rotation is read here and must still
// hold the old value, so Rotate updates it afterwards.
void Moves::TurnShapes(SPuz& piece, int k) {
  PieceShape shape;
  if (sheets_ != nullptr && piece.number < sheets_->Count()) {
    sheets_->Turn(piece.number, k);
    shape = sheets_->Piece(piece.number);
  } else {
    shape.cell = piece.cell_box;
    shape.outline = piece.outline_box;
    shape.rotation = piece.rotation;
    for (int s = 0; s < 4; s++) {
      if (piece.edge[s] < 0) continue;
      shape.side[s].sense = piece.edge_sense[s] != 0 ? piece.edge_sense[s] : 1;
      shape.side[s].rect = puz_.Edges()[piece.edge[s]];
      shape.side[s].anchor = piece.edge_anchor[s];
    }
    shape = shape.Turned(k);
  }
  piece.cell_box = shape.cell;
  piece.outline_box = shape.outline;
  for (int s = 0; s < 4; s++) {
    if (piece.edge[s] < 0) continue;
    puz_.SetEdge(piece.edge[s], shape.side[s].rect);
    piece.edge_anchor[s] = shape.side[s].anchor;
  }
}

void Moves::Rotate(SPuz& piece, int k, PieceList* group, const Point* pivot) {
  k &= 3;
  if (k == 0) return;
  // AlignGroup calls Rotate for the other members, so calls nest. Only the outermost one animates,
  // aligns, looks for joins and updates the window.
  rotation_depth_++;
  const bool outer = rotation_depth_ == 1;
  BoardWindow& win = puz_.WindowOf(piece);
  if (outer && !puz_.HasFlag(GS_NOUPDATE)) signals_->BusyCursor(true);
  if (outer && pivot != nullptr) {
    const Point at = win.ToScreen(piece.board_outline.x, piece.board_outline.y);
    signals_->TurnAnimation(MakeRect(at.x, at.y, piece.board_outline.w, piece.board_outline.h),
                            MakePoint(at.x + pivot->x, at.y + pivot->y), k, kTurnMs);
  }
  if (group != nullptr && outer) {
    if (!group->repainted) {
      for (const SPuz* m : *group) puz_.InvalidatePiece(*m);
      group->repainted = true;
    }
  } else {
    puz_.InvalidatePiece(piece);
  }

  // The pivot in the piece's own outline before the turn, and the window point it lies on.
  const Rect old_outline = piece.board_outline;
  TurnShapes(piece, k);
  piece.board_cell.w = piece.cell_box.w;
  piece.board_cell.h = piece.cell_box.h;
  piece.board_outline.w = piece.outline_box.w;
  piece.board_outline.h = piece.outline_box.h;
  piece.SetPosition(piece.board_cell.x, piece.board_cell.y);
  if (pivot != nullptr) {
    // Keeps the pivot on its window point. With the outline at 100, 100 sized 40 x 30, pivot 10, 5
    // and one turn, the pivot becomes 24, 10, so the outline moves to 86, 95 and the pivot is
    // still at 110, 105. MovePiece takes the cell's corner, hence the offset between the boxes.
    const Point turned = TurnInBox(*pivot, old_outline.w, old_outline.h, k);
    const int ox = old_outline.x + pivot->x - turned.x;
    const int oy = old_outline.y + pivot->y - turned.y;
    puz_.MovePiece(piece, ox - (piece.outline_box.x - piece.cell_box.x),
                   oy - (piece.outline_box.y - piece.cell_box.y), 0);
  }
  piece.rotation = static_cast<uint8_t>((piece.rotation + k) & 3);
  piece.flags &= ~(PF_COVERS | PF_COVERSNONE);
  // The turned piece may reach past the area marked before the turn.
  puz_.InvalidatePiece(piece);
  // The rest of a turned group follows the piece (turned and placed beside it), so the group
  // keeps one rotation.
  if (outer && group != nullptr && group->Count() > 1 && AlignDepth(piece.window) == 0) {
    AlignGroup(piece, group, false);
  }

  if (outer && AlignDepth(piece.window) == 0) {
    // Joins are sought after the group has been aligned, not at the members' old places. A join
    // enlarges the group, so it is collected again for the final alignment.
    SPuz* partner = TryJoin(piece, false);
    if (partner != nullptr) {
      AnnounceJoin();
      signals_->Sparkle(piece.window, MakePoint(piece.board_cell.x + piece.board_cell.w / 2,
                                                piece.board_cell.y + piece.board_cell.h / 2));
      PieceList all = puz_.NewList();
      puz_.GroupOf(piece, &all);
      AlignGroup(piece, &all, false);
      puz_.SetFlag(GS_CHANGED);
    }
  }
  rotation_depth_--;
  if (rotation_depth_ == 0 && !puz_.HasFlag(GS_NOUPDATE)) {
    win.Update();
    signals_->BusyCursor(false);
  }
}

void Moves::RotateCommand(SPuz& piece, int command, const Point* pivot) {
  if (puz_.NoRotable() || piece.Has(PF_PICKED)) return;
  PieceList group = puz_.NewList();
  puz_.GroupOf(piece, &group);
  puz_.SetLevel(piece, 0, &group, false);
  // Rotate takes the pivot relative to the outline, not the cell: a 40 wide cell lying 10 pixels
  // inside its outline has its centre at 30.
  const Point centre =
      MakePoint(piece.board_cell.x - piece.board_outline.x + piece.board_cell.w / 2,
                piece.board_cell.y - piece.board_outline.y + piece.board_cell.h / 2);
  signals_->Sound("turn");
  Rotate(piece, command == cmd::kTurnLeft ? 3 : 1, &group, pivot != nullptr ? pivot : &centre);
}

void Moves::SetPinned(SPuz& piece, bool pin, bool keep_holder) {
  PieceList group = puz_.NewList();
  puz_.GroupOf(piece, &group);
  for (SPuz* m : group) {
    if (pin) {
      m->flags |= PF_PINNED;
    } else {
      m->flags &= ~PF_PINNED;
    }
    // Unpinning removes each holder in the group. Pinning makes piece the sole holder, unless
    // keep_holder is set, which leaves the holders as they are.
    if (m->Has(PF_PINHOLDER) && (!pin || (!keep_holder && m != &piece))) {
      puz_.InvalidatePiece(*m);
      m->flags &= ~PF_PINHOLDER;
    }
  }
  if (pin && !keep_holder) piece.flags |= PF_PINHOLDER;
  // Pins are kept with the saved game.
  puz_.SetFlag(GS_CHANGED);
  BoardWindow& win = puz_.WindowOf(piece);
  puz_.InvalidatePiece(piece);
  if (!puz_.HasFlag(GS_NOUPDATE) && !win.repaint_suspended) win.Update();
}

SPuz* Moves::PinHolderOf(SPuz& piece) {
  PieceList group = puz_.NewList();
  puz_.GroupOf(piece, &group);
  for (SPuz* m : group) {
    if (m->Has(PF_PINNED) && m->Has(PF_PINHOLDER)) return m;
  }
  return &piece;
}

// Returns the shift that brings area, given relative to x, y, inside the limits; 0, 0 means that
// it fits. A box that is not maximised sets no limit. Left and top are tested first, so an area
// sticking out on both sides is aligned to the left or top limit.
Point Moves::ClampToWindow(const SPuz& piece, int x, int y, const Rect& area) {
  Rect allowed;
  if (piece.window >= 0) {
    if (!IsMaximisedBox(piece.window)) return Point{};
    // A maximised box may hold its pieces anywhere on the screen.
    const BoardWindow& win = puz_.Window(piece.window);
    const Point origin = win.ToClient(0, 0);
    allowed = MakeRect(origin.x, origin.y, screen_width, 32767);
  } else {
    allowed = MakeRect(0, 0, puz_.Board().Width(), puz_.Board().Height());
  }
  const int left = x + area.x, top = y + area.y;
  const int right = left + area.w - 1, bottom = top + area.h - 1;
  int dx = 0, dy = 0;
  if (left < allowed.x) {
    dx = allowed.x - left;
  } else if (right > allowed.x + allowed.w - 1) {
    dx = allowed.x + allowed.w - 1 - right;
  }
  if (top < allowed.y) {
    dy = allowed.y - top;
  } else if (bottom > allowed.y + allowed.h - 1) {
    dy = allowed.y + allowed.h - 1 - bottom;
  }
  return MakePoint(dx, dy);
}

bool Moves::KeepInside(SPuz& piece, std::vector<uint8_t>* visited) {
  int w = puz_.WindowOf(piece).Width(), h = puz_.WindowOf(piece).Height();
  if (piece.window >= 0 && puz_.Boxes()[piece.window]->IsCollapsed()) {
    // A collapsed box keeps its pieces inside the client area it has when open.
    constexpr int kFrame = 4, kCaption = 18;
    const Rect& open = puz_.Boxes()[piece.window]->open_rect;
    // An open size of 200 x 150 leaves 192 x 124 for the pieces.
    w = open.w - 2 * kFrame;
    h = open.h - 2 * kFrame - kCaption;
  }
  if (piece.HasAnyJoin()) {
    PieceList group = puz_.NewList();
    puz_.GroupOf(piece, &group);
    if (visited != nullptr) {
      visited->resize(static_cast<size_t>(puz_.Count()), 0);
      for (const SPuz* m : group) (*visited)[m->number] = 1;
    }
    const Rect b = group.Bounds(0);
    int dx = 0, dy = 0;
    // A group is moved only when it lies wholly outside, and then just far enough to show one
    // cell's width or height: with its right edge at -10 and a 40 wide cell, dx is 50 and the edge
    // ends at 40.
    if (b.Right() <= 0) dx = piece.board_cell.w - b.Right();
    if (b.x >= w) dx = w - piece.board_cell.w - b.x;
    if (b.Bottom() <= 0) dy = piece.board_cell.h - b.Bottom();
    if (b.y >= h) dy = h - piece.board_cell.h - b.y;
    if (dx == 0 && dy == 0) return false;
    return MovePiece(piece, piece.board_cell.x + dx, piece.board_cell.y + dy,
                     kAlignAfter | Puz::kMoveMark);
  }
  // A lone piece is kept wholly inside; on an axis where it is larger than the window, it goes to
  // 0.
  const int x = std::max(0, std::min<int>(piece.board_cell.x, w - piece.board_cell.w));
  const int y = std::max(0, std::min<int>(piece.board_cell.y, h - piece.board_cell.h));
  return MovePiece(piece, x, y, Puz::kMoveMark);
}

bool Moves::LiftHidden(SPuz* piece) {
  if (piece == nullptr) return false;
  signals_->BusyCursor(true);
  PieceList group = puz_.NewList();
  puz_.GroupOf(*piece, &group);
  PieceList hidden = puz_.NewList();
  puz_.CoversOthers(group, &hidden);
  std::vector<uint8_t> lifted(static_cast<size_t>(puz_.Count()), 0);
  int level = 0;
  bool any = false;
  for (SPuz* h : hidden) {
    if (lifted[h->number]) continue;
    PieceList g = puz_.NewList();
    puz_.GroupOf(*h, &g);
    for (const SPuz* m : g) lifted[m->number] = 1;
    puz_.SetLevel(*h, level, &g, true);
    // The next group goes in behind the one just lifted: groups of 3 and 2 take levels 0 to 2 and
    // 3 to 4.
    level += g.Count();
    any = true;
  }
  // The pile's order is kept with the saved game.
  if (any) puz_.SetFlag(GS_CHANGED);
  signals_->CursorChanged();
  signals_->BusyCursor(false);
  return any;
}
