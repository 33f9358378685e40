/*
 * Exercises the sound table from its stored settings to what reaches the audio output. The fixture
 * gives the table a folder of short silent waves, default settings and a headless output that
 * records what was started, and the tests compare that record with the expected file names. The
 * option word is shared by pointer, so a test changes the playing method by assigning options_.
 * Sounds may be started by other threads, so tests wait for the record to fill, or end the sounds,
 * before comparing.
 */
#include "engine/sounds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/inifile.h"
#include "platform/backend/headless/headlessaudio.h"
#include "platform/sound/soundplayer.h"
#include "support/testenv.h"

namespace {

using Clock = std::chrono::steady_clock;

class Sounds : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testenv::NewDir("sounds");
    for (const char* name : {"pick", "drop", "link", "clash", "turn", "zoom", "success", "0"})
      testenv::WriteSilentWave(dir_ + "/" + name + ".wav", 20);
    Settings().Open("Qvdl", false);
    // Every test starts from the defaults, whatever an earlier one stored.
    Settings().Set("Sounds", "dir", "");
    for (int i = 0; i < kSoundCount; i++) Settings().Set("Sounds", std::to_string(i).c_str(), "");
    table_ = std::make_unique<SoundTable>();
    table_->SetOwnFolder(dir_.c_str());
    // The table keeps reading options_ through this pointer, which is why tests can change the
    // options after SetUp without telling the table.
    table_->SetOptions(&options_);
    table_->LoadSounds();
    snd::InstallOutput(std::make_unique<snd::HeadlessAudio>());
    rec_ = snd::HeadlessAudio::Current();
  }
  void TearDown() override {
    // The table goes first, while the output its threads may still be playing on exists. rec_ does
    // not own the recorder and must not be used after the shutdown below.
    table_.reset();
    snd::ShutdownOutput();
  }

  std::string dir_;
  unsigned long options_ = 0;
  std::unique_ptr<SoundTable> table_;
  snd::HeadlessAudio* rec_ = nullptr;

  // Waits until the recorder has heard n sounds (sounds handed to threads arrive a moment later).
  void WaitPlayed(size_t n) {
    auto deadline = Clock::now() + std::chrono::seconds(5);
    while (rec_->Played().size() < n && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
};

TEST_F(Sounds, SettingsLoadIntoTheTableAndSaveBack) {
  struct Case {
    const char* value;
    uint8_t flags;
    const char* path;
  };
  // Each value is "flags,path". The off and default bits are 1 and 2: "3" gives both, while "6"
  // keeps just the 2, as the 4 is not taken from the settings. A set default bit discards the
  // stored path in favour of "*", and an empty path becomes "*" too. Flags that are not a number
  // count as 0, but the path after them is still used.
  const Case cases[kSoundCount] = {
      {"", kSoundDefault, "*"},
      {",/m/a.wav", 0, "/m/a.wav"},
      {"1,/m/b.wav", kSoundOff, "/m/b.wav"},
      {"6,/m/c.wav", kSoundDefault, "*"},
      {"0,", 0, "*"},
      {"junk,/m/d.wav", 0, "/m/d.wav"},
      {"3", kSoundOff | kSoundDefault, "*"},
  };
  Settings().Set("Sounds", "dir", (dir_ + "/nowhere").c_str());
  for (int i = 0; i < kSoundCount; i++)
    Settings().Set("Sounds", std::to_string(i).c_str(), cases[i].value);
  table_->LoadSounds();
  EXPECT_STREQ(table_->Folder(), dir_.c_str());  // a missing folder falls back to our own
  for (int i = 0; i < kSoundCount; i++) {
    // Settings are keyed from 0, whereas the table's ids start at kSoundFirst, so key "3" belongs
    // to kSoundFirst + 3.
    EXPECT_EQ(table_->Flags(kSoundFirst + i), cases[i].flags) << cases[i].value;
    EXPECT_STREQ(table_->Path(kSoundFirst + i), cases[i].path) << cases[i].value;
  }
  table_->SaveSounds();
  EXPECT_STREQ(Settings().Get("Sounds", "1"), "0,/m/a.wav");
  // The "6,/m/c.wav" read above is written back in its reduced form: flag 2 and the "*" path.
  EXPECT_STREQ(Settings().Get("Sounds", "3"), "2,*");
  // A second table sees nothing but the saved settings, so equal results show that saving loses
  // nothing that loading had accepted.
  SoundTable again;
  again.SetOwnFolder(dir_.c_str());
  again.LoadSounds();
  for (int i = 0; i < kSoundCount; i++) {
    EXPECT_EQ(again.Flags(kSoundFirst + i), cases[i].flags) << cases[i].value;
    EXPECT_STREQ(again.Path(kSoundFirst + i), cases[i].path) << cases[i].value;
  }
}

TEST_F(Sounds, MissingOwnFileIsMarkedAndStaysSilentUntilReloaded) {
  options_ = kOptionNoThreads;  // played at once, so the recorder can be read right after
  std::remove((dir_ + "/drop.wav").c_str());
  EXPECT_EQ(std::string(table_->SoundPath(kSoundPick, false)), dir_ + "/pick.wav");
  // This lookup is what finds the file gone and sets kSoundMissing, so it has to come before the
  // file is written again.
  EXPECT_STREQ(table_->SoundPath(kSoundDrop, false), "");
  EXPECT_TRUE(table_->Flags(kSoundDrop) & kSoundMissing);
  // These ids lie outside the table's range on either side and give an empty path even when
  // forced.
  EXPECT_STREQ(table_->SoundPath(2699, true), "");
  EXPECT_STREQ(table_->SoundPath(2707, true), "");
  testenv::WriteSilentWave(dir_ + "/drop.wav", 20);
  // The file is back, but the mark still holds and the sound stays silent. LoadSounds clears it,
  // after which the same call is heard.
  table_->PlaySound(kSoundDrop);
  EXPECT_TRUE(rec_->Played().empty());
  table_->LoadSounds();
  table_->PlaySound(kSoundDrop);
  EXPECT_EQ(rec_->Played(), std::vector<std::string>{"drop.wav"});
  // A path of the player's own is played instead of ours, unless forced.
  table_->SetSound(kSoundLink, (dir_ + "/success.wav").c_str(), 0, kSoundDefault);
  // The last two arguments of SetSound are the flags to set and the flags to clear. Clearing
  // kSoundDefault is what brings the player's path into use here.
  EXPECT_EQ(std::string(table_->SoundPath(kSoundLink, false)), dir_ + "/success.wav");
  EXPECT_EQ(std::string(table_->SoundPath(kSoundLink, true)), dir_ + "/link.wav");
}

TEST_F(Sounds, QuietZoomLeavesOutOnlyTheProgramsOwnZoomSound) {
  options_ = kOptionNoThreads | kOptionQuietZoom;
  table_->PlaySound(kSoundZoom);
  table_->PlaySound(kSoundTurn);
  EXPECT_EQ(rec_->Played(), std::vector<std::string>{"turn.wav"});
  table_->SetSound(kSoundZoom, (dir_ + "/success.wav").c_str(), 0, kSoundDefault);
  table_->PlaySound(kSoundZoom);
  EXPECT_EQ(rec_->Played(), (std::vector<std::string>{"turn.wav", "success.wav"}));
}

TEST_F(Sounds, EachWayOfPlayingPlaysTheSoundOnceUnlessMutedOrSwitchedOff) {
  struct Case {
    const char* name;
    unsigned long options;
    bool heard;
    // Whether StartSoundThread leaves the thread running. It depends on kOptionNoThreads alone, so
    // it is true even for muted cases and for those that play each sound on its own thread.
    bool sound_thread;
  };
  const Case cases[] = {
      {"own thread per sound", 0, true, true},
      {"sound thread", kOptionSoundThread, true, true},
      {"no threads", kOptionNoThreads, true, false},
      {"no threads, sound thread method", kOptionNoThreads | kOptionSoundThread, true, false},
      {"mute", kOptionMute, false, true},
      {"mute with the sound thread", kOptionMute | kOptionSoundThread, false, true},
  };
  for (const Case& c : cases) {
    options_ = c.options;
    rec_->Clear();
    table_->StartSoundThread();
    EXPECT_EQ(table_->SoundThreadRunning(), c.sound_thread) << c.name;
    table_->PlaySound(kSoundSuccess);
    // The switched-off "turn" and the unknown name must both add nothing, leaving success.wav as
    // the one sound expected. The flag is cleared again so that the next case starts alike.
    table_->SetSound(kSoundTurn, nullptr, kSoundOff, 0);
    table_->PlaySound("turn");
    table_->SetSound(kSoundTurn, nullptr, 0, kSoundOff);
    table_->PlaySound("no such sound");
    if (c.options & kOptionNoThreads) {
      EXPECT_EQ(table_->LiveSoundThreads(), 0) << c.name;
    }
    // Ending the sounds too early could cut off one that has not started yet. Muted cases have
    // nothing to wait for.
    if (c.heard) WaitPlayed(1);
    table_->EndSounds();
    std::vector<std::string> want;
    if (c.heard) want.push_back("success.wav");
    EXPECT_EQ(rec_->Played(), want) << c.name;
    EXPECT_FALSE(table_->SoundThreadRunning()) << c.name;
    EXPECT_EQ(table_->LiveSoundThreads(), 0) << c.name;
  }
}

TEST_F(Sounds, StartupSoundPlaysToItsEndUnlessMutedOrThroughTheSoundThread) {
  for (unsigned long options : {0ul, kOptionMute, kOptionSoundThread}) {
    options_ = options;
    rec_->Clear();
    table_->PlayStartupSound();
    // Read without waiting, because PlayStartupSound returns only once the sound is done. Options
    // 0 expect one sound, either of the other values none.
    EXPECT_EQ(rec_->Played().size(), options ? 0u : 1u) << options;
  }
}

// An output whose first start blocks until the test lets it go, so that the sound thread is
// busy while requests pile up.
class GateOutput : public snd::SoundOutput {
 public:
  const char* Name() const override { return "gate"; }
  void Start(std::shared_ptr<const snd::Wave>, const char* path) override {
    std::unique_lock<std::mutex> lock(m_);
    // Recorded before blocking, so Played already lists the sound in progress. The wait releases
    // the mutex, which lets the test call Played and Open meanwhile. open_ is never reset, so
    // later starts pass straight through.
    played_.push_back(path);
    entered_ = true;
    cv_.notify_all();
    cv_.wait(lock, [this] { return open_; });
  }
  void Halt() override {}
  bool Busy() override { return false; }
  void WaitEntered() {
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait(lock, [this] { return entered_; });
  }
  void Open() {
    std::lock_guard<std::mutex> lock(m_);
    open_ = true;
    cv_.notify_all();
  }
  std::vector<std::string> Played() {
    std::lock_guard<std::mutex> lock(m_);
    return played_;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool entered_ = false, open_ = false;
  std::vector<std::string> played_;
};

TEST_F(Sounds, BurstToTheSoundThreadPlaysTheSoundInProgressAndTheLatestOnly) {
  auto gate_owned = std::make_unique<GateOutput>();
  GateOutput* gate = gate_owned.get();
  snd::InstallOutput(std::move(gate_owned));
  options_ = kOptionSoundThread;
  table_->StartSoundThread();
  table_->PlaySound(kSoundPick);
  // Without this wait "pick" might still be queued when the burst begins, and a newer request
  // could replace it.
  gate->WaitEntered();
  auto t0 = Clock::now();
  // Requests 0 to 998 ask for "drop" and the last for "success", so 1001 requests in all must lead
  // to two starts.
  for (int i = 0; i < 1000; i++) table_->PlaySound(i == 999 ? kSoundSuccess : kSoundDrop);
  EXPECT_LT(Clock::now() - t0, std::chrono::seconds(2));  // nobody waited for the busy thread
  // Must come before EndSounds, since the sound thread cannot finish while Start is blocked.
  gate->Open();
  auto deadline = Clock::now() + std::chrono::seconds(5);
  // The waiting request has to be started before EndSounds, which could otherwise drop it.
  while (gate->Played().size() < 2 && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  table_->EndSounds();
  EXPECT_EQ(gate->Played(), (std::vector<std::string>{dir_ + "/pick.wav", dir_ + "/success.wav"}));
}

TEST_F(Sounds, BurstOnThreadsPerSoundKeepsTheirNumberBounded) {
  // Sounds long enough that the burst always outruns them, however loaded the machine is.
  for (const char* name : {"pick", "drop", "link", "clash", "turn", "zoom", "success"})
    testenv::WriteSilentWave(dir_ + "/" + name + ".wav", 2000);
  table_->LoadSounds();
  rec_->SetRealTime(true);
  int most = 0;
  for (int i = 0; i < 1000; i++) {
    table_->PlaySound(kSoundPick + i % kSoundCount);
    // Sampled after each request, while earlier sounds still hold their threads, so the count
    // climbs to its limit if there is one.
    most = std::max(most, table_->LiveSoundThreads());
  }
  EXPECT_LE(most, SoundTable::kMaxSoundThreads);
  // Fewer than 1000 starts means that requests beyond the limit were dropped, not queued or waited
  // for.
  EXPECT_LT(rec_->Played().size(), 1000u);
  EXPECT_GE(rec_->Played().size(), 1u);
  table_->EndSounds();
  EXPECT_EQ(table_->LiveSoundThreads(), 0);
}

TEST_F(Sounds, EndingWhileALongSoundPlaysReturnsAtOnce) {
  testenv::WriteSilentWave(dir_ + "/success.wav", 8000);
  table_->LoadSounds();
  rec_->SetRealTime(true);
  for (unsigned long options : {0ul, kOptionSoundThread}) {
    options_ = options;
    table_->StartSoundThread();
    table_->PlaySound(kSoundSuccess);
    // The sound must really be under way, or EndSounds would have nothing to interrupt and the
    // time measured would prove nothing.
    auto deadline = Clock::now() + std::chrono::seconds(2);
    while (!snd::Playing() && Clock::now() < deadline) std::this_thread::yield();
    ASSERT_TRUE(snd::Playing()) << options;
    auto t0 = Clock::now();
    table_->EndSounds();
    // The wave lasts far longer than this limit, so EndSounds has to stop it rather than wait for
    // its end, in both ways of playing.
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(1)) << options;
    EXPECT_FALSE(snd::Playing());
    EXPECT_FALSE(table_->SoundThreadRunning());
    EXPECT_EQ(table_->LiveSoundThreads(), 0);
  }
}

}  // namespace
