// The load dialog on the sample puzzle, played with keys and clicks on the headless back end:
// the request it gives, the settings it reads and writes, its refusals, and its picture.
#include "engine/dialogs/wload.h"

#include <gtest/gtest.h>

#include <string>

#include "dialog_fixture.h"
#include "puzzle/jpegcodec.h"
#include "puzzle/picturecache.h"
#include "puzzle/puzzlefile.h"
#include "puzzle/puzzlewriter.h"
#include "support/golden.h"

namespace {

const std::string kSample = std::string(QV_SOURCE_DIR) + "/data/samples/ladybird.puz";

class LoadDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ReadPuzzleHeader(kSample.c_str(), header).Ok());
    levels = header.DefinedLevels();
    ASSERT_GE(levels, 2);
    ASSERT_FALSE(header.nocustom);
  }

  // Runs the dialog; the hook plays the player.
  bool Run(OpenRequest* request) {
    return RunLoadDialog(nullptr, kSample.c_str(), request, 1000, 700);
  }

  PuzzleHeader header;
  int levels = 0;
};

// Every level by the arrow keys of the level group, and the settings written for it.
TEST_F(LoadDialogTest, EachLevelByKeys) {
  for (int level = 0; level < levels; level++) {
    Settings().Set("load", "level", "0");
    std::string shown;
    OnDialog([&](GameDialog& d) {
      auto& w = static_cast<WLoad&>(d);
      for (int i = 0; i < levels; i++) {
        VString label = w.TextOf(WLoad::kIdLevel + i);
        const std::string count = std::to_string(header.first[i] * header.second[i]);
        EXPECT_NE(std::string(label.c_str()).find("(" + count + ")"), std::string::npos)
            << label.c_str();
      }
      // The focus starts on the checked level.
      Key(wm::kKeyDown, level);
      Key(wm::kKeyEnter);
    });
    OpenRequest r;
    ASSERT_TRUE(Run(&r)) << level;
    EXPECT_EQ(r.level, level);
    EXPECT_STREQ(r.path, kSample.c_str());
    EXPECT_STREQ(r.custom, "");
    EXPECT_EQ(r.options, OpenOptions(kCutClassic, false));
    EXPECT_DOUBLE_EQ(r.zoom, 1.0);
    // The picture the dialog decoded goes to the game with the request.
    ASSERT_NE(r.picture, nullptr);
    EXPECT_EQ(r.picture->Width(), 1280);
    EXPECT_EQ(r.picture_w, 1280);
    EXPECT_EQ(r.picture_h, 800);
    EXPECT_EQ(Settings().GetInt("load", "level"), level);
    EXPECT_EQ(Settings().GetInt("load", "shape"), kCutClassic);
    EXPECT_STREQ(Settings().Get("load", "NonRotate0"), "0");
  }
}

// A custom size typed into its field: the live count follows the text and the zoom, and the
// request carries the text.
TEST_F(LoadDialogTest, CustomSizeTypedWithItsCount) {
  std::string count_text, smaller_count;
  int min_zoom = 0;
  OnDialog([&](GameDialog& d) {
    auto& w = static_cast<WLoad&>(d);
    EXPECT_STREQ(w.TextOf(WLoad::kIdCustomCount), "--");
    Key(wm::kKeyTab);  // from the level group to the custom size
    hb->Text("7x5");
    // Read the count once the typing is through, then take the smallest size and go.
    app->SetIdleRoutine([&, done = false]() mutable {
      if (done || std::string(w.TextOf(WLoad::kIdCustom).c_str()) != "7x5") return;
      done = true;
      count_text = w.TextOf(WLoad::kIdCustomCount).c_str();
      EXPECT_FALSE(w.IsChecked(WLoad::kIdLevel));
      EXPECT_TRUE(w.CustomChosen());
      min_zoom = w.MinZoomPercent();
      ClickControl(w, WLoad::kIdZoom);
      Key(wm::kKeyHome);
      Key(wm::kKeyEnter);
    });
  });
  OpenRequest r;
  ASSERT_TRUE(Run(&r));
  EXPECT_EQ(count_text, "(35)");
  EXPECT_EQ(r.level, -1);
  EXPECT_STREQ(r.custom, "7x5");
  EXPECT_LT(min_zoom, 100);
  EXPECT_DOUBLE_EQ(r.zoom, min_zoom / 100.0);
  EXPECT_EQ(Settings().GetInt("load", "level"), -1);
}

// A style whose pieces do not turn by default: the rotation box follows the style, the
// question is answered with "do not ask again", and the choice is remembered per style.
TEST_F(LoadDialogTest, StyleWithoutTurningAsksOnce) {
  for (int round = 0; round < 2; round++) {
    int questions = 0;
    OnDialog([&](GameDialog& d) {
      auto& w = static_cast<WLoad&>(d);
      // Steps ticks the rotation box by itself.
      ClickControl(w, WLoad::kIdStyle + kCutSteps);
      Key(wm::kKeyEnter);
    });
    OnBox([&](MUBox& box) {
      questions++;
      ClickBoxControl(box, 1000);  // do not ask again
      Key(wm::kKeyEnter);
    });
    OpenRequest r;
    ASSERT_TRUE(Run(&r)) << round;
    EXPECT_EQ(r.options, OpenOptions(kCutSteps, true)) << round;
    EXPECT_EQ(questions, round == 0 ? 1 : 0) << round;
  }
  EXPECT_STREQ(Settings().Get("DontAsk", "LoadNR"), "1");
  EXPECT_STREQ(Settings().Get("load", "NonRotate2"), "1");
  EXPECT_EQ(Settings().GetInt("load", "shape"), kCutSteps);

  // Switched back on for Steps, the next opening offers Steps with turning.
  OnDialog([&](GameDialog& d) {
    auto& w = static_cast<WLoad&>(d);
    EXPECT_TRUE(w.IsChecked(WLoad::kIdStyle + kCutSteps));
    ClickControl(w, WLoad::kIdNoRotation);
    Key(wm::kKeyEnter);
  });
  OpenRequest r;
  ASSERT_TRUE(Run(&r));
  EXPECT_EQ(r.options, OpenOptions(kCutSteps, false));
  EXPECT_STREQ(Settings().Get("load", "NonRotate2"), "0");
}

// Cancel, at the dialog or at the question, changes nothing.
TEST_F(LoadDialogTest, CancelChangesNothing) {
  OnDialog([&](GameDialog& d) {
    ClickControl(d, WLoad::kIdStyle + kCutMosaic);
    Key(wm::kKeyEscape);
  });
  OpenRequest r;
  r.level = 42;
  EXPECT_FALSE(Run(&r));
  EXPECT_EQ(r.level, 42);

  // Cancelling the question keeps the dialog open; Cancel then leaves it.
  int questions = 0;
  OnDialog([&](GameDialog& d) {
    ClickControl(d, WLoad::kIdNoRotation);
    Key(wm::kKeyEnter);
  });
  bool left = false;
  app->SetIdleRoutine([&] {
    bool box = false;
    for (Window* w : app->Windows()) box |= w->IsA("MUBox") && app->Wm().IsVisible(w->Handle());
    if (box && questions == 0) {
      questions++;
      Key(wm::kKeyEscape);  // the question
    } else if (!box && questions == 1 && !left) {
      left = true;
      Key(wm::kKeyEscape);  // the dialog
    }
  });
  EXPECT_FALSE(Run(&r));
  EXPECT_EQ(questions, 1);
  EXPECT_STREQ(Settings().Get("load", "level"), "");
  EXPECT_STREQ(Settings().Get("load", "shape"), "");
  EXPECT_STREQ(Settings().Get("load", "NonRotate0"), "");
  EXPECT_STREQ(Settings().Get("DontAsk", "LoadNR"), "");
}

// OK is refused with the custom size chosen but empty, or too fine for the picture; the
// player is told and the dialog stays until a good size is typed.
TEST_F(LoadDialogTest, BadCustomSizesAreRefused) {
  struct Case {
    const char* typed;
    int backspaces;
    const char* message;  // part of the text shown
  } cases[] = {
      {"5", 1, "Type the number of pieces"},
      {"200x200", 0, "smaller than 12 pixels"},
  };
  for (const Case& c : cases) {
    box_texts.clear();
    OnDialog([&](GameDialog&) {
      Key(wm::kKeyTab);
      hb->Text(c.typed);
      Key(wm::kKeyBack, c.backspaces);
      Key(wm::kKeyEnter);
    });
    OnBox([&](MUBox&) { Key(wm::kKeyEnter); },
          [&] {
            // The focus is back in the field: a good size opens.
            hb->KeyDown(wm::kKeyCtrl);
            hb->KeyDown('A');
            hb->KeyUp(wm::kKeyCtrl);
            hb->Text("12");
            Key(wm::kKeyEnter);
          });
    OpenRequest r;
    ASSERT_TRUE(Run(&r)) << c.typed;
    EXPECT_STREQ(r.custom, "12") << c.typed;
    ASSERT_EQ(box_texts.size(), 1u) << c.typed;
    EXPECT_NE(box_texts[0].find(c.message), std::string::npos) << box_texts[0];
  }
}

// The style samples come from the cutter: Mosaic is a plain square, every other style has a
// shape on the side between the two pieces, and no two styles draw alike.
TEST(CutStyleSamples, EachStyleDrawsItsSide) {
  std::unique_ptr<gfx::Surface> s[kCutStyleCount];
  for (int i = 0; i < kCutStyleCount; i++) {
    s[i] = CutStyleSample(i, 44, 22);
    ASSERT_NE(s[i], nullptr);
  }
  // Dark pixels right of the middle belong to a tab of the left piece; light ones left of it
  // to a tab of the right piece.
  auto shaped = [](const gfx::Surface& sf) {
    int differ = 0;
    const gfx::Pixel dark = sf.Get(5, 10), light = sf.Get(38, 10);
    for (int y = 1; y < 21; y++) {
      for (int x = 1; x < 43; x++) {
        const gfx::Pixel p = sf.Get(x, y);
        if ((x >= 22 && p == dark) || (x < 22 && p == light)) differ++;
      }
    }
    return differ;
  };
  EXPECT_EQ(shaped(*s[kCutMosaic]), 0);
  for (int i = 0; i < kCutStyleCount; i++) {
    if (i != kCutMosaic) {
      EXPECT_GT(shaped(*s[i]), 4) << CutStyleName(i);
    }
    for (int j = i + 1; j < kCutStyleCount; j++) {
      bool same = true;
      for (int y = 0; y < 22 && same; y++) {
        for (int x = 0; x < 44 && same; x++) same = s[i]->Get(x, y) == s[j]->Get(x, y);
      }
      EXPECT_FALSE(same) << CutStyleName(i) << " " << CutStyleName(j);
    }
  }
}

// A large picture: the dialog hands the game the decoding for the screen (the library's
// reduced scale that covers the picture fitted to the screen), with the picture's own size.
TEST_F(LoadDialogTest, ALargePictureIsDecodedForTheScreen) {
  const std::string dir = testenv::NewDir("wload-large");
  const std::string large = dir + "/large.puz";
  {
    auto s = gfx::Surface::Create(2400, 1800, 32);
    for (int y = 0; y < 1800; y++) {
      for (int x = 0; x < 2400; x++) s->Set(x, y, gfx::MakePixel(x / 10, y / 8, (x ^ y) & 0xFF));
    }
    BmpMem picture(std::move(s));
    PuzzleDescription d;
    d.path = large.c_str();
    d.items.title = "Large";
    d.items.first[0] = 6, d.items.second[0] = 8;
    ASSERT_TRUE(WritePuzzle(d, picture, nullptr, &picture, 1.0).Ok());
  }
  const int sw = app->Wm().ScreenWidth(), sh = app->Wm().ScreenHeight();
  const int scale = JpegCodec::ScaleFor(2400, 1800, ScreenBox(2400, 1800, sw, sh));
  ASSERT_GT(scale, 1);
  OnDialog([&](GameDialog&) { Key(wm::kKeyEnter); });
  OpenRequest r;
  ASSERT_TRUE(RunLoadDialog(nullptr, large.c_str(), &r, 1000, 700));
  ASSERT_NE(r.picture, nullptr);
  EXPECT_EQ(r.picture->Width(), (2400 + scale - 1) / scale);
  EXPECT_EQ(r.picture->Height(), (1800 + scale - 1) / scale);
  EXPECT_EQ(r.picture_w, 2400);
  EXPECT_EQ(r.picture_h, 1800);
}

TEST_F(LoadDialogTest, Picture) {
  std::unique_ptr<gfx::Surface> shot;
  OnDialog([&](GameDialog& d) {
    app->Wm().UpdateAll();
    shot = app->Wm().GrabWindow(d.Handle());
    Key(wm::kKeyEscape);
  });
  OpenRequest r;
  EXPECT_FALSE(Run(&r));
  ASSERT_TRUE(shot);
  EXPECT_TRUE(testgolden::MatchesGolden(*shot, "engine", "wload"));
}

}  // namespace
