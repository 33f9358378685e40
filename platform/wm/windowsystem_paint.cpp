// Painting and composition: backing stores, invalid regions, frames and captions, the
// compositor with its sprite layer and overlay, and drawing from other threads.
#include <algorithm>

#include "platform/gfx/syscolours.h"
#include "platform/wm/windowrec.h"
#include "platform/wm/windowsystem.h"

namespace wm {
namespace {

using gfx::sys::kCaptionActive;
using gfx::sys::kCaptionInactive;
using gfx::sys::kDesktop;
using gfx::sys::kFace;
using gfx::sys::kLight;
using gfx::sys::kShadow;
constexpr gfx::Colour kDark = gfx::sys::kWindowFrame;
constexpr uint8_t kCopy = 0xCC, kAnd = 0x88, kXor = 0x66;

}  // namespace

// --- Canvases

bool WindowCanvas::Draw(const std::function<void(gfx::Dc&)>& draw) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!alive_ || !store_ || clip_.Empty()) return false;
  gfx::Box touched;
  {
    std::lock_guard<std::recursive_mutex> store_lock(store_->mutex);
    if (!store_->surface) return false;
    gfx::Dc dc(store_->surface.get());
    dc.SetOrigin(origin_);
    dc.SetBaseClip(&clip_);
    draw(dc);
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
    r.canvas->clip_ = ShownDeep(&r) ? VisibleInStore(&r, true) : gfx::Region();
    r.canvas->screen_ = {root->rect.l, root->rect.t};
  });
}

// --- Damage and invalidation

void WindowSystem::DamageScreen(const gfx::Box& b) {
  gfx::Box c = b.Intersect(screen_->Bounds());
  if (c.Empty()) return;
  std::lock_guard<std::mutex> lock(damage_mutex_);
  damage_ = gfx::Region::Combine(damage_, gfx::Region(c), gfx::Region::Op::kOr);
}

void WindowSystem::DamageWindow(const Rec* r) {
  DamageScreen(WindowRectOnScreen(r->id));
}

void WindowSystem::EnsureStore(Rec* r) {
  if (r->child || !r->store) return;
  std::lock_guard<std::recursive_mutex> lock(r->store->mutex);
  int w = std::max(1, r->Width()), h = std::max(1, r->Height());
  if (r->store->surface && r->store->surface->Width() == w && r->store->surface->Height() == h)
    return;
  r->store->surface = gfx::Surface::Create(w, h, 32);
  if (r->store->surface) r->store->surface->Fill(gfx::PixelOf(r->background));
  r->nc_dirty = true;
  frames_dirty_ = true;
  InvalidateDeep(r, gfx::Box::Xywh(0, 0, w, h));
}

void WindowSystem::InvalidateDeep(Rec* r, const gfx::Box& store_box) {
  if (!r) return;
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
  EnsureStore(root);
  gfx::Region inval = std::move(r->invalid);
  r->invalid = gfx::Region();
  std::shared_ptr<WindowStore> store = root->store;
  gfx::Box touched;
  {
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
    text.r -= 60;
    if (text.r > text.l) dc.DrawText(&text, r->title, gfx::kTextVCentre | gfx::kTextSingleLine);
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

// --- Composition

void WindowSystem::ComposeInto(gfx::Surface* target, const gfx::Box& box, int skip_sprite) {
  gfx::Pt off{box.l, box.t};
  if (target == screen_.get()) off = {0, 0};
  gfx::Dc dc(target);
  dc.SetOrigin({-off.x, -off.y});
  dc.FillBox(box, kDesktop);
  for (WinId id : tree_.Tops()) {
    Rec* r = R(id);
    if (!r || !r->visible || r->minimised || !r->store) continue;
    gfx::Box part = r->rect.Intersect(box);
    if (part.Empty()) continue;
    std::lock_guard<std::recursive_mutex> lock(r->store->mutex);
    if (!r->store->surface) continue;
    const gfx::Surface& s = *r->store->surface;
    if (r->shape) {
      gfx::Region shape = *r->shape;
      shape.Offset(r->rect.l, r->rect.t);
      for (const gfx::Box& b : shape.Boxes(part))
        dc.Blt(b, s, {b.l - r->rect.l, b.t - r->rect.t}, kCopy);
    } else {
      dc.Blt(part, s, {part.l - r->rect.l, part.t - r->rect.t}, kCopy);
    }
  }
  for (auto& [id, sp] : sprites_) {
    if (id == skip_sprite || !sp.image) continue;
    gfx::Box sb = gfx::Box::Xywh(sp.pos.x, sp.pos.y, sp.image->Width(), sp.image->Height());
    gfx::Box part = sb.Intersect(box);
    if (sp.clip) {
      if (!IsVisible(sp.clip)) continue;
      part = part.Intersect(ClientRectOnScreen(sp.clip));
    }
    if (part.Empty()) continue;
    gfx::Pt src{part.l - sb.l, part.t - sb.t};
    if (sp.mask) {
      dc.Blt(part, *sp.mask, src, kAnd);
      dc.Blt(part, *sp.image, src, kXor);
    } else {
      dc.Blt(part, *sp.image, src, kCopy);
    }
  }
  std::lock_guard<std::mutex> lock(overlay_mutex_);
  if (overlay_) dc.Blt(box, *overlay_, {box.l, box.t}, kXor);
}

std::optional<uint32_t> WindowSystem::NextFrameDue() {
  uint32_t frame = backend_->FrameInterval();
  if (!frame || !presented_) return std::nullopt;
  {
    std::lock_guard<std::mutex> lock(damage_mutex_);
    if (damage_.Empty() && !frames_dirty_) return std::nullopt;
  }
  uint32_t since = Ticks() - last_present_;
  return since >= frame ? 0 : frame - since;
}

void WindowSystem::Flush() {
  uint32_t frame = backend_->FrameInterval();
  if (frame && presented_ && Ticks() - last_present_ < frame) return;
  FlushNow();
}

void WindowSystem::FlushNow() {
  // Frames are timed from when they begin, so that the time composing and presenting one takes
  // does not lengthen the display's period: a drag stays at the display's rate.
  const uint32_t started = Ticks();
  DrawFrames();
  RefreshCanvases();
  gfx::Region dmg;
  {
    std::lock_guard<std::mutex> lock(damage_mutex_);
    std::swap(dmg, damage_);
  }
  if (dmg.Empty()) return;
  std::vector<gfx::Box> boxes = dmg.Boxes();
  if (boxes.size() > 64) boxes = {dmg.Bounds()};
  for (const gfx::Box& b : boxes) ComposeInto(screen_.get(), b, 0);
  backend_->Present(*screen_, boxes);
  last_present_ = started;
  presented_ = true;
}

std::unique_ptr<gfx::Surface> WindowSystem::Grab(const gfx::Box& box_in, int skip_sprite) {
  gfx::Box box = box_in.Intersect(screen_->Bounds());
  if (box.Empty()) return nullptr;
  DrawFrames();
  std::unique_ptr<gfx::Surface> out = gfx::Surface::Create(box.Width(), box.Height(), 32);
  if (out) ComposeInto(out.get(), box, skip_sprite);
  return out;
}

std::unique_ptr<gfx::Surface> WindowSystem::GrabWindow(WinId win) {
  if (!IsWindow(win)) return nullptr;
  return Grab(WindowRectOnScreen(win));
}

// --- Sprites and overlay

int WindowSystem::CreateSprite(std::unique_ptr<gfx::Surface> image,
                               std::unique_ptr<gfx::Surface> mask, gfx::Pt pos, WinId clip) {
  if (!image) return 0;
  int id = next_sprite_++;
  Sprite& s = sprites_[id];
  s.image = std::move(image);
  s.mask = std::move(mask);
  s.pos = pos;
  s.clip = clip;
  DamageScreen(gfx::Box::Xywh(pos.x, pos.y, s.image->Width(), s.image->Height()));
  return id;
}

void WindowSystem::MoveSprite(int id, gfx::Pt pos) {
  auto it = sprites_.find(id);
  if (it == sprites_.end()) return;
  Sprite& s = it->second;
  DamageScreen(gfx::Box::Xywh(s.pos.x, s.pos.y, s.image->Width(), s.image->Height()));
  s.pos = pos;
  DamageScreen(gfx::Box::Xywh(pos.x, pos.y, s.image->Width(), s.image->Height()));
}

void WindowSystem::SetSpriteClip(int id, WinId clip) {
  auto it = sprites_.find(id);
  if (it == sprites_.end()) return;
  it->second.clip = clip;
  MoveSprite(id, it->second.pos);
}

void WindowSystem::DestroySprite(int id) {
  auto it = sprites_.find(id);
  if (it == sprites_.end()) return;
  Sprite& s = it->second;
  DamageScreen(gfx::Box::Xywh(s.pos.x, s.pos.y, s.image->Width(), s.image->Height()));
  sprites_.erase(it);
}

std::vector<int> WindowSystem::Sprites() const {
  std::vector<int> ids;
  for (auto& [id, s] : sprites_) ids.push_back(id);
  return ids;
}

void WindowSystem::DrawOverlay(const gfx::Box& damaged, const std::function<void(gfx::Dc&)>& draw) {
  {
    std::lock_guard<std::mutex> lock(overlay_mutex_);
    if (!overlay_) overlay_ = gfx::Surface::Create(screen_->Width(), screen_->Height(), 32);
    if (!overlay_) return;
    gfx::Dc dc(overlay_.get());
    draw(dc);
  }
  DamageScreen(damaged);
  backend_->Wake();
}

void WindowSystem::ClearOverlay() {
  {
    std::lock_guard<std::mutex> lock(overlay_mutex_);
    if (!overlay_) return;
    overlay_.reset();
  }
  DamageScreen(screen_->Bounds());
}

}  // namespace wm
