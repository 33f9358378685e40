// The make-a-puzzle window played on the headless back end: a picture file chosen, the desktop
// picture, files dropped on it, its ends; and files dropped on the main board.
#include "engine/making/wmakepuzzke.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "dialog_fixture.h"
#include "engine/making/wedpuz.h"
#include "framework/commands.h"
#include "framework/textids.h"
#include "framework/texts.h"
#include "support/golden.h"
#include "wpuz_fixture.h"

namespace {

using testenv::EnvVar;

const std::string kPicture = std::string(QV_FIXTURES) + "/pictures/ladybird-64.jpg";

class MakePuzzleWindowTest : public DialogTest {
 protected:
  // Runs the window; the hook plays the player. Input left over once it has gone (a
  // fallback Escape) goes nowhere, not to the next window.
  bool Run(VString* picture) {
    const bool ended =
        RunMakePuzzleWindow(nullptr, picture, [this](int topic) { helps.push_back(topic); });
    wm::Msg m;
    while (app->Wm().PeekMessage(&m)) app->ProcessMessage(m);
    return ended;
  }
  std::vector<int> helps;
  // The headless back end never asks the machine's desktop, run by ctest or not.
  EnvVar headless_{"QVDL_BACKEND", "headless"};
};

// A cancelled file dialog leaves the window open; a chosen file ends it and is remembered.
TEST_F(MakePuzzleWindowTest, PictureFileChosenAndRemembered) {
  hb->QueueDialogAnswer("cancel");
  hb->QueueDialogAnswer(kPicture);
  OnDialog([&](GameDialog& d) {
    EXPECT_TRUE(d.IsA("WMakePuzzke", true));
    ClickControl(d, WMakePuzzke::kIdPictureFile);
    ClickControl(d, WMakePuzzke::kIdPictureFile);
    Key(wm::kKeyEscape);  // ends the window only when the choice did not
  });
  VString picture;
  ASSERT_TRUE(Run(&picture));
  EXPECT_EQ(hb->PendingDialogAnswers(), 0u);
  EXPECT_STREQ(picture, kPicture.c_str());
  EXPECT_STREQ(Settings().Get("History", "LastImage"), kPicture.c_str());
  EXPECT_STREQ(Settings().Get("History", "LastImageSh"), kPicture.c_str());
}

// Where the file dialog starts and what it lists: the last picture's folder and type, unless
// there is none or the player asks for a fresh start.
TEST_F(MakePuzzleWindowTest, FileDialogStartsAtTheLastPicture) {
  const std::string folder = UniqueDir("last_picture");
  const dlg::FileRequest first = PictureFileRequest(false);
  struct Case {
    const char* last;
    bool fresh;
    std::string folder;
    const char* file;
    int index;  // the file type listed first
  } cases[] = {
      {"", false, first.folder, "*.jpg", 1},
      {"/somewhere/a.jpg", true, first.folder, "*.jpg", 1},
      {"/pictures/Flower.PNG", false, "/pictures", "*.PNG", 5},
      {"/pictures/scan.tiff", false, "/pictures", "*.tiff", 4},
      {"/pictures/odd.xyz", false, "/pictures", "*.xyz", 0},
  };
  for (const Case& c : cases) {
    Settings().Set("History", "LastImageSh", c.last);
    const dlg::FileRequest r = PictureFileRequest(c.fresh);
    EXPECT_EQ(r.title, "Select an image file") << c.last;
    EXPECT_EQ(r.folder, c.folder) << c.last;
    EXPECT_EQ(r.file, c.file) << c.last;
    EXPECT_EQ(r.filter_index, c.index) << c.last;
  }
  // Every type the dialog offers is one the puzzle maker reads, and each is offered in the
  // first list.
  const std::string& filter = first.filter;
  const size_t all_end = filter.find('|', filter.find('|') + 1);
  const std::string all = filter.substr(filter.find('|') + 1, all_end - filter.find('|') - 1);
  for (const char* ext :
       {"jpg", "jpeg", "jpe", "jfif", "fif", "bmp", "dib", "gif", "png", "tif", "tiff"}) {
    EXPECT_TRUE(IsPictureFile((std::string("a.") + ext).c_str())) << ext;
    EXPECT_TRUE(dlg::MatchesPatterns(std::string("a.") + ext, all)) << ext;
  }
  EXPECT_FALSE(dlg::MatchesPatterns("a.emf", all));
}

// The desktop picture ends the window when its file is there; none, or a file that is gone,
// is message 857 under the product's name, and the window stays.
TEST_F(MakePuzzleWindowTest, DesktopPicture) {
  struct Case {
    const char* wallpaper;  // nullptr: the desktop names none
    bool taken;
  } cases[] = {
      {kPicture.c_str(), true},
      {nullptr, false},
      {"", false},
      {"/no/such/wallpaper.jpg", false},
  };
  for (const Case& c : cases) {
    const char* name = c.wallpaper ? c.wallpaper : "(unset)";
    EnvVar wallpaper("QVDL_WALLPAPER", c.wallpaper);
    box_texts.clear();
    std::string caption;
    OnDialog([&](GameDialog& d) {
      ClickControl(d, WMakePuzzke::kIdWallpaper);
      if (c.taken) Key(wm::kKeyEscape);  // ends the window only when the picture did not
    });
    if (!c.taken) {
      OnBox(
          [&](MUBox& box) {
            caption = app->Wm().Title(box.Handle());
            Key(wm::kKeyEnter);
          },
          [&] { Key(wm::kKeyEscape); });  // then leave the window
    }
    VString picture;
    EXPECT_EQ(Run(&picture), c.taken) << name;
    if (c.taken) {
      EXPECT_STREQ(picture, c.wallpaper) << name;
      EXPECT_TRUE(box_texts.empty()) << name;
    } else {
      ASSERT_EQ(box_texts.size(), 1u) << name;
      EXPECT_NE(box_texts[0].find(tr::String(857).c_str()), std::string::npos) << name;
      EXPECT_EQ(caption, "Quorvandil") << name;
      EXPECT_TRUE(picture.IsEmpty()) << name;
    }
    app->SetIdleRoutine(nullptr);
  }
}

// Files dropped anywhere on the window, its buttons included, end it with the first of them.
TEST_F(MakePuzzleWindowTest, DroppedFilesEndItWithTheFirst) {
  for (int on_button : {0, 1}) {
    OnDialog([&](GameDialog& d) {
      const Rect r = on_button ? d.ControlRectOnScreen(WMakePuzzke::kIdWallpaper)
                               : Rect{static_cast<int16_t>(d.ControlRectOnScreen(2).x - 40),
                                      d.ControlRectOnScreen(2).y, 1, 1};
      hb->Drop(r.x + r.w / 2, r.y + r.h / 2, {"/pictures/first.jpg", "/pictures/second.png"});
      Key(wm::kKeyEscape);  // ends the window only when the drop did not
    });
    VString picture;
    ASSERT_TRUE(Run(&picture)) << on_button;
    EXPECT_STREQ(picture, "/pictures/first.jpg") << on_button;
  }
  EXPECT_STREQ(Settings().Get("History", "LastImage"), "");
}

// Help asks for its topic and leaves the window open; a making started
// elsewhere closes it, and so does Cancel, both without a picture.
TEST_F(MakePuzzleWindowTest, HelpCancelAndAMakingElsewhere) {
  OnDialog([&](GameDialog& d) {
    ClickControl(d, WMakePuzzke::kIdHelp);
    // Once help was asked for (or, failing that, after a while) a making starts elsewhere.
    app->SetIdleRoutine([&, sent = false, passes = 0]() mutable {
      if (sent || (helps.empty() && ++passes < 100)) return;
      sent = true;
      CommandEvent starts(cmd::kMakingStarts);
      app->Broadcast(starts, nullptr);
    });
  });
  VString picture;
  EXPECT_FALSE(Run(&picture));
  EXPECT_EQ(helps, std::vector<int>{WMakePuzzke::kHelpTopic});
  app->SetIdleRoutine(nullptr);

  OnDialog([&](GameDialog& d) { ClickControl(d, 2); });
  EXPECT_FALSE(Run(&picture));
  EXPECT_TRUE(picture.IsEmpty());
}

TEST_F(MakePuzzleWindowTest, Picture) {
  std::unique_ptr<gfx::Surface> shot;
  OnDialog([&](GameDialog& d) {
    app->Wm().UpdateAll();
    shot = app->Wm().GrabWindow(d.Handle());
    Key(wm::kKeyEscape);
  });
  VString picture;
  EXPECT_FALSE(Run(&picture));
  ASSERT_TRUE(shot);
  EXPECT_TRUE(testgolden::MatchesGolden(*shot, "engine", "wmakepuzzke"));
}

// The main board hands the first file dropped on it to the game's hook; without the hook it
// takes none.
TEST_F(BoardInputTest, FilesDroppedOnTheBoard) {
  Open();
  std::vector<std::string> dropped;
  game.puz.hooks.drop_file = [&](const char* path) { dropped.push_back(path); };
  hb->Drop(kW / 2, kH / 2, {"/pictures/first.jpg", "/pictures/second.puz"});
  Settle();
  EXPECT_EQ(dropped, std::vector<std::string>{"/pictures/first.jpg"});

  game.puz.hooks.drop_file = nullptr;
  hb->Drop(kW / 2, kH / 2, {"/pictures/other.jpg"});
  Settle();
  EXPECT_EQ(dropped.size(), 1u);
  EXPECT_TRUE(testenv::ErrorBoxes().empty());
}

// A picture on the clipboard: the question carries a ticked box that says whether the clipboard
// is emptied once the editor has the picture.
TEST_F(MakePuzzleWindowTest, ClipboardQuestionAsksWhetherToEmptyTheClipboard) {
  for (const bool untick : {false, true}) {
    auto s = gfx::Surface::Create(80, 60, 32);
    s->Fill(gfx::MakePixel(200, 40, 40));
    app->Wm().SetClipboardPicture(std::move(s));
    box_texts.clear();
    bool has_box = false;
    OnBox([&](MUBox& box) {
      has_box = box.ControlById(1000) != nullptr;
      if (untick) ClickBoxControl(box, 1000);
      Key(wm::kKeyEnter);  // Yes
    });
    bool empty = untick;  // the opposite of what the answer must leave
    WEdPuz* editor = MakePuzzle(nullptr, nullptr, &empty, MakerHooks());
    app->SetIdleRoutine(nullptr);
    ASSERT_NE(editor, nullptr) << untick;
    ASSERT_EQ(box_texts.size(), 1u);
    EXPECT_NE(box_texts[0].find(tr::String(txt::kPictureOnClipboard).c_str()), std::string::npos)
        << box_texts[0];
    EXPECT_TRUE(has_box);
    EXPECT_EQ(empty, !untick) << untick;
    editor->Destroy(0);
    wm::Msg m;
    while (app->Wm().PeekMessage(&m)) app->ProcessMessage(m);
  }
}

}  // namespace
