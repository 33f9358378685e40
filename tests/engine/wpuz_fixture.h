#pragma once

// A game of the sample puzzle on a main board that fills the headless screen, with every hook
// of the game object recorded, for scripted mouse and key input.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cutting/librandom.h"
#include "cutting/random.h"
#include "engine/board/gamesession.h"
#include "engine/render/sparkles.h"
#include "engine/windows/wpuz.h"
#include "framework/app.h"
#include "graphics/rectgeom.h"
#include "platform/backend/headless/headlessbackend.h"
#include "support/testenv.h"

// Opens the puzzle at path at its first level in a cut style and shows it on a new board window
// of w x h at the screen's corner, which gets the keyboard; no sparkles, and the board's sounds
// are recorded in sounds.
inline void OpenOnBoard(App& app, GameSession& game, const std::string& path, int style,
                        bool no_rotation, int w, int h, std::vector<std::string>* sounds,
                        WPuz** board) {
  OpenRequest r;
  r.path = path.c_str();
  r.level = 0;
  r.options = OpenOptions(style, no_rotation);
  ASSERT_TRUE(game.OpenPuzzle(r).Ok());
  *board = new WPuz(nullptr, game);
  ASSERT_TRUE((*board)->Open(MakeRect(0, 0, w, h)));
  app.Wm().Activate((*board)->Handle());
  app.Wm().SetFocus((*board)->Handle());
  (*board)->Signals().no_sparkle = true;
  (*board)->Signals().play_sound = [sounds](const char* name) { sounds->push_back(name); };
}

class BoardInputTest : public ::testing::Test {
 protected:
  static constexpr int kW = 800, kH = 600;

  BoardInputTest() {
    // The scatter draws from the program's two generators: the cut's one is seeded from the
    // clock unless told, and the pile's one carries on from whatever the test before drew.
    // Fixed seeds make every run lay the board out the same.
    SetRandTickSource([]() -> uint32_t { return kSeed; });
    ProgramLibRandom().Seed(kSeed);
    testenv::ClearErrorBoxes();
    auto backend = std::make_unique<wm::HeadlessBackend>(kW, kH);
    hb = backend.get();
    app = std::make_unique<App>(std::make_unique<wm::WindowSystem>(std::move(backend)));
    game.screen_width = game.client_width = kW;
    game.screen_height = game.client_height = kH;
    PuzHooks& h = game.puz.hooks;
    h.message_box = [this](const char* text, unsigned) {
      messages.push_back(text);
      return answer;
    };
    h.help = [this](int topic) { helps.push_back(topic); };
    WSPuz::click_release_mode = 2;
  }
  ~BoardInputTest() override {
    WSPuz::click_release_mode = 0;
    // A test may end with Enter still down (a menu item chosen by Enter without its release).
    WSPuz::turn_key_held = false;
    if (board != nullptr && app->IsAlive(board_ref)) board->Destroy(0);
    Sparkles::WaitIdle(5000);
    app.reset();
    SetRandTickSource(nullptr);
  }
  static constexpr uint32_t kSeed = 7;

  // Opens the sample at its first level and shows it on a board window covering the screen.
  void Open(bool no_rotation = false) {
    OpenOnBoard(*app, game, std::string(QV_SOURCE_DIR) + "/data/samples/ladybird.puz", kCutClassic,
                no_rotation, kW, kH, &sounds, &board);
    if (board != nullptr) board_ref = board->Ref();
    Settle();
  }
  // Records every call of a command hook as "id:arg".
  void RecordCommands(std::initializer_list<int> ids) {
    for (int id : ids) {
      game.puz.hooks.commands[id] = [this, id](intptr_t arg) {
        calls.push_back(std::to_string(id) + ":" + std::to_string(arg));
      };
    }
  }
  void Settle() {
    wm::WindowSystem& ws = app->Wm();
    wm::Msg m;
    while (ws.PeekMessage(&m)) app->ProcessMessage(m);
    ws.UpdateAll();
    ws.FlushNow();
  }
  // A key with modifiers held (wm::kModCtrl, kModAlt, kModShift), pressed and released.
  void Key(int vkey, unsigned mods = 0) {
    if (mods & wm::kModCtrl) hb->KeyDown(wm::kKeyCtrl);
    if (mods & wm::kModAlt) hb->KeyDown(wm::kKeyAlt);
    if (mods & wm::kModShift) hb->KeyDown(wm::kKeyShift);
    hb->KeyDown(vkey);
    hb->KeyUp(vkey);
    if (mods & wm::kModShift) hb->KeyUp(wm::kKeyShift);
    if (mods & wm::kModAlt) hb->KeyUp(wm::kKeyAlt);
    if (mods & wm::kModCtrl) hb->KeyUp(wm::kKeyCtrl);
    Settle();
  }
  // A press and release of a button with a modifier key held; time moves on after it so that
  // the next press is no double click.
  void ClickWith(Point at, int button, int modifier_key = 0) {
    if (modifier_key) hb->KeyDown(modifier_key);
    hb->MouseMove(at.x, at.y);
    hb->ButtonDown(at.x, at.y, button);
    hb->ButtonUp(at.x, at.y, button);
    if (modifier_key) hb->KeyUp(modifier_key);
    Settle();
    hb->Advance(600);
  }
  // Moves every piece into a column at the right edge of the board, so that the left of the
  // board is empty and known.
  void ClearLeft() {
    int y = 0;
    for (SPuz& p : game.puz.Pieces()) {
      game.puz.MovePiece(p, kW - p.board_cell.w - 2, y, Puz::kMoveMark);
      y = (y + 7) % (kH - p.board_cell.h - 40);
    }
    Settle();
  }
  // Puts a piece with its cell at (x, y), on top of the pile.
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
  WindowRef board_ref;  // a command may close the board
  std::vector<std::string> sounds, messages, calls;
  std::vector<int> helps;
  int answer = 1;
};
