#pragma once

#include <cstdint>

#include "framework/event.h"

class XPopMenu;

// The root of every object that receives events. Destroying a handler drops every posted event
// still queued for it.
class EventHandler {
 public:
  EventHandler() = default;
  EventHandler(const EventHandler&) = delete;
  EventHandler& operator=(const EventHandler&) = delete;
  virtual ~EventHandler();

  // Handles the codes of the class (setting EVF_HANDLED) and passes the others to the base
  // class; the result word carries an answer where a code has one.
  virtual intptr_t HandleEvent(Event& ev);
  // True when name is the class's own name; unless exact, also when a base class answers to it.
  // The root answers to "Object" and "EventHandler".
  virtual bool IsA(const char* name, bool exact = false) const;
  // Adds the object's own command items to a context menu; a class overrides one of the two.
  virtual void FillPopMenu(XPopMenu& menu);
  virtual void FillPopMenu(XPopMenu& menu, int kind);
};
