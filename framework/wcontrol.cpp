/*
 * Keeps one hidden window that receives events for the application and passes each to the callback
 * registered for it. Get makes the window on first use and remembers it in g_instance; the
 * reference is cleared when that window is destroyed, so a later Get makes a new one. Events that
 * nobody takes go on to Window, except clipboard changes, which count as handled either way.
 */
#include "framework/wcontrol.h"

#include <algorithm>
#include <cstring>

#include "framework/app.h"

namespace {
WindowRefOf<WControl> g_instance;
}

WControl::WControl() : Window(nullptr, WF_NOBROADCAST) {
  wm::CreateParams p;
  p.title = "WControl";
  p.style = wm::kStyleNoBackground | wm::kStyleNoActivate;
  p.cursor = wm::kCursorHidden;
  p.rect = gfx::Box::Xywh(0, 0, 1, 1);
  if (Create(p)) App::Get()->Wm().AddClipboardListener(Handle());
}

WControl* WControl::Get() {
  App* app = App::Get();
  if (!app || !app->Ok()) return nullptr;
  WControl* w = g_instance.Get();
  if (w == nullptr) {
    w = new WControl;
    g_instance = WindowRefOf<WControl>(w);
  }
  return w;
}

bool WControl::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "WControl")) return true;
  return !exact && Window::IsA(name, false);
}

void WControl::AddClipboardListener(EventHandler* h) {
  // Removing first keeps each handler in the list once; registering again makes it the newest.
  RemoveClipboardListener(h);
  listeners_.push_back(h);
}

void WControl::RemoveClipboardListener(EventHandler* h) {
  std::erase(listeners_, h);
}

intptr_t WControl::HandleEvent(Event& ev) {
  switch (ev.code) {
    case EV_CLIPBOARD: {
      std::vector<EventHandler*> copy(listeners_.rbegin(), listeners_.rend());
      for (EventHandler* h : copy) {
        // A listener may unregister others while it runs, so the loop walks a copy and skips those
        // gone since.
        if (std::find(listeners_.begin(), listeners_.end(), h) == listeners_.end()) continue;
        Event each(EV_CLIPBOARD);
        App::Get()->Send(each, h);
        if (each.Handled()) break;
      }
      return ev.Handle();
    }
    case EV_COMMAND:
      if (static_cast<CommandEvent&>(ev).id >= kFirstDynamicId && menu_ && menu_(ev))
        return ev.Handle();
      break;
    case EV_MENUSELECT:
      if (menu_ && menu_(ev)) return ev.Handle();
      break;
    case EV_KEY:
    case EV_MOUSE:
      if (input_ && input_(ev)) return ev.Handle();
      break;
    case EV_DESTROYING:
      if (g_instance.Serial() == Serial()) g_instance = WindowRefOf<WControl>();
      break;
  }
  return Window::HandleEvent(ev);
}
