// The sounds window played on the headless back end: what OK stores and what the sound table
// then plays, Cancel changing nothing, files browsed for, and the window's picture.
#include "options/wsound.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/dialog_fixture.h"
#include "engine/sounds.h"
#include "options/programoptions.h"
#include "platform/backend/headless/headlessaudio.h"
#include "platform/sound/soundplayer.h"
#include "support/golden.h"
#include "support/testenv.h"

namespace {

constexpr int kPickRow = WSound::kIdFirstRow;       // "pick"
constexpr int kClashRow = WSound::kIdFirstRow + 3;  // "clash"
constexpr int kWinRow = WSound::kIdFirstRow + 6;    // "success"

class SoundWindowTest : public DialogTest {
 protected:
  SoundWindowTest() {
    // The program's own sounds, and the player's sounds folder with two files of its own.
    own_ = UniqueDir("own_sounds");
    for (const char* name : {"pick", "drop", "link", "clash", "turn", "zoom", "success"})
      testenv::WriteSilentWave(own_ + "/" + name + ".wav", 10);
    folder_ = UniqueDir("my_sounds");
    testenv::WriteSilentWave(folder_ + "/bell.wav", 10);
    testenv::WriteSilentWave(folder_ + "/gong.wav", 10);
    testenv::WriteSilentWave(folder_ + "/0.wav", 10);  // the start-up sound
    testenv::WriteText(folder_ + "/notes.txt", "not a sound");
    outside_ = UniqueDir("elsewhere") + "/horn.wav";
    testenv::WriteSilentWave(outside_, 10);

    Settings().Set("Sounds", "dir", folder_.c_str());
    Settings().Set("Main", "Options4", "64");
    TheOptions().Load(Settings());
    // Sounds play directly, so that the recorder has them at once.
    word_ = TheOptions().word | kOptionNoThreads;
    table_.SetOwnFolder(own_.c_str());
    table_.SetOptions(&word_);
    table_.LoadSounds();
    snd::InstallOutput(std::make_unique<snd::HeadlessAudio>());
    rec_ = snd::HeadlessAudio::Current();
  }
  ~SoundWindowTest() override { snd::ShutdownOutput(); }

  bool Run() { return RunSoundWindow(nullptr, table_, &word_); }

  // Plays the player in steps: each step's input is handled before the next step runs, so a
  // step can check what the previous one did.
  using Step = std::function<void(WSound&)>;
  void Steps(std::vector<Step> steps) {
    auto window = std::make_shared<WSound*>(nullptr);
    auto next = std::make_shared<size_t>(0);
    auto all = std::make_shared<std::vector<Step>>(std::move(steps));
    OnDialog([window, next, all](GameDialog& d) {
      *window = &static_cast<WSound&>(d);
      *next = 1;
      (*all)[0](**window);
    });
    app->SetIdleRoutine([this, window, next, all] {
      if (*window == nullptr || *next >= all->size() || app->Wm().HasInput()) return;
      (*all)[(*next)++](**window);
    });
  }

  // The file names of the sounds the table plays for each id, in id order.
  std::vector<std::string> PlayEach() {
    rec_->Clear();
    for (int i = 0; i < kSoundCount; i++) table_.PlaySound(kSoundFirst + i);
    return rec_->Played();
  }

  std::string own_, folder_, outside_;
  unsigned long word_ = 0;
  SoundTable table_;
  snd::HeadlessAudio* rec_ = nullptr;
};

TEST_F(SoundWindowTest, OkStoresTheChoicesAndTheTablePlaysThem) {
  std::vector<std::string> previewed;
  VString pick_before;
  Steps({
      [&](WSound& w) {
        // Every row starts on the program's own sound, switched on; mute is off.
        for (int row = 0; row < kSoundCount; row++) {
          EXPECT_STREQ(w.Choice(row), "*") << row;
          EXPECT_TRUE(w.IsChecked(kPickRow + row + WSound::kSwitch)) << row;
        }
        EXPECT_STREQ(w.TextOf(kPickRow), "Qvdl:pick");
        EXPECT_STREQ(w.TextOf(kWinRow), "Qvdl:success");
        EXPECT_FALSE(w.IsChecked(WSound::kIdMute));
        // "pick" gets the first file of the folder.
        w.Focus(kPickRow);
        Key(wm::kKeyDown);
      },
      [&](WSound& w) {
        EXPECT_STREQ(w.TextOf(kPickRow), "bell.wav");
        // Only the ".wav" files of the folder are offered, not the start-up sound.
        EXPECT_EQ(w.ControlById(kPickRow)->nItems(), 3);
        ClickControl(w, kPickRow + WSound::kPlay);
      },
      [&](WSound& w) {
        // The play button played the new choice without changing the table.
        previewed = rec_->Played();
        pick_before = table_.Path(kSoundPick);
        ClickControl(w, kClashRow + WSound::kSwitch);
        ClickControl(w, WSound::kIdMute);
      },
      [&](WSound& w) { ClickControl(w, 1); },
  });
  ASSERT_TRUE(Run());
  EXPECT_EQ(previewed, std::vector<std::string>{"bell.wav"});
  EXPECT_STREQ(pick_before, "*");

  EXPECT_STREQ(Settings().Get("Sounds", "0"), ("0," + folder_ + "/bell.wav").c_str());
  EXPECT_STREQ(Settings().Get("Sounds", "1"), "2,*");
  EXPECT_STREQ(Settings().Get("Sounds", "3"), "3,*");
  EXPECT_STREQ(Settings().Get("Sounds", "dir"), folder_.c_str());
  // The mute bit joins the stored word; the run's own NoThreads stays out of it.
  EXPECT_STREQ(Settings().Get("Main", "Options4"), "72");
  EXPECT_EQ(word_, 72u | kOptionNoThreads);

  // Muted, nothing plays; unmuted, the choices do.
  EXPECT_TRUE(PlayEach().empty());
  word_ &= ~kOptionMute;
  EXPECT_EQ(PlayEach(), (std::vector<std::string>{"bell.wav", "drop.wav", "link.wav", "turn.wav",
                                                  "zoom.wav", "success.wav"}));

  // The stored settings give the same table.
  SoundTable reloaded;
  reloaded.SetOwnFolder(own_.c_str());
  reloaded.LoadSounds();
  for (int i = 0; i < kSoundCount; i++) {
    EXPECT_EQ(reloaded.Flags(kSoundFirst + i), table_.Flags(kSoundFirst + i)) << i;
    EXPECT_STREQ(reloaded.Path(kSoundFirst + i), table_.Path(kSoundFirst + i)) << i;
  }
}

TEST_F(SoundWindowTest, CancelChangesNothing) {
  table_.SetSound(kSoundDrop, (folder_ + "/gong.wav").c_str(), kSoundOff, kSoundDefault);
  const std::string before = testenv::ReadText(Settings().GetPath().c_str());
  bool muted_preview_silent = false;
  Steps({
      [&](WSound& w) {
        // The row's current choice is shown, its switch off.
        EXPECT_STREQ(w.TextOf(kPickRow + 1), "gong.wav");
        EXPECT_FALSE(w.IsChecked(kPickRow + 1 + WSound::kSwitch));
        w.Focus(kPickRow);
        Key(wm::kKeyDown, 2);
        ClickControl(w, kPickRow + 1 + WSound::kSwitch);
        ClickControl(w, WSound::kIdMute);
      },
      [&](WSound& w) {
        hb->QueueDialogAnswer(outside_);
        ClickControl(w, kWinRow + WSound::kBrowse);
        // With mute ticked in the window, play stays silent.
        ClickControl(w, kPickRow + WSound::kPlay);
      },
      [&](WSound&) {
        muted_preview_silent = rec_->Played().empty();
        Key(wm::kKeyEscape);
      },
  });
  EXPECT_FALSE(Run());
  EXPECT_TRUE(muted_preview_silent);
  EXPECT_EQ(testenv::ReadText(Settings().GetPath().c_str()), before);
  EXPECT_EQ(word_, 64u | kOptionNoThreads);
  EXPECT_EQ(table_.Flags(kSoundPick), kSoundDefault);
  EXPECT_EQ(table_.Flags(kSoundDrop), kSoundOff);
  EXPECT_STREQ(table_.Path(kSoundDrop), (folder_ + "/gong.wav").c_str());
  EXPECT_EQ(table_.Flags(kSoundSuccess), kSoundDefault);
}

// A file browsed for in another folder keeps its whole path, in the list and in the settings;
// one of the sounds folder is shown by its name.
TEST_F(SoundWindowTest, BrowsedFilesKeepTheirPath) {
  Steps({
      [&](WSound& w) {
        hb->QueueDialogAnswer(outside_);
        ClickControl(w, kWinRow + WSound::kBrowse);
      },
      [&](WSound& w) {
        EXPECT_STREQ(w.TextOf(kWinRow), outside_.c_str());
        hb->QueueDialogAnswer(folder_ + "/gong.wav");
        ClickControl(w, kClashRow + WSound::kBrowse);
      },
      [&](WSound& w) {
        EXPECT_STREQ(w.TextOf(kClashRow), "gong.wav");
        EXPECT_EQ(w.ControlById(kClashRow)->nItems(), 3);
        // A cancelled browse keeps the choice.
        hb->QueueDialogAnswer("cancel");
        ClickControl(w, kClashRow + WSound::kBrowse);
      },
      [&](WSound& w) {
        EXPECT_STREQ(w.TextOf(kClashRow), "gong.wav");
        ClickControl(w, 1);
      },
  });
  ASSERT_TRUE(Run());
  EXPECT_STREQ(Settings().Get("Sounds", "6"), ("0," + outside_).c_str());
  EXPECT_STREQ(Settings().Get("Sounds", "3"), ("0," + folder_ + "/gong.wav").c_str());
  rec_->Clear();
  table_.PlaySound(kSoundSuccess);
  ASSERT_EQ(rec_->Entries().size(), 1u);
  EXPECT_EQ(rec_->Entries()[0].path, outside_);

  // Opened again, the window shows the stored path chosen.
  Steps({[&](WSound& w) {
    EXPECT_STREQ(w.Choice(6), outside_.c_str());
    EXPECT_STREQ(w.TextOf(kWinRow), outside_.c_str());
    Key(wm::kKeyEscape);
  }});
  EXPECT_FALSE(Run());
}

TEST_F(SoundWindowTest, Picture) {
  std::unique_ptr<gfx::Surface> shot;
  OnDialog([&](GameDialog& d) {
    app->Wm().UpdateAll();
    shot = app->Wm().GrabWindow(d.Handle());
    Key(wm::kKeyEscape);
  });
  EXPECT_FALSE(Run());
  ASSERT_TRUE(shot);
  EXPECT_TRUE(testgolden::MatchesGolden(*shot, "options", "wsound"));
}

}  // namespace
