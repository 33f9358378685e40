/*
 * Shows a magnified piece of the screen in a sprite that follows the mouse. Place works out where
 * the sprite goes and which screen pixels it reads; Rebuild then grabs those pixels, renders them
 * with frame and shadow and swaps in a new sprite, so Place has to run first. A sprite_ of 0 means
 * the loupe is hidden, and moving, keys and suspending do nothing in that state.
 */
#include "engine/windows/loupe.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/wm/windowsystem.h"

namespace {

constexpr gfx::Pixel kFrameDark = gfx::MakePixel(40, 40, 48);
constexpr gfx::Pixel kFrameLight = gfx::MakePixel(200, 200, 210);

Point P(int x, int y) {
  return Point{static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

}  // namespace

Loupe::Loupe(wm::WindowSystem& ws) : ws_(ws) {}

Loupe::~Loupe() {
  HideLoupe();
}

void Loupe::SetSize(int size) {
  size_ = std::clamp(size, kMinSize, kMaxSize);
}

void Loupe::SetZoom(int zoom) {
  zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
}

VString Loupe::SettingValue() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d,%d", size_, zoom_);
  return VString(buf);
}

void Loupe::ApplySetting(const char* value) {
  if (value == nullptr || *value == 0) return;
  char* end = nullptr;
  const long s = std::strtol(value, &end, 10);
  // The long is clamped before the cast to int, so a huge number can't wrap into the valid range;
  // SetSize then applies the real limits. "200" alone changes only the size and ",3" only the
  // magnification.
  if (end != value) SetSize(static_cast<int>(std::clamp(s, -100000L, 100000L)));
  if (end != nullptr && *end == ',') {
    const char* z = end + 1;
    const long zoom = std::strtol(z, &end, 10);
    if (end != z) SetZoom(static_cast<int>(std::clamp(zoom, -100L, 100L)));
  }
}

std::unique_ptr<gfx::Surface> Loupe::MakeMask(int size) {
  const int side = size + kMargin;
  auto mask = gfx::Surface::Create(side, side, 32);
  if (!mask) return nullptr;
  mask->Fill(gfx::kWhitePixel);
  // Black where the image shows: the framed square, and every other pixel of its shadow.
  const int a = kInset - kFrame, b = kInset + size + kFrame;
  // With size 160 the framed square covers 9 to 174 and the shadow reaches 180, inside the side of
  // 190.
  for (int y = a; y < b + kShadow && y < side; y++) {
    uint32_t* row = mask->Row32(y);
    for (int x = a; x < b + kShadow && x < side; x++) {
      const bool body = x < b && y < b;
      const bool shadow = !body && x >= a + kShadow && y >= a + kShadow && ((x + y) & 1) == 0;
      if (body || shadow) row[x] = 0;
    }
  }
  return mask;
}

void Loupe::Render(const gfx::Surface& grab, int size, int zoom, gfx::Surface* image) {
  const int side = size + kMargin;
  if (image->Width() != side || image->Height() != side || image->Bpp() != 32) return;
  // The image is XORed over the board where the mask is black: what is not drawn stays 0.
  std::memset(image->Data(), 0, image->Stride() * static_cast<size_t>(side));
  const int a = kInset - kFrame, b = kInset + size + kFrame;
  for (int y = a; y < b; y++) {
    uint32_t* row = image->Row32(y);
    for (int x = a; x < b; x++) {
      // A raised edge: light on the top and left, dark on the bottom and right.
      const bool light = (x - a) < 1 || (y - a) < 1;
      row[x] = light ? kFrameLight : kFrameDark;
    }
  }
  const int n = grab.Width();
  for (int y = 0; y < size; y++) {
    const int sy = std::min(y / zoom, grab.Height() - 1);
    const uint32_t* src = grab.Row32(sy);
    uint32_t* row = image->Row32(kInset + y) + kInset;
    for (int x = 0, sx = 0, k = 0; x < size; x++) {
      row[x] = src[std::min(sx, n - 1)];
      if (++k == zoom) {
        k = 0;
        sx++;
      }
    }
  }
}

void Loupe::Place(int x, int y) {
  const int side = size_ + kMargin;
  centre_ = P(x, y);
  origin_ = P(x - side / 2, y - side / 2);
  // The square's centre shows the pixel under the mouse.
  const int n = (size_ + zoom_ - 1) / zoom_;
  source_ = Rect{static_cast<int16_t>(origin_.x + kInset + size_ / 2 - n / 2),
                 static_cast<int16_t>(origin_.y + kInset + size_ / 2 - n / 2),
                 static_cast<int16_t>(n), static_cast<int16_t>(n)};
}

void Loupe::Rebuild() {
  const int side = size_ + kMargin;
  const int n = source_.w;
  if (!grab_ || grab_->Width() != n) grab_ = gfx::Surface::Create(n, n, 32);
  auto image = gfx::Surface::Create(side, side, 32);
  // A failed allocation leaves the sprite as it was, still showing the old picture.
  if (!grab_ || !image) return;
  // Only the part of the source on the screen is read; the rest shows black.
  std::memset(grab_->Data(), 0, grab_->Stride() * static_cast<size_t>(n));
  const gfx::Box box = gfx::Box::Xywh(source_.x, source_.y, n, n);
  if (auto part = ws_.Grab(box, sprite_)) {
    // A source box that starts left of or above the screen has a negative edge: with box.l at -10
    // the grabbed part goes in from column 10, and columns 0 to 9 stay black.
    const int dx = std::max(0, -box.l), dy = std::max(0, -box.t);
    for (int y = 0; y < part->Height() && dy + y < n; y++) {
      std::memcpy(grab_->Row32(dy + y) + dx, part->Row32(y),
                  sizeof(uint32_t) * static_cast<size_t>(std::min(part->Width(), n - dx)));
    }
  }
  Render(*grab_, size_, zoom_, image.get());
  if (!mask_ || mask_->Width() != side) mask_ = MakeMask(size_);
  // The sprite takes its surfaces over, so it gets a copy and mask_ stays for the next move at the
  // same size.
  auto mask = mask_ ? mask_->Clone() : nullptr;
  if (!mask) return;
  if (sprite_ != 0) ws_.DestroySprite(sprite_);
  sprite_ = ws_.CreateSprite(std::move(image), std::move(mask), {origin_.x, origin_.y});
}

bool Loupe::ShowLoupe(int x, int y) {
  if ((options & kNoLoupeBit) || (can_show && !can_show())) return false;
  HideLoupe();
  ws_.UpdateAll();
  Place(x, y);
  Rebuild();
  return sprite_ != 0;
}

void Loupe::HideLoupe() {
  if (sprite_ != 0) ws_.DestroySprite(sprite_);
  sprite_ = 0;
}

void Loupe::MoveLoupe(int x, int y) {
  if (sprite_ == 0) return;
  Place(x, y);
  Rebuild();
}

bool Loupe::OnKey(int vkey, int ch, int loupe_key) {
  if (sprite_ == 0) return false;
  // A character comes with vkey 0, which must not match a loupe_key of 0.
  if (vkey != 0 && (vkey == wm::kKeyEscape || vkey == loupe_key)) {
    HideLoupe();
    return true;
  }
  int size = size_, zoom = zoom_;
  if (vkey == wm::kKeyLeft) {
    size = std::max(kMinSize, size_ - kSizeStep);
  } else if (vkey == wm::kKeyRight) {
    size = std::min(kMaxSize, size_ + kSizeStep);
  } else if (ch == '+') {
    zoom = std::min(kMaxZoom, zoom_ + 1);
  } else if (ch == '-') {
    zoom = std::max(kMinZoom, zoom_ - 1);
  } else {
    return false;
  }
  // At a limit nothing changes and nothing is rebuilt, but the key still counts as the loupe's.
  if (size != size_ || zoom != zoom_) {
    size_ = size;
    zoom_ = zoom;
    const Point c = centre_;
    // Made again at its new size: the old image must not show in the new one.
    HideLoupe();
    ws_.UpdateAll();
    Place(c.x, c.y);
    Rebuild();
  }
  return true;
}

void Loupe::Suspend() {
  if (sprite_ == 0) return;
  HideLoupe();
  // Set only when a loupe was really shown, so Resume doesn't open one after a dialog that began
  // without it.
  suspended_ = true;
}

void Loupe::Resume() {
  if (!suspended_) return;
  suspended_ = false;
  // Goes through ShowLoupe so that the option and can_show are asked again, as the game may have
  // gone meanwhile.
  ShowLoupe(centre_.x, centre_.y);
}
