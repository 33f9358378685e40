#include "framework/eventhandler.h"

#include <cstring>

#include "framework/app.h"

namespace {
// A class that overrides neither FillPopMenu would call itself back and forth for ever.
bool g_filling = false;
}  // namespace

EventHandler::~EventHandler() {
  if (App* app = App::Get()) app->ForgetTarget(this);
}

intptr_t EventHandler::HandleEvent(Event&) {
  return 0;
}

bool EventHandler::IsA(const char* name, bool) const {
  return !std::strcmp(name, "EventHandler") || !std::strcmp(name, "Object");
}

void EventHandler::FillPopMenu(XPopMenu& menu) {
  FillPopMenu(menu, 0);
}

void EventHandler::FillPopMenu(XPopMenu& menu, int) {
  if (g_filling) return;
  g_filling = true;
  FillPopMenu(menu);
  g_filling = false;
}
