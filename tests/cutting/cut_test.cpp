#include "cutting/cut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cutting/random.h"

namespace {

struct Grid {
  int w, h, columns, rows;
  bool ordinary;  // cells near square and at least 20 pixels: no shape needs mending
};

// Square-ish cells of many sizes, single rows and columns, and cells far from square or only a
// few pixels across.
const Grid kGrids[] = {
    {640, 480, 1, 1, true},       {600, 90, 7, 1, true},    {90, 600, 1, 7, true},
    {200, 160, 2, 2, true},       {333, 217, 7, 5, true},   {1920, 1080, 11, 7, true},
    {1600, 1000, 100, 80, false},  // 16 x 12.5 pixels: small enough to need mending
    {700, 500, 10, 10, true},      // 70 x 50: tabs continued past a corner meet tabs from below
    {600, 200, 3, 2, false},      {200, 600, 2, 3, false},  {800, 100, 4, 2, false},
    {100, 800, 2, 4, false},      {1000, 120, 5, 4, false}, {60, 40, 12, 8, false},
    {37, 23, 37, 23, false},
};

std::string Label(const Grid& g, int style, uint32_t seed) {
  return std::to_string(g.w) + "x" + std::to_string(g.h) + " in " + std::to_string(g.columns) +
         "x" + std::to_string(g.rows) + " style " + std::to_string(style) + " seed " +
         std::to_string(seed);
}

CutResult MustCut(const CutParams& params) {
  CutResult cut;
  Status st = CutPieces(params, &cut);
  EXPECT_TRUE(st.Ok()) << st.Detail();
  st.Take();
  return cut;
}

CutParams Params(const Grid& g, int style, uint32_t seed) {
  CutParams p;
  p.width = g.w, p.height = g.h, p.columns = g.columns, p.rows = g.rows;
  p.style = style;
  p.seed = seed;
  return p;
}

int ExpectedEdgeStyle(int style) {
  switch (style) {
    case kCutClassic:
      return kEdgeKnob;
    case kCutSteps:
    case kCutSquares:
      return kEdgeTab;
    case kCutStarry:
    case kCutDebris:
      return kEdgePoint;
    default:
      return 0;
  }
}

Rect Union(const Rect& a, const Rect& b) {
  int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  int x1 = std::max(a.Right(), b.Right()), y1 = std::max(a.Bottom(), b.Bottom());
  return Rect{static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<int16_t>(x1 - x0),
              static_cast<int16_t>(y1 - y0)};
}

// What must hold for every cut: both pieces of a side hold the same shape with opposite senses,
// every shape stays within the two cells it separates (so no third piece loses or gains
// pixels), and a piece's outline is its cell grown by its outward shapes.
void CheckCut(const CutResult& cut, int style, const std::string& label) {
  SCOPED_TRACE(label);
  size_t shaped_sides = 0;
  for (size_t n = 0; n < cut.pieces.size(); n++) {
    const CutPiece& p = cut.pieces[n];
    Rect outline = p.cell;
    for (int s = 0; s < 4; s++) {
      if (!p.HasShape(s)) continue;
      shaped_sides++;
      const int nb = p.neighbour[s];
      ASSERT_GE(nb, 0) << "shape on the border, piece " << n << " side " << s;
      const CutPiece& q = cut.pieces[nb];
      const int o = (s + 2) % 4;
      ASSERT_TRUE(q.HasShape(o)) << "piece " << n << " side " << s;
      const Rect& r = cut.ShapeOf(static_cast<int>(n), s);
      EXPECT_EQ(cut.ShapeOf(nb, o), r) << "piece " << n << " side " << s;
      EXPECT_NE(p.edge[s], q.edge[o]);
      EXPECT_TRUE(p.sense[s] == 1 || p.sense[s] == -1);
      EXPECT_EQ(q.sense[o], -p.sense[s]) << "piece " << n << " side " << s;
      EXPECT_EQ(q.anchor[o], p.anchor[s]);
      EXPECT_EQ(q.style[o], p.style[s]);
      EXPECT_EQ(p.style[s], ExpectedEdgeStyle(style));
      ASSERT_FALSE(r.IsEmpty()) << "piece " << n << " side " << s;
      // Across the border within the two cells, along it within the owner's row or column.
      const Rect both = Union(p.cell, q.cell);
      EXPECT_TRUE(r.x >= both.x && r.y >= both.y && r.Right() <= both.Right() &&
                  r.Bottom() <= both.Bottom())
          << "piece " << n << " side " << s << " leaves its two cells";
      if (p.style[s] == kEdgePoint) {
        EXPECT_TRUE(r.Contains(p.anchor[s].x, p.anchor[s].y)) << "piece " << n << " side " << s;
      } else {
        EXPECT_EQ(p.anchor[s], (Point{0, 0}));
      }
      if (p.sense[s] > 0) outline = Union(outline, r);
    }
    EXPECT_EQ(p.outline, outline) << "piece " << n;
  }
  EXPECT_EQ(cut.edges.size(), shaped_sides);
}

TEST(Cut, EveryStyleOnEveryGridKeepsShapesConsistent) {
  for (const Grid& g : kGrids) {
    for (int style = 0; style < kCutStyleCount; style++) {
      for (uint32_t seed : {1u, 4711u}) {
        CutResult cut = MustCut(Params(g, style, seed));
        CheckCut(cut, style, Label(g, style, seed));
        if (g.ordinary) {
          EXPECT_EQ(cut.mended, 0) << Label(g, style, seed);
        }
        if (style == kCutMosaic) {
          EXPECT_TRUE(cut.edges.empty());
        }
        if (g.columns * g.rows == 1) {
          EXPECT_TRUE(cut.edges.empty());
        }
      }
    }
  }
}

TEST(Cut, ShapesOnEveryInnerSideOfOrdinaryGrids) {
  // Classic and Starry give every inner side a shape on ordinary cells; a grid of straight
  // sides would mean a generator that silently gave up.
  const Grid g{333, 217, 7, 5, true};
  const size_t inner_sides = 2 * (6 * 5 + 7 * 4);
  for (int style : {kCutClassic, kCutStarry}) {
    CutResult cut = MustCut(Params(g, style, 99));
    EXPECT_EQ(cut.edges.size(), inner_sides) << "style " << style;
  }
  for (int style : {kCutSteps, kCutDebris, kCutSquares}) {
    CutResult cut = MustCut(Params(g, style, 99));
    EXPECT_GT(cut.edges.size(), inner_sides / 2) << "style " << style;
  }
}

TEST(Cut, SameInputsGiveTheSameCutAndAnotherSeedAnother) {
  const Grid g{500, 360, 9, 6, true};
  for (int style = 0; style < kCutStyleCount; style++) {
    const std::string a = DumpCut(MustCut(Params(g, style, 2024)));
    RandSeed(77);  // whatever ran before must not matter
    DiscardDraws(1);
    EXPECT_EQ(DumpCut(MustCut(Params(g, style, 2024))), a) << "style " << style;
    EXPECT_NE(DumpCut(MustCut(Params(g, style, 2025))), a) << "style " << style;
  }
}

TEST(Cut, RestoringReplaysTheRotationDraws) {
  // A game saved now and rebuilt later makes the same draws before the edges, so the shapes
  // come out the same; only the rotations come from the saved game instead.
  const Grid g{480, 360, 8, 6, true};
  for (int style = 0; style < kCutStyleCount; style++) {
    for (bool no_rotate : {false, true}) {
      CutParams p = Params(g, style, 31337);
      p.no_rotate = no_rotate;
      CutResult fresh = MustCut(p);
      p.restoring = true;
      p.maker_version = kMakerVersion;
      CutResult restored = MustCut(p);
      ASSERT_EQ(restored.edges.size(), fresh.edges.size()) << "style " << style;
      for (size_t n = 0; n < fresh.pieces.size(); n++) {
        for (int s = 0; s < 4; s++) {
          ASSERT_EQ(restored.pieces[n].edge[s], fresh.pieces[n].edge[s]);
          ASSERT_EQ(restored.pieces[n].sense[s], fresh.pieces[n].sense[s]);
          ASSERT_EQ(restored.pieces[n].anchor[s], fresh.pieces[n].anchor[s]);
        }
        ASSERT_EQ(restored.pieces[n].rotation, 0);
      }
      EXPECT_EQ(restored.edges, fresh.edges) << "style " << style;
    }
  }
}

TEST(Cut, OldSavedGamesReplayTheirOwnDraws) {
  // Mosaic draws nothing after the rotations, so the generator's position afterwards shows how
  // many values the replay took: games before version 104 drew one Rand(4) per piece (under 180
  // pieces) and nothing for the upright picks.
  struct Case {
    int columns, rows, maker;
    bool no_rotate;
    int draws;  // expected values taken
  } cases[] = {
      {4, 3, 103, false, 12},
      {4, 3, 103, true, 0},
      {4, 3, 104, true, 3},  // upright picks only: 12 / 4 = 3 picks, no neighbour runs out
  };
  for (const Case& c : cases) {
    CutParams p = Params(Grid{400, 300, c.columns, c.rows, true}, kCutMosaic, 555);
    p.no_rotate = c.no_rotate;
    p.restoring = true;
    p.maker_version = c.maker;
    CutResult cut = MustCut(p);
    Random ref;
    ref.Seed(555);
    for (int i = 0; i < c.draws; i++) ref.Next();
    EXPECT_EQ(static_cast<uint32_t>(Rand(0x7FFFFFFF)), ref.Next() % 0x7FFFFFFF)
        << "maker " << c.maker << " no_rotate " << c.no_rotate;
    EXPECT_EQ(cut.maker_version, c.maker);
  }
}

TEST(Cut, RotationsLeaveSomePiecesUprightNeverSideBySide) {
  for (const Grid& g : {Grid{400, 300, 4, 3, true}, Grid{1000, 700, 20, 14, true},
                        Grid{300, 100, 3, 1, true}, Grid{640, 480, 1, 1, true}}) {
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
      CutResult cut = MustCut(Params(g, kCutMosaic, seed));
      const int n = static_cast<int>(cut.pieces.size());
      int upright = 0;
      for (int i = 0; i < n; i++) {
        const CutPiece& p = cut.pieces[i];
        ASSERT_LE(p.rotation, 3);
        if (p.rotation != 0) continue;
        upright++;
        for (int nb : p.neighbour) {
          if (nb >= 0) {
            EXPECT_NE(cut.pieces[nb].rotation, 0) << Label(g, 4, seed) << " " << i;
          }
        }
      }
      EXPECT_LE(upright, std::max(1, n / 4)) << Label(g, 4, seed);
      if (n >= 4) {
        EXPECT_GE(upright, 1) << Label(g, 4, seed);
      }
      CutParams fixed = Params(g, kCutMosaic, seed);
      fixed.no_rotate = true;
      for (const CutPiece& p : MustCut(fixed).pieces) EXPECT_EQ(p.rotation, 0);
    }
  }
}

TEST(Cut, ClassicKnobsHaveOddSizes) {
  for (int maker : {kMakerVersion, 200}) {
    CutParams p = Params(Grid{1920, 1080, 24, 16, true}, kCutClassic, 8);
    p.restoring = maker != kMakerVersion;
    p.maker_version = maker;
    CutResult cut = MustCut(p);
    for (const Rect& r : cut.edges) {
      ASSERT_EQ(r.w % 2, 1) << "maker " << maker;
      ASSERT_EQ(r.h % 2, 1) << "maker " << maker;
    }
  }
}

TEST(Cut, OlderMakersCutClassicKnobsTheirOwnWay) {
  CutParams p = Params(Grid{800, 600, 8, 6, true}, kCutClassic, 42);
  p.restoring = true;
  p.maker_version = 220;
  const std::string now = DumpCut(MustCut(p));
  p.maker_version = 219;
  const std::string old = DumpCut(MustCut(p));
  EXPECT_NE(now.substr(now.find("side")), old.substr(old.find("side")));
  p.style = kCutStarry;  // only the classic style has older formulas
  p.maker_version = 150;
  const std::string starry_old = DumpCut(MustCut(p));
  p.maker_version = 410;
  const std::string starry_now = DumpCut(MustCut(p));
  EXPECT_EQ(starry_now.substr(starry_now.find("side")), starry_old.substr(starry_old.find("side")));
}

TEST(Cut, StarsStayInsideAndApart) {
  for (uint32_t seed : {3u, 17u, 99u}) {
    CutResult cut = MustCut(Params(Grid{1200, 900, 16, 12, true}, kCutStarry, seed));
    // A star has four outward tabs as long as they are wide.
    std::vector<char> star(cut.pieces.size(), 0);
    int stars = 0;
    for (size_t n = 0; n < cut.pieces.size(); n++) {
      const CutPiece& p = cut.pieces[n];
      bool is_star = true;
      for (int s = 0; s < 4 && is_star; s++) {
        is_star = p.HasShape(s) && p.sense[s] == 1;
        if (is_star) {
          const Rect& r = cut.ShapeOf(static_cast<int>(n), s);
          is_star = r.w == r.h;
        }
      }
      star[n] = is_star;
      stars += is_star;
    }
    EXPECT_GT(stars, 3) << "seed " << seed;
    for (size_t n = 0; n < cut.pieces.size(); n++) {
      if (!star[n]) continue;
      const CutPiece& p = cut.pieces[n];
      for (int nb : p.neighbour) {
        ASSERT_GE(nb, 0) << "star on the border: " << n;
        EXPECT_FALSE(star[nb]) << "neighbouring stars " << n << " " << nb;
        for (int nn : cut.pieces[nb].neighbour) {
          if (nn >= 0 && static_cast<size_t>(nn) != n) {
            EXPECT_FALSE(star[nn]) << "stars sharing a neighbour " << n << " " << nn;
          }
        }
      }
    }
  }
}

// The mask of every piece by the sheet's rules for rectangular tabs (a tab's pixel set is its
// whole rectangle): the cell, then in side order each tab's part outside the cell added and each
// blank's part inside the cell removed. Every picture pixel must belong to exactly one piece.
void CheckRectangularCoverage(const CutResult& cut, const std::string& label) {
  std::vector<int> claims(static_cast<size_t>(cut.width) * cut.height, 0);
  int outside = 0;
  for (size_t n = 0; n < cut.pieces.size(); n++) {
    const CutPiece& p = cut.pieces[n];
    const Rect& box = p.outline;
    std::vector<char> mask(static_cast<size_t>(box.w) * box.h, 0);
    auto paint = [&](const Rect& r, char v, auto keep) {
      for (int y = r.y; y < r.Bottom(); y++) {
        for (int x = r.x; x < r.Right(); x++) {
          if (box.Contains(x, y) && keep(x, y)) mask[(y - box.y) * box.w + (x - box.x)] = v;
        }
      }
    };
    paint(p.cell, 1, [](int, int) { return true; });
    const int left = p.cell.x, top = p.cell.y, right = p.cell.Right() - 1,
              bottom = p.cell.Bottom() - 1;
    for (int s = 0; s < 4; s++) {
      if (!p.HasShape(s)) continue;
      const Rect& r = cut.ShapeOf(static_cast<int>(n), s);
      if (p.sense[s] > 0) {
        paint(r, 1, [&](int x, int y) {
          return s == 0 ? x <= left : s == 1 ? y <= top : s == 2 ? x >= right : y >= bottom;
        });
      } else {
        paint(r, 0, [&](int x, int y) {
          return s == 0 ? x >= left : s == 1 ? y >= top : s == 2 ? x <= right : y <= bottom;
        });
      }
    }
    for (int y = box.y; y < box.Bottom(); y++) {
      for (int x = box.x; x < box.Right(); x++) {
        if (!mask[(y - box.y) * box.w + (x - box.x)]) continue;
        if (x < 0 || y < 0 || x >= cut.width || y >= cut.height) {
          outside++;
        } else {
          claims[static_cast<size_t>(y) * cut.width + x]++;
        }
      }
    }
  }
  EXPECT_EQ(outside, 0) << label;
  int gaps = 0, overlaps = 0, first = -1;
  for (size_t i = 0; i < claims.size(); i++) {
    if (claims[i] == 1) continue;
    (claims[i] == 0 ? gaps : overlaps)++;
    if (first < 0) first = static_cast<int>(i);
  }
  EXPECT_EQ(gaps, 0) << label << " first at (" << first % cut.width << ", " << first / cut.width
                     << ")";
  EXPECT_EQ(overlaps, 0) << label << " first at (" << first % cut.width << ", " << first / cut.width
                         << ")";
}

TEST(Cut, RectangularTabsCoverEveryPixelOnce) {
  for (const Grid& g : kGrids) {
    for (int style : {kCutSteps, kCutSquares, kCutMosaic}) {
      for (uint32_t seed : {2u, 4711u}) {
        CheckRectangularCoverage(MustCut(Params(g, style, seed)), Label(g, style, seed));
      }
    }
  }
}

}  // namespace
