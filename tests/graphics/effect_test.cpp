#include "graphics/effect.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "graphics/rectgeom.h"
#include "graphics/semaphore.h"
#include "platform/backend/headless/headlessbackend.h"
#include "platform/sys/virtualclock.h"

namespace {

// Effects and the lock wait on the clock in use: these tests run on a virtual one, so nothing
// waits for real and every bound is one of the clock's, which a loaded machine cannot break.
class OnVirtualTime : public ::testing::Test {
 protected:
  void SetUp() override { plat::SetCurrentClock(clock); }
  void TearDown() override {
    EXPECT_TRUE(WaitForEffects(5000));
    plat::SetCurrentClock(nullptr);
  }
  uint32_t Elapsed() const { return clock->Now() - start; }

  std::shared_ptr<plat::VirtualClock> clock = std::make_shared<plat::VirtualClock>();
  const uint32_t start = clock->Now();
};

class CountedSemaphoreTest : public OnVirtualTime {};
class ScreenEffect : public OnVirtualTime {};

TEST_F(CountedSemaphoreTest, WaitReleaseAndNesting) {
  CountedSemaphore s(1, 1);
  EXPECT_TRUE(s.IsFree());
  EXPECT_TRUE(s.Wait(0));
  EXPECT_FALSE(s.IsFree());
  EXPECT_FALSE(s.Wait(30));
  EXPECT_EQ(Elapsed(), 30u);
  EXPECT_EQ(s.Release(1), 0);
  EXPECT_EQ(s.Release(1), 1);  // never beyond the maximum
  EXPECT_TRUE(s.Wait(0));
  EXPECT_FALSE(s.Wait(0));
  s.Release(1);

  // Only the outermost Enter takes the unit and only the outermost Leave gives it back.
  s.Enter();
  s.Enter();
  EXPECT_EQ(s.Nesting(), 2);
  EXPECT_FALSE(s.IsFree());
  s.Leave();
  EXPECT_FALSE(s.IsFree());
  s.Leave();
  EXPECT_TRUE(s.IsFree());
  s.Leave();  // one too many changes nothing
  EXPECT_EQ(s.Nesting(), 0);
  EXPECT_TRUE(s.Wait(0));
  EXPECT_FALSE(s.Wait(0));
  s.Release();

  // The waiting flag shows only while a marked wait is under way.
  ASSERT_TRUE(s.Wait(0));
  std::thread waiter([&] { EXPECT_TRUE(s.Wait(2000, true)); });
  while (!s.Waiting()) std::this_thread::yield();
  s.Release();
  waiter.join();
  EXPECT_FALSE(s.Waiting());
  s.Release();
}

// A target that counts its drawings.
class CountingTarget : public DrawTarget {
 public:
  explicit CountingTarget(int w = 32, int h = 32)
      : surface_(gfx::Surface::Create(w, h, 32)), inner_(surface_.get()) {
    surface_->Fill(0x336699);
  }
  bool Draw(const std::function<void(gfx::Dc&)>& draw) override {
    bool drawn = inner_.Draw(draw);
    if (drawn) ++draws;
    return drawn;
  }
  bool Unchanged() const {
    for (int y = 0; y < surface_->Height(); ++y) {
      for (int x = 0; x < surface_->Width(); ++x) {
        if (surface_->Get(x, y) != 0x336699) return false;
      }
    }
    return true;
  }

  std::unique_ptr<gfx::Surface> surface_;
  SurfaceTarget inner_;
  std::atomic<int> draws{0};
};

// A target whose first drawing waits until the test opens the gate: on a clock where sleeps
// take no time, this is what keeps an effect running while the test does what it checks.
class GatedTarget : public DrawTarget {
 public:
  explicit GatedTarget(gfx::Surface* surface) : inner(surface) {}
  bool Draw(const std::function<void(gfx::Dc&)>& draw) override {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      entered_ = true;
      cv_.notify_all();
      cv_.wait(lock, [this] { return open_; });
    }
    bool drawn = inner.Draw(draw);
    if (drawn) ++draws;
    return drawn;
  }
  void WaitEntered() {
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait(lock, [this] { return entered_; });
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    cv_.notify_all();
  }

  SurfaceTarget inner;
  std::atomic<int> draws{0};

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool entered_ = false;
  bool open_ = false;
};

const Rect kArea = MakeRect(0, 0, 32, 32);
const Point kCentre{16, 16};

TEST_F(ScreenEffect, RunNowDrawsAndLeavesThePictureAsItWas) {
  auto t = std::make_shared<CountingTarget>();
  EXPECT_EQ(StartEffect(t, kCentre, kArea, 100, kEffectNow), EffectStart::kRanNow);
  EXPECT_GT(t->draws.load(), 2);
  EXPECT_TRUE(t->Unchanged());
}

TEST_F(ScreenEffect, DroppedWhileTheUserInterfaceHoldsTheLock) {
  auto t = std::make_shared<CountingTarget>();
  EffectSemaphore().Enter();
  EXPECT_EQ(StartEffect(t, kCentre, kArea, 100, 0), EffectStart::kDropped);
  EffectSemaphore().Leave();
  EXPECT_TRUE(WaitForEffects(2000));
  EXPECT_EQ(t->draws.load(), 0);
}

TEST_F(ScreenEffect, ASecondRequestWaitsForTheFirstInsteadOfOverlapping) {
  auto a = std::make_shared<CountingTarget>(400, 400);
  auto b = std::make_shared<CountingTarget>();
  ASSERT_EQ(StartEffect(a, {200, 200}, MakeRect(0, 0, 400, 400), 300, 0), EffectStart::kStarted);
  ASSERT_EQ(StartEffect(b, kCentre, kArea, 50, 0), EffectStart::kStarted);
  // The second one started only after the first had run its time and wiped its last frame.
  const int a_draws = a->draws.load();
  EXPECT_GE(Elapsed(), 300u);
  EXPECT_TRUE(a->Unchanged());
  EXPECT_TRUE(WaitForEffects(2000));
  EXPECT_GT(b->draws.load(), 0);
  EXPECT_TRUE(b->Unchanged());
  EXPECT_EQ(a->draws.load(), a_draws);
  EXPECT_TRUE(EffectSemaphore().IsFree());
}

TEST_F(ScreenEffect, AHurriedRequestShortensTheRunningEffect) {
  auto surface = gfx::Surface::Create(400, 400, 32);
  surface->Fill(0x336699);
  auto a = std::make_shared<GatedTarget>(surface.get());
  auto b = std::make_shared<CountingTarget>();
  ASSERT_EQ(StartEffect(a, {200, 200}, MakeRect(0, 0, 400, 400), 3000, 0), EffectStart::kStarted);
  a->WaitEntered();
  EffectStart second = EffectStart::kDropped;
  std::thread asker([&] { second = StartEffect(b, kCentre, kArea, 30, kEffectHurry); });
  while (!EffectSemaphore().Waiting()) std::this_thread::yield();
  a->Open();
  asker.join();
  EXPECT_EQ(second, EffectStart::kStarted);
  // Left alone, the first would grow its frames over the area for a second of the clock; it
  // ended after its first frame (drawn, then wiped).
  EXPECT_EQ(a->draws.load(), 2);
  EXPECT_LT(Elapsed(), 1000u);
  for (int y = 0; y < 400; y += 7) {
    for (int x = 0; x < 400; x += 7) ASSERT_EQ(surface->Get(x, y), 0x336699u) << x << "," << y;
  }
  EXPECT_TRUE(WaitForEffects(2000));
}

TEST_F(ScreenEffect, ARequestThatCannotGetTheLockInTimeIsDropped) {
  auto t = std::make_shared<CountingTarget>();
  ASSERT_TRUE(EffectSemaphore().Wait(0));  // held by some other effect that does not end
  EXPECT_EQ(StartEffect(t, kCentre, kArea, 50, 0), EffectStart::kTimedOut);
  EXPECT_EQ(Elapsed(), static_cast<uint32_t>(kEffectWaitMs));
  EffectSemaphore().Release();
  EXPECT_EQ(t->draws.load(), 0);
}

TEST_F(ScreenEffect, ATargetThatGoesAwayIsNoLongerDrawn) {
  auto surface = gfx::Surface::Create(400, 400, 32);
  auto target = std::make_shared<GatedTarget>(surface.get());
  ASSERT_EQ(StartEffect(target, {200, 200}, MakeRect(0, 0, 400, 400), 2000, 0),
            EffectStart::kStarted);
  target->WaitEntered();
  target->inner.Detach();
  surface.reset();  // the effect thread must not touch the freed pixels
  target->Open();
  EXPECT_TRUE(WaitForEffects(2000));
  EXPECT_EQ(target->draws.load(), 0);
  EXPECT_LT(Elapsed(), 2000u);  // it ends instead of running out its time
  EXPECT_TRUE(EffectSemaphore().IsFree());
}

TEST_F(ScreenEffect, DrawsOnAWindowUntilTheWindowGoes) {
  auto backend = std::make_unique<wm::HeadlessBackend>(64, 64);
  wm::WindowSystem ws(std::move(backend));
  wm::CreateParams p;
  p.style = wm::kStyleVisible;
  p.rect = {0, 0, 40, 40};
  p.proc = [](wm::Msg&) { return false; };
  wm::WinId win = ws.Create(p);
  auto target = std::make_shared<WindowTarget>(ws.CanvasOf(win));

  int draws = 0;
  EXPECT_TRUE(target->Draw([&](gfx::Dc&) { draws++; }));
  EXPECT_EQ(StartEffect(target, {20, 20}, MakeRect(0, 0, 40, 40), 100, kEffectNow),
            EffectStart::kRanNow);

  ws.Destroy(win);
  EXPECT_FALSE(target->Draw([&](gfx::Dc&) { draws++; }));
  EXPECT_EQ(draws, 1);
}

}  // namespace
