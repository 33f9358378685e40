/*
 * Get asks the running application whether the window still lives before handing out the stored
 * pointer.
 */
#include "framework/windowref.h"

#include "framework/app.h"
#include "framework/window.h"

WindowRef::WindowRef(const Window* w)
    : window_(const_cast<Window*>(w)), serial_(w != nullptr ? w->Serial() : 0) {}

Window* WindowRef::Get() const {
  App* app = App::Get();
  return app != nullptr && app->IsAlive(*this) ? window_ : nullptr;
}
