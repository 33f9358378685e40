/*
 * Keeps starts and halts in one ordered list instead of playing them, with a single mutex guarding
 * the list, the end time and the real-time switch. Start works out when the sound would end, Halt
 * resets that time, and Busy compares it with the steady clock. Entries and Played hand out
 * copies, so a caller never reads the live list.
 */
#include "platform/backend/headless/headlessaudio.h"

#include "platform/sound/soundplayer.h"

namespace snd {

HeadlessAudio* HeadlessAudio::Current() {
  return dynamic_cast<HeadlessAudio*>(&Output());
}

void HeadlessAudio::Start(std::shared_ptr<const Wave> wave, const char* path) {
  std::lock_guard<std::mutex> lock(mutex_);
  Entry e;
  e.path = path ? path : "";
  e.duration_ms = wave->DurationMs();
  e.rate = wave->rate;
  e.channels = wave->channels;
  entries_.push_back(e);
  // With real time off the end is now, so Busy is false at once; with it on, a 250 ms wave stays
  // busy for 250 ms.
  ends_ =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(real_time_ ? e.duration_ms : 0);
}

void HeadlessAudio::Halt() {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.push_back(Entry{});
  ends_ = {};
}

bool HeadlessAudio::Busy() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::chrono::steady_clock::now() < ends_;
}

void HeadlessAudio::SetRealTime(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  real_time_ = on;
}

std::vector<HeadlessAudio::Entry> HeadlessAudio::Entries() {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_;
}

std::vector<std::string> HeadlessAudio::Played() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> names;
  for (const Entry& e : entries_) {
    // A halt has no path, and a sound started without one is skipped here too.
    if (e.path.empty()) continue;
    size_t slash = e.path.rfind('/');
    names.push_back(slash == std::string::npos ? e.path : e.path.substr(slash + 1));
  }
  return names;
}

void HeadlessAudio::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.clear();
}

}  // namespace snd
