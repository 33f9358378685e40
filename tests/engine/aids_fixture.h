#pragma once

// A game of the sample puzzle on a main board that fills the headless screen, for the tests of
// the preview, the loupe and the piece boxes: scripted keys and mouse, and the sounds played.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/background.h"
#include "engine/gamesession.h"
#include "engine/sparkles.h"
#include "engine/wpuz.h"
#include "foundation/file.h"
#include "framework/app.h"
#include "graphics/rectgeom.h"
#include "platform/backend/headless/headlessbackend.h"
#include "support/testenv.h"

class AidsTest : public ::testing::Test {
 protected:
  static constexpr int kW = 800, kH = 600;

  AidsTest() {
    testenv::ClearErrorBoxes();
    auto backend = std::make_unique<wm::HeadlessBackend>(kW, kH);
    hb = backend.get();
    app = std::make_unique<App>(std::make_unique<wm::WindowSystem>(std::move(backend)));
    game.screen_width = game.client_width = kW;
    game.screen_height = game.client_height = kH;
    WSPuz::click_release_mode = 2;
    Background::SetTextureFolder((std::string(QV_SOURCE_DIR) + "/data/textures").c_str());
  }
  ~AidsTest() override {
    WSPuz::click_release_mode = 0;
    Background::SetTextureFolder("");
    if (board != nullptr && app->IsAlive(board)) board->Destroy(0);
    Sparkles::WaitIdle(5000);
    app.reset();
  }

  // Copies the sample into a folder of its own (saved games lie beside their puzzle), opens it
  // at its first level without turned pieces and shows it on a board covering the screen.
  void OpenBoard() {
    const std::string dir = testenv::NewDir("aids");
    puzzle = dir + "/ladybird.puz";
    std::vector<uint8_t> bytes;
    const std::string sample = std::string(QV_SOURCE_DIR) + "/data/samples/ladybird.puz";
    ASSERT_TRUE(ReadWholeFile(sample.c_str(), bytes).Ok());
    ASSERT_TRUE(
        WriteFileAtomic(puzzle.c_str(), bytes.data(), static_cast<long>(bytes.size())).Ok());
    OpenRequest r;
    r.path = puzzle.c_str();
    r.level = 0;
    r.options = OpenOptions(kCutClassic, true);
    ASSERT_TRUE(game.OpenPuzzle(r).Ok());
    board = new WPuz(nullptr, game);
    ASSERT_TRUE(board->Open(MakeRect(0, 0, kW, kH)));
    app->Wm().Activate(board->Handle());
    app->Wm().SetFocus(board->Handle());
    board->Signals().no_sparkle = true;
    board->Signals().play_sound = [this](const char* name) { sounds.push_back(name); };
    Settle();
  }
  void Settle() {
    wm::WindowSystem& ws = app->Wm();
    wm::Msg m;
    while (ws.PeekMessage(&m)) app->ProcessMessage(m);
    ws.UpdateAll();
    ws.FlushNow();
  }
  void Key(int vkey) {
    hb->KeyDown(vkey);
    hb->KeyUp(vkey);
    Settle();
  }
  // A left press and release at a screen point; time moves on so the next press is no double
  // click.
  void Click(Point at) {
    hb->MouseMove(at.x, at.y);
    hb->ButtonDown(at.x, at.y, wm::kButtonLeft);
    hb->ButtonUp(at.x, at.y, wm::kButtonLeft);
    Settle();
    hb->Advance(600);
  }
  // Moves every piece into a column at the right edge of the board, so that the left of the
  // board is empty.
  void ClearLeft() {
    int y = 0;
    for (SPuz& p : game.puz.pieces) {
      game.puz.MovePiece(p, kW - p.board_cell.w - 2, y, Puz::kMoveMark);
      y = (y + 7) % (kH - p.board_cell.h - 40);
    }
    Settle();
  }
  // Puts a piece with its cell at (x, y) of its window, on top of the pile.
  void Place(SPuz& p, int x, int y) {
    game.puz.MovePiece(p, x, y, Puz::kMoveMark);
    game.puz.SetLevel(p, 0, nullptr, true);
    Settle();
  }
  Point Middle(const SPuz& p) {
    return MakePoint(p.board_cell.x + p.board_cell.w / 2, p.board_cell.y + p.board_cell.h / 2);
  }
  static Point MakePoint(int x, int y) {
    return Point{static_cast<int16_t>(x), static_cast<int16_t>(y)};
  }

  wm::HeadlessBackend* hb;
  std::unique_ptr<App> app;
  GameSession game;
  WPuz* board = nullptr;
  std::string puzzle;
  std::vector<std::string> sounds;
};
