#include "framework/window.h"

#include <algorithm>
#include <cstring>

#include "foundation/errorbox.h"
#include "framework/app.h"
#include "framework/winclass.h"
#include "platform/controls/dialognav.h"

namespace {

// The serial number of the last window made; 64 bits never run out.
uint64_t g_last_serial = 0;

}  // namespace

Window::Window(Window* parent, unsigned flags)
    : serial_(++g_last_serial), parent_(parent), flags_(flags) {
  if (!(flags_ & WF_FOREIGN)) App::Get()->Register(this);
}

Window::~Window() {
  App* app = App::Get();
  app->Unregister(this);
  // Windows this one owns or contains go with its platform window below, after this object:
  // they must not reach back to it while they are destroyed.
  for (Window* w : app->Windows()) {
    if (w->parent_ == this) w->parent_ = nullptr;
  }
  if (handle_ && !(flags_ & WF_FOREIGN)) {
    wm::WindowSystem& ws = app->Wm();
    wm::WinId h = handle_;
    Detach();
    ws.Destroy(h);
  }
}

bool Window::Create(wm::CreateParams p) {
  App* app = App::Get();
  if (parent_ && parent_->handle_) p.parent = parent_->handle_;
  p.proc = [this](wm::Msg& m) { return App::Get()->WindowProc(this, m); };
  handle_ = app->Wm().Create(p);
  if (!handle_) return false;
  app->Wm().SetUserData(handle_, this);
  app->Post(this, new Event(EV_CREATE, EVF_OWNED));
  return true;
}

bool Window::Create(uint32_t class_bits, unsigned style, const Rect* r) {
  const WindowClass& c = WindowClass::For(class_bits);
  wm::WindowSystem& ws = App::Get()->Wm();
  wm::CreateParams p;
  p.style = style;
  if (c.no_background) p.style |= wm::kStyleNoBackground;
  p.background = c.background;
  p.cursor = c.cursor;
  if (r) {
    p.rect = gfx::Box::Xywh(r->x, r->y, r->w, r->h);
  } else {
    int w = ws.ScreenWidth(), h = ws.ScreenHeight();
    p.rect = gfx::Box::Xywh(w / 8, h / 8, w * 3 / 4, h * 3 / 4);
  }
  class_ = &c;
  return Create(p);
}

void Window::Attach(wm::WinId handle) {
  handle_ = handle;
  App::Get()->Wm().SetUserData(handle_, this);
}

void Window::Detach() {
  if (!handle_) return;
  wm::WindowSystem& ws = App::Get()->Wm();
  if (!(flags_ & WF_FOREIGN)) {
    ws.SetProc(handle_, nullptr);
    ws.SetUserData(handle_, nullptr);
  }
  handle_ = wm::kNoWindow;
}

Window* Window::FromHandle(wm::WinId handle) {
  App* app = App::Get();
  return app ? static_cast<Window*>(app->Wm().UserData(handle)) : nullptr;
}

bool Window::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "Window")) return true;
  return !exact && EventHandler::IsA(name, false);
}

Rect Window::GetRect(int kind) const {
  wm::WindowSystem& ws = App::Get()->Wm();
  switch (kind) {
    case 0:
    case 1:
      return FromBox(ws.WindowRect(handle_));
    case 2:
      return FromBox(ws.WindowRectOnScreen(handle_));
    case 3:
      return FromBox(ws.ClientRect(handle_));
    case 4:
      return FromBox(ws.ClientRectOnScreen(handle_));
    case 5: {
      gfx::Box c = ws.ClientRectOnScreen(handle_);
      wm::WinId parent = ws.Parent(handle_);
      if (parent && ws.IsChild(handle_)) {
        gfx::Pt o = ws.ScreenToClient(parent, {c.l, c.t});
        c = c.Offset(o.x - c.l, o.y - c.t);
      }
      return FromBox(c);
    }
  }
  return {};
}

intptr_t Window::HandleEvent(Event& ev) {
  wm::WindowSystem& ws = App::Get()->Wm();
  switch (ev.code) {
    case EV_SHOW: {
      int kind = static_cast<ShowEvent&>(ev).kind;
      wm::Show how = kind == 0   ? wm::Show::kShow
                     : kind == 2 ? wm::Show::kMinimise
                     : kind == 3 ? wm::Show::kMaximise
                     : kind == 4 ? wm::Show::kRestore
                                 : wm::Show::kHide;
      ws.ShowWindow(handle_, how);
      return ev.Handle();
    }
    case EV_MOVE: {
      auto& m = static_cast<PointEvent&>(ev);
      gfx::Box b = ws.WindowRect(handle_);
      ws.SetRect(handle_, gfx::Box::Xywh(m.x, m.y, b.Width(), b.Height()));
      return ev.Handle();
    }
    case EV_RESIZE: {
      auto& s = static_cast<SizeEvent&>(ev);
      gfx::Box b = ws.WindowRect(handle_);
      ws.SetRect(handle_, gfx::Box::Xywh(b.l, b.t, s.width, s.height));
      return ev.Handle();
    }
    case EV_GETRECT: {
      auto& g = static_cast<GetRectEvent&>(ev);
      g.rect = GetRect(g.kind);
      g.flags |= EVF_RESULT;
      return ev.Handle();
    }
    case EV_HELP:
      // F1 on a control asks for the help of the window the control lies in. (A destroyed
      // window clears the parent of the windows it had, so parent_ is never stale.)
      if (parent_ != nullptr && ws.IsChild(handle_)) return App::Get()->Send(ev, parent_);
      break;
    case EV_COMMAND:
      if (static_cast<CommandEvent&>(ev).id == 13) {
        ev.Handle();
        Destroy(0);
        return 0;
      }
      break;
  }
  return EventHandler::HandleEvent(ev);
}

void Window::SetRect(const Rect& r) {
  App::Get()->Wm().SetRect(handle_, ToBox(r));
}

void Window::PaintBackground(gfx::Dc&) {}

void Window::FocusNext(int direction) {
  // The tab stops of every control inside, a radio group counting as one.
  ctl::FocusNextTabStop(App::Get()->Wm(), handle_, direction);
}

void Window::Destroy(int result) {
  App* app = App::Get();
  const WindowRef self = Ref();
  if (!(flags_ & WF_FOREIGN) && !app->IsAlive(self)) {
    ErrorBox("Destroy !IsWindow");
    return;
  }
  // Every window this one owns or contains may refuse; a round starts again whenever a window
  // went away meanwhile, since the list it walked changed under it.
  for (bool again = true; again;) {
    again = false;
    std::vector<WindowRef> owned;
    for (Window* w : app->Windows())
      if (w->parent_ == this) owned.push_back(w->Ref());
    for (const WindowRef& ref : owned) {
      Window* w = ref.Get();
      if (w == nullptr) {
        again = true;
        break;
      }
      Event ask(EV_OWNERCLOSING);
      app->Send(ask, w);
      if (ask.Refused()) return;
      if (!app->IsAlive(self)) return;
      if (!app->IsAlive(ref)) {
        again = true;
        break;
      }
    }
  }
  app->LeaveModal(this);
  if (parent_ && parent_->focus_memory_) {
    for (wm::WinId f = parent_->focus_memory_; f;
         f = app->Wm().IsChild(f) ? app->Wm().Parent(f) : wm::kNoWindow) {
      if (f == handle_) {
        parent_->focus_memory_ = wm::kNoWindow;
        break;
      }
    }
  }
  if (!(flags_ & WF_DESTROYINGSENT)) {
    flags_ |= WF_DESTROYINGSENT;
    Event ev(EV_DESTROYING);
    app->Send(ev, this);
  }
  bool was_active = handle_ && app->Wm().Active() == handle_;
  const WindowRef parent_ref(parent_);
  delete this;
  // Stored after the deletion: the children destroyed with the window end with result 0.
  app->SetModalResult(result);
  Window* parent = parent_ref.Get();
  if (was_active && parent && parent->handle_) {
    // Unless the focus already came back inside the parent (to the child it remembers).
    wm::WindowSystem& ws = app->Wm();
    wm::WinId f = ws.Focus();
    while (f && f != parent->handle_) f = ws.IsChild(f) ? ws.Parent(f) : wm::kNoWindow;
    if (!f) ws.SetFocus(parent->handle_);
  }
}
