/*
 * Keeps the process-wide clock behind one mutex and passes time queries and waits on to it. The
 * shorthands at the end fetch the clock through CurrentClock and use it after the mutex is
 * released, so a long wait does not hold up SetCurrentClock.
 */
#include "platform/sys/clock.h"

#include <chrono>
#include <thread>

namespace plat {

namespace {

class WallClock : public Clock {
 public:
  uint32_t Now() override {
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
  void Sleep(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, uint32_t ms,
               const std::function<bool()>& done) override {
    return cv.wait_for(lock, std::chrono::milliseconds(ms), done);
  }
};

std::mutex g_mutex;

const std::shared_ptr<Clock>& Wall() {
  static const std::shared_ptr<Clock> wall = std::make_shared<WallClock>();
  return wall;
}

// Callers hold g_mutex, since the reference exposes the shared pointer itself.
std::shared_ptr<Clock>& Current() {
  static std::shared_ptr<Clock> current = Wall();
  return current;
}

}  // namespace

std::shared_ptr<Clock> CurrentClock() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return Current();
}

void SetCurrentClock(std::shared_ptr<Clock> clock) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Current() = clock ? std::move(clock) : Wall();
}

uint32_t NowMs() {
  return CurrentClock()->Now();
}

void SleepMs(uint32_t ms) {
  // The temporary shared pointer keeps the clock alive until the call returns, even when another
  // thread installs a different one meanwhile.
  CurrentClock()->Sleep(ms);
}

bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, uint32_t ms,
             const std::function<bool()>& done) {
  return CurrentClock()->WaitFor(cv, lock, ms, done);
}

}  // namespace plat
