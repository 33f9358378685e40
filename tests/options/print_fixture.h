#pragma once

// The print window on the headless back end over a game of the sample puzzle, with the
// English dictionary; the player is played by steps run once each window has shown.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cutting/random.h"
#include "engine/board/gamesession.h"
#include "engine/board/moves.h"
#include "engine/dialog_fixture.h"
#include "graphics/rectgeom.h"
#include "options/wprint.h"
#include "options/wprintprv.h"

class PrintWindowTest : public DialogTest {
 protected:
  PrintWindowTest() {
    // No print server of the machine's own: the tests see only the queues they make.
    no_server_ = std::make_unique<testenv::EnvVar>("CUPS_SERVER",
                                                   (UniqueDir("nocups") + "/none.sock").c_str());
    // Every opening cuts and scatters the same way, so the printed pages can be compared.
    SetRandTickSource([]() -> uint32_t { return 4242; });
    game.screen_width = game.client_width = 1000;
    game.screen_height = game.client_height = 700;
    game.puz.hooks.message_box = [this](const char* text, unsigned) {
      messages.push_back(text);
      return 1;
    };
  }
  ~PrintWindowTest() override {
    WPrint::SetProgressHook(nullptr);
    SetRandTickSource(nullptr);
  }

  // Opens the sample at its first level in a style; rotation may be switched off.
  void Open(int style = kCutClassic, bool no_rotation = true, int level = 0) {
    OpenRequest r;
    r.path = (std::string(QV_SOURCE_DIR) + "/data/samples/ladybird.puz").c_str();
    r.level = level;
    r.options = OpenOptions(style, no_rotation);
    Status st = game.OpenPuzzle(r);
    ASSERT_TRUE(st.Ok()) << st.Text().c_str();
    game.puz.Board().client = MakeRect(0, 0, 1000, 700);
  }
  // Puts every piece at home, unturned, joined to its neighbours: the solved puzzle.
  void Solve() {
    const int x0 = 40, y0 = 30;
    for (SPuz& p : game.puz.Pieces()) {
      p.SetPosition(x0 + p.home_x, y0 + p.home_y);
      for (int s = 0; s < 4; s++) {
        if (p.neighbour[s] >= 0) p.joined |= 1u << s;
      }
    }
    game.puz.SetFlag(GS_SOLVED);
  }

  // Lays the pieces out on the main board in rows with gaps, the way a player might sort them
  // (the scattering depends on the board windows a test happens to have).
  void LayOut() {
    int x = 10, y = 10, row_h = 0;
    for (SPuz& p : game.puz.Pieces()) {
      if (x + p.board_outline.w > 980) {
        x = 10;
        y += row_h + 12;
        row_h = 0;
      }
      p.window = kMainBoard;
      p.SetPosition(x + (p.board_cell.x - p.board_outline.x),
                    y + (p.board_cell.y - p.board_outline.y));
      x += p.board_outline.w + 12;
      row_h = std::max<int>(row_h, p.board_outline.h);
    }
  }

  // Runs the print window; each step runs once the previous one's input was handled and the
  // preview it asked for is shown.
  using Step = std::function<void(WPrint&)>;
  int RunWindow(std::vector<Step> steps) {
    auto window = std::make_shared<WindowRefOf<WPrint>>();
    auto next = std::make_shared<size_t>(0);
    auto all = std::make_shared<std::vector<Step>>(std::move(steps));
    OnDialog([this, window](GameDialog& d) {
      if (d.IsA("WPrint")) {
        *window = WindowRefOf<WPrint>(&static_cast<WPrint&>(d));
      } else if (on_other_dialog) {
        on_other_dialog(d);
      }
    });
    app->SetIdleRoutine([this, window, next, all] {
      WPrint* w = window->Get();
      if (w == nullptr || *next >= all->size() || app->Wm().HasInput()) return;
      if (w->Preview()->Busy()) {
        w->Preview()->WaitRendered(5000);
        return;
      }
      // What the player would see: the window painted and the screen composed.
      app->Wm().Update(w->Preview()->Handle());
      app->Wm().FlushNow();
      (*all)[(*next)++](*w);
    });
    auto* w = new WPrint(nullptr, game);
    return w->Run();
  }

  // Called with every other dialog the print window opens.
  std::function<void(GameDialog&)> on_other_dialog;
  std::unique_ptr<testenv::EnvVar> no_server_;
  GameSession game;
  std::vector<std::string> messages;
};
