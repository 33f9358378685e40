#pragma once

#include <functional>
#include <vector>

#include "framework/window.h"

// The application's hidden control window, titled "WControl": it hears of clipboard changes
// and hands them to the registered listeners (newest first, until one handles the change), runs
// the commands and tips of dynamic pop-up menu items (ids 10000 and up) through the pop-up
// menu's handler, and passes key and mouse events to the application's input hook.
class WControl : public Window {
 public:
  static constexpr int kFirstDynamicId = 10000;

  WControl();
  // The one instance (made on first use), or nullptr before the application exists.
  static WControl* Get();

  bool IsA(const char* name, bool exact = false) const override;
  intptr_t HandleEvent(Event& ev) override;

  void AddClipboardListener(EventHandler* h);
  void RemoveClipboardListener(EventHandler* h);
  // Handles commands and EV_MENUSELECT of dynamic menu items; true when it did.
  void SetMenuHandler(std::function<bool(Event&)> handler) { menu_ = std::move(handler); }
  void SetInputHook(std::function<bool(Event&)> hook) { input_ = std::move(hook); }

 private:
  std::vector<EventHandler*> listeners_;
  std::function<bool(Event&)> menu_;
  std::function<bool(Event&)> input_;
};
