#pragma once

#include <cstdint>

class Window;

// A handle on a framework window that can be kept past the window's end. It names the window by
// its serial number, which no later window is given, so a window made at the address of a
// destroyed one is never taken for it. Make one while the window is known to live; ask it (or
// App::IsAlive) whenever something in between may have destroyed the window.
class WindowRef {
 public:
  WindowRef() = default;
  // w must be alive (or null, which gives the empty handle).
  explicit WindowRef(const Window* w);

  // The window while it lives, else nullptr.
  Window* Get() const;
  uint64_t Serial() const { return serial_; }
  bool Empty() const { return serial_ == 0; }

 private:
  Window* window_ = nullptr;
  uint64_t serial_ = 0;  // 0 for the empty handle; windows count from 1
};

// The same for a window of a known class: Get answers the class.
template <class T>
class WindowRefOf : public WindowRef {
 public:
  WindowRefOf() = default;
  explicit WindowRefOf(T* w) : WindowRef(w) {}
  T* Get() const { return static_cast<T*>(WindowRef::Get()); }
};
