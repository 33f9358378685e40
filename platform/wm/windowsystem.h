#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gfx/dc.h"
#include "platform/gfx/region.h"
#include "platform/gfx/surface.h"
#include "platform/wm/backend.h"
#include "platform/wm/clipboard.h"
#include "platform/wm/compositor.h"
#include "platform/wm/cursors.h"
#include "platform/wm/focustracker.h"
#include "platform/wm/inputtranslator.h"
#include "platform/wm/timerlist.h"
#include "platform/wm/windowtree.h"
#include "platform/wm/wmtypes.h"

namespace wm {

// A window's handler of messages: true when it handled the message, so that the window
// system's default processing is skipped.
using WindowProc = std::function<bool(Msg&)>;

struct CreateParams {
  WinId parent = kNoWindow;  // the parent of a child window, the owner of a top-level one
  unsigned style = 0;
  Frame frame = Frame::kNone;
  gfx::Box rect;  // the whole window, in the parent's client coordinates or on the screen
  std::string title;
  gfx::Colour background = 0xFFFFFF;
  int cursor = kCursorArrow;
  WindowProc proc;
};

// The pixels of a top-level window and of its children, and the lock that guards them.
struct WindowStore;

// Drawing on a window from another thread. Each drawing runs under the lock of the window's
// backing store; once the window is gone (or hidden) it draws nothing and says so.
class WindowCanvas {
 public:
  bool Draw(const std::function<void(gfx::Dc&)>& draw);
  bool Alive();

 private:
  friend class WindowSystem;
  std::mutex mutex_;
  bool alive_ = true;
  std::shared_ptr<WindowStore> store_;
  gfx::Pt origin_;    // the client origin in the store
  gfx::Region clip_;  // the visible client area, in store coordinates
  gfx::Pt screen_;    // the store's top-left corner on the screen
  class WindowSystem* system_ = nullptr;
};

// The window system: one virtual screen holding every window of the program. Top-level windows
// keep their pixels in backing stores, child windows draw into their top-level's store, and a
// compositor puts the stores, a sprite layer and an overlay together on the damaged parts of
// the screen only. Everything but the canvases, the overlay, PostMessage and Wake belongs to
// the user-interface thread.
//
// This class is the one face the program sees. Behind it the work is shared out: WindowTree
// keeps the windows and their geometry, FocusTracker activation, focus, capture and the modal
// windows, InputTranslator turns raw input into messages, Compositor puts the screen
// together, Cursors, Clipboard and TimerList keep what their names say. What stays here is
// what ties them together: making, showing, moving and destroying windows, painting, the
// message queue, and the hand-offs to the desktop.
class WindowSystem {
 public:
  explicit WindowSystem(std::unique_ptr<Backend> backend);
  ~WindowSystem();
  WindowSystem(const WindowSystem&) = delete;
  WindowSystem& operator=(const WindowSystem&) = delete;

  // The instance the program runs on (set by its creator), or nullptr.
  static WindowSystem* Current();
  static void SetCurrent(WindowSystem* ws);

  Backend& GetBackend() { return *backend_; }
  int ScreenWidth() const { return compositor_.Screen().Width(); }
  int ScreenHeight() const { return compositor_.Screen().Height(); }
  uint32_t Ticks() { return backend_->Ticks(); }

  // --- Windows
  WinId Create(const CreateParams& params);
  // Destroys the window, the windows it owns and its children; each gets kDestroyed first.
  void Destroy(WinId win);
  bool IsWindow(WinId win) const { return tree_.Has(win); }
  void SetProc(WinId win, WindowProc proc);
  void SetUserData(WinId win, void* data);
  void* UserData(WinId win) const;
  WinId Parent(WinId win) const;  // the parent of a child, the owner of a top-level window
  bool IsChild(WinId win) const;
  WinId TopLevelOf(WinId win) const;
  std::vector<WinId> Children(WinId win) const;  // bottom to top
  // Top-level windows, bottom to top.
  const std::vector<WinId>& ZOrder() const { return tree_.Tops(); }
  unsigned GetStyle(WinId win) const;
  void SetTitle(WinId win, const std::string& title);
  std::string Title(WinId win) const;
  // The window whose title the OS window shows, whose close request it receives and whose
  // minimising minimises the OS window.
  void SetPrimary(WinId win);
  WinId Primary() const { return primary_; }
  void SetIcon(const gfx::Surface& icon) { backend_->SetIcon(icon); }

  // --- Geometry. Window rectangles are in the parent's client coordinates (the screen for a
  // top-level window); client rectangles start at 0, 0.
  gfx::Box WindowRect(WinId win) const;
  gfx::Box WindowRectOnScreen(WinId win) const;
  gfx::Box ClientRect(WinId win) const;
  gfx::Box ClientRectOnScreen(WinId win) const;
  gfx::Pt ClientToScreen(WinId win, gfx::Pt p) const;
  gfx::Pt ScreenToClient(WinId win, gfx::Pt p) const;
  // Moves and sizes without activating or changing the stacking order.
  void SetRect(WinId win, const gfx::Box& rect);
  // The window size that gives a client area of w x h.
  gfx::Pt WindowSizeFor(WinId win, int w, int h) const;
  static int FrameWidth(Frame f) { return WindowTree::FrameWidth(f); }
  static constexpr int kCaptionHeight = WindowTree::kCaptionHeight;
  void SetShape(WinId win, std::optional<gfx::Region> shape);  // window coordinates
  // The deepest visible window at a screen point, and where on it the point lies.
  WinId WindowAt(gfx::Pt screen, int* hit = nullptr) const;

  // --- Show, z-order, enable
  void ShowWindow(WinId win, Show how);
  bool IsVisible(WinId win) const;  // the window and every parent shown
  bool IsMinimised(WinId win) const;
  // A minimised pop-up (any top-level window but the primary one, which minimises the OS
  // window) shows as a small captioned tab along the bottom of the screen; a click on the tab
  // restores it. The tab of a window, or kNoWindow.
  WinId TabOf(WinId win) const;
  static constexpr int kTabWidth = 160;
  bool IsMaximised(WinId win) const;
  void BringToTop(WinId win);
  void EnableWindow(WinId win, bool enable);
  bool IsEnabled(WinId win) const;

  // --- Activation, focus, capture
  // Activates the top-level window of win; false when the active window refused to let go.
  bool Activate(WinId win) { return focus_.Activate(win); }
  WinId Active() const { return focus_.Active(); }
  bool AppActive() const { return focus_.AppActive(); }
  bool SetFocus(WinId win) { return focus_.SetFocus(win); }  // kNoWindow takes the focus away
  WinId Focus() const { return focus_.Focus(); }
  void SetCapture(WinId win) { focus_.SetCapture(win); }
  void ReleaseCapture() { SetCapture(kNoWindow); }
  WinId Capture() const { return focus_.Capture(); }
  // Modal windows, innermost last. While one is set, activation and focus stay inside it (its
  // own windows and the pop-ups it owns): activating another window brings the modal one
  // forward instead, and the focus never goes outside. A close request of the desktop (the
  // main window's close button, a logout) that comes meanwhile closes the innermost modal
  // window first, as its own close box would, and comes again once that window has gone: the
  // code that runs a modal loop is further up the stack and still uses what the main window
  // owns, so the main window never goes from inside one. A modal window that refuses to
  // close ends the request there.
  void PushModal(WinId win) { focus_.PushModal(win); }
  void PopModal(WinId win) { focus_.PopModal(win); }
  WinId ModalWindow() const { return focus_.ModalWindow(); }

  // --- Painting
  void Invalidate(WinId win, const gfx::Box* client_box = nullptr);
  // Paints at once what is invalid in the window and its children.
  void Update(WinId win);
  void UpdateAll();
  // Composes and presents the damaged parts of the screen, at most once per frame of the
  // display: until the next frame is due the damage is kept and presented with the frame.
  void Flush();
  // The same at once, whenever the last frame was.
  void FlushNow();
  // Marks a part of the screen for composing again (screen coordinates); any thread.
  void Damage(const gfx::Box& screen_box) { compositor_.Damage(screen_box); }
  // Frames and captions are drawn active for the active window and its owners.
  bool CaptionActive(WinId win) const { return focus_.CaptionActive(win); }

  // --- Timers
  void SetTimer(WinId win, int id, uint32_t ms) {
    if (IsWindow(win)) timers_.Set(win, id, ms, Ticks());
  }
  void KillTimer(WinId win, int id) { timers_.Kill(win, id); }

  // --- Messages
  // Sends a message to its window's procedure, then default processing when not handled.
  bool Send(Msg& m);
  void DefaultProc(Msg& m);
  // Queues a message; callable from any thread.
  void PostMessage(const Msg& m);
  void PostQuit(int code);
  // Takes the next message: posted ones, then input, timers and paints. False when none.
  bool PeekMessage(Msg* out);
  // Waits for input at most ms milliseconds, and less when a timer falls due earlier.
  void WaitMessage(uint32_t ms);
  bool HasInput();
  void Wake() { backend_->Wake(); }
  uint32_t LastInputTime() const { return input_.LastInputTime(); }

  // --- Cursor
  int RegisterCursor(std::unique_ptr<gfx::Surface> image, gfx::Pt hot) {
    return cursors_.Register(std::move(image), hot);
  }
  // The picture of a registered cursor and its hot spot, or nullptr.
  const gfx::Surface* CursorImage(int id, gfx::Pt* hot = nullptr) const {
    return cursors_.Image(id, hot);
  }
  void SetCursor(int id) { cursors_.Set(id); }
  int CursorShown() const { return cursors_.Shown(); }
  // The busy cursor overrides every other one while set.
  void SetBusy(bool busy) { cursors_.SetBusy(busy); }
  gfx::Pt CursorPos() const { return cursors_.Pos(); }
  void SetCursorPos(gfx::Pt screen) { cursors_.Warp(screen); }

  // --- Keys and buttons held now
  bool KeyHeld(int key) const { return input_.KeyHeld(key); }
  void ResetKey(int key) { input_.ResetKey(key); }
  int ButtonsHeld() const { return input_.ButtonsHeld(); }
  // Whether the desktop swaps the mouse buttons (a left-handed mouse): the buttons of mouse
  // messages are then the swapped ones, left being the physical right button.
  bool ButtonsSwapped() const { return backend_->ButtonsSwapped(); }
  unsigned Modifiers() const { return input_.Modifiers(); }
  uint32_t DoubleClickTime() const { return 500; }
  int DoubleClickDistance() const { return 4; }

  // --- Clipboard. Text is Windows-1252 with CR LF line ends. A picture the program puts there
  // stays inside the program; pictures of other programs come through the back end where it
  // can read them.
  void SetClipboardText(const std::string& text) { clipboard_.SetText(text); }
  std::string ClipboardText() { return clipboard_.Text(); }
  void SetClipboardPicture(std::unique_ptr<gfx::Surface> picture);
  // The program's own picture while it is on the clipboard, else the picture another program
  // put there (read from the back end once per change of the clipboard), else nullptr. The
  // pointer stays valid until the clipboard changes.
  const gfx::Surface* ClipboardPicture() { return clipboard_.Picture(); }
  // Empties the clipboard, the desktop's too.
  void EmptyClipboard() { clipboard_.Empty(); }
  void AddClipboardListener(WinId win) {
    if (IsWindow(win)) clipboard_.AddListener(win);
  }
  void RemoveClipboardListener(WinId win) { clipboard_.RemoveListener(win); }
  void Beep() { backend_->Beep(); }

  // --- Hand-offs: a file, folder or web address to the desktop's opener, a mail with an
  // attachment to the desktop's mail program.
  plat::HandOff ShellOpen(const std::string& target, int* error = nullptr) {
    return backend_->ShellOpen(target, error);
  }
  plat::HandOff SendMail(const plat::MailRequest& mail, int* error = nullptr) {
    return backend_->SendMail(mail, error);
  }

  // --- Threads
  // The canvas of a window for drawing from another thread; nullptr for an unknown window.
  std::shared_ptr<WindowCanvas> CanvasOf(WinId win);

  // --- Sprites and overlay
  // An image above every window, ANDed through its mask and XORed on (without a mask it is
  // copied). A sprite clipped to a window shows only over that window's client area.
  int CreateSprite(std::unique_ptr<gfx::Surface> image, std::unique_ptr<gfx::Surface> mask,
                   gfx::Pt pos, WinId clip = kNoWindow) {
    return compositor_.CreateSprite(std::move(image), std::move(mask), pos, clip);
  }
  void MoveSprite(int id, gfx::Pt pos) { compositor_.MoveSprite(id, pos); }
  void SetSpriteClip(int id, WinId clip) { compositor_.SetSpriteClip(id, clip); }
  void DestroySprite(int id) { compositor_.DestroySprite(id); }
  std::vector<int> Sprites() const { return compositor_.Sprites(); }
  // Draws on the overlay, which is XORed over everything; black leaves the screen as it is.
  // Callable from any thread; damaged is the box touched, in screen coordinates.
  void DrawOverlay(const gfx::Box& damaged, const std::function<void(gfx::Dc&)>& draw) {
    compositor_.DrawOverlay(damaged, draw);
  }
  void ClearOverlay() { compositor_.ClearOverlay(); }

  // --- Reading the screen
  // The composed screen in box (without sprite skip_sprite), as the player would see it.
  std::unique_ptr<gfx::Surface> Grab(const gfx::Box& box, int skip_sprite = 0);
  std::unique_ptr<gfx::Surface> GrabWindow(WinId win);
  // The presented screen (what the back end last showed).
  const gfx::Surface& Screen() const { return compositor_.Screen(); }

 private:
  friend class WindowCanvas;
  friend class FocusTracker;
  friend class InputTranslator;
  using Rec = WindowRec;

  // Sends a message the window system makes itself, written with the fields its kind uses,
  // and answers the receiver's result.
  intptr_t Notify(Msg m);
  Rec* R(WinId win) const { return tree_.R(win); }
  Rec* Root(Rec* r) const { return tree_.Root(r); }
  gfx::Pt StorePos(const Rec* r) const { return tree_.StorePos(r); }
  gfx::Box Insets(const Rec* r) const { return tree_.Insets(r); }
  gfx::Box ClientInStore(const Rec* r) const { return tree_.ClientInStore(r); }
  bool ShownDeep(const Rec* r) const { return tree_.ShownDeep(r); }
  gfx::Region VisibleInStore(const Rec* r, bool client_only) const {
    return tree_.VisibleInStore(r, client_only);
  }
  void DamageWindow(const Rec* r);
  void DamageScreen(const gfx::Box& b) { compositor_.Damage(b); }
  void EnsureStore(Rec* r);
  void RefreshCanvases();
  void InvalidateDeep(Rec* r, const gfx::Box& store_box);
  void PaintOne(Rec* r);
  void PaintNonClient(Rec* r);
  void DrawFrames();
  void ActivateNext(WinId preferred) { focus_.ActivateNext(preferred); }
  // Makes and removes the tabs of minimised pop-ups and lines them up.
  void UpdateTabs();
  Rec* ModalRoot() const { return focus_.ModalRoot(); }
  bool InsideModal(WinId win) const { return focus_.InsideModal(win); }
  void DestroyOne(WinId win);
  int HitTest(const Rec* r, gfx::Pt screen) const { return tree_.HitTest(r, screen); }
  // Milliseconds until held-back damage is due to be presented, or nothing when none waits.
  std::optional<uint32_t> NextFrameDue() { return compositor_.NextFrameDue(frames_dirty_); }

  std::unique_ptr<Backend> backend_;
  WindowTree tree_;
  Compositor compositor_;
  WinId primary_ = kNoWindow;
  std::vector<WinId> tab_order_;  // tabs of minimised pop-ups, right to left
  bool updating_tabs_ = false;

  TimerList timers_;
  std::mutex post_mutex_;
  std::deque<Msg> posted_;
  std::deque<RawInput> pending_input_;

  bool frames_dirty_ = false;  // frames or captions wait to be drawn

  FocusTracker focus_{*this};
  InputTranslator input_{*this};
  Cursors cursors_;

  Clipboard clipboard_;
};

}  // namespace wm
