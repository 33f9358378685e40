/*
 * Builds the screen picture from the desktop colour, the window stores, the sprites and the
 * overlay, in that order. Changes only add to a damage region; Present takes that region, composes
 * its boxes again and notes when the frame began, from which HoldBack and NextFrameDue work out
 * the wait. Damage and the overlay have a mutex each, and neither is held while the other is
 * taken.
 */
#include "platform/wm/compositor.h"

#include <algorithm>

#include "platform/gfx/syscolours.h"
#include "platform/wm/backend.h"
#include "platform/wm/windowrec.h"
#include "platform/wm/windowtree.h"

namespace wm {
namespace {

constexpr uint8_t kCopy = 0xCC, kAnd = 0x88, kXor = 0x66;

}  // namespace

Compositor::Compositor(Backend& backend, const WindowTree& tree) : backend_(backend), tree_(tree) {
  gfx::Pt size = backend_.ScreenSize();
  // The other methods use screen_ without a null check, hence the smallest size of 1 x 1 and the
  // second try below.
  screen_ = gfx::Surface::Create(std::max(1, size.x), std::max(1, size.y), 32);
  if (!screen_) screen_ = gfx::Surface::Create(1, 1, 32);
  Damage(screen_->Bounds());
}

void Compositor::Damage(const gfx::Box& b) {
  gfx::Box c = b.Intersect(screen_->Bounds());
  if (c.Empty()) return;
  std::lock_guard<std::mutex> lock(damage_mutex_);
  damage_ = gfx::Region::Combine(damage_, gfx::Region(c), gfx::Region::Op::kOr);
}

void Compositor::ComposeInto(gfx::Surface* target, const gfx::Box& box, int skip_sprite) {
  // A grab's surface starts at the box's corner: for a box at (100, 50) the origin becomes (-100,
  // -50), so that screen point lands on pixel (0, 0).
  gfx::Pt off{box.l, box.t};
  if (target == screen_.get()) off = {0, 0};
  gfx::Dc dc(target);
  dc.SetOrigin({-off.x, -off.y});
  dc.FillBox(box, gfx::sys::kDesktop);
  // Each window is copied over those before it, so Tops has to run from the bottom up.
  for (WinId id : tree_.Tops()) {
    WindowRec* r = tree_.R(id);
    if (!r || !r->visible || r->minimised || !r->store) continue;
    gfx::Box part = r->rect.Intersect(box);
    if (part.Empty()) continue;
    std::lock_guard<std::recursive_mutex> lock(r->store->mutex);
    if (!r->store->surface) continue;
    const gfx::Surface& s = *r->store->surface;
    if (r->shape) {
      gfx::Region shape = *r->shape;
      // The shape is relative to the window, so a copy of it is moved to screen coordinates.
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
      if (!tree_.UpToTopLevel(sp.clip, &WindowRec::visible)) continue;
      part = part.Intersect(tree_.ClientRectOnScreen(tree_.R(sp.clip)));
    }
    if (part.Empty()) continue;
    // The first visible pixel within the image: a sprite at x 10 cut to a box starting at x 30 is
    // read from column 20.
    gfx::Pt src{part.l - sb.l, part.t - sb.t};
    if (sp.mask) {
      // Mask bits of 1 keep the screen and 0 clear it; the XOR then puts the image in, so black
      // under a mask of 1 is see-through.
      dc.Blt(part, *sp.mask, src, kAnd);
      dc.Blt(part, *sp.image, src, kXor);
    } else {
      dc.Blt(part, *sp.image, src, kCopy);
    }
  }
  std::lock_guard<std::mutex> lock(overlay_mutex_);
  if (overlay_) dc.Blt(box, *overlay_, {box.l, box.t}, kXor);
}

std::optional<uint32_t> Compositor::NextFrameDue(bool frames_dirty) {
  uint32_t frame = backend_.FrameInterval();
  if (!frame || !presented_) return std::nullopt;
  {
    std::lock_guard<std::mutex> lock(damage_mutex_);
    if (damage_.Empty() && !frames_dirty) return std::nullopt;
  }
  // Unsigned subtraction stays right when the ticks wrap: from 0xFFFFFFF0 to 0x10 is 32 ms, so a
  // 40 ms frame is due in 8.
  uint32_t since = backend_.Ticks() - last_present_;
  return since >= frame ? 0 : frame - since;
}

bool Compositor::HoldBack() {
  uint32_t frame = backend_.FrameInterval();
  return frame && presented_ && backend_.Ticks() - last_present_ < frame;
}

void Compositor::Present(uint32_t started) {
  gfx::Region dmg;
  {
    std::lock_guard<std::mutex> lock(damage_mutex_);
    // Taken out under the lock, so damage that arrives while composing is kept for the next
    // Present.
    std::swap(dmg, damage_);
  }
  if (dmg.Empty()) return;
  std::vector<gfx::Box> boxes = dmg.Boxes();
  // Each box costs a pass over all windows and sprites, so a very broken-up region is composed as
  // its bounding box.
  if (boxes.size() > 64) boxes = {dmg.Bounds()};
  for (const gfx::Box& b : boxes) ComposeInto(screen_.get(), b, 0);
  backend_.Present(*screen_, boxes);
  // Counting from the frame's start lets composing time use up part of the interval; started must
  // be on the same clock as Ticks.
  last_present_ = started;
  presented_ = true;
}

std::unique_ptr<gfx::Surface> Compositor::Grab(const gfx::Box& box, int skip_sprite) {
  std::unique_ptr<gfx::Surface> out = gfx::Surface::Create(box.Width(), box.Height(), 32);
  if (out) ComposeInto(out.get(), box, skip_sprite);
  return out;
}

// --- Sprites and overlay

int Compositor::CreateSprite(std::unique_ptr<gfx::Surface> image,
                             std::unique_ptr<gfx::Surface> mask, gfx::Pt pos, WinId clip) {
  if (!image) return 0;
  // Ids start at 1, which leaves 0 for failure and for skipping no sprite in ComposeInto.
  int id = next_sprite_++;
  Sprite& s = sprites_[id];
  s.image = std::move(image);
  s.mask = std::move(mask);
  s.pos = pos;
  s.clip = clip;
  Damage(gfx::Box::Xywh(pos.x, pos.y, s.image->Width(), s.image->Height()));
  return id;
}

void Compositor::MoveSprite(int id, gfx::Pt pos) {
  auto it = sprites_.find(id);
  if (it == sprites_.end()) return;
  Sprite& s = it->second;
  // Both the old and the new place need composing, or the sprite would leave a trail.
  Damage(gfx::Box::Xywh(s.pos.x, s.pos.y, s.image->Width(), s.image->Height()));
  s.pos = pos;
  Damage(gfx::Box::Xywh(pos.x, pos.y, s.image->Width(), s.image->Height()));
}

void Compositor::SetSpriteClip(int id, WinId clip) {
  auto it = sprites_.find(id);
  if (it == sprites_.end()) return;
  it->second.clip = clip;
  // Moving it to where it already is damages its box, so the new clip shows.
  MoveSprite(id, it->second.pos);
}

void Compositor::DestroySprite(int id) {
  auto it = sprites_.find(id);
  if (it == sprites_.end()) return;
  Sprite& s = it->second;
  Damage(gfx::Box::Xywh(s.pos.x, s.pos.y, s.image->Width(), s.image->Height()));
  sprites_.erase(it);
}

std::vector<int> Compositor::Sprites() const {
  std::vector<int> ids;
  for (auto& [id, s] : sprites_) ids.push_back(id);
  return ids;
}

void Compositor::WindowGone(WinId win) {
  for (auto& [id, s] : sprites_)
    if (s.clip == win) s.clip = kNoWindow;
}

void Compositor::DrawOverlay(const gfx::Box& damaged, const std::function<void(gfx::Dc&)>& draw) {
  {
    std::lock_guard<std::mutex> lock(overlay_mutex_);
    if (!overlay_) overlay_ = gfx::Surface::Create(screen_->Width(), screen_->Height(), 32);
    if (!overlay_) return;
    gfx::Dc dc(overlay_.get());
    // Runs under the overlay lock, so draw must not call DrawOverlay or ClearOverlay.
    draw(dc);
  }
  Damage(damaged);
  // The caller may be on another thread, so a waiting user-interface thread is woken to present
  // this.
  backend_.Wake();
}

void Compositor::ClearOverlay() {
  {
    std::lock_guard<std::mutex> lock(overlay_mutex_);
    if (!overlay_) return;
    overlay_.reset();
  }
  // Where the overlay was drawn is not recorded, so the whole screen is composed again.
  Damage(screen_->Bounds());
}

}  // namespace wm
