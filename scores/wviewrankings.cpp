/*
 * Lists the gift rankings found in a folder and opens the chosen one in a ranking window on top.
 * The list stays open behind it, so several can be looked at in turn until Cancel or the close box
 * ends Run. Each list item carries its index in files_ as item data, which a double click or OK
 * turns into chosen_ before calling open. RunGiftRankingsList ties this together by setting the
 * callbacks before it runs the window.
 */
#include "scores/wviewrankings.h"

#include <algorithm>
#include <cstring>

#include "framework/app.h"
#include "framework/commands.h"
#include "framework/control.h"
#include "framework/infoctl.h"
#include "framework/texts.h"
#include "platform/controls/control.h"
#include "platform/gfx/syscolours.h"
#include "scores/wranking.h"

namespace {

constexpr int kTitle = 5020;
constexpr int kWidth = 260, kHeight = 400;
constexpr int kListW = 220, kListH = 300;
constexpr int kIdHelpButton = 119;

// Shared by all windows of this class and constructed on first use; SetShowHook assigns through
// the reference.
std::function<void(WViewRankings&)>& ShowHook() {
  static std::function<void(WViewRankings&)> hook;
  return hook;
}

Rect Xywh(int x, int y, int w, int h) {
  return Rect{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
              static_cast<int16_t>(h)};
}

}  // namespace

// Takes over the list of files. If the window can't be created no controls are made, and Run
// answers 0.
WViewRankings::WViewRankings(Window* owner, std::vector<GiftRankingFile> files)
    : Window(owner, WF_DIALOG), files_(std::move(files)) {
  wm::CreateParams p;
  p.style = wm::kStyleCaption | wm::kStyleCloseBox;
  p.frame = wm::Frame::kDialog;
  p.rect = gfx::Box::Xywh(0, 0, kWidth, kHeight);
  p.background = gfx::sys::kFace;
  if (owner != nullptr) p.parent = owner->Handle();
  p.title = tr::String(kTitle).c_str();
  if (!Create(p)) return;
  Control* list = Control::Create(this, "ListBox", kIdList, ctl::kTabStop,
                                  Xywh((kWidth - kListW) / 2, 16, kListW, kListH), nullptr);
  if (list != nullptr) {
    controls_[kIdList] = WindowRefOf<Control>(list);
    for (size_t i = 0; i < files_.size(); i++) {
      const int at = list->AddString(files_[i].title.c_str());
      // The index in files_ is stored with the item, so a choice is found by this data and not by
      // its position in the list.
      list->SetItemData(at, static_cast<intptr_t>(i));
    }
    // Selects the first entry, so OK works straight away; SO_SILENT keeps this from being
    // announced as a choice of the player.
    if (!files_.empty()) list->Set(0.0, SO_SILENT);
  }
  const int ids[] = {1, 2, kIdHelpButton};
  // Centres three buttons of 70 with gaps of 8: (260 - 210 - 16) / 2 = 17, so they start at 17, 95
  // and 173. The step of 78 below is a width plus a gap, and must change with them.
  int x = (kWidth - 3 * 70 - 2 * 8) / 2;
  for (int id : ids) {
    Control* b =
        Control::Create(this, "Button", id, ctl::kTabStop | (id == 1 ? ctl::kDefaultButton : 0u),
                        Xywh(x, 16 + kListH + 16, 70, 24), nullptr);
    if (b != nullptr) controls_[id] = WindowRefOf<Control>(b);
    x += 78;
  }
}

void WViewRankings::SetShowHook(std::function<void(WViewRankings&)> hook) {
  ShowHook() = std::move(hook);
}

bool WViewRankings::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "WViewRankings")) return true;
  return !exact && Window::IsA(name, false);
}

Control* WViewRankings::List() const {
  auto it = controls_.find(kIdList);
  return it == controls_.end() ? nullptr : it->second.Get();
}

// Null as long as chosen_ is no valid index. The pointer leads into files_ and lives no longer
// than this window.
const GiftRankingFile* WViewRankings::Chosen() const {
  return chosen_ >= 0 && chosen_ < static_cast<int>(files_.size()) ? &files_[chosen_] : nullptr;
}

int WViewRankings::Run() {
  App* app = App::Get();
  wm::WindowSystem& ws = app->Wm();
  if (!Handle()) {
    Destroy(0);
    return 0;
  }
  const gfx::Pt size = ws.WindowSizeFor(Handle(), kWidth, kHeight);
  ws.SetRect(Handle(),
             gfx::Box::Xywh(std::max(0, (ws.ScreenWidth() - size.x) / 2),
                            std::max(0, (ws.ScreenHeight() - size.y) / 2), size.x, size.y));
  const std::vector<int> order = {kIdList, 1, 2, kIdHelpButton};
  int result = Control::RunModalWithFocus(
      this, order,
      [this](int id) {
        auto it = controls_.find(id);
        return it == controls_.end() ? nullptr : it->second.Get();
      },
      [this] {
        if (ShowHook()) ShowHook()(*this);
      });
  return result;
}

intptr_t WViewRankings::HandleEvent(Event& ev) {
  // Copies the list's selection into chosen_. Without a list or a valid selection it answers false
  // and leaves chosen_ as it was, so callers must test it before using chosen_.
  auto choose = [this]() {
    Control* list = List();
    if (list == nullptr) return false;
    const int sel = static_cast<int>(list->Get());
    if (sel < 0 || sel >= list->nItems()) return false;
    chosen_ = static_cast<int>(list->GetItemData(sel));
    return true;
  };
  if (ev.code == EV_CTLNOTIFY) {
    auto& n = static_cast<CtlInfoEvent&>(ev);
    if (n.info != nullptr && n.info->id == kIdList && n.info->stage == NS_DBLCLK && choose()) {
      // A copy, so what the callback gets doesn't depend on files_ while the ranking window runs.
      const GiftRankingFile f = files_[static_cast<size_t>(chosen_)];
      if (open) open(f);
      return ev.Handle();
    }
  }
  if (ev.code == EV_HELP) {
    if (help) help(kHelpTopic);
    return ev.Handle();
  }
  if (ev.code == EV_COMMAND) {
    int id = static_cast<CommandEvent&>(ev).id;
    if (id == cmd::kClose) id = cmd::kCancel;  // the close box
    // OK opens the selected ranking and doesn't end the dialog; with nothing selected it does
    // nothing.
    if (id == 1) {
      if (choose() && open) open(files_[static_cast<size_t>(chosen_)]);
      return ev.Handle();
    }
    if (id == 2) {
      // Marked as handled before Destroy, after which the window is left alone.
      ev.Handle();
      Destroy(2);
      return 0;
    }
    if (id == kIdHelpButton) {
      if (help) help(kHelpTopic);
      return ev.Handle();
    }
  }
  return Window::HandleEvent(ev);
}

void RunGiftRankingsList(Window* owner, const std::string& folder,
                         const std::function<void(int topic)>& help) {
  auto* w = new WViewRankings(owner, ListGiftRankings(folder));
  w->help = help;
  // w is captured as a pointer, which holds because open is called only from the handlers of that
  // same window; help is copied into the callback.
  w->open = [w, help](const GiftRankingFile& f) {
    // The ranking window keeps only a pointer to r. That works because Run is modal and returns
    // before r goes out of scope.
    GiftRanking r;
    ReadGiftRanking(f.path, &r);
    auto* view = new WRanking(w, nullptr, &r, kRankOwnLoop | kRankFromList);
    view->help = help;
    view->Run();
  };
  w->Run();
}
