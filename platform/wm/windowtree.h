#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/gfx/gfxtypes.h"
#include "platform/gfx/region.h"
#include "platform/wm/wmtypes.h"

namespace wm {

struct WindowRec;

// The tree of windows: the record of every window, the children of each (bottom to top), the
// stacking order of the top-level windows, and the geometry that follows from them (frames,
// client areas, where a window lies in its top-level's store and on the screen, what a point
// hits). It sends no messages and draws nothing; the window system does that around it.
class WindowTree {
 public:
  WindowTree();
  ~WindowTree();
  WindowTree(const WindowTree&) = delete;
  WindowTree& operator=(const WindowTree&) = delete;

  static constexpr int kCaptionHeight = 20;
  static int FrameWidth(Frame f);

  // A handle that was never given out before.
  WinId NewId() { return next_id_++; }
  // Takes a new record into the tree: a child goes on top of its parent's children, a
  // top-level window into the stacking order.
  WindowRec* Add(std::unique_ptr<WindowRec> rec);
  // Takes the record out of its parent or the stacking order and forgets it.
  void Remove(WinId win);
  void Clear();
  bool Has(WinId win) const { return recs_.count(win) != 0; }
  WindowRec* R(WinId win) const;
  // The top-level window of r (r itself for a top-level window).
  WindowRec* Root(WindowRec* r) const;
  const WindowRec* Root(const WindowRec* r) const;
  void ForEach(const std::function<void(WindowRec&)>& f);

  // Top-level windows, bottom to top.
  const std::vector<WinId>& Tops() const { return tops_; }
  // Puts every top-level window above its owner and the topmost ones above the rest.
  void Restack();
  // Brings a top-level window with its chain of owners to the top; true when the order changed.
  bool BringToTop(WinId top);

  // True when the window and every parent up to its top-level window have the flag set.
  bool UpToTopLevel(WinId win, bool WindowRec::*flag) const;
  // Shown, and every parent shown, and the top-level window not minimised.
  bool ShownDeep(const WindowRec* r) const;

  gfx::Box Insets(const WindowRec* r) const;   // frame and caption widths: l, t, r, b
  gfx::Pt StorePos(const WindowRec* r) const;  // window origin in the top-level's store
  gfx::Box ClientInStore(const WindowRec* r) const;
  gfx::Pt ScreenOrigin(const WindowRec* r) const;
  gfx::Box WindowRectOnScreen(const WindowRec* r) const;
  gfx::Box ClientRectOnScreen(const WindowRec* r) const;
  // What of the window (or of its client area alone) is not covered by a sibling above it or
  // one of its parents' siblings, nor by its children, in store coordinates.
  gfx::Region VisibleInStore(const WindowRec* r, bool client_only) const;

  // The deepest visible window at a screen point, and where on it the point lies.
  WinId WindowAt(gfx::Pt screen, int* hit) const;
  int HitTest(const WindowRec* r, gfx::Pt screen) const;

 private:
  WinId ChildAt(const WindowRec* r, gfx::Pt screen) const;

  std::unordered_map<WinId, std::unique_ptr<WindowRec>> recs_;
  std::vector<WinId> tops_;
  WinId next_id_ = 1;
};

}  // namespace wm
