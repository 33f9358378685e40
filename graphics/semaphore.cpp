/*
 * Keeps a count of free units under a mutex. Wait sleeps on the condition variable until the count
 * is positive, and Release raises it and wakes the sleepers. Enter and Leave reach them only at
 * the outermost nesting level.
 */
#include "graphics/semaphore.h"

#include <algorithm>

#include "platform/sys/clock.h"

CountedSemaphore::CountedSemaphore(int initial, int maximum)
    : count_(std::clamp(initial, 0, maximum)), maximum_(maximum) {}

bool CountedSemaphore::Wait(int ms, bool mark) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (mark) waiting_ = true;
  bool got = plat::WaitFor(cv_, lock, static_cast<uint32_t>(std::max(ms, 0)),
                           [this] { return count_ > 0; });
  if (got) --count_;
  if (mark) waiting_ = false;
  return got;
}

int CountedSemaphore::Release(int n) {
  int before;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    before = count_;
    count_ = std::min(count_ + std::max(n, 0), maximum_);
  }
  // Wakes all waiters because several units may have come back; each checks the count again under
  // the lock.
  cv_.notify_all();
  return before;
}

bool CountedSemaphore::IsFree() {
  if (!Wait(0)) return false;
  Release(1);
  return true;
}

void CountedSemaphore::Enter(bool mark) {
  // fetch_add returns the old value, so only the outermost level sees 0.
  if (nesting_.fetch_add(1) == 0) (void)Wait(5000, mark);
}

void CountedSemaphore::Leave() {
  int n = nesting_.load();
  if (n <= 0) return;
  if (nesting_.fetch_sub(1) == 1) Release(1);
}

CountedSemaphore& EffectSemaphore() {
  static CountedSemaphore semaphore(1, 1);
  return semaphore;
}
