// The clock every wait goes through: a window system on the headless back end makes it that back
// end's virtual clock, on which sleeps and condition waits move the ticks instead of taking time.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "platform/backend/headless/headlessbackend.h"
#include "platform/sys/clock.h"
#include "platform/sys/virtualclock.h"
#include "platform/wm/windowsystem.h"

namespace {

TEST(WaitClock, AWindowSystemOnTheHeadlessBackEndPutsEveryWaitOnItsTicks) {
  const std::shared_ptr<plat::Clock> wall = plat::CurrentClock();
  {
    wm::WindowSystem ws(std::make_unique<wm::HeadlessBackend>(64, 64));
    ASSERT_NE(plat::CurrentClock(), wall);
    const uint32_t t0 = ws.Ticks();
    plat::SleepMs(5000);
    EXPECT_EQ(ws.Ticks() - t0, 5000u);
    std::thread other([] { plat::SleepMs(250); });  // from any thread
    other.join();
    EXPECT_EQ(ws.Ticks() - t0, 5250u);
    EXPECT_EQ(plat::NowMs(), ws.Ticks());
  }
  EXPECT_EQ(plat::CurrentClock(), wall) << "the wall clock again once the window system ends";
}

TEST(WaitClock, AVirtualWaitEndsWhenItsConditionHoldsOrAfterItsTime) {
  plat::VirtualClock clock(100);
  std::mutex mutex;
  std::condition_variable cv;
  bool done = false;
  std::unique_lock<std::mutex> lock(mutex);
  // Nobody makes it true: the whole time passes on the clock.
  EXPECT_FALSE(clock.WaitFor(cv, lock, 3000, [&] { return done; }));
  EXPECT_EQ(clock.Now(), 3100u);
  EXPECT_FALSE(clock.WaitFor(cv, lock, 0, [&] { return done; }));
  EXPECT_EQ(clock.Now(), 3100u);
  // Another thread makes it true: the wait ends then, long before its time.
  std::thread setter([&] {
    std::lock_guard<std::mutex> l(mutex);
    done = true;
    cv.notify_all();
  });
  EXPECT_TRUE(clock.WaitFor(cv, lock, 1000000, [&] { return done; }));
  lock.unlock();
  setter.join();
  EXPECT_LT(clock.Now(), 1003100u);
}

}  // namespace
