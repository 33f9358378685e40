#include "graphics/effect.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "graphics/rectgeom.h"
#include "graphics/semaphore.h"
#include "platform/backend/headless/headlessbackend.h"

namespace {

using Clock = std::chrono::steady_clock;

long MsSince(Clock::time_point t) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

TEST(CountedSemaphore, WaitReleaseAndNesting) {
  CountedSemaphore s(1, 1);
  EXPECT_TRUE(s.IsFree());
  EXPECT_TRUE(s.Wait(0));
  EXPECT_FALSE(s.IsFree());
  auto t = Clock::now();
  EXPECT_FALSE(s.Wait(30));
  EXPECT_GE(MsSince(t), 25);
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

// A target that counts its drawings and remembers when the last one was made.
class CountingTarget : public DrawTarget {
 public:
  explicit CountingTarget(int w = 32, int h = 32)
      : surface_(gfx::Surface::Create(w, h, 32)), inner_(surface_.get()) {
    surface_->Fill(0x336699);
  }
  bool Draw(const std::function<void(gfx::Dc&)>& draw) override {
    bool drawn = inner_.Draw(draw);
    if (drawn) ++draws;
    last = Clock::now();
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
  Clock::time_point last;
};

const Rect kArea = MakeRect(0, 0, 32, 32);
const Point kCentre{16, 16};

TEST(ScreenEffect, RunNowDrawsAndLeavesThePictureAsItWas) {
  auto t = std::make_shared<CountingTarget>();
  EXPECT_EQ(StartEffect(t, kCentre, kArea, 100, kEffectNow), EffectStart::kRanNow);
  EXPECT_GT(t->draws.load(), 2);
  EXPECT_TRUE(t->Unchanged());
}

TEST(ScreenEffect, DroppedWhileTheUserInterfaceHoldsTheLock) {
  auto t = std::make_shared<CountingTarget>();
  EffectSemaphore().Enter();
  EXPECT_EQ(StartEffect(t, kCentre, kArea, 100, 0), EffectStart::kDropped);
  EffectSemaphore().Leave();
  EXPECT_TRUE(WaitForEffects(2000));
  EXPECT_EQ(t->draws.load(), 0);
}

TEST(ScreenEffect, ASecondRequestWaitsForTheFirstInsteadOfOverlapping) {
  auto a = std::make_shared<CountingTarget>(400, 400);
  auto b = std::make_shared<CountingTarget>();
  auto t = Clock::now();
  ASSERT_EQ(StartEffect(a, {200, 200}, MakeRect(0, 0, 400, 400), 300, 0), EffectStart::kStarted);
  EXPECT_LT(MsSince(t), 100);  // the caller does not wait for its own effect
  ASSERT_EQ(StartEffect(b, kCentre, kArea, 50, 0), EffectStart::kStarted);
  // The second one started only after the first had ended and wiped its last frame.
  Clock::time_point a_end = a->last;
  EXPECT_GE(MsSince(t), 250);
  EXPECT_TRUE(a->Unchanged());
  EXPECT_TRUE(WaitForEffects(2000));
  EXPECT_GT(b->draws.load(), 0);
  EXPECT_TRUE(b->Unchanged());
  EXPECT_EQ(a->last, a_end);
  EXPECT_TRUE(EffectSemaphore().IsFree());
}

TEST(ScreenEffect, AHurriedRequestShortensTheRunningEffect) {
  auto a = std::make_shared<CountingTarget>(400, 400);
  auto b = std::make_shared<CountingTarget>();
  auto t = Clock::now();
  ASSERT_EQ(StartEffect(a, {200, 200}, MakeRect(0, 0, 400, 400), 3000, 0), EffectStart::kStarted);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(StartEffect(b, kCentre, kArea, 30, kEffectHurry), EffectStart::kStarted);
  // Left alone, the first would take about a second to grow its frames over the area.
  EXPECT_LT(MsSince(t), 500);
  EXPECT_TRUE(a->Unchanged());
  EXPECT_TRUE(WaitForEffects(2000));
}

TEST(ScreenEffect, ARequestThatCannotGetTheLockInTimeIsDropped) {
  auto t = std::make_shared<CountingTarget>();
  ASSERT_TRUE(EffectSemaphore().Wait(0));  // held by some other effect that does not end
  auto start = Clock::now();
  EXPECT_EQ(StartEffect(t, kCentre, kArea, 50, 0), EffectStart::kTimedOut);
  EXPECT_GE(MsSince(start), kEffectWaitMs - 50);
  EffectSemaphore().Release();
  EXPECT_EQ(t->draws.load(), 0);
}

TEST(ScreenEffect, ATargetThatGoesAwayIsNoLongerDrawn) {
  auto surface = gfx::Surface::Create(400, 400, 32);
  auto target = std::make_shared<SurfaceTarget>(surface.get());
  ASSERT_EQ(StartEffect(target, {200, 200}, MakeRect(0, 0, 400, 400), 2000, 0),
            EffectStart::kStarted);
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  target->Detach();
  surface.reset();  // the effect thread must not touch the freed pixels
  auto t = Clock::now();
  EXPECT_TRUE(WaitForEffects(2000));
  EXPECT_LT(MsSince(t), 500);  // it ends instead of running out its time
  EXPECT_TRUE(EffectSemaphore().IsFree());
}

TEST(ScreenEffect, DrawsOnAWindowUntilTheWindowGoes) {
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
