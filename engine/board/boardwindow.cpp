/*
 * Passes a board's repaint marks and updates on to its real window while the window system still
 * knows the handle; otherwise the marks collect in the object itself.
 */
#include "engine/board/boardwindow.h"

#include "platform/wm/windowsystem.h"

namespace {

wm::WindowSystem* LiveSystem(wm::WinId handle) {
  if (handle == wm::kNoWindow) return nullptr;
  wm::WindowSystem* ws = wm::WindowSystem::Current();
  return ws != nullptr && ws->IsWindow(handle) ? ws : nullptr;
}

}  // namespace

void BoardWindow::Invalidate(const Rect& area) {
  if (repaint_suspended || area.IsEmpty()) return;
  if (wm::WindowSystem* ws = LiveSystem(handle)) {
    const gfx::Box box = gfx::Box::Xywh(area.x, area.y, area.w, area.h);
    ws->Invalidate(handle, &box);
    if (!record) return;
  }
  // Without a live window the mark is kept even when record is false.
  invalid.push_back(area);
}

void BoardWindow::InvalidateAll() {
  Invalidate(Rect{0, 0, client.w, client.h});
}

void BoardWindow::Update() {
  if (repaint_suspended) return;
  if (wm::WindowSystem* ws = LiveSystem(handle)) ws->Update(handle);
  // Counted with or without a live window, whatever record says.
  updates++;
}

Point BoardWindow::ToClient(int sx, int sy) const {
  return Point{static_cast<int16_t>(sx - client.x), static_cast<int16_t>(sy - client.y)};
}

Point BoardWindow::ToScreen(int x, int y) const {
  return Point{static_cast<int16_t>(x + client.x), static_cast<int16_t>(y + client.y)};
}
