#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/surface.h"

namespace wm {

// Pictures that other programs put on the X clipboard, and notices of every change of its
// owner (SDL tells only of the changes that take the clipboard from the program). Every read goes
// through a connection of its own to the X server with a small hidden window of its own, so SDL's
// handling of the text clipboard on its own connection never sees the events of a read, and a read
// never swallows SDL's. Any failure (no owner, no picture target, a slow or vanished owner, a
// picture too large or damaged) gives no picture.
class X11Clipboard {
 public:
  // The clipboard of the display that shows the window, or nullptr when SDL does not show it
  // through X11.
  static std::unique_ptr<X11Clipboard> Create(SDL_Window* window);
  ~X11Clipboard() = default;

  // Called right after the program put something on the clipboard through SDL: remembers
  // SDL's owner window, so that a later read knows the clipboard is still the program's own.
  void NoteOwnSet();
  // Whether changes of the clipboard are watched; the notices then come as SDL_SYSWMEVENT.
  bool Watching() const { return change_event_ != 0; }
  // Whether a window-system event tells of a new owner of the clipboard (or its end).
  bool IsChangeNotice(const SDL_SysWMmsg* msg) const;
  // Whether the clipboard's owner is still the window that took it at the last NoteOwnSet.
  bool Owned();
  // The picture on the clipboard (PNG, else BMP) as a 32-bit surface, or nullptr.
  std::unique_ptr<gfx::Surface> ReadPicture();
  // The text another program put on the clipboard (as UTF-8);
  // false when there is none, the program owns the clipboard, or the owner does not answer
  // within the text limits, so that a silent owner holds the program up only briefly.
  bool ReadText(std::string* utf8);

  // Longest wait for the owner's answer to one request, whole transfer's time limit, and the
  // largest encoded picture taken.
  static constexpr uint32_t kAnswerMs = 1000;
  static constexpr uint32_t kTransferMs = 5000;
  static constexpr size_t kMaxBytes = size_t{64} << 20;
  static constexpr uint32_t kTextAnswerMs = 250;
  static constexpr uint32_t kTextTransferMs = 1000;
  static constexpr size_t kMaxTextBytes = size_t{1} << 20;

 private:
  X11Clipboard() = default;

  void* display_ = nullptr;  // SDL's own connection, used only for owner queries
  unsigned long clipboard_atom_ = 0;
  int change_event_ = 0;         // the X event type of an owner change, 0 when not watched
  unsigned long own_owner_ = 0;  // SDL's owner window after the program's last copy
  std::string display_name_;
};

}  // namespace wm
