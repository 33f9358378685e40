#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "foundation/rect.h"
#include "framework/eventhandler.h"
#include "graphics/effect.h"

// Sparkle bursts: a ring of sparks flying out of a point and fading, drawn with XOR on a
// window (or any draw target) so that the window looks as before when the burst ends. Bursts
// run one at a time under the engine lock: on their own thread unless asked to run at once,
// and never while the user-interface thread holds a piece.
class Sparkles {
 public:
  static constexpr int kSync = 0x01;   // run on the calling thread
  static constexpr int kHurry = 0x02;  // ask a running burst to end early
  static constexpr int kDefaultMs = 540;
  static constexpr int kStepMs = 16;
  static constexpr int kSparks = 20;

  // One burst around (x, y) of the target for duration_ms (0 the default). Answers what became
  // of it (ran now, started on a thread, dropped while a piece is held, or timed out).
  // A synchronous burst calls between() after drawing each step (to present it and wait).
  static EffectStart Sparkle(std::shared_ptr<DrawTarget> target, Point at, int duration_ms,
                             int flags, const std::function<void()>& between = {});
  // Waits until no burst thread runs; false when one still runs after ms milliseconds.
  static bool WaitIdle(int ms);
  // The spark positions of a burst at a step (relative to its centre), for drawing and tests.
  static void SparkPositions(int seed, int step, int steps, std::vector<Point>* out);
  // Bursts started on threads since the program began, for tests.
  static int Started();

 private:
  static void Run(DrawTarget& target, Point at, int duration_ms, bool threaded,
                  const std::function<void()>& between);
};

// The success sparkles: on each idle pass while the engine lock is free (and nothing modal
// runs), one burst of 540 ms at a random point of the area, skipping points whose 32 x 32
// square meets an excluded rectangle; it ends itself after count bursts or when Stop() is
// called (the puzzle closed).
class Celebration : public EventHandler {
 public:
  // show(point) draws one burst at a screen point.
  Celebration(const Rect& area, std::vector<Rect> excluded, int count,
              std::function<void(Point)> show);
  ~Celebration() override;
  // Posts the first pass; the celebration deletes itself when done.
  void Start();
  void Stop();
  intptr_t HandleEvent(Event& ev) override;
  int Shown() const { return shown_; }
  // The celebration running now, if any.
  static Celebration* Current();

 private:
  Rect area_;
  std::vector<Rect> excluded_;
  int count_;
  int shown_ = 0;
  std::function<void(Point)> show_;
};
