#include "framework/app.h"

#include <algorithm>
#include <cstdio>

#include "foundation/errorbox.h"
#include "framework/msgbox.h"

App* App::instance_ = nullptr;

namespace {

// The window an error box goes over: the program's window the player works in (a window
// beside the main one, such as the shelf, stays active after the box), else the main window.
Window* ErrorBoxOwner(App* app, Window* main) {
  wm::WindowSystem& ws = app->Wm();
  const wm::WinId active = ws.Active();
  Window* w = active ? Window::FromHandle(ws.TopLevelOf(active)) : nullptr;
  if (w == nullptr || !app->IsAlive(WindowRef(w)) || !w->Handle() || !ws.IsVisible(w->Handle()) ||
      (w->Flags() & WF_DESTROYINGSENT)) {
    return main;
  }
  return w;
}

// An error the player must see: the program's own box over the window the player works in,
// from the thread that runs the windows and when no paint is in progress; otherwise (and for an
// error inside that box) the window system's plain alert.
void AlertErrorBox(const char* text) {
  static int depth = 0;
  App* app = App::Get();
  Window* main = app ? app->MainWindow() : nullptr;
  if (main && depth == 0 && app->OnWindowThread() && !app->PaintingWindow() && main->Handle() &&
      !(main->Flags() & WF_DESTROYINGSENT)) {
    depth++;
    const VString copy(text);  // the text may live in a buffer the box reuses
    MessageBox(ErrorBoxOwner(app, main), copy.c_str(), MessageBoxTitle(), kMbOk | kMbIconStop);
    depth--;
    return;
  }
  wm::Alert("Error", text);
}

}  // namespace

App::App(std::unique_ptr<wm::WindowSystem> ws)
    : ws_(std::move(ws)), window_thread_(std::this_thread::get_id()) {
  instance_ = this;
  if (!ws_) {
    std::string error;
    std::unique_ptr<wm::Backend> backend = wm::CreateBackend(&error);
    if (backend)
      ws_ = std::make_unique<wm::WindowSystem>(std::move(backend));
    else
      std::fprintf(stderr, "quorvandil: %s\n", error.c_str());
  }
  if (ws_) {
    wm::WindowSystem::SetCurrent(ws_.get());
    last_idle_ = ws_->Ticks();
    last_input_ = last_idle_;
    LoadResources();
  }
  SetSeparatorsFromLocale();
  // Errors go to an alert once there is a screen, unless someone already listens for them.
  if (ErrorBoxHandler old = SetErrorBoxHandler(AlertErrorBox)) SetErrorBoxHandler(old);
}

App::~App() {
  while (!windows_.empty()) delete windows_.back();
  for (auto& e : queue_) delete e->ev;
  queue_.clear();
  live_.clear();
  if (ws_ && wm::WindowSystem::Current() == ws_.get()) wm::WindowSystem::SetCurrent(nullptr);
  ws_.reset();
  instance_ = nullptr;
}

// --- Sending and posting

intptr_t App::Send(Event& ev, EventHandler* target) {
  if (!target) return 0;
  ev.flags &= static_cast<uint8_t>(~EVF_HANDLED);
  if (!ev.target) ev.target = target;
  return target->HandleEvent(ev);
}

intptr_t App::SendCommand(EventHandler* target, int id, intptr_t arg, uint8_t* flags) {
  CommandEvent ev(id, arg);
  intptr_t r = Send(ev, target);
  if (flags) *flags = ev.flags;
  return r;
}

void App::Post(EventHandler* target, Event* ev, int64_t due) {
  if (!ev) return;
  if (!target) {
    delete ev;
    return;
  }
  ev->flags |= EVF_OWNED;
  queue_.push_back(std::make_unique<Entry>(Entry{target, ev, due, false}));
  live_.insert(target);
  if (ws_) ws_->Wake();
}

void App::PostCommand(EventHandler* target, int id, intptr_t arg, int64_t due) {
  Post(target, new CommandEvent(id, arg), due);
}

void App::Repost(EventHandler* new_target, int64_t due) {
  if (dispatching_.empty()) return;
  Entry* e = dispatching_.back().entry;
  if (!e->ev) return;
  e->ev->flags |= EVF_KEEP;
  if (new_target && new_target != e->target) {
    if (e->target) DropLiveRecord(e->target);
    live_.insert(new_target);
    e->target = new_target;
  }
  if (due != kAsap) e->due = due == 0 ? int64_t{Ticks()} : due;
}

void App::PostFocus(wm::WinId win) {
  wm::Msg m;
  m.kind = wm::MsgKind::kPosted;
  m.id = kPostedSetFocus;
  m.data = static_cast<intptr_t>(win);
  ws_->PostMessage(m);
}

void App::DropLiveRecord(EventHandler* h) {
  auto it = live_.find(h);
  if (it != live_.end()) live_.erase(it);
}

void App::ForgetTarget(EventHandler* h) {
  if (!live_.count(h)) return;
  live_.erase(h);
  // The entries go now: another object made later at the same address must never receive them.
  for (auto& e : queue_) {
    if (e->target != h) continue;
    e->target = nullptr;
    if (!e->dispatching) {
      delete e->ev;
      e->ev = nullptr;
    }
  }
  if (idle_depth_ == 0)
    std::erase_if(queue_, [](const std::unique_ptr<Entry>& e) { return !e->ev; });
}

size_t App::QueuedEvents() const {
  return std::count_if(queue_.begin(), queue_.end(),
                       [](const std::unique_ptr<Entry>& e) { return e->ev && e->target; });
}

void App::Broadcast(Event& ev, Window* except) {
  if (broadcasts_suspended_) return;
  std::vector<WindowRef> all;
  all.reserve(windows_.size());
  for (Window* w : windows_) all.push_back(w->Ref());
  for (const WindowRef& ref : all) {
    Window* w = ref.Get();
    if (w == nullptr || w == except) continue;
    if (w->Flags() & WF_NOBROADCAST) continue;
    if ((w->Flags() & WF_EMBEDDED) && except && w->Parent() == except) continue;
    Send(ev, w);
  }
}

// --- Idle processing and the loop

bool App::IsDue(int64_t due, uint32_t now) const {
  if (due == kAsap) return true;
  return static_cast<int32_t>(now - static_cast<uint32_t>(due)) >= 0;
}

void App::IdlePass() {
  idle_depth_++;
  uint32_t now = Ticks();
  for (size_t i = 0; i < queue_.size(); i++) {
    Entry* e = queue_[i].get();
    if (!e->ev || !e->target || e->dispatching || !IsDue(e->due, now)) continue;
    if (!live_.count(e->target)) {
      delete e->ev;
      e->ev = nullptr;
      continue;
    }
    dispatching_.push_back({e});
    e->dispatching = true;
    Send(*e->ev, e->target);
    e->dispatching = false;
    dispatching_.pop_back();
    if (e->target && (e->ev->flags & EVF_KEEP) && (e->ev->flags & EVF_OWNED)) {
      e->ev->flags &= static_cast<uint8_t>(~EVF_KEEP);
      continue;
    }
    if (e->target) DropLiveRecord(e->target);
    if (e->ev->code == EV_QUIT && ws_) ws_->PostQuit(static_cast<QuitEvent*>(e->ev)->exit_code);
    delete e->ev;
    e->ev = nullptr;
  }
  if (idle_depth_ == 1)
    std::erase_if(queue_, [](const std::unique_ptr<Entry>& e) { return !e->ev; });
  idle_depth_--;
  last_idle_ = Ticks();
  if (idle_routine_) idle_routine_();
}

int App::Loop(const std::function<bool()>& done, bool* quit) {
  *quit = false;
  for (;;) {
    if (done()) return 0;
    if (fast_idle_) {
      for (int i = 0; i < 50 && !ws_->HasInput(); i++) {
        IdlePass();
        if (done()) return 0;
      }
    }
    wm::Msg m;
    bool got = ws_->PeekMessage(&m);
    if (got) {
      if (m.kind == wm::MsgKind::kQuit) {
        *quit = true;
        return m.id;
      }
      ProcessMessage(m);
      if (done()) return 0;
    }
    uint32_t interval = fast_idle_ ? 10 : 100;
    uint32_t since = Ticks() - last_idle_;
    if (since >= interval) {
      IdlePass();
    } else if (!got) {
      uint32_t rest = interval - since;
      // Even the last millisecond is waited for: spinning instead would never move the
      // headless back end's clock, which only waiting advances.
      if (rest >= 1 && rest < 500)
        ws_->WaitMessage(rest);
      else
        ws_->Flush();
    }
  }
}

int App::Run() {
  if (!ws_) return 1;
  bool quit = false;
  return Loop([] { return false; }, &quit);
}

int App::RunModal(Window* w) {
  if (!ws_ || !IsRegistered(w) || !w->Handle()) return modal_result_;
  const WindowRef self = w->Ref();
  // a is b or contains b: disabling it would disable b. Owners are not containers, so the
  // window that opened a modal pop-up is disabled with the rest and takes no input meanwhile.
  auto related = [this](Window* a, Window* b) {
    for (Window* x = b; x; x = ws_->IsChild(x->Handle()) ? x->Parent() : nullptr)
      if (x == a) return true;
    return false;
  };
  if (modal_.empty() && modal_hook_) modal_hook_(true);
  modal_.push_back(w);
  std::vector<Window*>& disabled = modal_disabled_[w];
  for (Window* x : windows_) {
    if (x == w || !x->Handle() || !ws_->IsVisible(x->Handle())) continue;
    // Its containers stay as they are, and so do its own children: the dialog must work.
    if (related(x, w) || related(w, x)) continue;
    if (!ws_->IsEnabled(x->Handle())) continue;
    ws_->EnableWindow(x->Handle(), false);
    disabled.push_back(x);
  }
  w->SetFlags(WF_MODAL);
  if (!ws_->IsVisible(w->Handle())) ws_->ShowWindow(w->Handle(), wm::Show::kShowNoActivate);
  ws_->EnableWindow(w->Handle(), true);
  ws_->PushModal(w->Handle());
  ws_->Activate(w->Handle());
  bool quit = false;
  int code = Loop([&] { return !IsAlive(self); }, &quit);
  if (quit) ws_->PostQuit(code);  // the loops outside end too
  if (IsAlive(self)) LeaveModal(w);
  // A modal window destroyed inside its loop has left the list already.
  if (modal_.empty() && modal_hook_) modal_hook_(false);
  return modal_result_;
}

void App::LeaveModal(Window* w) {
  auto it = std::find(modal_.begin(), modal_.end(), w);
  if (it == modal_.end()) return;
  modal_.erase(it);
  if (w->Handle()) ws_->PopModal(w->Handle());
  if (IsRegistered(w)) w->SetFlags(0, WF_MODAL);
  auto d = modal_disabled_.find(w);
  if (d == modal_disabled_.end()) return;
  std::vector<Window*> again = std::move(d->second);
  modal_disabled_.erase(d);
  for (Window* x : again)
    if (IsRegistered(x) && x->Handle()) ws_->EnableWindow(x->Handle(), true);
}

// --- Windows

void App::Register(Window* w) {
  windows_.push_back(w);
}

void App::Unregister(Window* w) {
  LeaveModal(w);
  for (auto& [modal, list] : modal_disabled_) std::erase(list, w);
  auto it = std::find(windows_.begin(), windows_.end(), w);
  if (it != windows_.end()) windows_.erase(it);
  if (mouse_window_ == w) mouse_window_ = nullptr;
  if (painting_ == w) painting_ = nullptr;
  if (active_dialog_ == w) active_dialog_ = nullptr;
  if (main_ == w) {
    main_ = nullptr;
    if (ws_) ws_->PostQuit(0);
  }
}

bool App::IsRegistered(const Window* w) const {
  return w && std::find(windows_.begin(), windows_.end(), w) != windows_.end();
}

bool App::IsAlive(const WindowRef& w) const {
  if (w.Empty()) return false;
  return std::any_of(windows_.begin(), windows_.end(),
                     [&](const Window* x) { return x->Serial() == w.Serial(); });
}
