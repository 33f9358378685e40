/*
 * Gathers areas to repaint, counts updates and converts between screen and client coordinates.
 */
#include "engine/boardwindow.h"

void BoardWindow::Invalidate(const Rect& area) {
  // An area that comes while repainting is suspended is dropped, not kept for later.
  if (repaint_suspended || area.IsEmpty()) return;
  invalid.push_back(area);
}

void BoardWindow::InvalidateAll() {
  Invalidate(Rect{0, 0, client.w, client.h});
}

void BoardWindow::Update() {
  if (repaint_suspended) return;
  updates++;
}

Point BoardWindow::ToClient(int sx, int sy) const {
  return Point{static_cast<int16_t>(sx - client.x), static_cast<int16_t>(sy - client.y)};
}

Point BoardWindow::ToScreen(int x, int y) const {
  return Point{static_cast<int16_t>(x + client.x), static_cast<int16_t>(y + client.y)};
}
