/*
 * Works out which cursor should be showing and passes it to the back end. Set and SetBusy each
 * change one input and then run Apply, which compares the outcome with the cursor last sent and
 * stays silent when they match.
 */
#include "platform/wm/cursors.h"

#include "platform/wm/backend.h"

namespace wm {

int Cursors::Register(std::unique_ptr<gfx::Surface> image, gfx::Pt hot) {
  if (!image) return kCursorArrow;
  int id = next_++;
  pictures_[id] = {std::move(image), hot};
  return id;
}

const gfx::Surface* Cursors::Image(int id, gfx::Pt* hot) const {
  auto it = pictures_.find(id);
  if (it == pictures_.end()) return nullptr;
  if (hot) *hot = it->second.second;
  return it->second.first.get();
}

void Cursors::Set(int id) {
  wanted_ = id;
  Apply();
}

void Cursors::SetBusy(bool busy) {
  busy_ = busy;
  Apply();
}

void Cursors::Apply() {
  // A Set made while busy only records the wish; it takes effect when SetBusy(false) runs Apply
  // again.
  int id = busy_ ? kCursorWait : wanted_;
  if (id == shown_) return;
  shown_ = id;
  auto it = pictures_.find(id);
  if (it != pictures_.end())
    backend_.SetCursor(id, it->second.first.get(), it->second.second);
  else
    backend_.SetCursor(id >= kCursorFirstCustom ? kCursorArrow : id, nullptr, {});
}

void Cursors::Warp(gfx::Pt screen) {
  pos_ = screen;
  backend_.WarpCursor(screen.x, screen.y);
}

}  // namespace wm
