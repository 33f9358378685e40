#include "shelf/wdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/dialog_fixture.h"
#include "foundation/file.h"
#include "framework/msgbox.h"
#include "platform/gfx/png.h"
#include "platform/sys/clock.h"
#include "shelf/shelves.h"
#include "shelf_fixture.h"
#include "support/golden.h"

namespace {

class WDirTest : public DialogTest {
 protected:
  WDirTest() {
    root = UniqueDir("wdir_root");
    Settings().Set("Main", "DirPuzzles", root.c_str());
    shelftest::WriteTestPuzzle(root + "/Zebra.puz", "Zebra", 2, 0x402000);
    shelftest::WriteTestPuzzle(root + "/Cat.puz", "Cat", 2, 0x000080);
    shelftest::WriteTestGame(root + "/Cat by Ana.QvdlSave", "Cat game", root + "/Cat.puz", "Ana",
                             3);
    shelftest::WriteTestGame(root + "/Cat by Bo.QvdlSave", "Cat game", root + "/Cat.puz", "Bo", 14);
    EXPECT_TRUE(CreateShelf("Animals").Ok());
  }
  // Runs the shelf window; fn plays the player while it shows.
  ShelfResult Run(std::function<void(WDir&)> fn, const char* select = "") {
    OnDialog([fn](GameDialog& d) {
      if (!d.IsA("WDir")) return;
      fn(static_cast<WDir&>(d));
    });
    ShelfResult result;
    auto* w = new WDir(nullptr, false, select, 1024);
    w->SetOutputs(&result, nullptr);
    w->Run();
    return result;
  }
  std::string root;
};

// A clock that moves on 200 ms at every reading and notes the cursor shown at each, so that a
// scan of a few files takes long enough for the wait cursor.
class SteppingClock : public plat::Clock {
 public:
  explicit SteppingClock(wm::HeadlessBackend* hb) : hb_(hb) {}
  uint32_t Now() override {
    cursors.push_back(hb_->Cursor());
    return now_ += 200;
  }
  void Sleep(uint32_t ms) override { now_ += ms; }
  bool WaitFor(std::condition_variable&, std::unique_lock<std::mutex>&, uint32_t ms,
               const std::function<bool()>& done) override {
    now_ += ms;
    return done();
  }
  std::vector<int> cursors;

 private:
  wm::HeadlessBackend* hb_;
  uint32_t now_ = 1000;
};

std::string Name(const ShelfFile& f) {
  const char* slash = std::strrchr(f.path, '/');
  return slash ? slash + 1 : f.path.c_str();
}

TEST_F(WDirTest, ListsPuzzlesBeforeTheirGamesAndFilters) {
  Run([&](WDir& w) {
    ClickControl(w, kIdShelfExit);
    // Finished games are not listed at first; a puzzle comes before its games.
    EXPECT_EQ(w.VisibleCount(), 3);
    if (w.VisibleCount() != 3) return;
    EXPECT_EQ(Name(w.Visible(0)), "Cat.puz");
    EXPECT_EQ(Name(w.Visible(1)), "Cat by Ana.QvdlSave");
    EXPECT_EQ(Name(w.Visible(2)), "Zebra.puz");
    w.SetFilters(true, true, true, nullptr);
    EXPECT_EQ(w.VisibleCount(), 4);
    // A chosen player hides every puzzle and the other players' games.
    w.SetFilters(true, true, true, "Bo");
    EXPECT_EQ(w.VisibleCount(), 1);
    if (w.VisibleCount() != 1) return;
    EXPECT_EQ(Name(w.Visible(0)), "Cat by Bo.QvdlSave");
    EXPECT_EQ(w.Visible(0).Completion(), 100);
    w.OpenSelected();  // nothing selected: nothing opens
  });
}

TEST_F(WDirTest, TheCheckBoxesFilterAsTheyAreClicked) {
  Run([&](WDir& w) {
    EXPECT_EQ(w.VisibleCount(), 3);
    ClickControl(w, kIdShowFinished);
    ClickControl(w, kIdShowPuzzles);
    // The clicks are handled now, while the window is there to be asked.
    wm::Msg m;
    while (app->Wm().PeekMessage(&m)) app->ProcessMessage(m);
    EXPECT_EQ(w.VisibleCount(), 2);  // the finished game in, both puzzles out
    EXPECT_FALSE(w.IsChecked(kIdShowPuzzles));
    ClickControl(w, kIdShelfExit);
  });
}

TEST_F(WDirTest, OpensWhatWasSelectedAndRemembersIt) {
  ShelfResult r = Run([&](WDir& w) {
    w.Select(0);
    const Rect cell = w.CellRect(0);
    const gfx::Pt at = app->Wm().ClientToScreen(w.Handle(), {cell.x + 60, cell.y + 60});
    hb->Click(at.x, at.y);
    hb->Click(at.x, at.y);  // a double click opens
  });
  EXPECT_EQ(r.action, ShelfResult::kOpen);
  EXPECT_EQ(std::string(r.path.c_str()), root + "/Cat.puz");
  EXPECT_STREQ(Settings().Get("WDir", "Last"), r.path);
  // "*" selects it again.
  Run(
      [&](WDir& w) {
        EXPECT_EQ(w.Selected(), 0);
        ClickControl(w, kIdShelfExit);
      },
      "*");
}

TEST_F(WDirTest, PathLabelOpensTheFolderAndADroppedPictureIsMade) {
  ShelfResult r = Run([&](WDir& w) {
    w.Select(2);
    EXPECT_EQ(std::string(w.PathLabel().c_str()), root + "/Zebra.puz");
    w.OpenSelectedFolder();
    const gfx::Box b = app->Wm().WindowRectOnScreen(w.Handle());
    hb->Drop(b.l + 300, b.t + 200, {"/pictures/cat.jpg", "/pictures/dog.jpg"});
  });
  ASSERT_EQ(hb->ShellOpens().size(), 1u);
  EXPECT_EQ(hb->ShellOpens()[0], root);
  EXPECT_EQ(r.action, ShelfResult::kMakeFrom);
  EXPECT_STREQ(r.path, "/pictures/cat.jpg");
}

TEST_F(WDirTest, UnreadableFilesComeFirstWithTheirError) {
  testenv::WriteText(root + "/broken.puz", "not a puzzle at all");
  Run([&](WDir& w) {
    ClickControl(w, kIdShelfExit);
    EXPECT_EQ(w.VisibleCount(), 4);
    if (w.VisibleCount() != 4) return;
    EXPECT_EQ(Name(w.Visible(0)), "broken.puz");
    EXPECT_TRUE(w.Visible(0).unreadable);
    w.Select(0);
    EXPECT_FALSE(app->Wm().IsEnabled(w.ControlById(kIdShelfOpen)->Handle()));
  });
  // The scan showed its error once.
  EXPECT_EQ(testenv::ErrorBoxes().size(), 1u);
  testenv::ClearErrorBoxes();
}

TEST_F(WDirTest, AGameUnderAPasswordIsDeletedOnlyWithIt) {
  SavedGame g = shelftest::TestGame("Secret", root + "/Cat.puz", "Ana", 1);
  ASSERT_TRUE(MakePasswordCheck("sesame", g.password).Ok());
  const std::string path = root + "/secret.QvdlSave";
  ASSERT_TRUE(WriteSavedGame(path.c_str(), g).Ok());
  int password_dialogs = 0;
  WDir* shelf = nullptr;
  OnDialog([&](GameDialog& d) {
    if (!d.IsA("WDir")) {
      // The password is not given; then the shelf is left.
      password_dialogs++;
      ClickControl(d, kIdCancel);
      if (shelf != nullptr) ClickControl(*shelf, kIdShelfExit);
      return;
    }
    shelf = static_cast<WDir*>(&d);
    for (int i = 0; i < shelf->VisibleCount(); i++) {
      if (Name(shelf->Visible(i)) == "secret.QvdlSave") shelf->Select(i);
    }
    ClickControl(*shelf, kIdShelfDelete);
  });
  ShelfResult result;
  auto* w = new WDir(nullptr, false, "", 1024);
  w->SetOutputs(&result, nullptr);
  w->Run();
  EXPECT_EQ(password_dialogs, 1);
  EXPECT_TRUE(FileExists(path.c_str()));
}

TEST_F(WDirTest, DeletingAPuzzleWithGamesIsRefused) {
  int boxes = 0;
  OnBox([&](MUBox& box) {
    boxes++;
    ClickBoxControl(box, kIdOk);
  });
  Run([&](WDir& w) {
    w.Select(0);
    w.DeleteSelected();
    ClickControl(w, kIdShelfExit);
  });
  EXPECT_EQ(boxes, 1);
  ASSERT_FALSE(box_texts.empty());
  EXPECT_NE(box_texts[0].find("saved games"), std::string::npos) << box_texts[0];
  EXPECT_TRUE(FileExists((root + "/Cat.puz").c_str()));
}

TEST_F(WDirTest, DraggingAThumbnailOntoAShelfMovesThePuzzle) {
  Settings().Set("DontAsk", "MovePuz", "1");
  Run([&](WDir& w) {
    w.SetFilters(true, true, true, nullptr);
    EXPECT_EQ(Name(w.Visible(3)), "Zebra.puz");
    const auto drag = [&](int shelf) {
      const Rect cell = w.CellRect(3), band = w.BandRect(shelf);
      // Each drag starts at its own point: two presses at one point would be a double click.
      const gfx::Pt from =
          app->Wm().ClientToScreen(w.Handle(), {cell.x + 40 + 20 * shelf, cell.y + 50});
      const gfx::Pt to = app->Wm().ClientToScreen(w.Handle(), {band.x + 20, band.y + 10});
      hb->MouseMove(from.x, from.y);
      hb->ButtonDown(from.x, from.y);
      hb->MouseMove(from.x + 20, from.y + 5);
      hb->MouseMove(to.x, to.y);
      hb->ButtonUp(to.x, to.y);
    };
    // Back onto its own shelf: the player is told, nothing moves.
    drag(0);
    wm::Msg m;
    while (app->Wm().PeekMessage(&m)) app->ProcessMessage(m);
    EXPECT_EQ(w.VisibleCount(), 4);
    ASSERT_EQ(testenv::ErrorBoxes().size(), 1u);
    EXPECT_NE(testenv::ErrorBoxes()[0].find("already on this shelf"), std::string::npos)
        << testenv::ErrorBoxes()[0];
    testenv::ClearErrorBoxes();
    drag(1);
    ClickControl(w, kIdShelfExit);
  });
  EXPECT_FALSE(FileExists((root + "/Zebra.puz").c_str()));
  EXPECT_TRUE(FileExists((root + "/Animals/Zebra.puz").c_str()));
}

TEST_F(WDirTest, NewShelfRefusesBadNames) {
  Run([&](WDir& w) {
    w.NewShelf("a/b");
    EXPECT_EQ(w.Shelves().size(), 2u);
    w.NewShelf("Nature");
    ASSERT_EQ(w.Shelves().size(), 3u);
    ClickControl(w, kIdShelfExit);
  });
  ASSERT_EQ(testenv::ErrorBoxes().size(), 1u);
  EXPECT_NE(testenv::ErrorBoxes()[0].find("cannot contain"), std::string::npos);
  testenv::ClearErrorBoxes();
}

TEST_F(WDirTest, LooksRight) {
  // The grid with a saved game selected, the shelf list beside it, and the new-shelf dialog.
  std::unique_ptr<gfx::Surface> shot, dialog;
  WDir* shelf = nullptr;
  OnDialog([&](GameDialog& d) {
    if (!d.IsA("WDir")) {
      hb->Text("Nature");
      app->SetIdleRoutine([&, dp = &d, dialog_ref = WindowRef(&d)] {
        if (!app->IsAlive(dialog_ref)) {
          if (shelf != nullptr) ClickControl(*shelf, kIdShelfExit);
          shelf = nullptr;
          return;
        }
        if (dialog) return;
        app->Wm().UpdateAll();
        dialog = app->Wm().GrabWindow(dp->Handle());
        Key(wm::kKeyEscape);
      });
      return;
    }
    auto& w = static_cast<WDir&>(d);
    shelf = &w;
    w.SetFilters(true, true, true, nullptr);
    w.Select(1);
    // The real path holds the test's temporary folder.
    w.SetPathLabel("/home/player/puzzles/Cat by Ana.QvdlSave");
    app->Wm().UpdateAll();
    shot = app->Wm().GrabWindow(w.Handle());
    ClickControl(w, kIdNewShelf);
  });
  ShelfResult result;
  auto* w = new WDir(nullptr, false, "", 1024);
  w->SetOutputs(&result, nullptr);
  w->Run();
  app->SetIdleRoutine(nullptr);
  ASSERT_TRUE(shot);
  EXPECT_TRUE(testgolden::MatchesGolden(*shot, "shelf", "wdir"));
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(testgolden::MatchesGolden(*dialog, "shelf", "newshelf"));
}

TEST_F(WDirTest, ShelfListHiddenGivesTheGridAColumn) {
  std::unique_ptr<gfx::Surface> shot;
  Run([&](WDir& w) {
    const int before = w.CellRect(3).x;
    w.ShowShelves(false);
    EXPECT_STREQ(Settings().Get("Main", "Shelves"), "0");
    // Column 1 moved left: the list's room went to the grid.
    EXPECT_LT(w.CellRect(3).x, before);
    w.ShowShelves(true);
    app->Wm().UpdateAll();
    shot = app->Wm().GrabWindow(w.Handle());
    ClickControl(w, kIdShelfExit);
  });
  ASSERT_TRUE(shot);
}

TEST_F(WDirTest, ALongScanShowsTheWaitCursorUntilItEnds) {
  auto clock = std::make_shared<SteppingClock>(hb);
  const std::shared_ptr<plat::Clock> old = plat::CurrentClock();
  plat::SetCurrentClock(clock);
  ShelfResult result;
  auto* w = new WDir(nullptr, false, "", 1024);
  plat::SetCurrentClock(old);
  // Not at once: the first files of the scan were read under the arrow.
  ASSERT_GE(clock->cursors.size(), 4u);
  EXPECT_NE(clock->cursors[1], wm::kCursorWait);
  EXPECT_NE(std::find(clock->cursors.begin(), clock->cursors.end(), wm::kCursorWait),
            clock->cursors.end());
  EXPECT_NE(hb->Cursor(), wm::kCursorWait);
  OnDialog([&](GameDialog& d) {
    if (d.IsA("WDir")) ClickControl(d, kIdShelfExit);
  });
  w->SetOutputs(&result, nullptr);
  w->Run();
}

TEST_F(WDirTest, ShiftHeldAtOpeningReadsEveryHeaderAgain) {
  const auto scan = [&](bool shift) {
    hb->KeyDown(wm::kKeyShift);
    if (!shift) hb->KeyUp(wm::kKeyShift);
    for (wm::Msg m; app->Wm().PeekMessage(&m);) {
    }
    bool dropped = true;
    int hits = -1;
    Run([&](WDir& w) {
      dropped = w.Cache().DroppedAtOpen();
      hits = w.Cache().Hits();
      ClickControl(w, kIdShelfExit);
    });
    hb->KeyUp(wm::kKeyShift);
    return std::make_pair(dropped, hits);
  };
  scan(false);  // writes the folder's cache
  const auto [kept, hits] = scan(false);
  EXPECT_FALSE(kept);
  EXPECT_GT(hits, 0);
  const auto [dropped, shift_hits] = scan(true);
  EXPECT_TRUE(dropped);
  // Only the saved games' lookups of the puzzle read a moment before are answered.
  EXPECT_LT(shift_hits, hits);
  // The cache written after the dropped one serves the next opening again.
  const auto [again, again_hits] = scan(false);
  EXPECT_FALSE(again);
  EXPECT_GT(again_hits, 0);
}

TEST_F(WDirTest, MovedCellsFlyToTheShelfOnTheWindowsTimer) {
  Settings().Set("DontAsk", "MovePuz", "1");
  // Cat moves with both its games: three cells fly, and they end on the band of "Animals".
  std::vector<std::vector<Rect>> frames;
  gfx::Pt band;
  bool overlay_clear = false;  // the flight ended and the overlay was checked
  Run([&](WDir& w) {
    w.SetFilters(true, true, true, nullptr);
    ASSERT_EQ(Name(w.Visible(0)), "Cat.puz");
    w.Select(0);
    const Rect b = w.BandRect(1);
    const gfx::Pt at = app->Wm().ClientToScreen(w.Handle(), {b.x, b.y});
    band = at;
    ASSERT_TRUE(w.MoveSelectedTo(1));
    ASSERT_TRUE(w.Flying());
    const uint32_t start = hb->Ticks();
    app->SetIdleRoutine(
        [this, fr = &frames, clear = &overlay_clear, shelf = &w, ref = WindowRef(&w), start] {
          if (!app->IsAlive(ref) || *clear) return;
          if (shelf->Flying()) {
            if (fr->empty() || fr->back() != shelf->FlightFrames())
              fr->push_back(shelf->FlightFrames());
            // The flight runs on the window's timers; the wall clock plays no part.
            ASSERT_LT(hb->Ticks() - start, 2000u);
            return;
          }
          const gfx::Box screen{0, 0, 1024, 768};
          const auto before = app->Wm().Grab(screen);
          app->Wm().ClearOverlay();
          const auto after = app->Wm().Grab(screen);
          bool same = true;
          for (int y = 0; y < after->Height(); y++) {
            for (int x = 0; x < after->Width(); x++)
              same = same && before->Get(x, y) == after->Get(x, y);
          }
          EXPECT_TRUE(same) << "the flight left frames on the overlay";
          *clear = true;
          ClickControl(*shelf, kIdShelfExit);
        });
  });
  EXPECT_TRUE(FileExists((root + "/Animals/Cat.puz").c_str()));
  ASSERT_GE(frames.size(), 3u);
  for (const auto& f : frames) EXPECT_EQ(f.size(), 3u);
  // Every step brings the first cell nearer the band.
  const auto distance = [&](const Rect& r) {
    return std::abs(r.x - band.x) + std::abs(r.y - band.y);
  };
  for (size_t i = 1; i < frames.size(); i++) {
    EXPECT_LT(distance(frames[i][0]), distance(frames[i - 1][0])) << i;
  }
  EXPECT_TRUE(overlay_clear) << "the flight never ended";
}

TEST_F(WDirTest, NoFlightWithEffectsOff) {
  Settings().Set("DontAsk", "MovePuz", "1");
  Run([&](WDir& w) {
    w.effects = false;
    w.SetFilters(true, true, true, nullptr);
    w.Select(0);
    ASSERT_TRUE(w.MoveSelectedTo(1));
    EXPECT_FALSE(w.Flying());
    ClickControl(w, kIdShelfExit);
  });
  EXPECT_TRUE(FileExists((root + "/Animals/Cat.puz").c_str()));
}

TEST_F(WDirTest, OpensGrowingOutOfItsOwner) {
  auto* owner = new Window(nullptr, 0);
  wm::CreateParams p;
  p.rect = gfx::Box::Xywh(0, 0, 1024, 768);
  ASSERT_TRUE(owner->Create(p));
  std::vector<Rect> frames;
  bool ended = false;
  OnDialog([&](GameDialog& d) {
    if (!d.IsA("WDir")) return;
    app->SetIdleRoutine([this, fr = &frames, done = &ended, shelf = static_cast<WDir*>(&d),
                         ref = WindowRef(&d), start = hb->Ticks()] {
      if (!app->IsAlive(ref) || *done) return;
      if (shelf->Flying()) {
        if (fr->empty() || fr->back() != shelf->FlightFrames()[0])
          fr->push_back(shelf->FlightFrames()[0]);
        return;
      }
      // Not started yet; a window that never grows is closed after a while of its timers.
      if (fr->empty() && hb->Ticks() - start < 2000) return;
      *done = true;
      ClickControl(*shelf, kIdShelfExit);
    });
  });
  ShelfResult result;
  auto* w = new WDir(owner, false, "", 1024);
  w->SetOutputs(&result, nullptr);
  w->Run();
  owner->Destroy(0);
  ASSERT_TRUE(ended);
  ASSERT_GE(frames.size(), 3u);
  // From the owner's size down towards the window's own.
  EXPECT_GT(frames.front().w, frames.back().w);
  EXPECT_GE(frames.front().w, 900);
  EXPECT_LT(frames.back().w, 900);
}

TEST_F(WDirTest, ClosesShrinkingBackIntoItsOwnerUnlessEffectsAreOff) {
  auto* owner = new Window(nullptr, 0);
  wm::CreateParams p;
  p.rect = gfx::Box::Xywh(0, 0, 1024, 768);
  ASSERT_TRUE(owner->Create(p));
  for (const bool effects : {true, false}) {
    std::vector<Rect> frames;
    gfx::Box window;
    WDir::SetFrameHook([&](const Rect& r) { frames.push_back(r); });
    // Closed as soon as it shows, before its opening effect starts.
    OnDialog([&](GameDialog& d) {
      if (!d.IsA("WDir")) return;
      static_cast<WDir&>(d).effects = effects;
      window = app->Wm().WindowRectOnScreen(d.Handle());
      app->SendCommand(&d, kIdShelfExit);
    });
    ShelfResult result;
    auto* w = new WDir(owner, false, "", 1024);
    w->SetOutputs(&result, nullptr);
    w->Run();
    WDir::SetFrameHook(nullptr);
    EXPECT_EQ(result.action, ShelfResult::kExit);
    if (!effects) {
      EXPECT_TRUE(frames.empty()) << frames.size() << " frames with effects off";
      continue;
    }
    ASSERT_GE(frames.size(), 3u);
    // From the window's own size out towards the owner's.
    EXPECT_LE(std::abs(frames.front().w - window.Width()), 40) << frames.front().w;
    EXPECT_LT(frames.front().w, frames.back().w);
    EXPECT_GT(frames.back().w, 980);
    for (size_t i = 1; i < frames.size(); i++) EXPECT_GE(frames[i].w, frames[i - 1].w);
  }
  owner->Destroy(0);
}

}  // namespace
