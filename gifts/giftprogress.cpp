/*
 * Shows a captioned window with a text and a percentage bar while a long piece of work reports its
 * progress. The constructor turns the busy state on and opens the window, Report passes each
 * percentage on to be painted, and the destructor closes the window and turns the busy state off.
 * Without an App, or when the window cannot be opened, the object still takes reports and
 * remembers the last one.
 */
#include "gifts/giftprogress.h"

#include <algorithm>

#include "framework/app.h"
#include "framework/texts.h"
#include "platform/controls/control.h"
#include "platform/gfx/dc.h"

namespace gifts {

namespace {

constexpr int kWidth = 300, kHeight = 64;

}  // namespace

class GiftProgress::Bar : public Window {
 public:
  Bar(Window* owner, const VString& text) : Window(owner, 0), text_(text) {}
  bool Open() {
    wm::WindowSystem& ws = App::Get()->Wm();
    wm::CreateParams p;
    p.parent = Parent() != nullptr ? Parent()->Handle() : wm::kNoWindow;
    p.style = wm::kStyleCaption | wm::kStyleVisible;
    p.frame = wm::Frame::kDialog;
    p.title = text_.c_str();
    p.background = ctl::colours::kFace;
    const gfx::Pt size = {kWidth, kHeight};
    // Centred on the screen, not on the owner: at 1920 by 1080 the corner is at 810, 508. The
    // lower limit of 0 keeps the caption reachable on a screen smaller than the window.
    p.rect = gfx::Box::Xywh(std::max(0, (ws.ScreenWidth() - size.x) / 2),
                            std::max(0, (ws.ScreenHeight() - size.y) / 2), size.x, size.y);
    return Create(p);
  }
  void SetPercent(int percent) {
    percent_ = percent;
    wm::WindowSystem& ws = App::Get()->Wm();
    ws.Invalidate(Handle());
    ws.Update(Handle());
  }
  intptr_t HandleEvent(Event& ev) override {
    if (ev.code == EV_PAINT) {
      auto& p = static_cast<PaintEvent&>(ev);
      if (p.dc) Paint(*p.dc);
      return ev.Handle();
    }
    return Window::HandleEvent(ev);
  }

 private:
  void Paint(gfx::Dc& dc) {
    const gfx::Box client = App::Get()->Wm().ClientRect(Handle());
    dc.FillBox(client, ctl::colours::kFace);
    dc.SetBackMode(gfx::BackMode::kTransparent);
    dc.SetTextColour(ctl::colours::kText);
    gfx::Box text = gfx::Box::Xywh(10, 6, client.Width() - 20, 16);
    dc.DrawText(&text, text_.c_str(), gfx::kTextSingleLine);
    const gfx::Box bar = gfx::Box::Xywh(10, 26, client.Width() - 20, 14);
    dc.FillBox(bar, ctl::colours::kWindow);
    dc.FrameBox(bar, gfx::Brush::Solid(ctl::colours::kShadow));
    // The range is limited here because reports are stored as they come. With a client area 300
    // wide the bar is 280 and its inside 278, so 25 percent fills 69 pixels (69.5 rounded down)
    // and 100 fills all 278.
    const int filled = (bar.Width() - 2) * std::clamp(percent_, 0, 100) / 100;
    if (filled > 0) {
      dc.FillBox(gfx::Box::Xywh(bar.l + 1, bar.t + 1, filled, bar.Height() - 2),
                 ctl::colours::kHighlight);
    }
  }

  VString text_;
  int percent_ = 0;
};

GiftProgress::GiftProgress(Window* owner, int text_id) {
  App* app = App::Get();
  if (app == nullptr) return;
  app->Wm().SetBusy(true);
  bar_ = new Bar(owner, tr::String(text_id));
  bar_ref_ = WindowRef(bar_);
  if (!bar_->Open()) {
    // After a failed Open the window is destroyed only if the reference still finds it; bar_ is
    // then cleared so that Report and the destructor leave it alone.
    if (bar_ref_.Get() != nullptr) bar_->Destroy(0);
    bar_ = nullptr;
    return;
  }
  bar_->SetPercent(0);
}

GiftProgress::~GiftProgress() {
  App* app = App::Get();
  if (app == nullptr) return;
  if (bar_ != nullptr && bar_ref_.Get() != nullptr) bar_->Destroy(0);
  app->Wm().SetBusy(false);
}

void GiftProgress::Report(int percent) {
  // Kept even when there is no window, so Percent() still answers.
  percent_ = percent;
  if (bar_ != nullptr && bar_ref_.Get() != nullptr) bar_->SetPercent(percent);
}

}  // namespace gifts
