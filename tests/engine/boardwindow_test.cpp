// The board window on the headless back end: the sample puzzle opened, scattered and painted
// on the screen, and pieces picked, dragged, dropped and turned with scripted mouse input.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cutting/random.h"
#include "engine/board/gamesession.h"
#include "engine/render/sparkles.h"
#include "engine/windows/wpuz.h"
#include "framework/app.h"
#include "framework/mainwindow.h"
#include "graphics/rectgeom.h"
#include "platform/backend/headless/headlessbackend.h"
#include "support/testenv.h"
#include "wpuz_fixture.h"

namespace {

const std::string kSample = std::string(QV_SOURCE_DIR) + "/data/samples/ladybird.puz";
constexpr int kW = 800, kH = 600;

Point MakePoint(int x, int y) {
  return Point{static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

class BoardWindowTest : public ::testing::Test {
 protected:
  BoardWindowTest() {
    // The scatter draws from the program's generator, seeded from the clock unless told: one
    // seed in a few hundred dropped the dragged piece beside its neighbour, where it joined.
    SetRandTickSource([]() -> uint32_t { return kSeed; });
    testenv::ClearErrorBoxes();
    auto backend = std::make_unique<wm::HeadlessBackend>(kW, kH);
    hb = backend.get();
    app = std::make_unique<App>(std::make_unique<wm::WindowSystem>(std::move(backend)));
    game.screen_width = game.client_width = kW;
    game.screen_height = game.client_height = kH;
  }
  ~BoardWindowTest() override {
    if (board != nullptr) board->Destroy(0);
    Sparkles::WaitIdle(5000);
    app.reset();
    SetRandTickSource(nullptr);
  }
  static constexpr uint32_t kSeed = 7;

  // Opens the sample at its first level in the given style and shows it in a board window
  // that covers the screen.
  void Open(int style = kCutClassic, bool no_rotation = true) {
    OpenOnBoard(*app, game, kSample, style, no_rotation, kW, kH, &sounds, &board);
    Settle();
  }
  // Paints and presents everything pending.
  void Settle() {
    wm::WindowSystem& ws = app->Wm();
    wm::Msg m;
    while (ws.PeekMessage(&m)) app->ProcessMessage(m);
    ws.UpdateAll();
    ws.Flush();
  }
  // A screen point on the piece's drawn pixels, away from its border.
  Point PointOn(const SPuz& p) {
    const Rect& c = p.board_cell;
    for (int dy = c.h / 2, tries = 0; tries < c.h; tries++, dy = (dy + 1) % c.h) {
      const int x = c.x + c.w / 2, y = c.y + dy;
      if (game.puz.HitTest(kMainBoard, x, y) == &p) return MakePoint(x, y);
    }
    ADD_FAILURE() << "no point on piece " << p.number;
    return Point{};
  }
  // The top piece that no other piece covers at its middle.
  SPuz& TopPiece() { return game.puz.AtLevel(0); }
  // Which way a piece has room to travel: towards the middle of the board (the scatter, from
  // a seed of the clock, may leave it at any edge).
  static int Room(int at, int size) { return at < size / 2 ? 1 : -1; }
  // The screen shows the piece's image at its place (a few points inside its mask).
  bool ShowsPiece(const SPuz& p, int dx = 0, int dy = 0) {
    const gfx::Surface& screen = hb->Screen();
    PieceSheets& sheets = *game.sheets;
    int seen = 0, same = 0;
    for (int y = p.board_cell.y; y < p.board_cell.Bottom(); y += 3) {
      for (int x = p.board_cell.x; x < p.board_cell.Right(); x += 3) {
        const int sx = x - p.board_outline.x + p.outline_box.x;
        const int sy = y - p.board_outline.y + p.outline_box.y;
        if (sheets.MaskPixel(sx, sy) != 0 || game.puz.HitTest(kMainBoard, x, y) != &p) continue;
        seen++;
        same += screen.Get(x + dx, y + dy) == sheets.Image().Surface()->Get(sx, sy);
      }
    }
    if (seen <= 20 || same != seen) {
      ADD_FAILURE() << "piece " << p.number << ": " << same << " of " << seen << " points shown";
    }
    return seen > 20 && same == seen;
  }

  wm::HeadlessBackend* hb;
  std::unique_ptr<App> app;
  GameSession game;
  WPuz* board = nullptr;
  std::vector<std::string> sounds;
};

TEST_F(BoardWindowTest, OpensScattersAndPaintsEveryPiece) {
  Open();
  const std::string shot = testenv::NewDir("shots") + "/board.png";
  EXPECT_EQ(hb->SaveScreen(shot), gfx::GfxStatus::kOk);
  // Every piece that lies on top at its middle shows its own image there.
  int shown = 0;
  for (const SPuz& p : game.puz.Pieces()) {
    const int x = p.board_cell.x + p.board_cell.w / 2, y = p.board_cell.y + p.board_cell.h / 2;
    if (game.puz.HitTest(kMainBoard, x, y) != &p) continue;
    const int sx = x - p.board_outline.x + p.outline_box.x;
    const int sy = y - p.board_outline.y + p.outline_box.y;
    ASSERT_EQ(hb->Screen().Get(x, y), game.sheets->Image().Surface()->Get(sx, sy))
        << "piece " << p.number;
    shown++;
  }
  EXPECT_GT(shown, game.puz.Count() / 2);
  EXPECT_TRUE(testenv::ErrorBoxes().empty());
}

TEST_F(BoardWindowTest, DraggingShowsTheImageAsASpriteAndDropsThePieceThere) {
  Open();
  WSPuz::click_release_mode = 2;
  SPuz& p = TopPiece();
  const Point at = PointOn(p);
  const Rect start = p.board_cell;
  const int sx = Room(at.x, kW), sy = Room(at.y, kH);
  hb->ButtonDown(at.x, at.y);
  Settle();
  ASSERT_EQ(game.puz.Picked(), &p);
  EXPECT_EQ(app->Wm().Sprites().size(), 1u);
  for (int i = 1; i <= 20; i++) {
    hb->MouseMove(at.x + 4 * i * sx, at.y + 2 * i * sy);
    Settle();
  }
  // The sprite shows the piece at its new place while the board still shows the old one's
  // background.
  EXPECT_EQ(p.board_cell.x, start.x + 80 * sx);
  EXPECT_EQ(p.board_cell.y, start.y + 40 * sy);
  EXPECT_TRUE(ShowsPiece(p));
  hb->ButtonUp(at.x + 80 * sx, at.y + 40 * sy);
  Settle();
  EXPECT_EQ(game.puz.Picked(), nullptr);
  EXPECT_TRUE(app->Wm().Sprites().empty());
  EXPECT_TRUE(ShowsPiece(p)) << "painted by the board after the drop";
  EXPECT_EQ(game.stats.moves, 1u);
  EXPECT_EQ(sounds.front(), "pick");
  EXPECT_EQ(sounds.back(), "drop");
  WSPuz::click_release_mode = 0;
}

TEST_F(BoardWindowTest, OnePixelIsNoDragTwoPixelsAre) {
  Open();
  WSPuz::click_release_mode = 2;
  const struct Case {
    int dx;
    int moved;
  } cases[] = {{1, 0}, {2, 2}};
  for (const Case& c : cases) {
    SPuz& p = TopPiece();
    const Point at = PointOn(p);
    const int x0 = p.board_cell.x;
    const int sx = Room(at.x, kW);
    const uint32_t moves = game.stats.moves;
    hb->ButtonDown(at.x, at.y);
    hb->MouseMove(at.x + c.dx * sx, at.y);
    hb->ButtonUp(at.x + c.dx * sx, at.y);
    Settle();
    EXPECT_EQ((p.board_cell.x - x0) * sx, c.moved) << "dx " << c.dx;
    EXPECT_EQ(game.stats.moves - moves, c.moved ? 1u : 0u) << "dx " << c.dx;
  }
  WSPuz::click_release_mode = 0;
}

TEST_F(BoardWindowTest, AQuickClickKeepsThePieceUntilTheNextPress) {
  Open();
  SPuz& p = TopPiece();
  const Point at = PointOn(p);
  const int x0 = p.board_cell.x;
  const int dx = 30 * Room(at.x, kW);
  hb->ButtonDown(at.x, at.y);
  hb->Advance(100);
  hb->ButtonUp(at.x, at.y);
  Settle();
  ASSERT_EQ(game.puz.Picked(), &p) << "a click under 420 ms keeps the piece in the hand";
  hb->MouseMove(at.x + dx, at.y);
  Settle();
  EXPECT_EQ(p.board_cell.x, x0 + dx) << "it follows the mouse without a button";
  hb->Advance(600);
  hb->ButtonDown(at.x + dx, at.y);
  hb->ButtonUp(at.x + dx, at.y);
  Settle();
  EXPECT_EQ(game.puz.Picked(), nullptr) << "the next press drops it";
}

TEST_F(BoardWindowTest, DroppingBesideAFittingNeighbourJoins) {
  Open();
  WSPuz::click_release_mode = 2;
  Puz& puz = game.puz;
  SPuz& a = TopPiece();
  const int side = a.neighbour[kSideRight] >= 0 ? kSideRight : kSideLeft;
  SPuz& b = puz.Piece(a.neighbour[side]);
  // The neighbour lies in the open; a is dropped 3 pixels off its exact place beside it.
  puz.MovePiece(b, kW / 2, kH / 2, Puz::kMoveMark);
  puz.SetLevel(b, 1, nullptr, false);
  Settle();
  const Point target = game.moves.PlaceBeside(a, b);
  const Point at = PointOn(a);
  const int dx = target.x - a.board_cell.x + 3, dy = target.y - a.board_cell.y - 2;
  hb->ButtonDown(at.x, at.y);
  for (int i = 1; i <= 10; i++) hb->MouseMove(at.x + dx * i / 10, at.y + dy * i / 10);
  hb->ButtonUp(at.x + dx, at.y + dy);
  Settle();
  EXPECT_TRUE(a.IsJoined(side));
  EXPECT_TRUE(b.IsJoined(OppositeSide(side)));
  EXPECT_EQ(sounds.back(), "link");
  // Aligned exactly to the partner, and painted there.
  const Point exact = game.moves.PlaceBeside(a, b);
  EXPECT_EQ(a.board_cell.x, exact.x);
  EXPECT_EQ(a.board_cell.y, exact.y);
  EXPECT_TRUE(ShowsPiece(a));
  WSPuz::click_release_mode = 0;
}

TEST_F(BoardWindowTest, WheelAndCtrlClickTurnAPieceInPlace) {
  Open(kCutClassic, false);
  SPuz& p = TopPiece();
  const Point at = PointOn(p);
  const int r0 = p.rotation;
  hb->Wheel(at.x, at.y, -120);
  Settle();
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(p.rotation, (r0 + 1) & 3) << "the wheel turned backwards turns right";
  EXPECT_EQ(sounds.back(), "turn");
  const Point again = PointOn(p);
  hb->KeyDown(0x11);  // Ctrl
  hb->Click(again.x, again.y);
  hb->KeyUp(0x11);
  Settle();
  EXPECT_EQ(p.rotation, r0) << "Ctrl and the left button turn left";
  EXPECT_TRUE(ShowsPiece(p));
}

TEST_F(BoardWindowTest, ShowBoardFillsTheMainWindow) {
  OpenRequest r;
  r.path = kSample.c_str();
  r.options = OpenOptions(kCutClassic, true);
  ASSERT_TRUE(game.OpenPuzzle(r).Ok());
  auto* main = new MainWindow();
  ASSERT_TRUE(main->Open("Quorvandil"));
  WPuz* shown = ShowBoard(main, game);
  ASSERT_NE(shown, nullptr);
  shown->Signals().no_sparkle = true;
  Settle();
  const gfx::Box c = app->Wm().ClientRectOnScreen(main->Handle());
  EXPECT_EQ(game.puz.Board().client, MakeRect(c.l, c.t, c.Width(), c.Height()));
  const SPuz& p = TopPiece();
  EXPECT_TRUE(ShowsPiece(p, c.l, c.t));
  main->Destroy(0);
  EXPECT_EQ(game.puz.Board().handle, wm::kNoWindow) << "the board window went with its parent";
}

}  // namespace
