/*
 * Plays the part of a display and its user in memory. The injection methods build a RawInput and
 * pass it through Inject, which stamps it with virtual time and queues it; PollInput takes the
 * queue from the front, and WaitInput moves the clock instead of sleeping. Present copies the
 * changed boxes into a screen of its own, and hand-offs, alerts, mails and printed pages are
 * appended to lists. The queue, clipboard, dialog answers, alerts and pages each have their own
 * mutex; the other records have none.
 */
#include "platform/backend/headless/headlessbackend.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/gfx/png.h"
#include "platform/sys/environment.h"
#include "platform/wm/windowsystem.h"

namespace wm {

HeadlessBackend::HeadlessBackend(int width, int height) {
  // Each side falls back separately: a width of 0 with a height of 600 gives 1024 x 600.
  screen_ = gfx::Surface::Create(width > 0 ? width : 1024, height > 0 ? height : 768, 32);
  if (!screen_) screen_ = gfx::Surface::Create(1024, 768, 32);
  // Printed pages are kept for the tests, as every other hand-off is.
  prn::SetPageRecorder([this](prn::RecordedPage page) {
    std::lock_guard<std::mutex> lock(print_mutex_);
    printed_pages_.push_back(std::make_shared<prn::RecordedPage>(std::move(page)));
  });
}

HeadlessBackend::~HeadlessBackend() {
  // The recorder's lambda holds this object's address, so it must be taken out before the page
  // list is destroyed.
  prn::SetPageRecorder(nullptr);
}

std::vector<std::shared_ptr<prn::RecordedPage>> HeadlessBackend::PrintedPages() {
  std::lock_guard<std::mutex> lock(print_mutex_);
  return printed_pages_;
}

gfx::Pt HeadlessBackend::SizeFromEnvironment() {
  std::string s = plat::GetEnv("QVDL_SCREEN");
  int w = 0, h = 0;
  char tail = 0;
  // The trailing %c catches leftovers: "800x600" fills two values and passes, "800x600a" fills
  // three and is refused. Both sides must lie within 64 to 8192, else the default size is used.
  if (std::sscanf(s.c_str(), "%dx%d%c", &w, &h, &tail) == 2 && w >= 64 && h >= 64 && w <= 8192 &&
      h <= 8192)
    return {w, h};
  return {1024, 768};
}

HeadlessBackend* HeadlessBackend::Of(WindowSystem& ws) {
  return dynamic_cast<HeadlessBackend*>(&ws.GetBackend());
}

void HeadlessBackend::Present(const gfx::Surface& screen, const std::vector<gfx::Box>& boxes) {
  presents_++;
  last_present_ = boxes;
  for (const gfx::Box& b0 : boxes) {
    // Clipping to both surfaces keeps the row copies inside either one when their sizes differ.
    gfx::Box b = b0.Intersect(screen_->Bounds()).Intersect(screen.Bounds());
    if (b.Empty()) continue;
    // Overlapping boxes count their shared pixels more than once; the 64-bit product keeps the
    // total from overflowing early.
    presented_pixels_ += int64_t{b.Width()} * b.Height();
    for (int y = b.t; y < b.b; y++) {
      const uint32_t* src = screen.Row32(y) + b.l;
      std::copy(src, src + b.Width(), screen_->Row32(y) + b.l);
    }
  }
}

bool HeadlessBackend::PollInput(RawInput* out) {
  std::lock_guard<std::mutex> lock(input_mutex_);
  if (input_.empty()) return false;
  *out = std::move(input_.front());
  input_.pop_front();
  return true;
}

bool HeadlessBackend::PendingInput() {
  std::lock_guard<std::mutex> lock(input_mutex_);
  return !input_.empty();
}

void HeadlessBackend::WaitInput(uint32_t ms) {
  // A wake is used up by the one wait it ends, and such a wait costs no virtual time. One that
  // arrives before the wait still counts.
  if (woken_.exchange(false)) return;
  if (PendingInput()) return;
  clock_->Advance(ms);
  waited_ += ms;
  // CloseRequest goes through Inject, which renews last_input_, so the next request needs a full
  // idle period again. With 5000 ms and the last input at 1000, a wait that reaches 6000 asks for
  // the close and the count restarts from 6000.
  if (close_when_idle_ && clock_->Now() - last_input_ >= close_when_idle_) CloseRequest();
}

void HeadlessBackend::SetCursor(int id, const gfx::Surface*, gfx::Pt) {
  cursor_ = id;
}

void HeadlessBackend::WarpCursor(int x, int y) {
  cursor_pos_ = {x, y};
  // Moving the pointer from the program also yields a mouse move input.
  MouseMove(x, y);
}

void HeadlessBackend::SetClipboardText(const std::string& text) {
  {
    std::lock_guard<std::mutex> lock(clip_mutex_);
    // Setting the text the program already owns is no change, so no clipboard input follows. The
    // same text still counts as a change when another program owned the clipboard or a picture lay
    // on it.
    const bool same = clip_owned_ && !clip_picture_ && clipboard_ == text;
    clipboard_ = text;
    clip_picture_.reset();
    clip_owned_ = true;
    if (same) return;
  }
  RawInput in;
  in.kind = RawInput::Kind::kClipboard;
  // Queued after the clipboard lock is released, so the two mutexes are never held together.
  Inject(std::move(in));
}

std::string HeadlessBackend::ClipboardText() {
  std::lock_guard<std::mutex> lock(clip_mutex_);
  return clipboard_;
}

std::unique_ptr<gfx::Surface> HeadlessBackend::ClipboardPicture() {
  std::lock_guard<std::mutex> lock(clip_mutex_);
  // Counts every call, including those that find no picture.
  clip_picture_reads_++;
  return clip_picture_ ? clip_picture_->Clone() : nullptr;
}

bool HeadlessBackend::ClipboardOwned() {
  std::lock_guard<std::mutex> lock(clip_mutex_);
  return clip_owned_;
}

void HeadlessBackend::Alert(const char* title, const char* text) {
  // Without a screen to show it on, whoever started the program still reads it.
  std::fprintf(stderr, "%s: %s\n", title ? title : "", text ? text : "");
  std::lock_guard<std::mutex> lock(alert_mutex_);
  alerts_.emplace_back(title ? title : "", text ? text : "");
}

gfx::GfxStatus HeadlessBackend::SaveScreen(const std::string& png_path) const {
  return gfx::Png::Write(*screen_, png_path);
}

void HeadlessBackend::Inject(RawInput in) {
  // Overwrites whatever time the caller filled in, so queued inputs carry the clock's value at
  // injection.
  in.time = clock_->Now();
  last_input_ = in.time;
  {
    std::lock_guard<std::mutex> lock(input_mutex_);
    input_.push_back(std::move(in));
  }
}

void HeadlessBackend::MouseMove(int x, int y) {
  cursor_pos_ = {x, y};
  RawInput in;
  in.kind = RawInput::Kind::kMouseMove;
  in.x = x;
  in.y = y;
  Inject(std::move(in));
}

void HeadlessBackend::ButtonDown(int x, int y, int button) {
  cursor_pos_ = {x, y};
  RawInput in;
  in.kind = RawInput::Kind::kButtonDown;
  in.x = x;
  in.y = y;
  in.button = button;
  Inject(std::move(in));
}

void HeadlessBackend::ButtonUp(int x, int y, int button) {
  cursor_pos_ = {x, y};
  RawInput in;
  in.kind = RawInput::Kind::kButtonUp;
  in.x = x;
  in.y = y;
  in.button = button;
  Inject(std::move(in));
}

void HeadlessBackend::Click(int x, int y, int button) {
  // Nothing advances the clock between the two, so press and release normally carry the same
  // virtual time.
  ButtonDown(x, y, button);
  ButtonUp(x, y, button);
}

void HeadlessBackend::Wheel(int x, int y, int delta) {
  // Unlike the move and button inputs, this leaves cursor_pos_ as it was.
  RawInput in;
  in.kind = RawInput::Kind::kWheel;
  in.x = x;
  in.y = y;
  in.wheel = delta;
  Inject(std::move(in));
}

void HeadlessBackend::KeyDown(int key, unsigned bits) {
  RawInput in;
  in.kind = RawInput::Kind::kKeyDown;
  in.key = key;
  in.bits = bits;
  Inject(std::move(in));
}

void HeadlessBackend::KeyUp(int key, unsigned bits) {
  RawInput in;
  in.kind = RawInput::Kind::kKeyUp;
  in.key = key;
  in.bits = bits;
  Inject(std::move(in));
}

void HeadlessBackend::Text(const std::string& text_1252) {
  RawInput in;
  in.kind = RawInput::Kind::kText;
  in.text = text_1252;
  Inject(std::move(in));
}

void HeadlessBackend::AppActive(bool active) {
  RawInput in;
  in.kind = RawInput::Kind::kAppActive;
  in.flag = active;
  Inject(std::move(in));
}

void HeadlessBackend::CloseRequest() {
  RawInput in;
  in.kind = RawInput::Kind::kClose;
  Inject(std::move(in));
}

void HeadlessBackend::Drop(int x, int y, std::vector<std::string> paths) {
  RawInput in;
  in.kind = RawInput::Kind::kDrop;
  in.x = x;
  in.y = y;
  in.paths = std::move(paths);
  Inject(std::move(in));
}

void HeadlessBackend::ExternalClipboard(const std::string& text_1252) {
  {
    std::lock_guard<std::mutex> lock(clip_mutex_);
    clipboard_ = text_1252;
    clip_picture_.reset();
    // Marks the content as foreign, and unlike SetClipboardText an input is sent even when the
    // text is the same.
    clip_owned_ = false;
  }
  RawInput in;
  in.kind = RawInput::Kind::kClipboard;
  Inject(std::move(in));
}

void HeadlessBackend::ExternalClipboardPicture(std::unique_ptr<gfx::Surface> picture) {
  {
    std::lock_guard<std::mutex> lock(clip_mutex_);
    // Text and picture replace each other: the text is emptied even when the picture is null.
    clipboard_.clear();
    clip_picture_ = std::move(picture);
    clip_owned_ = false;
  }
  RawInput in;
  in.kind = RawInput::Kind::kClipboard;
  Inject(std::move(in));
}

plat::HandOff HeadlessBackend::ShellOpen(const std::string& target, int* error) {
  // Recorded before the choice between real and scripted, so the list holds both kinds. A scripted
  // answer other than kOk reports ENOENT as its error.
  shell_opens_.push_back(target);
  if (real_handoffs_) return plat::ShellOpen(target, error);
  if (error) *error = handoff_answer_ == plat::HandOff::kOk ? 0 : ENOENT;
  return handoff_answer_;
}

plat::HandOff HeadlessBackend::SendMail(const plat::MailRequest& mail, int* error) {
  mails_.push_back(mail);
  if (real_handoffs_) return plat::SendMail(mail, error);
  if (error) *error = handoff_answer_ == plat::HandOff::kOk ? 0 : ENOENT;
  return handoff_answer_;
}

void HeadlessBackend::QueueDialogAnswer(const std::string& answer) {
  std::lock_guard<std::mutex> lock(answer_mutex_);
  dialog_answers_.push_back(answer);
}

std::string HeadlessBackend::TakeDialogAnswer() {
  std::lock_guard<std::mutex> lock(answer_mutex_);
  // An empty queue cancels, so a dialog nobody scripted cannot hang the run.
  if (dialog_answers_.empty()) return "cancel";
  std::string a = dialog_answers_.front();
  dialog_answers_.pop_front();
  return a;
}

size_t HeadlessBackend::PendingDialogAnswers() {
  std::lock_guard<std::mutex> lock(answer_mutex_);
  return dialog_answers_.size();
}

}  // namespace wm
