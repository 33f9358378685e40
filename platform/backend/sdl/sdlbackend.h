#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/sdl/x11clipboard.h"
#include "platform/backend/sdl/x11pointer.h"
#include "platform/wm/backend.h"

namespace wm {

// The program's default back end: the virtual screen shown in one SDL window. The damaged boxes
// are copied into the window's own surface and only they are shown (shared-memory images on
// X11), so no graphics library is loaded; QVDL_PRESENT=renderer shows them through SDL's
// renderer and a streaming texture instead. keyboard, text, mouse, wheel, focus, close
// requests, dropped files and clipboard changes come in as raw input.
class SdlBackend : public Backend {
 public:
  // nullptr when SDL cannot open a window (no display).
  static std::unique_ptr<SdlBackend> Create();
  ~SdlBackend() override;

  const char* Name() const override { return "sdl"; }
  gfx::Pt ScreenSize() const override { return {width_, height_}; }
  void Present(const gfx::Surface& screen, const std::vector<gfx::Box>& boxes) override;
  bool PollInput(RawInput* out) override;
  void WaitInput(uint32_t ms) override;
  void Wake() override;
  uint32_t Ticks() override { return SDL_GetTicks(); }
  void SetCursor(int id, const gfx::Surface* image, gfx::Pt hot) override;
  void WarpCursor(int x, int y) override;
  void SetClipboardText(const std::string& text) override;
  std::string ClipboardText() override;
  std::unique_ptr<gfx::Surface> ClipboardPicture() override;
  bool ClipboardOwned() override;
  void SetTitle(const std::string& title) override;
  void Minimise() override;
  void Beep() override {}
  void Alert(const char* title, const char* text) override;
  void SetIcon(const gfx::Surface& icon) override;
  uint32_t FrameInterval() const override { return frame_interval_; }
  bool ButtonsSwapped() const override;

  // The key code of an SDL scancode (0 for keys the program does not know), and whether the
  // key sits on the keypad.
  static int KeyOf(SDL_Scancode sc, bool* keypad);

 private:
  SdlBackend() = default;
  bool Translate(const SDL_Event& e, RawInput* out);
  // Shows the whole virtual screen again (after an exposure or a change of the window's size).
  void Redraw();
  // The window surface's way: the boxes of the screen copied into it and shown.
  void PresentToSurface(const gfx::Surface& screen, const std::vector<gfx::Box>& boxes);
  // A window position in virtual-screen pixels, for a window that is not the screen's size.
  void ToVirtual(int* x, int* y) const;
  void FrameShown();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  // The screen last presented, shown again whole when the window needs it.
  const gfx::Surface* last_screen_ = nullptr;
  int width_ = 0, height_ = 0;
  uint32_t wake_event_ = 0;
  bool have_pending_ = false;
  SDL_Event pending_{};
  int mouse_x_ = 0, mouse_y_ = 0;
  std::map<int, SDL_Cursor*> cursors_;
  // Pictures of other programs on the clipboard, where the display is X11.
  std::unique_ptr<X11Clipboard> x11_clipboard_;
  // The desktop's swapped mouse buttons, where the display is X11.
  std::unique_ptr<X11Pointer> x11_pointer_;
  bool full_screen_ = false;
  uint32_t frame_interval_ = 16;  // milliseconds per refresh of the display
  // With QVDL_FRAMELOG naming a file, the tick of every present is written there at the end,
  // one per line, to measure the frame rate a session reached.
  std::string frame_log_;
  std::vector<uint32_t> frame_ticks_;
};

}  // namespace wm
