#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/status.h"
#include "framework/event.h"
#include "framework/eventhandler.h"
#include "framework/window.h"
#include "platform/gfx/font.h"
#include "platform/wm/windowsystem.h"

// The application object: one per process. It holds the window list, the posted-event queue
// with its live targets, the modal stack and the message loop, and translates the window
// system's messages into events for the framework's windows.
class App {
 public:
  // Runs on the given window system, or on the back end QVDL_BACKEND names; Ok() tells whether
  // one could be started.
  explicit App(std::unique_ptr<wm::WindowSystem> ws = nullptr);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  static App* Get() { return instance_; }
  bool Ok() const { return ws_ != nullptr; }
  wm::WindowSystem& Wm() { return *ws_; }
  uint32_t Ticks() { return ws_->Ticks(); }

  // --- Sending and posting
  // Clears EVF_HANDLED, sets the target when empty and lets the target handle the event.
  intptr_t Send(Event& ev, EventHandler* target);
  // A command to a handler; the flags the handler left go to *flags.
  intptr_t SendCommand(EventHandler* target, int id, intptr_t arg = 0, uint8_t* flags = nullptr);
  // Queues an event (marked EVF_OWNED; the queue deletes it) for the target, due at a tick count
  // or, with kAsap, at the next idle pass.
  static constexpr int64_t kAsap = -1;
  void Post(EventHandler* target, Event* ev, int64_t due = kAsap);
  void PostCommand(EventHandler* target, int id, intptr_t arg = 0, int64_t due = kAsap);
  // Called by a handler on the posted event it is handling: keeps it queued, for new_target when
  // given and due at due unless that is kAsap (a due of 0 means now).
  void Repost(EventHandler* new_target, int64_t due);
  // Gives a window the focus once the current message is done (a focus change from inside a
  // focus or activation handler must wait).
  void PostFocus(wm::WinId win);
  // Sends to every registered window but except, skipping windows that ignore broadcasts and
  // embedded windows whose parent is except.
  void Broadcast(Event& ev, Window* except);
  void SuspendBroadcasts(bool suspend) { broadcasts_suspended_ = suspend; }
  // Drops every live-target record of a handler that is going away.
  void ForgetTarget(EventHandler* h);
  bool IsLiveTarget(EventHandler* h) const { return live_.count(h) != 0; }
  size_t QueuedEvents() const;

  // --- The message loop
  // Until the quit message; returns its exit code.
  int Run();
  // Runs a window modally and returns the result given to its Destroy.
  int RunModal(Window* w);
  // Told when the first modal window starts (true) and when the last one ends (false): what
  // floats over the screen, such as the loupe, steps aside meanwhile.
  void SetModalHook(std::function<void(bool modal)> hook) { modal_hook_ = std::move(hook); }
  // Delivers the posted events that are due, then runs the program's idle routine.
  void IdlePass();
  void SetIdleRoutine(std::function<void()> routine) { idle_routine_ = std::move(routine); }
  // While set, idle passes run every 10 ms instead of every 100 ms.
  void SetFastIdle(EventHandler* client) { fast_idle_ = client; }
  EventHandler* FastIdle() const { return fast_idle_; }
  uint32_t LastIdle() const { return last_idle_; }
  // Processes one message of the window system (the translation into events).
  void ProcessMessage(wm::Msg& m);
  // The window procedure of every framework window.
  bool WindowProc(Window* w, wm::Msg& m);

  // --- Windows
  void Register(Window* w);
  void Unregister(Window* w);
  // Whether the window a handle names still lives; a window made later at the same address
  // does not count.
  bool IsAlive(const WindowRef& w) const;
  const std::vector<Window*>& Windows() const { return windows_; }
  void SetMainWindow(Window* w) { main_ = w; }
  Window* MainWindow() const { return main_; }
  Window* MouseWindow() const { return mouse_window_; }
  Window* PaintingWindow() const { return painting_; }
  // Whether the caller runs on the thread that made the application object and runs its loop.
  bool OnWindowThread() const { return std::this_thread::get_id() == window_thread_; }
  Window* ActiveDialog() const { return active_dialog_; }
  wm::Msg* CurrentMessage() const { return current_message_; }
  EventHandler* DragMonitor() const { return drag_monitor_; }
  void SetDragMonitor(EventHandler* h) { drag_monitor_ = h; }
  const std::vector<Window*>& ModalStack() const { return modal_; }
  void LeaveModal(Window* w);
  void SetModalResult(int r) { modal_result_ = r; }
  // The result the last modal window ended with.
  int ModalResult() const { return modal_result_; }
  uint32_t LastInputTime() const { return last_input_; }
  bool Dragging() const { return dragging_; }

  // --- Services of the desktop
  // Opens a file, folder or web address with the desktop's program for it. A missing opener
  // gives kErrFileNotFound and a failed start kErrSystem, the detail naming the opener.
  Status ShellOpen(const char* target);
  // Has the desktop's mail program compose a mail with an attachment; errors as for ShellOpen.
  Status SendMail(const char* subject, const char* body, const char* attachment);

  // --- Resources: fonts, cursors and the program icon
  // The framework's three fonts: "Small Fonts" 7 points thin, "MS Sans Serif" 8 points and the
  // same in bold (the application font). Opened on first use; nullptr when no face is usable.
  enum AppFontKind { kFontSmall = 0, kFontThin = 1, kFontBold = 2 };
  std::shared_ptr<const gfx::Font> AppFont(AppFontKind kind);
  // The application's cursors: slots 0 to 4 (grab, the platform's arrow, open hand, pin, busy)
  // and the program's cursor resources 300 and 301. Answers a cursor id of the window system;
  // anything else is the arrow.
  enum AppCursorSlot { kCursorGrab = 0, kCursorOpenHand = 2, kCursorPin = 3, kCursorBusy = 4 };
  int AppCursor(int slot_or_resource) const;
  // The size of the application's cursors, and so of the pin picture.
  static constexpr int kCursorSize = 32;
  // Loads the cursor pictures, the program icon and the button bitmaps from folder (the
  // program's "res" folder when empty); a missing or unreadable picture is replaced by the
  // built-in drawing.
  void LoadResources(const std::string& folder = std::string());
  const gfx::Surface* Icon() const { return icon_.get(); }
  // The picture shown on a push button of a standard id (OK, Cancel, Help, Open, Save, ...),
  // cut from the application's three button bitmaps; nullptr for other ids.
  std::shared_ptr<gfx::Surface> ButtonPicture(int id);
  // The size of one button picture; the button bitmaps are strips of such cells.
  static constexpr int kButtonPictureSize = 16;
  // The built-in drawing of a resource picture ("grab", "hand", "pin", "busy", "cursor300",
  // "cursor301", "icon", and the button bitmaps "buttons101", "buttons102", "buttons104"), with
  // its hot spot; nullptr for an unknown name.
  static std::unique_ptr<gfx::Surface> BuiltInPicture(const char* name, gfx::Pt* hot);
  // The file name of a resource picture in the resource folder.
  static std::string ResourceFile(const char* name) { return std::string(name) + ".png"; }

 private:
  struct Entry {
    EventHandler* target;
    Event* ev;
    int64_t due;
    bool dispatching = false;  // being handled: a nested idle pass leaves it alone
  };
  struct Dispatch {
    Entry* entry;
  };

  bool IsDue(int64_t due, uint32_t now) const;
  // Whether a window is in the list. Only for pointers the lists below keep current (Unregister
  // takes a window out of all of them); a pointer held across a call must be a WindowRef.
  bool IsRegistered(const Window* w) const;
  // The number separators of the user's locale for the program's number formats.
  static void SetSeparatorsFromLocale();
  void DropLiveRecord(EventHandler* h);
  // The message loop of Run and RunModal; ends when done() turns true or a quit message comes.
  int Loop(const std::function<bool()>& done, bool* quit);
  bool DialogKeys(Window* w, wm::Msg& m);
  bool TranslateKey(Window* w, wm::Msg& m);
  bool TranslateMouse(Window* w, wm::Msg& m);
  bool TranslateActivate(Window* w, wm::Msg& m);
  bool InActiveChain(Window* w) const;

  static constexpr int kPostedSetFocus = 1;  // a posted message: give data's window the focus

  static App* instance_;
  std::unique_ptr<wm::WindowSystem> ws_;
  std::vector<Window*> windows_;
  Window* main_ = nullptr;
  Window* mouse_window_ = nullptr;
  Window* painting_ = nullptr;
  Window* active_dialog_ = nullptr;
  wm::Msg* current_message_ = nullptr;
  std::thread::id window_thread_;
  EventHandler* fast_idle_ = nullptr;
  EventHandler* drag_monitor_ = nullptr;
  std::function<void()> idle_routine_;
  bool broadcasts_suspended_ = false;

  std::vector<std::unique_ptr<Entry>> queue_;
  std::multiset<EventHandler*> live_;
  std::vector<Dispatch> dispatching_;
  int idle_depth_ = 0;
  uint32_t last_idle_ = 0;

  std::vector<Window*> modal_;
  std::function<void(bool modal)> modal_hook_;
  std::map<Window*, std::vector<Window*>> modal_disabled_;  // by each modal window
  int modal_result_ = 0;

  // Input translation state: the press that may start a drag, and the Alt rule.
  gfx::Pt press_point_;
  wm::WinId press_window_ = wm::kNoWindow;
  uint32_t press_time_ = 0;
  bool dragging_ = false;
  bool other_key_seen_ = true;
  uint32_t last_input_ = 0;

  std::shared_ptr<const gfx::Font> fonts_[3];
  std::map<int, int> cursors_;  // slot or resource number -> cursor id
  std::unique_ptr<gfx::Surface> icon_;
  std::unique_ptr<gfx::Surface> button_bitmaps_[3];  // 101, 102, 104; built in until loaded
  std::map<int, std::shared_ptr<gfx::Surface>> button_pictures_;  // cut on first use, by id
};
