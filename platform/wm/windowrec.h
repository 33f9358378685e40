#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/region.h"
#include "platform/gfx/surface.h"
#include "platform/wm/windowsystem.h"

// The window system's record of one window, shared by the parts of the window system.
namespace wm {

struct WindowStore {
  std::recursive_mutex mutex;
  std::unique_ptr<gfx::Surface> surface;
};

struct WindowRec {
  WinId id = kNoWindow;
  WinId parent = kNoWindow;
  bool child = false;
  unsigned style = 0;
  Frame frame = Frame::kNone;
  gfx::Box rect;
  gfx::Box restore;  // the rectangle before maximising
  std::string title;
  gfx::Colour background = 0xFFFFFF;
  int cursor = kCursorArrow;
  WindowProc proc;
  void* user = nullptr;
  bool visible = false;
  bool enabled = true;
  // The window inside that had the keyboard when this one was disabled: it lost the focus
  // while disabled and drew itself so; it is drawn again when this one is enabled.
  WinId focus_when_disabled = kNoWindow;
  bool minimised = false;
  bool maximised = false;
  bool destroying = false;
  bool nc_dirty = true;
  WinId tab = kNoWindow;        // a minimised pop-up: the tab that stands for it
  WinId tab_for = kNoWindow;    // a tab: the minimised pop-up it stands for
  std::vector<WinId> children;  // bottom to top
  std::optional<gfx::Region> shape;
  gfx::Region invalid;                 // client coordinates
  std::shared_ptr<WindowStore> store;  // top-level windows only
  std::shared_ptr<WindowCanvas> canvas;

  int Width() const { return rect.Width(); }
  int Height() const { return rect.Height(); }
};

}  // namespace wm
