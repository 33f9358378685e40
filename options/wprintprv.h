#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "foundation/rect.h"
#include "framework/window.h"
#include "options/printrender.h"
#include "platform/gfx/surface.h"

class CountedSemaphore;

// The print window's preview: a child window showing one page (white, with its shadow) as the
// printer would print it, drawn by the same renderer as the print. The page is rendered on a
// worker thread that takes the print semaphore first (at most 5000 ms; a render that cannot
// get it is skipped), so a render and a print never run at once. The window shows the last
// finished picture; a new request cancels a render still running.
class WPrintPrv : public Window {
 public:
  WPrintPrv(Window* parent, const Rect& rect, CountedSemaphore& semaphore);
  // Waits for the worker before anything it uses goes away.
  ~WPrintPrv() override;

  // Renders page p of the renderer's layout, fitted into the window.
  void Request(std::shared_ptr<const PrintRenderer> renderer, int page);
  // Stops a running render and waits for its thread (at most ms milliseconds for the
  // semaphore it may be waiting on, since the thread polls its stop flag).
  void Stop();
  // Whether a render is running or its picture has not been shown yet.
  bool Busy() const { return running_.load() || ready_.load(); }
  // Takes a finished render into the window (on the window's thread): true when there was one.
  bool TakeFinished();
  // Waits until the running render ends; false after ms milliseconds.
  bool WaitRendered(int ms);
  // Renders were skipped because the semaphore stayed taken.
  int Skipped() const { return skipped_.load(); }

  // Where the page lies in the window, and the factor from page pixels to window pixels.
  gfx::Box PageBox() const { return page_box_; }
  double Factor() const { return factor_; }
  // The shown picture (the window's whole client area), or null before the first render.
  const gfx::Surface* Picture() const { return shown_.get(); }

  // A press inside the window at a page point.
  std::function<void(gfx::Pt page_point)> on_press;

  intptr_t HandleEvent(Event& ev) override;
  bool IsA(const char* name, bool exact = false) const override;

 private:
  void Render(std::shared_ptr<const PrintRenderer> renderer, int page, int w, int h);

  CountedSemaphore& semaphore_;
  int width_, height_;
  std::thread worker_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> running_{false};
  std::atomic<bool> ready_{false};
  std::atomic<int> skipped_{0};
  std::mutex mutex_;
  std::condition_variable done_cv_;
  std::unique_ptr<gfx::Surface> finished_;  // under mutex_
  gfx::Box finished_page_;
  double finished_factor_ = 0;
  std::unique_ptr<gfx::Surface> shown_;
  gfx::Box page_box_;
  double factor_ = 0;
};
