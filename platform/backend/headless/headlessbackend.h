#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/gfxtypes.h"
#include "platform/gfx/surface.h"
#include "platform/print/pdfdocument.h"
#include "platform/sys/virtualclock.h"
#include "platform/wm/backend.h"

namespace wm {

class WindowSystem;

// The back end of tests: a screen in memory, input that the test injects, and a virtual clock
// that only moves when the test advances it or the program waits (waiting jumps the clock to
// the end of the wait instead of sleeping). Everything it is asked to do is recorded.
class HeadlessBackend : public Backend {
 public:
  HeadlessBackend(int width, int height);
  ~HeadlessBackend() override;
  // The size QVDL_SCREEN asks for ("WxH"), else 1024 x 768.
  static gfx::Pt SizeFromEnvironment();
  // The headless back end of a window system, or nullptr when it runs on another.
  static HeadlessBackend* Of(WindowSystem& ws);

  // Backend
  const char* Name() const override { return "headless"; }
  gfx::Pt ScreenSize() const override { return {screen_->Width(), screen_->Height()}; }
  void Present(const gfx::Surface& screen, const std::vector<gfx::Box>& boxes) override;
  bool PollInput(RawInput* out) override;
  void WaitInput(uint32_t ms) override;
  void Wake() override { woken_ = true; }
  uint32_t Ticks() override { return clock_->Now(); }
  std::shared_ptr<plat::Clock> WaitClock() override { return clock_; }
  void SetCursor(int id, const gfx::Surface* image, gfx::Pt hot) override;
  void WarpCursor(int x, int y) override;
  void SetClipboardText(const std::string& text) override;
  std::string ClipboardText() override;
  std::unique_ptr<gfx::Surface> ClipboardPicture() override;
  bool ClipboardOwned() override;
  void SetTitle(const std::string& title) override { title_ = title; }
  void Minimise() override { minimised_count_++; }
  void SetIcon(const gfx::Surface& icon) override { icon_size_ = {icon.Width(), icon.Height()}; }
  uint32_t FrameInterval() const override { return frame_interval_; }
  void Beep() override { beeps_++; }
  void Alert(const char* title, const char* text) override;
  bool ButtonsSwapped() const override { return swapped_; }
  plat::HandOff ShellOpen(const std::string& target, int* error) override;
  plat::HandOff SendMail(const plat::MailRequest& mail, int* error) override;

  // --- Injection; every input carries the current virtual time.
  void Inject(RawInput in);
  void MouseMove(int x, int y);
  void ButtonDown(int x, int y, int button = 1);
  void ButtonUp(int x, int y, int button = 1);
  void Click(int x, int y, int button = 1);
  void Wheel(int x, int y, int delta);
  void KeyDown(int key, unsigned bits = 0);
  void KeyUp(int key, unsigned bits = 0);
  void Text(const std::string& text_1252);
  void AppActive(bool active);
  void CloseRequest();
  void Drop(int x, int y, std::vector<std::string> paths);
  // Another program puts text on the clipboard.
  void ExternalClipboard(const std::string& text_1252);
  // Another program puts a picture on the clipboard (nullptr: one the back end cannot read).
  void ExternalClipboardPicture(std::unique_ptr<gfx::Surface> picture);
  // How often the window system read the picture of another program from the clipboard.
  int ClipboardPictureReads() const { return clip_picture_reads_; }
  void SetButtonsSwapped(bool swapped) { swapped_ = swapped; }
  // Presents at most once per ms milliseconds of virtual time, as a display would.
  void SetFrameInterval(uint32_t ms) { frame_interval_ = ms; }
  // A program run with nobody at the keyboard: once ms milliseconds pass without input, the
  // back end asks the program to close (again after every further ms). 0 turns it off.
  void CloseWhenIdle(uint32_t ms) { close_when_idle_ = ms; }
  // What shell and mail hand-offs answer while they are only recorded (kOk by default), or
  // whether they start the programs for real.
  void SetHandOffAnswer(plat::HandOff answer) { handoff_answer_ = answer; }
  void SetRealHandOffs(bool real) { real_handoffs_ = real; }

  // --- Scripted answers of the standard dialogs (file, colour, font, printer): each dialog
  // takes the next answer instead of showing itself; "cancel", or no answer left, cancels.
  void QueueDialogAnswer(const std::string& answer);
  // The next answer, or "cancel" when none is queued.
  std::string TakeDialogAnswer();
  size_t PendingDialogAnswers();

  // --- Virtual clock: the ticks, and the clock every wait of the program goes through while
  // a window system runs on this back end.
  void Advance(uint32_t ms) { clock_->Advance(ms); }
  void SetTicks(uint32_t t) { clock_->Set(t); }
  // Total virtual time spent waiting.
  uint64_t WaitedMs() const { return waited_; }

  // --- Records
  const gfx::Surface& Screen() const { return *screen_; }
  gfx::GfxStatus SaveScreen(const std::string& png_path) const;
  int Presents() const { return presents_; }
  const std::vector<gfx::Box>& LastPresent() const { return last_present_; }
  int64_t PresentedPixels() const { return presented_pixels_; }
  int Cursor() const { return cursor_; }
  gfx::Pt CursorPos() const { return cursor_pos_; }
  const std::string& Title() const { return title_; }
  int MinimisedCount() const { return minimised_count_; }
  gfx::Pt IconSize() const { return icon_size_; }
  int Beeps() const { return beeps_; }
  const std::vector<std::pair<std::string, std::string>>& Alerts() const { return alerts_; }
  const std::vector<std::string>& ShellOpens() const { return shell_opens_; }
  const std::vector<plat::MailRequest>& Mails() const { return mails_; }
  bool PendingInput();
  // Every page printed while this back end ran, in order.
  std::vector<std::shared_ptr<prn::RecordedPage>> PrintedPages();

 private:
  std::unique_ptr<gfx::Surface> screen_;
  std::mutex input_mutex_;
  std::deque<RawInput> input_;
  std::atomic<bool> woken_{false};
  std::shared_ptr<plat::VirtualClock> clock_ = std::make_shared<plat::VirtualClock>(1000);
  uint32_t close_when_idle_ = 0;
  uint32_t last_input_ = 1000;
  uint64_t waited_ = 0;
  int presents_ = 0;
  std::vector<gfx::Box> last_present_;
  int64_t presented_pixels_ = 0;
  int cursor_ = 1;
  gfx::Pt cursor_pos_;
  std::string title_;
  int minimised_count_ = 0;
  gfx::Pt icon_size_;
  uint32_t frame_interval_ = 0;
  int beeps_ = 0;
  bool swapped_ = false;
  std::mutex clip_mutex_;
  std::string clipboard_;
  // The clipboard of another program: its picture, and whether what the program itself put
  // there is still on the clipboard.
  std::unique_ptr<gfx::Surface> clip_picture_;
  bool clip_owned_ = true;
  int clip_picture_reads_ = 0;
  std::mutex answer_mutex_;
  std::deque<std::string> dialog_answers_;
  std::mutex alert_mutex_;
  std::vector<std::pair<std::string, std::string>> alerts_;
  plat::HandOff handoff_answer_ = plat::HandOff::kOk;
  bool real_handoffs_ = false;
  std::vector<std::string> shell_opens_;
  std::vector<plat::MailRequest> mails_;
  std::mutex print_mutex_;
  std::vector<std::shared_ptr<prn::RecordedPage>> printed_pages_;
};

}  // namespace wm
