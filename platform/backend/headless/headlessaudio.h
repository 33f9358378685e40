#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sound/soundoutput.h"

namespace snd {

// The sound output of tests and of machines without a sound device: nothing is heard, every
// start and halt is recorded in order. A sound takes no time unless real time is asked for,
// when it stays busy for its own length, as a device would.
class HeadlessAudio : public SoundOutput {
 public:
  struct Entry {
    std::string path;  // empty for a halt
    uint32_t duration_ms = 0;
    int rate = 0;
    int channels = 0;
  };

  // The headless output in use, or null when another output plays.
  static HeadlessAudio* Current();

  const char* Name() const override { return "headless"; }
  void Start(std::shared_ptr<const Wave> wave, const char* path) override;
  void Halt() override;
  bool Busy() override;

  void SetRealTime(bool on);
  std::vector<Entry> Entries();
  // The file names (without folders) of the sounds started, in order.
  std::vector<std::string> Played();
  void Clear();

 private:
  std::mutex mutex_;
  std::vector<Entry> entries_;
  bool real_time_ = false;
  std::chrono::steady_clock::time_point ends_{};
};

}  // namespace snd
