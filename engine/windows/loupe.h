#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/rect.h"
#include "foundation/vstring.h"
#include "platform/gfx/surface.h"

namespace wm {
class WindowSystem;
}

// The loupe: a square moving image centred on the mouse that shows the screen under it
// magnified without smoothing. Its picture is taken from the composed screen without the loupe
// itself, so it never shows its own frame.
class Loupe {
 public:
  static constexpr int kMinSize = 100, kMaxSize = 280, kSizeStep = 20;
  static constexpr int kMinZoom = 2, kMaxZoom = 5;
  // The moving image is the magnified square plus this much: a frame and the shadow.
  static constexpr int kMargin = 30;
  static constexpr int kInset = 12;                  // the magnified square's offset in the image
  static constexpr int kFrame = 3;                   // the dark frame around it
  static constexpr int kShadow = 6;                  // the shadow's offset down and to the right
  static constexpr uint32_t kNoLoupeBit = 0x200000;  // program option: no loupe

  explicit Loupe(wm::WindowSystem& ws);
  ~Loupe();
  Loupe(const Loupe&) = delete;
  Loupe& operator=(const Loupe&) = delete;

  // Shows the loupe centred on a screen point; refused with the no-loupe option or when
  // can_show says no (no puzzle). A loupe already shown is removed first, and every window is
  // brought up to date before the screen is read.
  bool ShowLoupe(int x, int y);
  void HideLoupe();
  // Follows the mouse: the picture is read again at the new place.
  void MoveLoupe(int x, int y);
  bool Shown() const { return sprite_ != 0; }

  // Keys while the loupe is shown: Esc or the loupe key closes it, Left and Right make it
  // smaller and larger, '+' and '-' change the magnification. vkey is a key down (0 for a
  // character), ch a character (0 for a key down). Answers whether the key was the loupe's.
  bool OnKey(int vkey, int ch, int loupe_key);

  // A modal operation hides the loupe and shows it again when it ends.
  void Suspend();
  void Resume();

  int Size() const { return size_; }
  int Zoom() const { return zoom_; }
  void SetSize(int size);  // clamped to 100 ... 280
  void SetZoom(int zoom);  // clamped to 2 ... 5
  // The setting "Loupe": the size and the magnification separated by a comma.
  VString SettingValue() const;
  void ApplySetting(const char* value);

  // The moving image's sprite and its top-left corner on the screen, and the screen box
  // whose pixels the magnified square shows.
  int Sprite() const { return sprite_; }
  Point Origin() const { return origin_; }
  Rect SourceBox() const { return source_; }

  // The loupe's picture and mask for a grab of the source box (size n x n, n = ceil(size /
  // zoom)): each screen pixel becomes a zoom x zoom block.
  static void Render(const gfx::Surface& grab, int size, int zoom, gfx::Surface* image);
  static std::unique_ptr<gfx::Surface> MakeMask(int size);

  uint32_t options = 0;
  std::function<bool()> can_show;

 private:
  void Place(int x, int y);
  void Rebuild();

  wm::WindowSystem& ws_;
  int size_ = 160;
  int zoom_ = 2;
  int sprite_ = 0;
  Point centre_;
  Point origin_;
  Rect source_;
  std::unique_ptr<gfx::Surface> mask_;  // for the current size
  std::unique_ptr<gfx::Surface> grab_;
  bool suspended_ = false;
};
