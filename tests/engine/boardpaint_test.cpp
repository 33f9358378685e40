// Painting boards from the piece and mask sheets, moving images with their shadows, and
// sparkle bursts, on small boards drawn into memory.
#include "engine/render/boardpaint.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cutting/cut.h"
#include "cutting/piecesheets.h"
#include "engine/board/enginelock.h"
#include "engine/board/moves.h"
#include "engine/render/background.h"
#include "engine/render/dragimage.h"
#include "engine/render/sparkles.h"
#include "framework/commands.h"
#include "graphics/bmpmem.h"
#include "graphics/rectgeom.h"
#include "support/golden.h"
#include "support/testenv.h"

namespace {

constexpr gfx::Pixel kBack = gfx::PixelOf(kBoardColour);

// A picture that differs everywhere: hue bands across, brightness down, and a fine grid.
std::unique_ptr<BmpMem> TestPicture(int w, int h) {
  auto s = gfx::Surface::Create(w, h, 32);
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      int r = 40 + x * 200 / w, g = 60 + y * 180 / h, b = 200 - (x + y) * 150 / (w + h);
      if (x % 10 == 0 || y % 10 == 0) r = g = b = 230;
      s->Set(x, y, gfx::MakePixel(r, g, b));
    }
  }
  return std::make_unique<BmpMem>(std::move(s));
}

// A small game without windows: a cut, its sheets and the board.
struct Board {
  // Sheets of turnable pieces have square slots; others may not be turned.
  Board(int pw, int ph, int cols, int rows, BevelMode bevel, int board_w, int board_h,
        bool turnable = false) {
    picture = TestPicture(pw, ph);
    CutParams params;
    params.width = pw;
    params.height = ph;
    params.columns = cols;
    params.rows = rows;
    params.seed = 1234;
    params.no_rotate = true;
    EXPECT_TRUE(CutPieces(params, &cut).Ok());
    EXPECT_TRUE(sheets.Build(cut, picture.get(), !turnable, bevel, true).Ok());
    puz.LoadCut(cut, true);
    puz.PlaceInSheets(sheets);
    puz.Board().client = MakeRect(0, 0, board_w, board_h);
    puz.SetPictureSize(pw, ph);
    puz.SetFinishedFrame(MakeRect(0, 0, pw, ph));
    moves.SetSheets(&sheets);
    surface = gfx::Surface::Create(board_w, board_h, 32);
  }

  // Every piece at its place in the assembled picture, whose corner lies at (ox, oy).
  void Assemble(int ox, int oy) {
    for (SPuz& p : puz.Pieces()) puz.MovePiece(p, p.home_x + ox, p.home_y + oy, 0);
  }
  void Paint(const Rect& area) {
    gfx::Dc dc(surface.get());
    paint.PaintBoard(kMainBoard, dc, area);
  }
  void PaintAll() { Paint(MakeRect(0, 0, surface->Width(), surface->Height())); }
  // Whether a board point lies on the piece's drawn pixels.
  bool Inside(const SPuz& p, int x, int y) const {
    if (!p.board_outline.Contains(x, y)) return false;
    return sheets.MaskPixel(x - p.board_outline.x + p.outline_box.x,
                            y - p.board_outline.y + p.outline_box.y) == 0;
  }

  CutResult cut;
  std::unique_ptr<BmpMem> picture;
  PieceSheets sheets;
  Puz puz;
  GameStats stats;
  Moves moves{puz, stats};
  BoardPaint paint{puz, &sheets};
  std::unique_ptr<gfx::Surface> surface;
};

TEST(BoardPaint, AssembledPiecesShowExactlyThePicture) {
  // Without bevels every piece's image is the picture inside its mask, and the masks tile the
  // picture: the assembled board must be the picture, pixel for pixel, on the background.
  Board b(90, 60, 3, 2, kBevelNone, 110, 80);
  b.Assemble(7, 9);
  b.PaintAll();
  const gfx::Surface& pic = *b.picture->Surface();
  for (int y = 0; y < 80; y++) {
    for (int x = 0; x < 110; x++) {
      const bool on = x >= 7 && y >= 9 && x < 97 && y < 69;
      const gfx::Pixel want = on ? pic.Get(x - 7, y - 9) : kBack;
      ASSERT_EQ(b.surface->Get(x, y), want) << "at " << x << "," << y;
    }
  }
}

TEST(BoardPaint, OnlyPiecesMeetingTheDamageAreDrawnAndNothingOutsideChanges) {
  Board b(90, 60, 3, 2, kBevelTinted, 200, 120);
  // Pieces spread in a row with gaps, so that a small damaged area meets one piece only.
  for (SPuz& p : b.puz.Pieces()) b.puz.MovePiece(p, 5 + p.number * 32, 40, 0);
  b.PaintAll();
  EXPECT_EQ(b.paint.drawn, 6);
  auto before = b.surface->Clone();
  // Move piece 2 away from under its old place and repaint only that place.
  SPuz& p2 = b.puz.Piece(2);
  const Rect old = p2.board_outline;
  b.puz.MovePiece(p2, 150, 90, 0);
  b.Paint(old);
  EXPECT_LE(b.paint.drawn, 3) << "neighbours overlapping the area, not the whole board";
  for (int y = 0; y < 120; y++) {
    for (int x = 0; x < 200; x++) {
      const bool in_clip =
          x >= old.x - 2 && x < old.Right() + 2 && y >= old.y - 2 && y < old.Bottom() + 2;
      if (!in_clip) {
        ASSERT_EQ(b.surface->Get(x, y), before->Get(x, y))
            << "outside the damage " << x << "," << y;
      } else if (!b.Inside(b.puz.Piece(1), x, y) && !b.Inside(b.puz.Piece(3), x, y)) {
        ASSERT_EQ(b.surface->Get(x, y), kBack) << "piece 2 left a trace at " << x << "," << y;
      }
    }
  }
}

TEST(BoardPaint, StackingOrderDecidesOverlaps) {
  Board b(60, 30, 2, 1, kBevelNone, 80, 50);
  SPuz& a = b.puz.Piece(0);
  SPuz& c = b.puz.Piece(1);
  b.puz.MovePiece(a, 10, 10, 0);
  b.puz.MovePiece(c, 14, 12, 0);
  const gfx::Surface& pic = *b.picture->Surface();
  for (int top : {0, 1}) {
    b.puz.SetLevel(b.puz.Piece(top), 0, nullptr, false);
    b.PaintAll();
    const SPuz& upper = b.puz.Piece(top);
    int checked = 0;
    for (int y = 12; y < 40; y++) {
      for (int x = 14; x < 40; x++) {
        if (!b.Inside(a, x, y) || !b.Inside(c, x, y)) continue;
        const gfx::Pixel want =
            pic.Get(x - upper.board_cell.x + upper.home_x, y - upper.board_cell.y + upper.home_y);
        ASSERT_EQ(b.surface->Get(x, y), want) << "top " << top << " at " << x << "," << y;
        checked++;
      }
    }
    EXPECT_GT(checked, 50);
  }
}

TEST(BoardPaint, SelectedPieceIsHalfTonedOnAChecker) {
  Board b(60, 30, 2, 1, kBevelNone, 80, 50);
  b.Assemble(10, 10);
  SPuz& p = b.puz.Piece(0);
  p.flags |= PF_SELECTED;
  b.PaintAll();
  const gfx::Surface& pic = *b.picture->Surface();
  int shown = 0, through = 0;
  int phase = -1;  // whether even pixels show the piece, once known
  for (int y = 0; y < 50; y++) {
    for (int x = 0; x < 80; x++) {
      if (!b.Inside(p, x, y)) continue;
      const gfx::Pixel got = b.surface->Get(x, y);
      const gfx::Pixel picture = pic.Get(x - 10, y - 10);
      // Every other pixel shows the piece, the rest the board, in a fixed checker.
      const bool piece_pixel = got == picture;
      ASSERT_TRUE(piece_pixel || got == kBack) << x << "," << y;
      if (picture == kBack) continue;
      const bool even = ((x + y) & 1) == 0;
      if (phase < 0) phase = even == piece_pixel;
      ASSERT_EQ(even == piece_pixel, phase == 1) << "checker broken at " << x << "," << y;
      (piece_pixel ? shown : through)++;
    }
  }
  EXPECT_NEAR(shown, through, shown / 10 + 2);
  // Ending the selection draws the piece whole again.
  p.flags &= ~PF_SELECTED;
  b.PaintAll();
  for (int y = 10; y < 40; y++) {
    for (int x = 10; x < 70; x++) {
      if (b.Inside(p, x, y)) {
        ASSERT_EQ(b.surface->Get(x, y), pic.Get(x - 10, y - 10));
      }
    }
  }
}

// Positions where the pin picture's red head shows.
std::set<std::pair<int, int>> PinHeads(const gfx::Surface& s) {
  std::set<std::pair<int, int>> heads;
  for (int y = 0; y + BoardPaint::kPinSize <= s.Height(); y++) {
    for (int x = 0; x + BoardPaint::kPinSize <= s.Width(); x++) {
      // The head's middle first: most places fail there.
      if (s.Get(x + 20, y + 11) != BoardPaint::PinImage().Get(20, 11)) continue;
      bool all = true;
      for (int py = 0; py < BoardPaint::kPinSize && all; py++) {
        for (int px = 0; px < BoardPaint::kPinSize && all; px++) {
          if (BoardPaint::PinMask().Get(px, py) != 0) continue;
          all = s.Get(x + px, y + py) == BoardPaint::PinImage().Get(px, py);
        }
      }
      if (all) heads.insert({x, y});
    }
  }
  return heads;
}

TEST(BoardPaint, APinnedGroupShowsOnePinOnItsHolder) {
  Board b(120, 80, 3, 2, kBevelTinted, 160, 110);
  b.Assemble(10, 10);
  // Pieces 0, 1 and 3 form a group pinned by piece 1.
  b.moves.JoinSides(b.puz.Piece(0), kSideRight);
  b.moves.JoinSides(b.puz.Piece(0), kSideBottom);
  b.moves.SetPinned(b.puz.Piece(1), true, false);
  b.PaintAll();
  const auto heads = PinHeads(*b.surface);
  ASSERT_EQ(heads.size(), 1u);
  const Rect pin = Puz::PinRect(b.puz.Piece(1));
  EXPECT_EQ(*heads.begin(), std::make_pair(static_cast<int>(pin.x), static_cast<int>(pin.y)));
  // Unpinned: no pin at all.
  b.moves.SetPinned(b.puz.Piece(1), false, false);
  b.PaintAll();
  EXPECT_TRUE(PinHeads(*b.surface).empty());
}

TEST(BoardPaint, EdgesOnlyHidesInteriorPiecesUntilSwitchedOff) {
  Board b(90, 90, 3, 3, kBevelNone, 110, 110);
  b.Assemble(10, 10);
  const SPuz& inner = b.puz.Piece(4);
  const int cx = inner.board_cell.x + inner.board_cell.w / 2;
  const int cy = inner.board_cell.y + inner.board_cell.h / 2;
  b.puz.SetFlag(GS_EDGESONLY);
  b.PaintAll();
  EXPECT_EQ(b.paint.drawn, 8);
  EXPECT_EQ(b.surface->Get(cx, cy), kBack);
  b.puz.ClearFlag(GS_EDGESONLY);
  b.PaintAll();
  EXPECT_EQ(b.surface->Get(cx, cy), b.picture->Surface()->Get(cx - 10, cy - 10));
}

TEST(BoardPaint, DraggedGroupMembersAreLeftToTheirImage) {
  Board b(60, 30, 2, 1, kBevelNone, 80, 50);
  b.Assemble(10, 10);
  b.puz.Piece(1).flags |= PF_INDRAG;
  b.PaintAll();
  EXPECT_EQ(b.paint.drawn, 1);
}

TEST(BoardPaint, GoldenSmallBoard) {
  Board b(120, 90, 3, 3, kBevelTinted, 200, 150, true);
  Puz& puz = b.puz;
  // A group of three at the top left, one piece turned, one selected, one pinned, the rest
  // loose and partly overlapping.
  b.Assemble(8, 8);
  b.moves.JoinSides(puz.Piece(0), kSideRight);
  b.moves.JoinSides(puz.Piece(0), kSideBottom);
  const struct {
    int piece, x, y;
  } loose[] = {{2, 150, 12}, {4, 96, 60}, {5, 150, 60}, {6, 12, 100}, {7, 66, 104}, {8, 120, 104}};
  for (const auto& l : loose) puz.MovePiece(puz.Piece(l.piece), l.x, l.y, 0);
  b.moves.Rotate(puz.Piece(7), 1, nullptr, nullptr);
  puz.Piece(5).flags |= PF_SELECTED;
  b.moves.SetPinned(puz.Piece(6), true, false);
  b.PaintAll();
  EXPECT_TRUE(testgolden::MatchesGolden(*b.surface, "engine", "board_small"));
}

TEST(BoardPaint, GoldenSolvedBoardWithItsFrame) {
  Board b(120, 90, 3, 3, kBevelTinted, 160, 130);
  b.Assemble(20, 20);
  for (SPuz& p : b.puz.Pieces()) {
    for (int s = 0; s < 4; s++) {
      if (p.neighbour[s] >= 0) b.moves.JoinSides(p, s);
    }
  }
  b.puz.SetFlag(GS_SOLVED);
  b.paint.frame_colour = gfx::Rgb(150, 110, 60);
  b.PaintAll();
  EXPECT_TRUE(testgolden::MatchesGolden(*b.surface, "engine", "board_solved"));
  // The frame's strips are repainted with piece 0.
  b.puz.Board().ClearRecord();
  b.puz.InvalidatePiece(b.puz.Piece(0));
  EXPECT_EQ(b.puz.Board().invalid.size(), 5u);
}

TEST(DragImage, ShadowParamsFollowTheSettingsAndCellSize) {
  const struct Case {
    int cell;
    bool none, solid, dib;
    int offset;
    bool is_solid;
    int mul;
  } cases[] = {
      {40, false, false, false, 4, false, 0},  {20, false, false, false, 2, false, 0},
      {40, false, false, true, 5, false, 242}, {20, false, false, true, 3, false, 158},
      {40, false, true, false, 2, true, 0},    {40, true, false, false, 0, false, 0},
      {40, true, true, false, 0, false, 0},
  };
  for (const Case& c : cases) {
    const ShadowParams s = ShadowParamsFor(c.cell, c.cell / 2, c.none, c.solid, c.dib);
    EXPECT_EQ(s.offset, c.offset) << c.cell << c.none << c.solid << c.dib;
    EXPECT_EQ(s.solid, c.is_solid) << c.cell << c.none << c.solid << c.dib;
    EXPECT_EQ(s.shade_mul, c.mul) << c.cell << c.none << c.solid << c.dib;
  }
}

TEST(DragImage, GroupImageShowsTheMembersAsTheBoardDoesWithTheShadowBelowRight) {
  Board b(90, 60, 3, 2, kBevelTinted, 120, 90);
  b.Assemble(10, 10);
  b.moves.JoinSides(b.puz.Piece(0), kSideRight);
  b.moves.JoinSides(b.puz.Piece(0), kSideBottom);
  PieceList group = b.puz.NewList();
  b.puz.GroupOf(b.puz.Piece(0), &group);
  ASSERT_EQ(group.Count(), 3);
  const Rect bounds = group.Bounds(0);
  b.PaintAll();
  for (const bool solid : {false, true}) {
    const ShadowParams shadow = ShadowParamsFor(30, 30, false, solid);
    auto img = DragImage::MakeGroupImage(b.sheets, group, bounds, shadow);
    ASSERT_TRUE(img);
    ASSERT_EQ(img->image->Width(), bounds.w + shadow.offset);
    EXPECT_EQ(img->origin, (Point{bounds.x, bounds.y}));
    int shadow_pixels = 0;
    for (int y = 0; y < img->image->Height(); y++) {
      for (int x = 0; x < img->image->Width(); x++) {
        const int bx = bounds.x + x, by = bounds.y + y;
        bool on_piece = false;
        for (const SPuz* m : group) on_piece = on_piece || b.Inside(*m, bx, by);
        const gfx::Pixel m = img->mask->Get(x, y);
        if (on_piece) {
          // Composed exactly as the board composes it.
          ASSERT_EQ(m, 0u) << x << "," << y;
          ASSERT_EQ(img->image->Get(x, y), b.surface->Get(bx, by)) << x << "," << y;
        } else if (m == 0) {
          // Only the shadow, and only where a piece pixel lies up-left by the offset.
          bool casts = false;
          for (const SPuz* s : group) {
            casts = casts || b.Inside(*s, bx - shadow.offset, by - shadow.offset);
          }
          ASSERT_TRUE(casts) << "stray mask pixel at " << x << "," << y;
          shadow_pixels++;
        } else {
          ASSERT_EQ(img->image->Get(x, y), 0u) << "image must be black where the board shows";
        }
      }
    }
    EXPECT_GT(shadow_pixels, 0) << "solid " << solid;
  }
  auto none = DragImage::MakeGroupImage(b.sheets, group, bounds, ShadowParamsFor(30, 30, true, 0));
  ASSERT_TRUE(none);
  EXPECT_EQ(none->image->Width(), bounds.w);
  EXPECT_EQ(none->image->Height(), bounds.h);
}

TEST(Sparkles, ABurstLeavesThePictureAsItWasAndIsDroppedWhileAPieceIsHeld) {
  auto surface = gfx::Surface::Create(64, 64, 32);
  surface->Fill(gfx::MakePixel(30, 90, 60));
  auto before = surface->Clone();
  auto target = std::make_shared<SurfaceTarget>(surface.get());
  int steps = 0, changed_steps = 0;
  const EffectStart r = Sparkles::Sparkle(target, Point{32, 32}, 160, Sparkles::kSync, [&] {
    steps++;
    bool changed = false;
    for (int y = 0; y < 64 && !changed; y++) {
      for (int x = 0; x < 64 && !changed; x++) changed = surface->Get(x, y) != before->Get(x, y);
    }
    changed_steps += changed;
  });
  EXPECT_EQ(r, EffectStart::kRanNow);
  EXPECT_EQ(steps, 160 / Sparkles::kStepMs);
  EXPECT_EQ(changed_steps, steps) << "every step shows sparks";
  for (int y = 0; y < 64; y++) {
    for (int x = 0; x < 64; x++) ASSERT_EQ(surface->Get(x, y), before->Get(x, y)) << x << "," << y;
  }
  EngineLock::Enter();
  const int started = Sparkles::Started();
  EXPECT_EQ(Sparkles::Sparkle(target, Point{32, 32}, 100, 0), EffectStart::kDropped);
  EngineLock::Leave();
  EXPECT_EQ(Sparkles::Started(), started);
  // With the lock free a burst runs on its own thread and gives the lock back at its end.
  EXPECT_EQ(Sparkles::Sparkle(target, Point{32, 32}, 48, 0), EffectStart::kStarted);
  EXPECT_TRUE(Sparkles::WaitIdle(5000));
  EXPECT_TRUE(EngineLock::BeginEffect());
  EngineLock::EndEffect();
  target->Detach();
}

}  // namespace

namespace {

TEST(BoardPaint, ATurnedGroupTurnsWholeAndIsRepaintedWhereItNowLies) {
  Board b(120, 60, 2, 1, kBevelNone, 200, 200, true);
  Puz& puz = b.puz;
  puz.SetNoRotable(false);
  b.Assemble(60, 60);
  b.moves.JoinSides(puz.Piece(0), kSideRight);
  b.PaintAll();
  puz.Board().ClearRecord();
  b.moves.RotateCommand(puz.Piece(0), cmd::kTurnRight, nullptr);
  const SPuz& a = puz.Piece(0);
  const SPuz& c = puz.Piece(1);
  EXPECT_EQ(a.rotation, 1);
  EXPECT_EQ(c.rotation, 1) << "the joined partner turns with the piece";
  const Point beside = b.moves.PlaceBeside(c, a);
  EXPECT_EQ(c.board_cell.x, beside.x);
  EXPECT_EQ(c.board_cell.y, beside.y);
  // Repainting the marked areas shows both pieces whole at their new places.
  for (const Rect& r : std::vector<Rect>(puz.Board().invalid)) b.Paint(r);
  auto fresh = b.surface->Clone();
  b.PaintAll();
  for (int y = 0; y < 200; y++) {
    for (int x = 0; x < 200; x++) {
      ASSERT_EQ(fresh->Get(x, y), b.surface->Get(x, y)) << "stale pixel at " << x << "," << y;
    }
  }
}

}  // namespace

namespace {

// Draws every piece as a solid block of its board outline.
class BlockEffect : public PieceEffect {
 public:
  void DrawPiece(gfx::Dc& dc, const gfx::Box& dst, const gfx::Surface&, const gfx::Surface&,
                 gfx::Pt) override {
    calls++;
    dc.FillBox(dst, gfx::Rgb(255, 0, 255));
  }
  int calls = 0;
};

TEST(BoardPaint, ARevealEffectDrawsThePiecesInsteadOfTheTransfers) {
  Board b(60, 30, 2, 1, kBevelNone, 80, 50);
  b.Assemble(10, 10);
  BlockEffect block;
  b.paint.effect = &block;
  b.PaintAll();
  EXPECT_EQ(block.calls, 2);
  EXPECT_EQ(b.surface->Get(12, 12), gfx::PixelOf(gfx::Rgb(255, 0, 255)));
  b.paint.effect = nullptr;
  b.PaintAll();
  EXPECT_EQ(b.surface->Get(12, 12), b.picture->Surface()->Get(2, 2));
}

}  // namespace

// With the grey bevel, joining two pieces draws their common side without its bevel: the
// seams of a fully joined, assembled board vanish, so that the board shows the picture
// itself wherever no outer border runs.
TEST(BoardPaint, JoinedSidesLoseTheirSeamInGreyMode) {
  Board b(90, 60, 3, 2, kBevelGrey, 110, 80);
  Board plain(90, 60, 3, 2, kBevelNone, 110, 80);
  b.Assemble(7, 9);
  b.PaintAll();
  auto seamed = b.surface->Clone();
  for (SPuz& p : b.puz.Pieces()) {
    for (int s = 0; s < 4; s++) {
      if (p.neighbour[s] >= 0) b.moves.JoinSides(p, s);
    }
  }
  b.PaintAll();
  plain.Assemble(7, 9);
  plain.PaintAll();
  // Inside the picture, away from its outer border, the board is the plain picture, and it
  // differed before the joins. Where a seam meets the outer border, the last few pixels of the
  // seam belong to the border's side and keep its bevel.
  int changed = 0, still_bevelled = 0;
  for (int y = 9 + 3; y < 69 - 3; y++) {
    for (int x = 7 + 3; x < 97 - 3; x++) {
      const bool plain_now = b.surface->Get(x, y) == plain.surface->Get(x, y);
      const bool near_border = x < 7 + 8 || x >= 97 - 8 || y < 9 + 8 || y >= 69 - 8;
      if (!near_border) {
        ASSERT_TRUE(plain_now) << "at " << x << "," << y;
      }
      still_bevelled += !plain_now;
      changed += seamed->Get(x, y) != b.surface->Get(x, y);
    }
  }
  EXPECT_GT(changed, 100);
  EXPECT_LT(still_bevelled * 10, changed);
}

TEST(BoardPaint, ALongPaintAdvancesTheBusyIndicatorEvery16Pieces) {
  Board b(160, 120, 8, 6, kBevelNone, 200, 160);
  b.Assemble(10, 10);
  int ticks = 0;
  b.paint.busy_tick = [&ticks] { ticks++; };
  b.PaintAll();
  EXPECT_EQ(b.paint.drawn, 48);
  EXPECT_EQ(ticks, 3);
}
