#pragma once

#include <vector>

#include "foundation/rect.h"
#include "platform/wm/wmtypes.h"

// What the board model needs to know of a window pieces lie in: where its client area is on
// the screen, its size, its preview panel, and the areas marked for repainting. The real board
// windows repaint from these marks; until a window exists, and in tests, the marks are kept
// here so that every repaint the model asks for can be seen.
class BoardWindow {
 public:
  // Marks an area (window coordinates) for repainting; nothing while repainting is suspended.
  void Invalidate(const Rect& area);
  // Marks the whole client area.
  void InvalidateAll();
  // Brings the window up to date at once (the marks are repainted now).
  void Update();

  int Width() const { return client.w; }
  int Height() const { return client.h; }
  // Client coordinates of a screen point and back.
  Point ToClient(int sx, int sy) const;
  Point ToScreen(int x, int y) const;

  Rect client;  // the client area on the screen
  bool preview_shown = false;
  Rect preview_panel;  // window coordinates
  bool repaint_suspended = false;

  // The real window showing this board, once there is one: marks and updates go to it (and
  // are no longer recorded unless record is set).
  wm::WinId handle = wm::kNoWindow;
  bool record = false;

  // Record of the repaint requests since the last ClearRecord().
  std::vector<Rect> invalid;
  int updates = 0;
  void ClearRecord() {
    invalid.clear();
    updates = 0;
  }
};

// One piece box: its window and its piece count. Opening, collapsing and drawing a box are the
// boxes' own business; the board only moves pieces in and out.
struct Box {
  static constexpr int kCollapsed = 0x01;

  Rect open_rect;      // screen rectangle when open
  Point collapsed_at;  // screen position of the tab when collapsed
  int flags = kCollapsed;
  int piece_count = 0;
  bool preview = false;  // the box shows a preview panel
  BoardWindow window;

  bool IsCollapsed() const { return (flags & kCollapsed) != 0; }
};
