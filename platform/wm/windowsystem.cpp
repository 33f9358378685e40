/*
 * Ties the parts of the window system together: it creates, changes and destroys window records in
 * the tree and feeds the program's message loop. A change to a window works on its record, marks
 * what must be repainted or composed again, and then tells the window through Notify, which runs
 * its procedure at once. The loop calls PeekMessage, which draws on posted messages, input, timers
 * and invalid windows in that order, and WaitMessage when there is nothing to do. Procedures may
 * destroy windows, so ids are checked again after messages.
 */
#include "platform/wm/windowsystem.h"

#include <algorithm>
#include <functional>

#include "platform/wm/windowrec.h"

namespace wm {
namespace {

WindowSystem* g_current = nullptr;

}  // namespace

WindowSystem* WindowSystem::Current() {
  return g_current;
}
void WindowSystem::SetCurrent(WindowSystem* ws) {
  g_current = ws;
}

WindowSystem::WindowSystem(std::unique_ptr<Backend> backend)
    : backend_(std::move(backend)),
      compositor_(*backend_, tree_),
      cursors_(*backend_),
      clipboard_(*backend_) {
  // The alert back end and the current clock are shared beyond this object; the destructor takes
  // both back.
  SetAlertBackend(backend_.get());
  plat::SetCurrentClock(backend_->WaitClock());
}

WindowSystem::~WindowSystem() {
  // Windows the program left behind are destroyed quietly: their procedures belong to objects
  // that may be gone already.
  tree_.ForEach([](Rec& rec) {
    rec.proc = nullptr;
    if (rec.canvas) {
      // A canvas is shared and may outlive its window, so it is marked dead under its own lock for
      // whoever still holds it.
      std::lock_guard<std::mutex> lock(rec.canvas->mutex_);
      rec.canvas->alive_ = false;
    }
  });
  tree_.Clear();
  SetAlertBackend(nullptr);
  // Back to the wall clock, unless a newer window system installed its own meanwhile.
  if (std::shared_ptr<plat::Clock> mine = backend_->WaitClock();
      mine && plat::CurrentClock() == mine)
    plat::SetCurrentClock(nullptr);
  if (g_current == this) g_current = nullptr;
}

WinId WindowSystem::Create(const CreateParams& p) {
  auto rec = std::make_unique<Rec>();
  Rec* r = rec.get();
  r->id = tree_.NewId();
  r->child = (p.style & kStyleChild) != 0;
  Rec* parent = R(p.parent);
  // A child without an existing parent becomes a top-level window, though its style still carries
  // kStyleChild; the child field is the one to ask.
  if (r->child && !parent) r->child = false;
  // A top-level window owned by a child is owned by the child's top-level window.
  r->parent = parent ? (r->child ? parent->id : Root(parent)->id) : kNoWindow;
  r->style = p.style;
  r->frame = p.frame;
  r->rect = p.rect;
  r->title = p.title;
  r->background = p.background;
  r->cursor = p.cursor;
  r->proc = p.proc;
  if (!r->child) r->store = std::make_shared<WindowStore>();
  tree_.Add(std::move(rec));
  // Only after the record is in the tree, because ShowWindow finds it by id. It is shown without
  // being activated.
  if (p.style & kStyleVisible) ShowWindow(r->id, Show::kShowNoActivate);
  return r->id;
}

void WindowSystem::SetProc(WinId win, WindowProc proc) {
  if (Rec* r = R(win)) r->proc = std::move(proc);
}
void WindowSystem::SetUserData(WinId win, void* data) {
  if (Rec* r = R(win)) r->user = data;
}
void* WindowSystem::UserData(WinId win) const {
  Rec* r = R(win);
  return r ? r->user : nullptr;
}
WinId WindowSystem::Parent(WinId win) const {
  Rec* r = R(win);
  return r ? r->parent : kNoWindow;
}
bool WindowSystem::IsChild(WinId win) const {
  Rec* r = R(win);
  return r && r->child;
}
WinId WindowSystem::TopLevelOf(WinId win) const {
  Rec* r = Root(R(win));
  return r ? r->id : kNoWindow;
}
std::vector<WinId> WindowSystem::Children(WinId win) const {
  Rec* r = R(win);
  return r ? r->children : std::vector<WinId>{};
}
unsigned WindowSystem::GetStyle(WinId win) const {
  Rec* r = R(win);
  return r ? r->style : 0;
}
void WindowSystem::SetTitle(WinId win, const std::string& title) {
  Rec* r = R(win);
  if (!r) return;
  r->title = title;
  r->nc_dirty = true;
  frames_dirty_ = true;
  if (win == primary_) backend_->SetTitle(title);
  // The tab shows the same title. This goes one step deep, as a tab never gets a tab of its own.
  if (r->tab) SetTitle(r->tab, title);
}
std::string WindowSystem::Title(WinId win) const {
  Rec* r = R(win);
  return r ? r->title : std::string();
}
void WindowSystem::SetPrimary(WinId win) {
  primary_ = win;
  if (Rec* r = R(win)) backend_->SetTitle(r->title);
  // The primary window has no tab, so a minimised window may gain or lose one when this changes.
  UpdateTabs();
}

// --- Geometry

gfx::Box WindowSystem::WindowRect(WinId win) const {
  Rec* r = R(win);
  return r ? r->rect : gfx::Box{};
}
gfx::Box WindowSystem::WindowRectOnScreen(WinId win) const {
  Rec* r = R(win);
  return r ? tree_.WindowRectOnScreen(r) : gfx::Box{};
}
gfx::Box WindowSystem::ClientRect(WinId win) const {
  Rec* r = R(win);
  if (!r) return {};
  gfx::Box c = ClientInStore(r);
  return {0, 0, c.Width(), c.Height()};
}
gfx::Box WindowSystem::ClientRectOnScreen(WinId win) const {
  Rec* r = R(win);
  return r ? tree_.ClientRectOnScreen(r) : gfx::Box{};
}
gfx::Pt WindowSystem::ClientToScreen(WinId win, gfx::Pt p) const {
  gfx::Box c = ClientRectOnScreen(win);
  return {p.x + c.l, p.y + c.t};
}
gfx::Pt WindowSystem::ScreenToClient(WinId win, gfx::Pt p) const {
  gfx::Box c = ClientRectOnScreen(win);
  return {p.x - c.l, p.y - c.t};
}

gfx::Pt WindowSystem::WindowSizeFor(WinId win, int w, int h) const {
  Rec* r = R(win);
  if (!r) return {w, h};
  // The box holds the thickness of the frame on each side, not a rectangle: with l 4, t 23, r 4
  // and b 4, a client area of 100 by 50 needs a window of 108 by 77.
  gfx::Box in = Insets(r);
  return {w + in.l + in.r, h + in.t + in.b};
}

void WindowSystem::SetRect(WinId win, const gfx::Box& rect_in) {
  Rec* r = R(win);
  if (!r) return;
  gfx::Box rect = rect_in;
  // A rectangle turned inside out becomes an empty one at its left or top edge: l 50 and r 20 give
  // r 50.
  if (rect.r < rect.l) rect.r = rect.l;
  if (rect.b < rect.t) rect.b = rect.t;
  if (rect == r->rect) return;
  bool sized = rect.Width() != r->Width() || rect.Height() != r->Height();
  bool moved = rect.l != r->rect.l || rect.t != r->rect.t;
  Rec* root = Root(r);
  bool shown = ShownDeep(r);
  // Damaged here at the old place and again below at the new one, so that what was uncovered is
  // composed again too.
  if (shown) DamageWindow(r);
  if (shown && r->child) {
    // What the child covered must be painted again by its parent.
    gfx::Pt sp = StorePos(r);
    InvalidateDeep(R(r->parent), gfx::Box::Xywh(sp.x, sp.y, r->Width(), r->Height()));
  }
  r->rect = rect;
  if (sized) {
    r->nc_dirty = true;
    frames_dirty_ = true;
    if (!r->child) EnsureStore(r);
  }
  if (shown) {
    // A top-level window that only moves keeps its picture in its own store. A child is drawn into
    // its top-level window's store, so even a plain move means painting it again.
    if (r->child || sized) {
      gfx::Pt sp = StorePos(r);
      InvalidateDeep(r, gfx::Box::Xywh(sp.x, sp.y, r->Width(), r->Height()));
      r->nc_dirty = true;
      frames_dirty_ = true;
    }
    DamageWindow(r);
  }
  (void)root;
  if (moved) {
    gfx::Box in = Insets(r);
    // The position reported is the corner of the client area, not that of the frame.
    Notify({.kind = MsgKind::kMoved, .win = win, .x = rect.l + in.l, .y = rect.t + in.t});
  }
  // The kMoved handler may have destroyed the window.
  if (sized && IsWindow(win)) {
    gfx::Box c = ClientRect(win);
    Notify({.kind = MsgKind::kSized,
            .win = win,
            .x = c.Width(),
            .y = c.Height(),
            .id = r->minimised   ? kSizeMinimised
                  : r->maximised ? kSizeMaximised
                                 : kSizeRestored});
  }
}

void WindowSystem::SetShape(WinId win, std::optional<gfx::Region> shape) {
  Rec* r = R(win);
  if (!r) return;
  if (ShownDeep(r)) DamageWindow(r);
  r->shape = std::move(shape);
}

WinId WindowSystem::WindowAt(gfx::Pt p, int* hit) const {
  return tree_.WindowAt(p, hit);
}

// --- Show, z-order, enable

bool WindowSystem::IsVisible(WinId win) const {
  return tree_.UpToTopLevel(win, &Rec::visible);
}
bool WindowSystem::IsMinimised(WinId win) const {
  Rec* r = R(win);
  return r && r->minimised;
}
bool WindowSystem::IsMaximised(WinId win) const {
  Rec* r = R(win);
  return r && r->maximised;
}

void WindowSystem::ShowWindow(WinId win, Show how) {
  Rec* r = R(win);
  if (!r) return;
  // Whatever the change, the tabs of minimised pop-ups follow it.
  struct TabsAfter {
    WindowSystem* ws;
    // Done in the destructor so that the early returns below are covered as well.
    ~TabsAfter() { ws->UpdateTabs(); }
  } tabs_after{this};
  bool was_visible = r->visible;
  auto send_shown = [&](bool shown) {
    // was_visible is read before the change, so showing a window that is already visible repaints
    // it but sends no kShown.
    if (was_visible == shown || !IsWindow(win)) return;
    Notify({.kind = MsgKind::kShown, .win = win, .flag = shown});
  };
  auto reveal = [&] {
    r->visible = true;
    Rec* root = Root(r);
    // Only top-level windows own a store, so showing a child makes sure of its root's.
    EnsureStore(root);
    gfx::Pt sp = StorePos(r);
    InvalidateDeep(r, gfx::Box::Xywh(sp.x, sp.y, r->Width(), r->Height()));
    r->nc_dirty = true;
    frames_dirty_ = true;
    if (ShownDeep(r)) DamageWindow(r);
  };
  switch (how) {
    case Show::kHide: {
      if (!r->visible) return;
      if (ShownDeep(r)) DamageWindow(r);
      // The area the child covered has to be painted by its parent. This is worked out while the
      // child still counts as shown.
      if (r->child && ShownDeep(R(r->parent))) {
        gfx::Pt sp = StorePos(r);
        InvalidateDeep(R(r->parent), gfx::Box::Xywh(sp.x, sp.y, r->Width(), r->Height()));
      }
      r->visible = false;
      auto inside = [&](WinId w) {
        // Climbs through child links only, so a pop-up owned by this window is not inside it and
        // keeps its capture and focus.
        for (Rec* x = R(w); x; x = x->child ? R(x->parent) : nullptr)
          if (x == r) return true;
        return false;
      };
      if (Capture() && inside(Capture())) SetCapture(kNoWindow);
      // Hiding the focused window gives the focus to its parent.
      if (Focus() && inside(Focus())) SetFocus(r->child ? r->parent : kNoWindow);
      if (!r->child && Active() == win) ActivateNext(r->parent);
      send_shown(false);
      break;
    }
    case Show::kShow:
    case Show::kShowNoActivate:
      reveal();
      send_shown(true);
      if (how == Show::kShow && !r->child && IsWindow(win)) Activate(win);
      break;
    case Show::kMinimise:
      if (r->child) return;
      if (ShownDeep(r)) DamageWindow(r);
      // A minimised window stays visible in this sense; UpdateTabs gives a tab to windows that are
      // both visible and minimised.
      r->visible = true;
      if (!r->minimised) {
        r->minimised = true;
        if (Active() == win) ActivateNext(r->parent);
        // Only the primary window minimises the program's own desktop window; the others get a
        // tab.
        if (win == primary_) backend_->Minimise();
        Notify({.kind = MsgKind::kSized, .win = win, .id = kSizeMinimised});
      }
      send_shown(true);
      break;
    case Show::kMaximise:
      if (r->child) return;
      // Saved on the first maximise only, or a second one would overwrite it with the full-size
      // rectangle.
      if (!r->maximised) r->restore = r->rect;
      r->minimised = false;
      r->maximised = true;
      reveal();
      send_shown(true);
      // The flags are set by now, so the kSized that SetRect sends says kSizeMaximised.
      SetRect(win, compositor_.Bounds());
      if (IsWindow(win)) Activate(win);
      break;
    case Show::kRestore:
      // Restoring undoes one step at a time: a window that was maximised and then minimised comes
      // back maximised, and a second restore brings back its old rectangle.
      if (r->minimised) {
        r->minimised = false;
        reveal();
        gfx::Box c = ClientRect(win);
        Notify({.kind = MsgKind::kSized,
                .win = win,
                .x = c.Width(),
                .y = c.Height(),
                .id = r->maximised ? kSizeMaximised : kSizeRestored});
      } else if (r->maximised) {
        // Cleared before SetRect, so that its kSized says kSizeRestored.
        r->maximised = false;
        r->nc_dirty = true;
        reveal();
        SetRect(win, r->restore);
      } else {
        reveal();
      }
      send_shown(true);
      if (!r->child && IsWindow(win)) Activate(win);
      break;
  }
}

WinId WindowSystem::TabOf(WinId win) const {
  Rec* r = R(win);
  return r ? r->tab : kNoWindow;
}

void WindowSystem::UpdateTabs() {
  // Create, Destroy and ShowWindow lead back here while tabs are being changed; the inner calls
  // must not start over.
  if (updating_tabs_) return;
  updating_tabs_ = true;
  auto wants_tab = [&](const Rec* r) {
    return r && !r->child && !r->tab_for && r->id != primary_ && r->visible && r->minimised &&
           !r->destroying;
  };
  // Tabs whose window came back or went away.
  std::vector<WinId> tabs;
  // Collected first, because Destroy changes the list of top-level windows.
  for (WinId t : tree_.Tops())
    if (Rec* x = R(t); x && x->tab_for) tabs.push_back(t);
  for (WinId t : tabs) {
    Rec* x = R(t);
    Rec* owner = R(x->tab_for);
    if (wants_tab(owner) && owner->tab == t) continue;
    // The link is cut on both sides before the tab goes, so the window is free to get a new tab
    // below if it still wants one.
    if (owner && owner->tab == t) owner->tab = kNoWindow;
    x->tab_for = kNoWindow;
    Destroy(t);
  }
  // Tabs for newly minimised windows, in the order they were minimised.
  std::vector<WinId> wanted;
  for (WinId w : tree_.Tops())
    if (wants_tab(R(w)) && !R(w)->tab) wanted.push_back(w);
  for (WinId w : wanted) {
    CreateParams p;
    p.style = kStyleCaption | kStyleTopmost | kStyleNoActivate;
    p.frame = Frame::kThin;
    p.title = R(w)->title;
    p.background = 0xC0C0C0;
    // Holds the window's id and not its record, so a late click finds nothing if the window has
    // gone. Presses are taken here to keep the default processing from starting a drag; the
    // release of the left button restores the window.
    p.proc = [this, w](Msg& m) {
      if (m.kind == MsgKind::kNcButtonDown || m.kind == MsgKind::kButtonDown) return true;
      if ((m.kind == MsgKind::kNcButtonUp || m.kind == MsgKind::kButtonUp) &&
          m.button == kButtonLeft) {
        ShowWindow(w, Show::kRestore);
        return true;
      }
      return false;
    };
    p.rect = gfx::Box::Xywh(0, 0, kTabWidth, 2 * FrameWidth(p.frame) + kCaptionHeight);
    WinId tab = Create(p);
    // tab_for keeps the tab from being given a tab itself, and tab keeps the window from getting a
    // second one.
    R(tab)->tab_for = w;
    R(w)->tab = tab;
    tab_order_.push_back(tab);
  }
  std::erase_if(tab_order_, [&](WinId t) { return !IsWindow(t); });
  // Lined up from the bottom right corner leftwards, where a task bar's notices would be.
  int x = ScreenWidth();
  for (WinId t : tab_order_) {
    int h = R(t)->Height();
    // With a screen 800 wide and tabs 160 wide, the first tab starts at 640 and the next at 478,
    // with a gap of 2 between them.
    x -= kTabWidth;
    SetRect(t, gfx::Box::Xywh(x, ScreenHeight() - h, kTabWidth, h));
    x -= 2;
    if (!R(t)->visible) ShowWindow(t, Show::kShowNoActivate);
  }
  updating_tabs_ = false;
}

void WindowSystem::BringToTop(WinId win) {
  Rec* r = Root(R(win));
  if (!r || !tree_.BringToTop(r->id)) return;
  for (WinId w : tree_.Tops()) {
    Rec* x = R(w);
    if (x && ShownDeep(x)) DamageWindow(x);
  }
}

void WindowSystem::EnableWindow(WinId win, bool enable) {
  Rec* r = R(win);
  if (!r || r->enabled == enable) return;
  r->enabled = enable;
  if (!enable) {
    auto inside = [&](WinId w) {
      // As in ShowWindow, the climb ends at the top-level window, so owned pop-ups are not counted
      // as inside.
      for (Rec* x = R(w); x; x = x->child ? R(x->parent) : nullptr)
        if (x == r) return true;
      return false;
    };
    if (Capture() && inside(Capture())) SetCapture(kNoWindow);
    if (Focus() && inside(Focus())) {
      r->focus_when_disabled = Focus();
      SetFocus(kNoWindow);
    }
  } else if (r->focus_when_disabled != kNoWindow) {
    // The window is only painted again; the focus is not given back to it here.
    Invalidate(r->focus_when_disabled);
    r->focus_when_disabled = kNoWindow;
  }
  Notify({.kind = MsgKind::kEnable, .win = win, .flag = enable});
}

bool WindowSystem::IsEnabled(WinId win) const {
  return tree_.UpToTopLevel(win, &Rec::enabled);
}

// --- Destruction

void WindowSystem::Destroy(WinId win) {
  Rec* r = R(win);
  if (!r || r->destroying) return;
  // Set before any handler runs, so a handler that destroys the same window again returns at once.
  r->destroying = true;
  // Owned windows go first.
  std::vector<WinId> owned;
  for (WinId t : tree_.Tops())
    if (Rec* x = R(t); x && x->parent == win) owned.push_back(t);
  for (WinId t : owned) Destroy(t);
  // Handlers of the owned windows may have taken this one along, for instance by destroying its
  // parent.
  if (!IsWindow(win)) return;

  std::vector<WinId> subtree;
  std::function<void(WinId)> collect = [&](WinId w) {
    subtree.push_back(w);
    if (Rec* x = R(w))
      for (WinId c : x->children) collect(c);
  };
  collect(win);
  auto in_subtree = [&](WinId w) {
    return std::find(subtree.begin(), subtree.end(), w) != subtree.end();
  };
  // This and the two ids below are noted now, because the record is gone by the time they are
  // needed.
  bool was_active = Active() == win;
  WinId owner = r->child ? kNoWindow : r->parent;
  WinId parent = r->child ? r->parent : kNoWindow;
  if (ShownDeep(r)) DamageWindow(r);
  if (r->child && ShownDeep(R(r->parent))) {
    gfx::Pt sp = StorePos(r);
    InvalidateDeep(R(r->parent), gfx::Box::Xywh(sp.x, sp.y, r->Width(), r->Height()));
  }
  r->visible = false;
  focus_.SubtreeGoing(win, was_active, in_subtree);
  for (WinId w : subtree) {
    // A window marked like this is refused the focus, so a handler cannot move it back into the
    // part that is going.
    if (Rec* x = R(w)) x->destroying = true;
    if (!IsWindow(w)) continue;
    // The whole subtree is told, parents before children, while the records still exist, so a
    // handler can still ask about its neighbours.
    Notify({.kind = MsgKind::kDestroyed, .win = w});
  }
  // Removed in the opposite order, children before their parents.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) DestroyOne(*it);
  if (was_active) ActivateNext(owner);
  // The parent of a child that had the focus takes it back.
  if (parent && Focus() == kNoWindow && IsWindow(parent) && TopLevelOf(parent) == Active())
    SetFocus(parent);
  UpdateTabs();
}

void WindowSystem::DestroyOne(WinId win) {
  Rec* r = R(win);
  if (!r) return;
  if (r->canvas) {
    // The canvas may still be held elsewhere; under its lock it is marked dead and lets go of the
    // store in one step.
    std::lock_guard<std::mutex> lock(r->canvas->mutex_);
    r->canvas->alive_ = false;
    r->canvas->store_.reset();
  }
  if (r->store) {
    std::lock_guard<std::recursive_mutex> lock(r->store->mutex);
    r->store->surface.reset();
  }
  timers_.KillAll(win);
  clipboard_.RemoveListener(win);
  compositor_.WindowGone(win);
  input_.WindowGone(win);
  if (primary_ == win) primary_ = kNoWindow;
  focus_.WindowGone(win);
  // Last, because the record r points to goes with it; the other parts have dropped the id by
  // then.
  tree_.Remove(win);
}

// --- Messages

bool WindowSystem::Send(Msg& m) {
  Rec* r = R(m.win);
  if (!r) return false;
  // A kPaint without a dc, as PeekMessage makes it, is a request to paint and goes to PaintOne;
  // only one that has a dc reaches the procedure.
  if (m.kind == MsgKind::kPaint && !m.dc) {
    PaintOne(r);
    return true;
  }
  WindowProc proc = r->proc;  // the procedure may replace itself or destroy the window
  bool handled = proc && proc(m);
  // The default processing needs a window that is still there after its procedure has run.
  if (!handled && IsWindow(m.win)) DefaultProc(m);
  return handled;
}

intptr_t WindowSystem::Notify(Msg m) {
  // Works on its own copy of the message and bypasses the queue: the procedure has finished when
  // this returns, and what it left in result is the answer.
  Send(m);
  return m.result;
}

void WindowSystem::PostMessage(const Msg& m) {
  {
    std::lock_guard<std::mutex> lock(post_mutex_);
    posted_.push_back(m);
  }
  // Called after the lock is released, so the back end is never entered with the queue locked.
  backend_->Wake();
}

void WindowSystem::PostQuit(int code) {
  PostMessage({.kind = MsgKind::kQuit, .id = code});
}

bool WindowSystem::PeekMessage(Msg* out) {
  // While input keeps coming the loop never waits, so a frame that fell due is presented here.
  if (std::optional<uint32_t> f = NextFrameDue(); f && *f == 0) Flush();
  for (;;) {
    Msg m;
    bool have = false;
    {
      std::lock_guard<std::mutex> lock(post_mutex_);
      if (!posted_.empty()) {
        m = std::move(posted_.front());
        posted_.pop_front();
        have = true;
      }
    }
    if (!have) break;
    // Messages posted to a window that has since been destroyed are dropped; kQuit and messages
    // without a window always pass.
    if (m.kind != MsgKind::kQuit && m.win && !IsWindow(m.win)) continue;
    *out = std::move(m);
    return true;
  }
  for (;;) {
    RawInput in;
    // Input put back by Translate, HasInput or a repeated close request comes before anything new
    // from the back end.
    if (!pending_input_.empty()) {
      in = std::move(pending_input_.front());
      pending_input_.pop_front();
    } else if (!backend_->PollInput(&in)) {
      break;
    }
    // Input that makes no message is used up here, and the loop goes on to the next piece.
    if (input_.Translate(in, out)) return true;
  }
  if (timers_.TakeDue(Ticks(), out)) return true;
  std::function<WinId(WinId)> find_invalid = [&](WinId w) -> WinId {
    Rec* r = R(w);
    // A hidden or minimised window hides everything in it, so its children are not searched
    // either.
    if (!r || !r->visible || r->minimised) return kNoWindow;
    if (!r->invalid.Empty()) return w;
    for (WinId c : r->children)
      if (WinId f = find_invalid(c)) return f;
    return kNoWindow;
  };
  // Topmost windows first, and a parent before its children. The invalid region is not cleared
  // here, so the same window is offered again until it has been painted.
  for (auto it = tree_.Tops().rbegin(); it != tree_.Tops().rend(); ++it) {
    if (WinId w = find_invalid(*it)) {
      *out = Msg{.kind = MsgKind::kPaint, .win = w};
      return true;
    }
  }
  return false;
}

bool WindowSystem::HasInput() {
  {
    std::lock_guard<std::mutex> lock(post_mutex_);
    if (!posted_.empty()) return true;
  }
  if (!pending_input_.empty()) return true;
  RawInput in;
  if (backend_->PollInput(&in)) {
    // Polling takes the input out of the back end, so it is kept for the next PeekMessage.
    pending_input_.push_back(std::move(in));
    return true;
  }
  return false;
}

void WindowSystem::WaitMessage(uint32_t ms) {
  Flush();
  if (HasInput()) return;
  // The wait is cut to whatever comes first: asked for 100 ms, with a timer due in 30 and a frame
  // in 12, it lasts 12 at most.
  if (std::optional<uint32_t> t = timers_.NextDue(Ticks()); t && *t < ms) ms = *t;
  // Damage held back for the next frame is presented when that frame is due.
  if (std::optional<uint32_t> f = NextFrameDue(); f && *f < ms) ms = std::max<uint32_t>(*f, 1);
  // A timer that is due already leaves nothing to wait for; a due frame gives at least 1 ms
  // instead.
  if (ms == 0) return;
  backend_->WaitInput(ms);
}

}  // namespace wm
