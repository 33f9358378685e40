/*
 * Gives the inner sides of an already laid grid their shapes, one cut style per entry point.
 * Pieces are mostly walked in index order, each one settling its right (2) and bottom (3) side;
 * AddSideShape stores the shape on both pieces, so the left and top sides were decided by earlier
 * pieces. Later choices read those stored shapes to avoid collisions. Every random value comes
 * from the one program-wide generator, so the number and order of draws, discarded ones included,
 * is part of the result: adding, dropping or moving a draw changes every cut rebuilt from a seed.
 */
#include "cutting/cutstyles.h"

#include <algorithm>
#include <array>
#include <vector>

#include "cutting/picklist.h"
#include "cutting/random.h"

namespace {

constexpr Point kNoAnchor{0, 0};

// Whether the piece's side has a shape of that sense whose given corner is its anchor (where a
// pointed tab of the Debris style leans).
bool LeansAt(const CutResult& cut, int piece, int side, int sense, int corner) {
  // The comparison is exact because DebrisPhase1 stores one of the rectangle's own corners as the
  // anchor. Both pieces of a border hold the same rectangle and anchor with opposite senses, so
  // either can be asked.
  const CutPiece& p = cut.pieces[piece];
  return p.HasShape(side) && p.sense[side] == sense &&
         Corner(cut.ShapeOf(piece, side), corner) == p.anchor[side];
}

// One knob on the right side (bottom = false) or the bottom side of piece n.
void ClassicSide(CutResult* cut, int n, bool bottom) {
  const int side = bottom ? 3 : 2;
  const Rect cell = cut->pieces[n].cell;
  const int nb = cut->pieces[n].neighbour[side];
  const int cw = cut->cell_width, rh = cut->cell_height;
  // "Width" runs along the border, "length" across it.
  const int wmin = std::max(bottom ? cw / 5 : rh / 5, 5);
  const int lmin = std::max(bottom ? rh / 4 : cw / 4, 6);
  // The shrunken length is held against a different minimum on each side; making them alike would
  // change when a new length is drawn.
  const int shrink_min = bottom ? lmin : wmin;
  const int across = bottom ? cell.h : cell.w;
  const double vmax = (bottom ? cw : rh) * 0.6;
  const int pos = bottom ? cell.x : cell.y;
  const int span = bottom ? cell.w : cell.h;
  const bool old = cut->maker_version <= kMakerOldKnobs;

  int f = 0;
  bool second = false;
  int b = 0;
  for (;;) {
    // Two rounds of eight attempts. The second fixes the knob to stick out and to start at the
    // middle of the border.
    if (++f > 8) {
      if (second) return;  // every attempt collided: the side stays straight
      f = 0;
      second = true;
      continue;
    }
    bool draw = f < 4;
    if (f >= 4) {
      // Attempt 4 keeps a third of the last length (31 becomes 10) and attempt 5 a sixth. From
      // attempt 6 on the factor is zero or negative, so a new length is drawn.
      b = static_cast<int>((1 - f / 6.0) * b);
      draw = b < shrink_min;
    }
    if (draw) {
      if (!old) {
        // Drawn in tenths of a pixel and rounded: 100 pixels across with lmin 25 gives Rand(250) +
        // 250, a length of 25 to 50.
        b = static_cast<int>((Rand(across * 10 / 2 - lmin * 10) + lmin * 10) * 0.1 + 0.5);
      } else {
        b = Rand(across / 2 - lmin) + lmin;
      }
    }
    // The coin is tossed only up to attempt 4 and only when b has reached lmin, so the order of
    // these conditions decides how many draws are used.
    const bool wide = f <= 4 && (b + 1 <= lmin || !RandCoin());
    int v;
    // A wide knob is 1.03 to 1.18 times its length (b = 40 gives 41 to 47), a narrow one about 0.8
    // to 1 times. Cuts up to kMakerOldKnobs draw whole pixels instead, except for wide knobs on
    // the bottom side, which share this formula.
    if (wide && (!old || bottom)) {
      int k = Rand(static_cast<int>(b * 1.5));
      int t = static_cast<int>(k + b * 10.3);
      v = static_cast<int>(t * 0.1 + 0.5);
    } else if (wide) {
      v = static_cast<int>(Rand(static_cast<int>(b * 0.15)) + b * 1.03);
    } else if (!old) {
      int t = Rand(static_cast<int>(b * 1.9)) + 8 * b;
      v = static_cast<int>(t * 0.1 + 0.5);
    } else {
      v = static_cast<int>(Rand(static_cast<int>(b * 0.19)) + b * 0.8);
    }
    v = std::max(v, wmin);
    // The upper limit is applied last, so on tiny cells it wins over wmin.
    v = static_cast<int>(std::min<double>(v, vmax));
    if (b <= 0 || v <= 0) continue;

    int d = (f < 7 && !RandCoin()) ? -1 : 1;
    // Overridden only after the toss, so the second round still uses up the coin.
    if (second) d = 1;
    // The neck: how far the knob reaches back into the piece it grows from.
    const int i0 = std::max(3, b / 10);
    int i = Rand(b / 4) + i0;
    if (i > 0.26 * b) i = static_cast<int>(0.26 * b);
    // With b = 30 and i = 5, an outward knob starts 5 pixels before the cell's last pixel, leaving
    // its neck in piece n. An inward one starts 25 before it, so most of it lies in n. The b - 3
    // limit matters for short knobs, where the 0.26 cap takes i below 3.
    const int a = d == 1 ? i : std::min(b - 3, b - i);

    const int j = Rand((span - v) / 2 - 2);
    int c = RandCoin() ? pos + span / 2 + j : pos + span / 2 - j;
    if (second) c = pos + span / 2 + v / 2;
    // Holds the knob two pixels off both ends of the border, before its width is made odd.
    int t0 = std::max(c - v / 2, pos + 2);
    if (t0 + v - 1 > pos + span - 3) t0 = pos + span - v - 2;
    if (b % 2 == 0) b++;
    if (v % 2 == 0) v++;

    const IRect knob = bottom ? IRect::Xywh(t0, cell.y + cell.h - 1 - a, v, b)
                              : IRect::Xywh(cell.x + cell.w - 1 - a, t0, b, v);
    // The knob must keep a pixel's distance from every blank of the piece it reaches into.
    const int target = d == 1 ? nb : n;
    const IRect grown = knob.Grown(1);
    bool collides = false;
    for (int s = 0; s < 4 && !collides; s++) {
      const CutPiece& tp = cut->pieces[target];
      collides = tp.HasShape(s) && tp.sense[s] < 0 && grown.Intersects(cut->ShapeOf(target, s));
    }
    if (collides) continue;
    AddSideShape(cut, n, side, d, knob.ToRect(), kNoAnchor, kEdgeKnob);
    return;
  }
}

// Whether a rectangle placed on a piece's side shares pixels with a shape of that piece or of its
// neighbour across the side.
bool OverlapsShapes(const CutResult& cut, int piece, int side, const Rect& rect) {
  // Unlike FitsBeside this adds no margin and trims nothing; only shared pixels count.
  const IRect r(rect);
  for (int target : {piece, static_cast<int>(cut.pieces[piece].neighbour[side])}) {
    if (target < 0) continue;
    for (int s = 0; s < 4; s++) {
      if (cut.pieces[target].HasShape(s) && r.Intersects(cut.ShapeOf(target, s))) return true;
    }
  }
  return false;
}

// Border pieces are refused, and so is any piece with a shape within two grid steps. Since a star
// also leaves shapes on its four neighbours, the next star is at least four steps away.
bool CanBeStar(const CutResult& cut, int p) {
  const CutPiece& piece = cut.pieces[p];
  if (piece.HasAnyShape()) return false;
  for (int nb : piece.neighbour) {
    if (nb < 0 || cut.pieces[nb].HasAnyShape()) return false;
    for (int nn : cut.pieces[nb].neighbour) {
      if (nn >= 0 && cut.pieces[nn].HasAnyShape()) return false;
    }
  }
  return true;
}

// One rectangular tab on side s (2 or 3) of piece p.
void StepSide(CutResult* cut, int p, int s, bool steps) {
  const Rect cell = cut->pieces[p].cell;
  const int x = cell.x, y = cell.y, w = cell.w, h = cell.h;
  const int d = s == 2 ? h : w;
  const int lmin = std::max(3, d / 4);
  const int wmin = std::max(3, d / 4);
  int lmax = d / 2;
  int vmax = d * 2 / 3;
  // Free tabs stay this far from both corners: with d = 60 and u = 20 the offset is 6 to 33.
  const int g = std::max(3, d / 10);
  bool flush = steps;

  struct Alternative {
    Rect rect;
    int sense;
  };
  std::vector<Alternative> alternatives;
  int attempts = 0;
  for (;;) {
    const int len = Rand(lmax - lmin) + lmin;
    const int u = Rand(vmax - wmin) + wmin;
    int offset;
    bool continued = false;
    const bool flush_attempt = flush;
    if (flush) {
      const int k = Rand(2);
      // A tab flush with the far corner runs on into the next piece along the border.
      const bool has_before = cut->pieces[p].neighbour[s == 2 ? 1 : 0] >= 0;
      // Only a piece with nothing before it along the border can start a tab at the near corner;
      // elsewhere that corner is left to the previous piece's continuation.
      if (k == 1 || has_before) {
        offset = d - u;
        continued = true;
      } else {
        offset = 0;
      }
    } else {
      DiscardDraws(1);
      offset = Rand(d - 2 * g - u) + g;
    }
    const int o = Rand(2) == 0 ? -1 : 1;
    Rect rect;
    // Either way the tab overlaps the border by one pixel. With x = 0, w = 60 and len = 20 it
    // covers 59 to 78 outward, or 41 to 60 inward.
    if (s == 2) {
      rect = IRect::Xywh(o > 0 ? x + w - 1 : x + w - len + 1, y + offset, len, u).ToRect();
    } else {
      rect = IRect::Xywh(x + offset, o > 0 ? y + h - 1 : y + h - len + 1, u, len).ToRect();
    }
    Rect trimmed = rect;
    // Only the copy is trimmed, so a tab that fits is stored at its drawn size.
    if (!FitsBeside(*cut, p, s, o, &trimmed, steps)) {
      if (!AddSideShape(cut, p, s, o, rect, kNoAnchor, kEdgeTab)) return;
      const int next = cut->pieces[p].neighbour[s == 2 ? 3 : 2];
      if (flush_attempt && continued && next >= 0) {
        Rect moved = rect;
        if (s == 2) {
          moved.y = static_cast<int16_t>(rect.y + rect.h);
        } else {
          moved.x = static_cast<int16_t>(rect.x + rect.w);
        }
        // The continuation was never tested against the next piece's shapes: on cells wider
        // than tall (or taller than wide) it can run into a tab that entered that piece from the
        // other side, and the two would claim the same pixels. Then the step ends at the corner.
        if (!OverlapsShapes(*cut, next, s, moved)) {
          AddSideShape(cut, next, s, o, moved, kNoAnchor, kEdgeTab);
        }
      }
      return;
    }
    attempts++;
    if (!trimmed.IsEmpty()) alternatives.push_back({trimmed, o});
    // After 16 failed flush attempts the tab may lie anywhere along the side, and the count starts
    // again.
    if (flush && attempts > 15) {
      flush = false;
      attempts = 0;
    }
    if (attempts > 80) return;
    if (!steps && attempts >= 16) {
      // Settle for the squarest and largest of the trimmed tabs.
      long largest = 0;
      for (const Alternative& a : alternatives) {
        largest = std::max(largest, static_cast<long>(a.rect.w) * a.rect.h);
      }
      const Alternative* best = nullptr;
      double best_score = 0;
      for (const Alternative& a : alternatives) {
        // Squareness and relative area count for up to 1 each: 24 x 24 beside 20 x 30 scores 1 +
        // 0.96 against 0.67 + 1 and wins. Empty rectangles were never collected, so no division is
        // by zero.
        double score =
            static_cast<double>(std::min(a.rect.w, a.rect.h)) / std::max(a.rect.w, a.rect.h) +
            static_cast<double>(a.rect.w) * a.rect.h / largest;
        if (!best || score > best_score) best = &a, best_score = score;
      }
      if (best) AddSideShape(cut, p, s, best->sense, best->rect, kNoAnchor, kEdgeTab);
      return;
    }
    if (attempts >= 8) {
      // Each further failure takes a tenth off the ranges, until less than ten pixels of range are
      // left.
      lmax -= (lmax - lmin) / 10;
      vmax -= (vmax - wmin) / 10;
    }
  }
}

// Lays corner-leaning points in chains. carry hands a choice down a column for right sides, and g
// hands one along a row for bottom sides: 1 asks for a blank and 3 for a tab whose tip meets the
// previous one at the shared corner, 2 leaves the choice open.
void DebrisPhase1(CutResult* cut) {
  const int n = static_cast<int>(cut->pieces.size());
  // The extra slot takes the writes of the bottom row, which has no piece below.
  std::vector<uint8_t> carry(n + 1, 0);
  int g = 0;
  for (int p = 0; p < n; p++) {
    const CutPiece& piece = cut->pieces[p];
    const Rect cell = piece.cell;
    if (piece.neighbour[2] >= 0) {
      const int below = piece.neighbour[3] >= 0 ? piece.neighbour[3] : n;
      int sense = 0, tip = 0;
      if (LeansAt(*cut, p, 1, -1, 2)) {
        carry[below] = 2;
      } else {
        const int i = carry[p] ? carry[p] : Rand(3) + 1;
        if (i == 1) {
          sense = -1, tip = 0, carry[below] = 2;
        } else if (i == 3) {
          sense = 1, tip = 1, carry[below] = 2;
        } else {
          const int j = (g != 0 && g != 2) ? Rand(2) + 2 : Rand(3) + 1;
          if (j == 1) {
            sense = -1, tip = 3, carry[below] = 1;
          } else if (j == 3) {
            sense = 1, tip = 2, carry[below] = 3;
          } else {
            carry[below] = 2;
          }
        }
      }
      if (sense != 0) {
        Rect r = ShapeRect(cell, 2, sense, kShapeCornerCap, 0, 0, -1);
        if (sense < 0 && piece.HasShape(0) && piece.sense[0] < 0) {
          // A blank leaning on the same corner from the left: this one starts beside it and
          // narrows so that the two meet in a point.
          const Rect old = cut->ShapeOf(p, 0);
          if (Corner(old, tip == 0 ? 1 : 2) == piece.anchor[0] && r.x <= old.x + old.w - 1) {
            // A cap is twice as high as it is deep, so the height loses double the trim. In 50 x
            // 60 cells, counting from the cell's left edge, the old blank ends before 29 and this
            // one starts at 20: trim is 9, leaving 21 x 42. For tip 3 the top moves down 18 to
            // keep the bottom in place.
            const int trim = old.x + old.w - r.x;
            r.x = static_cast<int16_t>(r.x + trim);
            r.w = static_cast<int16_t>(r.w - trim);
            r.h = static_cast<int16_t>(r.h - 2 * trim);
            if (tip == 3) r.y = static_cast<int16_t>(r.y + 2 * trim);
          }
        }
        AddSideShape(cut, p, 2, sense, r, Corner(r, tip), kEdgePoint);
      }
    }

    // k counts blanks that already lean on the bottom border; with one there, the bottom stays
    // straight and g passes on unchanged.
    int k = 0;
    bool f = false;
    if (piece.HasShape(0) && piece.sense[0] < 0) {
      if (Corner(cut->ShapeOf(p, 0), 2) == piece.anchor[0]) {
        k = 1;
      } else {
        f = true;
      }
    }
    if (LeansAt(*cut, p, 2, -1, 3)) k++;
    if (g == 0) {
      if (LeansAt(*cut, p, 0, 1, 3)) {
        g = 2;
      } else {
        g = f ? Rand(2) + 2 : Rand(3) + 1;
      }
    }
    if (g == 2 && piece.HasShape(2)) f = true;
    if (k == 0 && piece.neighbour[3] >= 0) {
      int d;
      if (g != 2 || LeansAt(*cut, p, 2, 1, 2)) {
        d = 2;
      } else if (f) {
        d = Rand(2) + 2;
      } else if (Rand(2) != 0) {
        // Favours a shape: 1 and 3 come up 5 times in 12 each, a straight side 2 times in 12.
        d = Rand(2) != 0 ? 1 : 3;
      } else {
        d = Rand(3) + 1;
      }
      int sense = 0, tip = 0, next = 2;
      if (g == 1) {
        sense = -1, tip = 0, next = 2;
      } else if (g == 3) {
        sense = 1, tip = 3, next = 2;
      } else if (d == 1) {
        sense = -1, tip = 1, next = 1;
      } else if (d == 3) {
        sense = 1, tip = 2, next = 3;
      }
      if (sense != 0) {
        // On wide cells the cap is narrowed and pushed to its tip's corner: in 100 x 60 it becomes
        // 60 wide, shifted by 40 for tips 1 and 2.
        const Rect r = ShapeRect(cell, 3, sense, kShapeCornerCap, 0, 0, tip);
        AddSideShape(cut, p, 3, sense, r, Corner(r, tip), kEdgePoint);
      }
      g = next;
    }
    if (piece.neighbour[2] < 0) g = 0;
  }
}

// Fills the sides still straight with points along nearly the whole border. marks holds only this
// phase's senses and keeps a piece from getting two of its blanks.
void DebrisPhase2(CutResult* cut) {
  const int n = static_cast<int>(cut->pieces.size());
  std::vector<std::array<int8_t, 4>> marks(n, std::array<int8_t, 4>{0, 0, 0, 0});
  for (int p = 0; p < n; p++) {
    DiscardDraws(1);
    for (int s = 2; s <= 3; s++) {
      const CutPiece& piece = cut->pieces[p];
      const int nb = piece.neighbour[s];
      if (piece.HasShape(s) || nb < 0) continue;
      // Sides whose corner already holds a blank leaning into it stay straight.
      if (s == 2 && (LeansAt(*cut, p, 1, -1, 2) || LeansAt(*cut, p, 3, -1, 1))) continue;
      if (s == 3 && (LeansAt(*cut, p, 0, -1, 2) || LeansAt(*cut, p, 2, -1, 3))) continue;
      int v = Rand(2) != 0 ? -1 : 1;
      bool ok = true;
      const std::array<int8_t, 4>& mark = marks[p];
      if (s == 2) {
        ok = false;
        // A sense that would give either piece a second blank is flipped once; if the other sense
        // fails too, the side stays straight. The bottom side needs no look at the piece below,
        // which this phase has not reached yet.
        for (int tries = 0; tries < 2 && !ok; tries++) {
          if (v == 1 && marks[nb][1] == -1) {
            v = -1;
          } else if (v == -1 && (mark[1] == -1 || mark[0] == -1)) {
            v = 1;
          } else {
            ok = true;
          }
        }
      } else if (v == -1 && (mark[0] == -1 || mark[1] == -1 || mark[2] == -1)) {
        v = 1;
      }
      if (!ok) continue;
      DiscardDraws(2);
      // A fraction of -1 means the full size less 2, made odd, without a draw: a 60 pixel border
      // gives 57 along and 29 deep.
      const Rect r = ShapeRect(piece.cell, s, v, kShapeHalfLength, -1, -1, -1);
      marks[p][s] = static_cast<int8_t>(v);
      marks[nb][(s + 2) % 4] = static_cast<int8_t>(-v);
      AddSideShape(cut, p, s, v, r, TipPoint(r, s, v), kEdgePoint);
    }
  }
}

}  // namespace

void CutClassic(CutResult* cut) {
  const int n = static_cast<int>(cut->pieces.size());
  for (int p = 0; p < n; p++) {
    if (cut->pieces[p].neighbour[2] >= 0) ClassicSide(cut, p, false);
    if (cut->pieces[p].neighbour[3] >= 0) ClassicSide(cut, p, true);
  }
}

void CutStarry(CutResult* cut) {
  const int n = static_cast<int>(cut->pieces.size());
  static const double kStarLength[4] = {0.4, 0.5, 0.4, 0.7};
  std::vector<char> star(n, 0);
  PickList candidates(n);
  int stars = 0;
  while (candidates.Size() > 0 && stars < n) {
    const int p = candidates.At(Rand(candidates.Size()));
    if (CanBeStar(*cut, p)) {
      for (int s = 0; s < 4; s++) {
        const Rect r = ShapeRect(cut->pieces[p].cell, s, 1, kShapeFullLength, kStarLength[s],
                                 kStarLength[s], -1);
        AddSideShape(cut, p, s, 1, r, TipPoint(r, s, 1), kEdgePoint);
      }
      star[p] = 1;
      stars++;
    }
    // Removed whether or not it became a star, so the loop ends.
    candidates.Remove(p);
  }
  for (int p = 0; p < n; p++) {
    for (int s = 2; s <= 3; s++) {
      const CutPiece& piece = cut->pieces[p];
      if (piece.HasShape(s) || piece.neighbour[s] < 0) continue;
      // Tabs point away from the stars, whose own tabs fill the pieces around them.
      int sense = Rand(2) != 0 ? -1 : 1;
      // A star above the right neighbour already fills that one from the top, so the tab turns
      // into this piece; a star above this piece sends it outward.
      if (s == 2) {
        const int up_right = cut->pieces[piece.neighbour[2]].neighbour[1];
        if (up_right >= 0 && star[up_right]) sense = -1;
      }
      if (piece.neighbour[1] >= 0 && star[piece.neighbour[1]]) sense = 1;
      DiscardDraws(2);
      const Rect r = ShapeRect(piece.cell, s, sense, kShapeHalfLength, 0.35, 0.75, -1);
      AddSideShape(cut, p, s, sense, r, TipPoint(r, s, sense), kEdgePoint);
    }
  }
}

void CutStepsOrSquares(CutResult* cut, bool steps) {
  const int n = static_cast<int>(cut->pieces.size());
  for (int p = 0; p < n; p++) {
    const int order[2] = {p % 2 == 0 ? 3 : 2, p % 2 == 0 ? 2 : 3};
    for (int s : order) {
      // The side may already hold the continuation of an earlier piece's step.
      if (!cut->pieces[p].HasShape(s)) StepSide(cut, p, s, steps);
    }
  }
}

void CutDebris(CutResult* cut) {
  // Must come first: the second phase skips sides shaped here and reads where their tips lean.
  DebrisPhase1(cut);
  DebrisPhase2(cut);
}
