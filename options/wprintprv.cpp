/*
 * Renders a page preview on a worker thread and shows the last finished picture in a child window.
 * Request stops the old worker and starts Render, which draws into its own surface while holding
 * the shared semaphore, then leaves the result under the mutex and wakes the window loop.
 * TakeFinished moves that result into the fields that painting and mouse presses read, so the
 * worker never touches what is on screen.
 */
#include "options/wprintprv.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "framework/app.h"
#include "framework/event.h"
#include "graphics/rectgeom.h"
#include "graphics/semaphore.h"
#include "platform/gfx/dc.h"

namespace {

constexpr gfx::Colour kDesk = gfx::Rgb(128, 128, 128);
constexpr gfx::Colour kShadow = gfx::Rgb(64, 64, 64);
constexpr int kShadowOffset = 5;
constexpr int kMargin = 12;
constexpr int kSemaphoreWaitMs = 5000;

}  // namespace

WPrintPrv::WPrintPrv(Window* parent, const Rect& rect, CountedSemaphore& semaphore)
    : Window(parent, 0), semaphore_(semaphore), width_(rect.w), height_(rect.h) {
  wm::CreateParams p;
  p.rect = ToBox(rect);
  p.style = wm::kStyleVisible | wm::kStyleNoBackground | wm::kStyleChild;
  p.frame = wm::Frame::kNone;
  p.background = kDesk;
  (void)Create(p);
}

WPrintPrv::~WPrintPrv() {
  Stop();
}

bool WPrintPrv::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "WPrintPrv")) return true;
  return !exact && Window::IsA(name, false);
}

// The flag is cleared only after the join; cleared earlier, the worker could miss the request, and
// left set, it would end the next render at once.
void WPrintPrv::Stop() {
  stop_ = true;
  if (worker_.joinable()) worker_.join();
  stop_ = false;
}

void WPrintPrv::Request(std::shared_ptr<const PrintRenderer> renderer, int page) {
  Stop();
  {
    // A finished picture nobody took yet shows an old layout: the new one replaces it.
    std::lock_guard<std::mutex> lock(mutex_);
    finished_.reset();
    ready_ = false;
  }
  // Set before the thread starts, so that a WaitRendered right after Request cannot take the new
  // render for one already ended.
  running_ = true;
  worker_ = std::thread(
      [this, renderer = std::move(renderer), page] { Render(renderer, page, width_, height_); });
}

void WPrintPrv::Render(std::shared_ptr<const PrintRenderer> renderer, int page, int w, int h) {
  // The semaphore is asked in short steps, so that a stop request is heard while it waits.
  bool got = false;
  // At most 100 waits of 50 ms each, with the stop flag read before every one.
  for (int waited = 0; waited < kSemaphoreWaitMs && !stop_.load(); waited += 50) {
    if (semaphore_.Wait(50)) {
      got = true;
      break;
    }
  }
  if (!got) {
    if (!stop_.load()) skipped_++;
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
    done_cv_.notify_all();
    return;
  }
  auto picture = gfx::Surface::Create(std::max(1, w), std::max(1, h), 32);
  bool finished = false;
  gfx::Box page_box;
  double f = 0;
  if (picture) {
    picture->Fill(gfx::PixelOf(kDesk));
    const prn::PageFormat& fmt = renderer->Page();
    // The tighter side decides the scale: a 429 by 529 window leaves 400 by 500, so a 2000 by 4000
    // page gets min(0.2, 0.125) = 0.125 and becomes 250 by 500, placed at (87, 12).
    f = std::min(double(w - 2 * kMargin - kShadowOffset) / fmt.width,
                 double(h - 2 * kMargin - kShadowOffset) / fmt.height);
    f = std::max(f, 0.01);
    const int pw = std::max(1, static_cast<int>(fmt.width * f));
    const int ph = std::max(1, static_cast<int>(fmt.height * f));
    page_box = gfx::Box::Xywh((w - pw - kShadowOffset) / 2, (h - ph - kShadowOffset) / 2, pw, ph);
    auto sheet = gfx::Surface::Create(pw, ph, 32);
    if (sheet) {
      sheet->Fill(gfx::kWhitePixel);
      finished = renderer->DrawPage(page, *sheet, f, 0, nullptr, &stop_);
      gfx::Dc dc(picture.get());
      dc.FillBox(page_box.Offset(kShadowOffset, kShadowOffset), kShadow);
      dc.Blt(page_box, *sheet, {0, 0}, gfx::kRopSrcCopy);
    }
  }
  // Drawing is over, so the semaphore goes back before the mutex is taken. Every path that
  // acquired it passes here, even when a surface could not be created.
  semaphore_.Release();
  std::lock_guard<std::mutex> lock(mutex_);
  if (finished && picture) {
    finished_ = std::move(picture);
    finished_page_ = page_box;
    finished_factor_ = f;
    ready_ = true;
  }
  running_ = false;
  done_cv_.notify_all();
  if (App* app = App::Get()) app->Wm().Wake();
}

bool WPrintPrv::WaitRendered(int ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  return done_cv_.wait_for(lock, std::chrono::milliseconds(ms),
                           [this] { return !running_.load(); });
}

bool WPrintPrv::TakeFinished() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!ready_.load()) return false;
  shown_ = std::move(finished_);
  page_box_ = finished_page_;
  factor_ = finished_factor_;
  ready_ = false;
  if (Handle()) App::Get()->Wm().Invalidate(Handle());
  return true;
}

intptr_t WPrintPrv::HandleEvent(Event& ev) {
  switch (ev.code) {
    case EV_PAINT: {
      gfx::Dc& dc = *static_cast<PaintEvent&>(ev).dc;
      if (shown_) {
        dc.Blt(shown_->Bounds(), *shown_, {0, 0}, gfx::kRopSrcCopy);
      } else {
        dc.FillBox(gfx::Box::Xywh(0, 0, width_, height_), kDesk);
      }
      return ev.Handle();
    }
    case EV_MOUSE: {
      auto& m = static_cast<MouseEvent&>(ev);
      // The factor stays 0 until a first picture is taken, so earlier presses are ignored and the
      // division is safe from zero. With factor 0.125 and the page at (87, 12), a press at (187,
      // 62) gives page point (800, 400).
      if ((m.action == MA_LDOWN || m.action == MA_LDBL) && on_press && factor_ > 0 &&
          page_box_.Contains(m.x, m.y)) {
        on_press({static_cast<int>((m.x - page_box_.l) / factor_),
                  static_cast<int>((m.y - page_box_.t) / factor_)});
      }
      return ev.Handle();
    }
  }
  return Window::HandleEvent(ev);
}
