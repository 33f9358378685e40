#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/surface.h"
#include "platform/wm/wmtypes.h"

namespace wm {

class Backend;

// The clipboard as the program sees it. Text lives on the desktop's clipboard, through the
// back end. A picture the program puts there stays inside the program; a picture another
// program put there is read from the back end once per change of the clipboard. Windows that
// listen hear of every change (the window system tells them).
class Clipboard {
 public:
  explicit Clipboard(Backend& backend) : backend_(backend) {}

  void SetText(const std::string& text);
  std::string Text();
  // Takes the desktop's clipboard for a picture of the program's own.
  void SetPicture(std::unique_ptr<gfx::Surface> picture);
  // The program's own picture, else another program's, else nullptr; valid until the next
  // change of the clipboard.
  const gfx::Surface* Picture();
  // Empties the clipboard, the desktop's too.
  void Empty();
  // The clipboard changed: whatever was read from it is stale, and the program's own picture
  // is gone once another program has taken the clipboard over.
  void Changed();

  void AddListener(WinId win);
  void RemoveListener(WinId win);
  const std::vector<WinId>& Listeners() const { return listeners_; }

 private:
  void ForgetDesktopPicture();

  Backend& backend_;
  std::unique_ptr<gfx::Surface> own_picture_;
  // The picture of another program, once asked for since the last change of the clipboard.
  std::unique_ptr<gfx::Surface> desk_picture_;
  bool desk_asked_ = false;
  std::vector<WinId> listeners_;
};

}  // namespace wm
