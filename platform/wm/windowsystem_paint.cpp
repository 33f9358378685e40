// Painting: backing stores, invalid regions, frames and captions, drawing from other threads,
// and handing the result to the compositor.
#include <algorithm>

#include "platform/gfx/syscolours.h"
#include "platform/wm/windowrec.h"
#include "platform/wm/windowsystem.h"

namespace wm {
namespace {

using gfx::sys::kCaptionActive;
using gfx::sys::kCaptionInactive;
using gfx::sys::kFace;
using gfx::sys::kLight;
using gfx::sys::kShadow;
// Shared by the frame outlines, the caption button edges and the button glyphs below.
constexpr gfx::Colour kDark = gfx::sys::kWindowFrame;

}  // namespace

// --- Canvases

bool WindowCanvas::Draw(const std::function<void(gfx::Dc&)>& draw) {
  // mutex_ is held for the whole call, so RefreshCanvases cannot change the clip or the store
  // while draw runs. It is not recursive: draw must not call Draw or Alive on the same canvas.
  // False means that nothing was drawn, for instance because the window is hidden or fully
  // covered.
  std::lock_guard<std::mutex> lock(mutex_);
  if (!alive_ || !store_ || clip_.Empty()) return false;
  gfx::Box touched;
  {
    std::lock_guard<std::recursive_mutex> store_lock(store_->mutex);
    if (!store_->surface) return false;
    gfx::Dc dc(store_->surface.get());
    // Origin and clip are both in store coordinates; with the origin set, draw itself works in
    // client coordinates from 0, 0.
    dc.SetOrigin(origin_);
    dc.SetBaseClip(&clip_);
    draw(dc);
    // All of the visible client area counts as touched, however little was drawn. A clip starting
    // at 10, 30 in a top-level window at 200, 100 damages the screen from 210, 130.
    touched = clip_.Bounds().Offset(screen_.x, screen_.y);
  }
  system_->DamageScreen(touched);
  system_->Wake();
  return true;
}

bool WindowCanvas::Alive() {
  std::lock_guard<std::mutex> lock(mutex_);
  return alive_;
}

std::shared_ptr<WindowCanvas> WindowSystem::CanvasOf(WinId win) {
  Rec* r = R(win);
  if (!r) return nullptr;
  // Made on the first request and shared by later ones. It has no store or clip until
  // RefreshCanvases has filled them in, so that must run before it is handed out.
  if (!r->canvas) {
    r->canvas = std::make_shared<WindowCanvas>();
    r->canvas->system_ = this;
  }
  RefreshCanvases();
  return r->canvas;
}

void WindowSystem::RefreshCanvases() {
  tree_.ForEach([this](Rec& r) {
    if (!r.canvas) return;
    Rec* root = Root(&r);
    std::lock_guard<std::mutex> lock(r.canvas->mutex_);
    r.canvas->store_ = root->store;
    gfx::Box c = ClientInStore(&r);
    r.canvas->origin_ = {c.l, c.t};
    // A hidden window gets an empty clip, which makes Draw return false without touching the
    // store.
    r.canvas->clip_ = ShownDeep(&r) ? VisibleInStore(&r, true) : gfx::Region();
    r.canvas->screen_ = {root->rect.l, root->rect.t};
  });
}

// --- Damage and invalidation

void WindowSystem::DamageWindow(const Rec* r) {
  DamageScreen(WindowRectOnScreen(r->id));
}

void WindowSystem::EnsureStore(Rec* r) {
  // Children have nothing to size here, as they draw into the store of their top-level window.
  if (r->child || !r->store) return;
  std::lock_guard<std::recursive_mutex> lock(r->store->mutex);
  int w = std::max(1, r->Width()), h = std::max(1, r->Height());
  if (r->store->surface && r->store->surface->Width() == w && r->store->surface->Height() == h)
    return;
  // The new surface has lost the old picture, so the frame and the whole client tree are marked
  // for painting again. A window with no width or height still gets a surface of one pixel that
  // way.
  r->store->surface = gfx::Surface::Create(w, h, 32);
  if (r->store->surface) r->store->surface->Fill(gfx::PixelOf(r->background));
  r->nc_dirty = true;
  frames_dirty_ = true;
  InvalidateDeep(r, gfx::Box::Xywh(0, 0, w, h));
}

void WindowSystem::InvalidateDeep(Rec* r, const gfx::Box& store_box) {
  if (!r) return;
  // store_box is in store coordinates, but each window keeps its invalid region in its own client
  // coordinates. With the client at 4, 24, the box 10, 30, 50, 60 is kept as 6, 6, 46, 36.
  gfx::Box client = ClientInStore(r);
  gfx::Box part = store_box.Intersect(client);
  if (!part.Empty()) {
    r->invalid = gfx::Region::Combine(r->invalid, gfx::Region(part.Offset(-client.l, -client.t)),
                                      gfx::Region::Op::kOr);
  }
  for (WinId c : r->children) {
    Rec* cr = R(c);
    if (!cr || !cr->visible) continue;
    gfx::Pt cs = StorePos(cr);
    gfx::Box cb = gfx::Box::Xywh(cs.x, cs.y, cr->Width(), cr->Height());
    if (cb.Intersect(store_box).Empty()) continue;
    if (cr->frame != Frame::kNone || (cr->style & kStyleCaption)) {
      // Both marks are needed: DrawFrames returns at once while frames_dirty_ is clear, and then
      // repaints only windows with nc_dirty set.
      cr->nc_dirty = true;
      frames_dirty_ = true;
    }
    InvalidateDeep(cr, store_box);
  }
}

void WindowSystem::Invalidate(WinId win, const gfx::Box* client_box) {
  Rec* r = R(win);
  if (!r) return;
  gfx::Box c = ClientInStore(r);
  // Null stands for the whole client area. Visible children under the box are invalidated as well.
  gfx::Box b = client_box ? client_box->Offset(c.l, c.t) : c;
  InvalidateDeep(r, b);
}

void WindowSystem::PaintOne(Rec* r) {
  if (r->invalid.Empty()) return;
  if (!ShownDeep(r)) {
    r->invalid = gfx::Region();
    return;
  }
  Rec* root = Root(r);
  // This must come before the invalid region is taken, because a surface of a new size adds to it.
  EnsureStore(root);
  // Taken and cleared before the handler runs, so that whatever the handler invalidates stays
  // pending for the next pass.
  gfx::Region inval = std::move(r->invalid);
  r->invalid = gfx::Region();
  std::shared_ptr<WindowStore> store = root->store;
  gfx::Box touched;
  {
    // The mutex is recursive, so a handler can paint another window of the same store on this
    // thread, while canvases on other threads wait.
    std::lock_guard<std::recursive_mutex> lock(store->mutex);
    if (!store->surface) return;
    gfx::Box client = ClientInStore(r);
    gfx::Region clip = VisibleInStore(r, true);
    gfx::Region in_store = inval;
    in_store.Offset(client.l, client.t);
    clip = gfx::Region::Combine(clip, in_store, gfx::Region::Op::kAnd);
    if (clip.Empty()) return;
    gfx::Dc dc(store->surface.get());
    dc.SetOrigin({client.l, client.t});
    dc.SetBaseClip(&clip);
    if (!(r->style & kStyleNoBackground))
      dc.FillBox(gfx::Box::Xywh(0, 0, client.Width(), client.Height()), r->background);
    // The box is the bounds of the invalid region in client coordinates and may reach beyond what
    // is visible; the clip limits the drawing. A window without a proc just gets its background.
    Msg m{.kind = MsgKind::kPaint, .win = r->id, .dc = &dc, .box = inval.Bounds()};
    WindowProc proc = r->proc;
    if (proc) proc(m);
    touched = clip.Bounds().Offset(root->rect.l, root->rect.t);
  }
  DamageScreen(touched);
}

void WindowSystem::Update(WinId win) {
  Rec* r = R(win);
  if (!r) return;
  PaintOne(r);
  // Copied after painting, since a handler may add or remove children. A handle that has gone
  // meanwhile is not found and is skipped.
  std::vector<WinId> kids = r->children;
  for (WinId c : kids) Update(c);
}

void WindowSystem::UpdateAll() {
  std::vector<WinId> tops = tree_.Tops();
  for (WinId w : tops) Update(w);
}

// --- Frames and captions

void WindowSystem::PaintNonClient(Rec* r) {
  r->nc_dirty = false;
  gfx::Box in = Insets(r);
  if (in.l == 0 && in.t == 0 && in.r == 0 && in.b == 0) return;
  if (!ShownDeep(r)) return;
  Rec* root = Root(r);
  std::shared_ptr<WindowStore> store = root->store;
  std::lock_guard<std::recursive_mutex> lock(store->mutex);
  if (!store->surface) return;
  gfx::Pt sp = StorePos(r);
  gfx::Region clip = VisibleInStore(r, false);
  // With the client area cut out, the fill of the whole window below leaves its contents alone.
  clip.Exclude(ClientInStore(r));
  gfx::Dc dc(store->surface.get());
  dc.SetOrigin(sp);
  dc.SetBaseClip(&clip);
  int w = r->Width(), h = r->Height();
  int f = FrameWidth(r->frame);
  gfx::Box all{0, 0, w, h};
  switch (r->frame) {
    case Frame::kNone:
      break;
    case Frame::kThin:
      dc.FrameBox(all, gfx::Brush::Solid(kDark));
      break;
    case Frame::kDialog:
    case Frame::kSizable:
      dc.FillBox(all, kFace);
      dc.Frame3D(all, 1, kFace, kDark);
      dc.Frame3D(all.Inflate(-1, -1), 1, kLight, kShadow);
      break;
  }
  if ((r->style & kStyleCaption) && in.t > f) {
    gfx::Box cap{f, f, w - f, in.t};
    bool active = CaptionActive(r->id);
    dc.FillBox(cap, active ? kCaptionActive : kCaptionInactive);
    dc.SetBackMode(gfx::BackMode::kTransparent);
    dc.SetTextColour(active ? gfx::sys::kCaptionText : gfx::sys::kCaptionInactiveText);
    gfx::Box text = cap;
    text.l += 4;
    // The buttons reach at most 52 pixels in from the frame (2 + 16 + 18 + 16), so 60 keeps the
    // title clear of them.
    text.r -= 60;
    if (text.r > text.l) dc.DrawText(&text, r->title, gfx::kTextVCentre | gfx::kTextSingleLine);
    // HitTest repeats this layout, and the two must change together. For a sizable window 200
    // wide, the close button starts at x 178, the maximise button at 160 and the minimise button
    // at 144.
    int bx = w - f - 2 - 16;
    int by = f + 3;
    auto button = [&](int x) {
      gfx::Box b = gfx::Box::Xywh(x, by, 16, 14);
      dc.FillBox(b, kFace);
      dc.Frame3D(b, 1, kLight, kDark);
      return b;
    };
    dc.SetPen(gfx::Pen{gfx::Pen::Style::kSolid, 1, kDark});
    if (r->style & kStyleCloseBox) {
      gfx::Box b = button(bx);
      dc.Line(b.l + 4, b.t + 3, b.r - 4, b.b - 3);
      dc.Line(b.l + 4, b.b - 4, b.r - 4, b.t + 2);
    }
    bx -= 18;
    if (r->style & kStyleMaxBox) {
      gfx::Box b = button(bx);
      dc.FrameBox(gfx::Box{b.l + 3, b.t + 2, b.r - 3, b.b - 3}, gfx::Brush::Solid(kDark));
      dc.FillBox(gfx::Box{b.l + 3, b.t + 3, b.r - 3, b.t + 4}, kDark);
      bx -= 16;
    }
    if (r->style & kStyleMinBox) {
      gfx::Box b = button(bx);
      dc.FillBox(gfx::Box{b.l + 4, b.b - 5, b.r - 5, b.b - 3}, kDark);
    }
  }
  DamageScreen(gfx::Box::Xywh(root->rect.l + sp.x, root->rect.t + sp.y, w, h));
}

void WindowSystem::DrawFrames() {
  if (!frames_dirty_) return;
  // Hidden windows are skipped with their nc_dirty still set, and are looked at again only after
  // something sets frames_dirty_.
  frames_dirty_ = false;
  std::function<void(WinId)> walk = [&](WinId id) {
    Rec* r = R(id);
    if (!r || !r->visible) return;
    if (r->nc_dirty) PaintNonClient(r);
    for (WinId c : r->children) walk(c);
  };
  std::vector<WinId> tops = tree_.Tops();
  for (WinId t : tops) walk(t);
}

// --- Presenting

void WindowSystem::Flush() {
  if (compositor_.HoldBack()) return;
  FlushNow();
}

void WindowSystem::FlushNow() {
  // Frames are timed from when they begin, so that the time composing and presenting one takes
  // does not lengthen the display's period: a drag stays at the display's rate.
  const uint32_t started = Ticks();
  // Frames must be in the stores before presenting. The canvases are refreshed here so that
  // drawing threads follow windows that moved or were covered.
  DrawFrames();
  RefreshCanvases();
  compositor_.Present(started);
}

std::unique_ptr<gfx::Surface> WindowSystem::Grab(const gfx::Box& box_in, int skip_sprite) {
  gfx::Box box = box_in.Intersect(compositor_.Bounds());
  if (box.Empty()) return nullptr;
  // Pending frames are drawn first so that the picture has them; invalid client areas are not
  // painted here.
  DrawFrames();
  return compositor_.Grab(box, skip_sprite);
}

std::unique_ptr<gfx::Surface> WindowSystem::GrabWindow(WinId win) {
  if (!IsWindow(win)) return nullptr;
  return Grab(WindowRectOnScreen(win));
}

}  // namespace wm
