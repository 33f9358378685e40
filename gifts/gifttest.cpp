/*
 * Runs a finished gift as a child process and learns from a settings file whether it works.
 * RunGiftTest writes a placeholder there, starts the gift with the file's path and waits, either
 * in a modal window that polls by posted commands or in a plain sleeping loop. Both ways stop the
 * child before its answer is read. How the run ended and what the gift wrote are returned
 * separately, and only the written value tells whether it passed.
 */
#include "gifts/gifttest.h"

#include <time.h>

#include <cstring>
#include <memory>
#include <string>

#include "foundation/inifile.h"
#include "foundation/textfmt.h"
#include "framework/app.h"
#include "framework/commands.h"
#include "framework/control.h"
#include "framework/msgbox.h"
#include "framework/texts.h"
#include "framework/wbaseinfo.h"
#include "gifts/giftkeys.h"
#include "platform/sys/childprocess.h"
#include "platform/sys/environment.h"

namespace gifts {
namespace {

constexpr int kMsgTesting = 1009;
constexpr int kMsgTestCaption = 1005;
constexpr int kMsgTestFailed = 1008;
constexpr int kProgressLabel = 14311;
// Results that the window hands to Destroy and RunGiftTest gets from Run. Any other result is
// taken as a cancellation, so these two must differ from kCancel.
constexpr int kResultEnded = 14312;
constexpr int kResultTimedOut = 14313;
constexpr int kCancel = 2;
constexpr uint32_t kPollMs = 100;

// The progress of a test run, over the giver's window while the gift runs.
class WGiftTest : public WBaseInfo {
 public:
  WGiftTest(Window* owner, plat::ChildProcess& child, uint32_t timeout_ms)
      : WBaseInfo(owner, tr::String(kMsgTestCaption).c_str(), 300),
        child_(child),
        timeout_ms_(timeout_ms),
        started_(plat::TickCount()) {
    AddLine(tr::String(kMsgTesting).c_str());
    label_ = AddLabel(kProgressLabel, "0 %");
    AddButton(kCancel);
    // Each poll posts only the next one, so the chain stops once OnCommand destroys the window
    // instead of posting again.
    App::Get()->PostCommand(this, cmd::kPollGift, 0, App::Get()->Ticks() + kPollMs);
    SetPercent(25);
  }

 protected:
  bool OnCommand(int id) override {
    if (id != cmd::kPollGift) return WBaseInfo::OnCommand(id);
    // The end is asked for before the time limit, so a gift that finishes just as its time runs
    // out still counts as ended.
    if (child_.Ended(&code_)) {
      SetPercent(75);
      Destroy(kResultEnded);
    } else if (plat::TickCount() - started_ > timeout_ms_) {
      Destroy(kResultTimedOut);
    } else {
      App::Get()->PostCommand(this, cmd::kPollGift, 0, App::Get()->Ticks() + kPollMs);
    }
    return true;
  }

 private:
  void SetPercent(int percent) {
    if (label_) label_->SetText(Format("%i %%", percent));
  }

  // Held by reference: the child belongs to RunGiftTest and must outlive this window.
  plat::ChildProcess& child_;
  uint32_t timeout_ms_;
  uint32_t started_;
  int code_ = 0;
  Control* label_ = nullptr;
};

void Sleep(uint32_t ms) {
  // The nanosecond part must stay below one second, hence the split: 1500 ms becomes 1 s and
  // 500000000 ns. A signal may cut the sleep short, which only makes the next poll come earlier.
  struct timespec step = {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  nanosleep(&step, nullptr);
}

}  // namespace

bool GiftTestPassed(const VString& value) {
  return value.Equals("OK");
}

VString GiftTestFailureText(const VString& value) {
  VString text = tr::String(kMsgTestFailed);
  text.Append("\n");
  text.Append(value);
  return text;
}

void ShowGiftTestFailure(Window* owner, const VString& value) {
  if (App::Get() == nullptr || !App::Get()->Ok()) return;  // no windows to show it in
  MessageBox(owner, GiftTestFailureText(value).c_str(), tr::String(kMsgTestCaption).c_str(),
             kMbOk | kMbIconExclamation);
}

GiftTestEnd RunGiftTest(Window* owner, const char* gift, const char* folder, VString* value,
                        uint32_t timeout_ms) {
  value->Assign("");
  VString settings(folder);
  settings.Join(kTestSettingsName, '/');
  {
    IniFile ini(settings, true);
    // The "?" is not "OK", so a gift that never replaces it cannot pass. The inner scope ends this
    // IniFile before the gift starts.
    ini.Set(kTestSection, kTestKey, "?");
  }
  plat::ChildProcess child;
  int error = 0;
  // Switch and path form one element of the argument vector, so blanks in the path need no
  // quoting.
  std::string switch_arg = std::string(kTestSwitch) + settings.c_str();
  if (!child.Start(gift, {switch_arg}, folder, &error)) {
    // The path and the system's error text stand in for the gift's answer, so the failure box can
    // show why nothing ran.
    value->Assign(Format("%s (%s)", gift, std::strerror(error)));
    return GiftTestEnd::kNotStarted;
  }
  GiftTestEnd end = GiftTestEnd::kEnded;
  if (App::Get() != nullptr && App::Get()->Ok()) {
    auto* window = new WGiftTest(owner, child, timeout_ms);
    const int result = window->Run();
    if (result == kResultTimedOut) end = GiftTestEnd::kTimedOut;
    if (result != kResultEnded && result != kResultTimedOut) end = GiftTestEnd::kCancelled;
  } else {
    const uint32_t started = plat::TickCount();
    int code = 0;
    while (!child.Ended(&code)) {
      if (plat::TickCount() - started > timeout_ms) {
        end = GiftTestEnd::kTimedOut;
        break;
      }
      Sleep(kPollMs);
    }
  }
  child.Kill();  // a gift that overran its time or was cancelled ends here
  // Opened anew, because the gift has had its chance to change the file since the first IniFile
  // was used.
  IniFile ini(settings, true);
  *value = ini.Get(kTestSection, kTestKey);
  ini.Set(kTestSection, kTestKey, nullptr);
  return end;
}

}  // namespace gifts
