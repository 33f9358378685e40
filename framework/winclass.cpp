/*
 * Turns packed class bits into a window class description that is made once and then shared. For
 * looks up the bits, icon and procedure together; on a miss it decodes the background, cursor and
 * icon fields and stores the result. Nothing is removed from the table, so references handed out
 * stay valid.
 */
#include "framework/winclass.h"

#include <cstdio>
#include <map>
#include <memory>
#include <tuple>

#include "platform/controls/control.h"
#include "platform/wm/wmtypes.h"

namespace {

using Key = std::tuple<uint32_t, uintptr_t, uintptr_t>;

std::map<Key, std::unique_ptr<WindowClass>>& Classes() {
  static std::map<Key, std::unique_ptr<WindowClass>> classes;
  return classes;
}

int g_first_cursor = wm::kCursorArrow;

}  // namespace

const WindowClass& WindowClass::For(uint32_t bits, uintptr_t icon, uintptr_t proc) {
  auto& classes = Classes();
  Key key{bits, icon, proc};
  auto it = classes.find(key);
  if (it != classes.end()) return *it->second;
  auto c = std::make_unique<WindowClass>();
  char name[64];
  // Bits 0x40003 with icon 0 and no procedure give the name _400030, whose last digit is the icon.
  if (proc)
    std::snprintf(name, sizeof name, "_%X%llX%llX", bits, static_cast<unsigned long long>(icon),
                  static_cast<unsigned long long>(proc));
  else
    std::snprintf(name, sizeof name, "_%X%llX", bits, static_cast<unsigned long long>(icon));
  c->name = name;
  c->bits = bits;
  switch ((bits >> 16) & 0xF) {
    case 2:
      c->no_background = true;
      break;
    case 3:
      c->background = gfx::Rgb(192, 192, 192);
      break;
    case 4:
    case 8:
      c->background = ctl::colours::kFace;
      break;
    case 5:
      c->background = gfx::Rgb(64, 64, 64);
      break;
    case 6:
      c->background = 0;
      break;
    case 7:
      c->background = gfx::Rgb(128, 128, 128);
      break;
    default:
      c->background = 0xFFFFFF;
      break;
  }
  switch ((bits >> 20) & 0xF) {
    case 2:
      c->cursor = wm::kCursorHidden;
      break;
    case 3:
      // The id is copied now, so a later SetFirstCursor does not change classes already made.
      c->cursor = g_first_cursor;
      break;
    default:
      c->cursor = wm::kCursorArrow;
      break;
  }
  c->icon = !(bits & (1u << 24));
  // Taken before the move, which leaves c empty.
  auto& ref = *c;
  classes.emplace(key, std::move(c));
  return ref;
}

int WindowClass::Count() {
  return static_cast<int>(Classes().size());
}

void WindowClass::SetFirstCursor(int id) {
  g_first_cursor = id;
}
