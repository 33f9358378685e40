#pragma once

#include <atomic>
#include <cstdint>

#include "platform/sys/clock.h"

namespace plat {

// A clock that moves only when somebody waits on it or moves it: a sleep moves it on by the
// time asked for and returns at once, so tests run their effects, animations and sound threads
// without waiting for real. Shared by every thread that waits on it.
class VirtualClock : public Clock {
 public:
  explicit VirtualClock(uint32_t start = 1000) : now_(start) {}

  uint32_t Now() override { return now_.load(); }
  void Sleep(uint32_t ms) override;
  // Another thread may be about to make done() true: the wait gives the others real time, a
  // slice of 1 ms for every kSliceMs of the clock, and never less than a tenth of the time
  // asked for in all, before it gives up.
  bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, uint32_t ms,
               const std::function<bool()>& done) override;

  void Advance(uint32_t ms) { now_ += ms; }
  void Set(uint32_t t) { now_ = t; }

  static constexpr uint32_t kSliceMs = 50;

 private:
  std::atomic<uint32_t> now_;
};

}  // namespace plat
