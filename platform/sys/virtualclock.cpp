/*
 * Moves a simulated time on for sleeps and waits, spending a little real time in waits so that
 * other threads can act.
 */
#include "platform/sys/virtualclock.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace plat {

void VirtualClock::Sleep(uint32_t ms) {
  now_ += ms;
  // Waiting lets the other threads run; so does a virtual wait.
  std::this_thread::yield();
}

bool VirtualClock::WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                           uint32_t ms, const std::function<bool()>& done) {
  if (done()) return true;
  if (ms == 0) return false;
  const auto real_end =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max<uint32_t>(ms / 10, 1));
  uint32_t waited = 0;
  // For 1000 ms the clock is done after 20 slices, but the loop goes on until 100 real
  // milliseconds have passed.
  while (waited < ms || std::chrono::steady_clock::now() < real_end) {
    cv.wait_for(lock, std::chrono::milliseconds(1));
    if (done()) return true;
    if (waited < ms) {
      // 120 ms moves the clock by 50, 50 and 20.
      const uint32_t step = std::min(kSliceMs, ms - waited);
      now_ += step;
      waited += step;
    }
  }
  return done();
}

}  // namespace plat
