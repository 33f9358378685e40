#pragma once

#include <cstdint>

#include "framework/event.h"
#include "framework/windowref.h"

class EventHandler;
class Window;

// Event codes of the drag manager.
enum DragEventCode : uint16_t {
  EV_DRAGSTART = 24,
  EV_DRAGEND = 25,
  EV_DRAGSOURCE = 26,   // asks the source where the object may go
  EV_DRAGOVER = 27,     // asks the window under the cursor whether it takes the object
  EV_DROP = 28,         // the object is dropped on the target
  EV_DROPDEFAULT = 29,  // the target did not handle the drop
  EV_DRAGMONITOR = 30,  // asks the application's drag monitor first
};

// The payload of every drag event. A receiver answers a question (EVF_QUERY) by handling it;
// EVF_REFUSE says no. It may name another target.
struct DragEvent : Event {
  DragEvent(uint16_t c, intptr_t o, int sx, int sy)
      : Event(c, EVF_QUERY), object(o), x(sx), y(sy) {}
  intptr_t object;                 // what is dragged, as the source describes it
  int x, y;                        // the cursor on the screen
  Window* window = nullptr;        // the framework window under the cursor
  EventHandler* target = nullptr;  // an answer may name the target
  EventHandler* source = nullptr;
};

// The drag manager: while the user drags something, each step finds the drop target at the
// cursor (the drag monitor, then the window under the cursor, then the source) and shows by the
// cursor whether a drop is possible.
class Drgr {
 public:
  // Starts dragging object from source (EV_DRAGSTART to the source).
  Drgr(EventHandler* source, intptr_t object);
  // Ends the drag (EV_DRAGEND to the source) if it was not dropped.
  ~Drgr();
  Drgr(const Drgr&) = delete;
  Drgr& operator=(const Drgr&) = delete;

  // One step at a screen point; returns the target or nullptr, and sets the cursor.
  EventHandler* Step(int sx, int sy);
  // Drops at a screen point: EV_DROP to the target, EV_DROPDEFAULT when that is not handled.
  // True when there was a target.
  bool Drop(int sx, int sy);
  EventHandler* Target() const { return target_; }

  // Cursors for "a drop is possible" and "not here"; window-system cursor ids.
  static void SetCursors(int can_drop, int cannot_drop);

 private:
  EventHandler* Ask(EventHandler* h, uint16_t code, int sx, int sy, Window* under);

  EventHandler* source_;
  WindowRef source_ref_;  // when the source is a window
  intptr_t object_;
  EventHandler* target_ = nullptr;
  WindowRef target_ref_;  // when the target is a window
  bool ended_ = false;
};
