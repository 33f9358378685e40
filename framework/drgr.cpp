/*
 * Runs one drag by events: the constructor tells the source, Step looks for a target at the
 * cursor, and Drop delivers the object there. Step leaves its answer in target_ for Drop, and
 * ended_ keeps the destructor from sending a second EV_DRAGEND. Handlers may close windows while
 * they run, so Alive is asked again before a later event goes to the source or target.
 */
#include "framework/drgr.h"

#include "framework/app.h"
#include "framework/window.h"

namespace {
// Windows may go away during a drag (a drop that closes one); other handlers live on. A window's
// handle is taken while it is known to live, and asked later.
WindowRef RefOf(EventHandler* h) {
  // A handler that is not a window gives an empty reference, which Alive takes as living, so such
  // a handler must outlive the drag.
  return WindowRef(dynamic_cast<Window*>(h));
}
bool Alive(EventHandler* h, const WindowRef& ref) {
  return h != nullptr && (ref.Empty() || ref.Get() != nullptr);
}

int g_can_drop = wm::kCursorArrow;
int g_cannot_drop = wm::kCursorNo;
}  // namespace

void Drgr::SetCursors(int can_drop, int cannot_drop) {
  g_can_drop = can_drop;
  g_cannot_drop = cannot_drop;
}

Drgr::Drgr(EventHandler* source, intptr_t object)
    : source_(source), source_ref_(RefOf(source)), object_(object) {
  DragEvent ev(EV_DRAGSTART, object, 0, 0);
  ev.flags = 0;
  ev.source = source;
  if (source_) App::Get()->Send(ev, source_);
}

Drgr::~Drgr() {
  if (ended_ || !Alive(source_, source_ref_)) return;
  DragEvent ev(EV_DRAGEND, object_, 0, 0);
  ev.flags = 0;
  ev.source = source_;
  App::Get()->Send(ev, source_);
}

EventHandler* Drgr::Ask(EventHandler* h, uint16_t code, int sx, int sy, Window* under) {
  if (!h) return nullptr;
  DragEvent ev(code, object_, sx, sy);
  ev.window = under;
  ev.source = source_;
  App::Get()->Send(ev, h);
  // A refusal counts only on a handled event; otherwise nullptr lets Step ask the next candidate.
  if (!ev.Handled()) return nullptr;
  if (ev.Refused()) return reinterpret_cast<EventHandler*>(-1);  // a firm no
  return ev.target ? ev.target : h;
}

EventHandler* Drgr::Step(int sx, int sy) {
  App* app = App::Get();
  wm::WindowSystem& ws = app->Wm();
  Window* under = nullptr;
  // Climbs from a window the framework does not know to its nearest framework ancestor, stopping
  // at a top-level window.
  for (wm::WinId w = ws.WindowAt({sx, sy}); w && !under;
       w = ws.IsChild(w) ? ws.Parent(w) : wm::kNoWindow)
    under = Window::FromHandle(w);
  auto* const kNo = reinterpret_cast<EventHandler*>(-1);
  EventHandler* t = Ask(app->DragMonitor(), EV_DRAGMONITOR, sx, sy, under);
  if (!t) t = Ask(under, EV_DRAGOVER, sx, sy, under);
  if (!t && Alive(source_, source_ref_)) t = Ask(source_, EV_DRAGSOURCE, sx, sy, under);
  // The refusal value is not null, so it also ends the questions above; only here does it become
  // "no target".
  target_ = t == kNo ? nullptr : t;
  target_ref_ = RefOf(target_);
  ws.SetCursor(target_ ? g_can_drop : g_cannot_drop);
  return target_;
}

bool Drgr::Drop(int sx, int sy) {
  // The last Step may have been at another point.
  Step(sx, sy);
  ended_ = true;
  App* app = App::Get();
  bool dropped = target_ != nullptr;
  if (target_) {
    DragEvent ev(EV_DROP, object_, sx, sy);
    ev.flags = 0;
    ev.source = source_;
    app->Send(ev, target_);
    if (!ev.Handled() && Alive(target_, target_ref_)) {
      DragEvent def(EV_DROPDEFAULT, object_, sx, sy);
      def.flags = 0;
      def.source = source_;
      app->Send(def, target_);
    }
  }
  if (Alive(source_, source_ref_)) {
    DragEvent end(EV_DRAGEND, object_, sx, sy);
    end.flags = 0;
    end.source = source_;
    app->Send(end, source_);
  }
  return dropped;
}
