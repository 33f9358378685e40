#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

// A counting semaphore with timed waits, plus a nesting count for the thread that holds it over
// several levels of calls, and a flag that tells the holder somebody is waiting for it.
class CountedSemaphore {
 public:
  CountedSemaphore(int initial, int maximum);
  CountedSemaphore(const CountedSemaphore&) = delete;
  CountedSemaphore& operator=(const CountedSemaphore&) = delete;

  // Takes one unit, waiting up to ms milliseconds; false on time-out. With mark the waiting
  // flag is set for the time of the wait.
  bool Wait(int ms, bool mark = false);
  // Gives back n units (never beyond the maximum); returns the count before.
  int Release(int n = 1);
  // Whether a unit is free right now (taken and given back at once).
  bool IsFree();
  // Nested holding: only the outermost Enter waits (up to 5000 ms, and goes on even when that
  // wait times out); only the outermost Leave gives the unit back.
  void Enter(bool mark = false);
  void Leave();
  int Nesting() const { return nesting_.load(); }
  bool Waiting() const { return waiting_.load(); }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  int count_;
  int maximum_;
  std::atomic<int> nesting_{0};
  std::atomic<bool> waiting_{false};
};

// The program-wide semaphore (initial 1, maximum 1) that lets one screen effect run at a time
// and that the user-interface thread holds while a piece is picked.
CountedSemaphore& EffectSemaphore();
