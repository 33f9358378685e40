#pragma once

// A game of the sample puzzle on a main board that fills the headless screen, for the tests of
// the preview, the loupe and the piece boxes: scripted keys and mouse, and the sounds played.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/board/gamesession.h"
#include "engine/render/background.h"
#include "engine/render/sparkles.h"
#include "engine/windows/wpuz.h"
#include "foundation/file.h"
#include "framework/app.h"
#include "graphics/rectgeom.h"
#include "platform/backend/headless/headlessbackend.h"
#include "support/testenv.h"
#include "wpuz_fixture.h"

class AidsTest : public BoardInputTest {
 protected:
  AidsTest() {
    // The aids answer with real message boxes and help of their own.
    game.puz.hooks.message_box = nullptr;
    game.puz.hooks.help = nullptr;
    Background::SetTextureFolder((std::string(QV_SOURCE_DIR) + "/data/textures").c_str());
  }
  ~AidsTest() override { Background::SetTextureFolder(""); }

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
    OpenOnBoard(*app, game, puzzle, kCutClassic, true, kW, kH, &sounds, &board);
    Settle();
  }
  // A left press and release at a screen point; time moves on so the next press is no double
  // click.
  void Click(Point at) { ClickWith(at, wm::kButtonLeft); }

  std::string puzzle;
};
