#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/gfxtypes.h"
#include "platform/gfx/surface.h"
#include "platform/sys/clock.h"
#include "platform/sys/handoff.h"

// What a back end gives the window system: a screen to present on, raw input, the cursor,
// the clipboard, time and waiting, and alerts that work without any window.
namespace wm {

// One piece of input as the back end saw it. Points are in screen coordinates.
struct RawInput {
  enum class Kind : uint8_t {
    kMouseMove,
    kButtonDown,
    kButtonUp,
    kWheel,
    kKeyDown,
    kKeyUp,
    kText,       // text: one Windows-1252 character per byte
    kAppActive,  // flag: the program's OS window gained (true) or lost the focus
    kClose,      // the OS asks the program to close (the window's close button, a logout)
    kDrop,       // paths dropped at x, y
    kClipboard,  // the clipboard's content changed
    kResize,     // the screen became w x h (x, y)
  };
  Kind kind = Kind::kMouseMove;
  int x = 0, y = 0;
  int button = 0;     // Button bit
  int wheel = 0;      // 120 per notch, positive away from the user
  int key = 0;        // our key code
  unsigned bits = 0;  // kKeyRepeat, kKeyKeypad
  bool flag = false;
  uint32_t time = 0;
  std::string text;
  std::vector<std::string> paths;
};

class Backend {
 public:
  virtual ~Backend() = default;

  virtual const char* Name() const = 0;
  // The screen size the back end offers.
  virtual gfx::Pt ScreenSize() const = 0;
  // Shows the damaged boxes of the composed screen.
  virtual void Present(const gfx::Surface& screen, const std::vector<gfx::Box>& boxes) = 0;
  // Takes the next raw input; false when there is none.
  virtual bool PollInput(RawInput* out) = 0;
  // Waits until input arrives, a wake-up comes or ms milliseconds pass.
  virtual void WaitInput(uint32_t ms) = 0;
  // Ends a wait; callable from any thread.
  virtual void Wake() = 0;
  // Milliseconds, wrapping at 32 bits.
  virtual uint32_t Ticks() = 0;
  // The clock every wait of the program goes through while a window system runs on this back
  // end, the one its ticks come from; nullptr for the wall clock.
  virtual std::shared_ptr<plat::Clock> WaitClock() { return nullptr; }

  // The cursor: a standard shape or, for custom ids, a picture with its hot spot.
  virtual void SetCursor(int id, const gfx::Surface* image, gfx::Pt hot) = 0;
  virtual void WarpCursor(int x, int y) = 0;

  virtual void SetClipboardText(const std::string& text) = 0;
  virtual std::string ClipboardText() = 0;
  // A picture that another program put on the clipboard, as a 32-bit surface, or nullptr when
  // there is none or it cannot be read. It may ask the other program and wait a little for its
  // answer, so the window system asks once per change of the clipboard.
  virtual std::unique_ptr<gfx::Surface> ClipboardPicture() { return nullptr; }
  // Whether the clipboard still holds what this program put there last; false once another
  // program took it over. A back end that cannot tell answers true.
  virtual bool ClipboardOwned() { return true; }

  // The OS window's title and state, where there is one.
  virtual void SetTitle(const std::string& title) = 0;
  virtual void Minimise() = 0;
  // The program's icon for the OS window (pure magenta is see-through).
  virtual void SetIcon(const gfx::Surface& icon) { (void)icon; }
  // The shortest time between two presents, in milliseconds; 0 presents at once every time.
  virtual uint32_t FrameInterval() const { return 0; }

  virtual void Beep() = 0;
  // A message box that needs no window system.
  virtual void Alert(const char* title, const char* text) = 0;
  // Whether the user swapped the mouse buttons.
  virtual bool ButtonsSwapped() const { return false; }

  // Hand-offs to the desktop's opener and mail program; started for real unless the back end
  // says otherwise.
  virtual plat::HandOff ShellOpen(const std::string& target, int* error) {
    return plat::ShellOpen(target, error);
  }
  virtual plat::HandOff SendMail(const plat::MailRequest& mail, int* error) {
    return plat::SendMail(mail, error);
  }
};

using BackendFactory = std::function<std::unique_ptr<Backend>()>;

// Back ends register themselves by name; the program's own default is "sdl".
void RegisterBackend(const char* name, BackendFactory factory);
// The back end named by QVDL_BACKEND (default "sdl", then "headless" when SDL is not linked),
// or nullptr with *error set.
std::unique_ptr<Backend> CreateBackend(std::string* error);

// An alert through the current back end, or on standard error when there is none.
void Alert(const char* title, const char* text);
// The back end alerts go to; set by the window system.
void SetAlertBackend(Backend* backend);

}  // namespace wm
