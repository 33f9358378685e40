#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/gfx/dc.h"
#include "platform/gfx/region.h"
#include "platform/gfx/surface.h"
#include "platform/wm/wmtypes.h"

namespace wm {

class Backend;
class WindowTree;

// The compositor: puts the backing stores of the top-level windows, the sprite layer and the
// overlay together on the screen, on the damaged parts only, and hands them to the back end at
// most once per frame of the display. Damage and the overlay may come from any thread; the
// rest belongs to the user-interface thread.
class Compositor {
 public:
  Compositor(Backend& backend, const WindowTree& tree);
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  // The presented screen (what the back end last showed).
  const gfx::Surface& Screen() const { return *screen_; }
  gfx::Box Bounds() const { return screen_->Bounds(); }

  // Marks a part of the screen for composing again (screen coordinates); any thread.
  void Damage(const gfx::Box& screen_box);
  // Milliseconds until held-back damage is due, or nothing when none waits; frames_dirty
  // says whether frames wait to be drawn (damage to come).
  std::optional<uint32_t> NextFrameDue(bool frames_dirty);
  // Whether the last frame was so recent that damage is held back for the next one.
  bool HoldBack();
  // Composes and presents what is damaged; started is when the frame began.
  void Present(uint32_t started);
  // The composed screen in box (without sprite skip_sprite).
  std::unique_ptr<gfx::Surface> Grab(const gfx::Box& box, int skip_sprite);

  // An image above every window, ANDed through its mask and XORed on (without a mask it is
  // copied). A sprite clipped to a window shows only over that window's client area.
  int CreateSprite(std::unique_ptr<gfx::Surface> image, std::unique_ptr<gfx::Surface> mask,
                   gfx::Pt pos, WinId clip);
  void MoveSprite(int id, gfx::Pt pos);
  void SetSpriteClip(int id, WinId clip);
  void DestroySprite(int id);
  std::vector<int> Sprites() const;
  // A window went: sprites clipped to it are clipped no more.
  void WindowGone(WinId win);

  // Draws on the overlay, which is XORed over everything; any thread.
  void DrawOverlay(const gfx::Box& damaged, const std::function<void(gfx::Dc&)>& draw);
  void ClearOverlay();

 private:
  struct Sprite {
    std::unique_ptr<gfx::Surface> image, mask;
    gfx::Pt pos;
    WinId clip = kNoWindow;
  };

  void ComposeInto(gfx::Surface* target, const gfx::Box& box, int skip_sprite);

  Backend& backend_;
  const WindowTree& tree_;
  std::unique_ptr<gfx::Surface> screen_;

  std::mutex damage_mutex_;
  gfx::Region damage_;
  uint32_t last_present_ = 0;
  bool presented_ = false;  // whether last_present_ means anything yet

  std::map<int, Sprite> sprites_;
  int next_sprite_ = 1;
  std::mutex overlay_mutex_;
  std::unique_ptr<gfx::Surface> overlay_;
};

}  // namespace wm
