#pragma once

#include <cstdint>
#include <vector>

#include "engine/board/spuz.h"
#include "foundation/rect.h"

// Kinds of PieceList::Bounds.
enum BoundsKind : int {
  kBoundsCells = 0x01,     // board cells (else board outlines)
  kBoundsRelative = 0x02,  // moved by minus the first member's position
  kBoundsNoCache = 0x80,   // computed for the caller only, the cache is left alone
};

// A working list of pieces: a group, a selection, the pieces under a point. It holds pointers
// into the piece table, which must not be resized while the list lives.
class PieceList {
 public:
  // Room for every piece of the puzzle, so that appending never reallocates.
  explicit PieceList(int capacity);

  int Count() const { return static_cast<int>(members_.size()); }
  bool Empty() const { return members_.empty(); }
  SPuz* operator[](int i) const { return members_[i]; }
  SPuz* First() const { return members_.empty() ? nullptr : members_.front(); }
  auto begin() const { return members_.begin(); }
  auto end() const { return members_.end(); }
  bool Contains(const SPuz* piece) const;

  // Appends a piece and takes its level into the lowest and highest level.
  void Add(SPuz* piece);
  void Clear();

  // Union of the members' board cells or board outlines (see BoundsKind), cached per kind
  // until the list changes or Invalidate() is called (members moved).
  Rect Bounds(int kind);
  void Invalidate() { bounds_kind_ = -1; }

  int lowest_level() const { return lowest_; }
  int highest_level() const { return highest_; }
  // Set once the list's area has been marked for repainting during an operation.
  bool repainted = false;

 private:
  std::vector<SPuz*> members_;
  int capacity_;
  Rect bounds_;
  int bounds_kind_ = -1;
  int lowest_;
  int highest_ = 0;
};

// Smallest rectangle holding both (an empty rectangle adds nothing).
Rect UnionRect(const Rect& a, const Rect& b);
// The common part of two rectangles, empty when they do not meet.
Rect IntersectRect(const Rect& a, const Rect& b);
