#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace plat {

// The clock every wait of the program goes through: the wall clock, or the one a back end
// brings (the headless back end's virtual clock, on which a wait takes no real time). Every
// operation is callable from any thread.
class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds, wrapping at 32 bits.
  virtual uint32_t Now() = 0;
  // Waits ms milliseconds.
  virtual void Sleep(uint32_t ms) = 0;
  // With lock held on cv's mutex: waits until done() holds or ms pass; answers done().
  virtual bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, uint32_t ms,
                       const std::function<bool()>& done) = 0;
};

// The clock in use; the wall clock unless a back end installed its own.
std::shared_ptr<Clock> CurrentClock();
// Installs a clock (nullptr: the wall clock again). A thread in a wait keeps the clock it
// started on, which lives as long as it is used.
void SetCurrentClock(std::shared_ptr<Clock> clock);

// Shorthands for the clock in use.
uint32_t NowMs();
void SleepMs(uint32_t ms);
bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, uint32_t ms,
             const std::function<bool()>& done);

}  // namespace plat
