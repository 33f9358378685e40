/*
 * Runs the installed colour dialog and carries its custom colours between comma-separated text and
 * an array. ChooseColour gets the list from the settings or the default text, lets the dialog work
 * on copies, then stores the result. The dialog is one function pointer shared by all callers.
 */
#include "graphics/colourchooser.h"

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

ColourDialog g_dialog = nullptr;

}  // namespace

CustomColours ParseColourList(const char* list) {
  CustomColours c;
  c.fill(kNoCustomColour);
  if (!list) return c;
  const char* p = list;
  for (size_t i = 0; i < c.size() && *p; ++i) {
    char* end = nullptr;
    long long v = std::strtoll(p, &end, 10);
    // A field without a number keeps its empty place but still uses up a position: "5,,7" gives 5,
    // empty, 7.
    if (end != p) c[i] = static_cast<uint32_t>(v);
    while (*end && *end != ',') ++end;
    if (*end != ',') break;
    p = end + 1;
  }
  return c;
}

CustomColours ReadCustomColours(const IniFile& settings, const char* default_list) {
  VString text = settings.Get(kCustomColoursKey);
  if (text.IsBlank()) return ParseColourList(default_list);
  return ParseColourList(text);
}

void WriteCustomColours(IniFile& settings, const CustomColours& colours) {
  // Widened to 64 bits so that values above 2147483647, such as the empty place 2155905152, are
  // stored as positive numbers.
  std::vector<int64_t> values(colours.begin(), colours.end());
  settings.SetList(settings.Section(), kCustomColoursKey, values);
}

ColourDialog SetColourDialog(ColourDialog dialog) {
  return std::exchange(g_dialog, dialog);
}

bool ChooseColour(gfx::Colour* colour, Window* owner, IniFile* settings, bool full,
                  const char* default_list) {
  CustomColours custom =
      settings ? ReadCustomColours(*settings, default_list) : ParseColourList(default_list);
  gfx::Colour chosen = *colour;
  bool ok = g_dialog && g_dialog(owner, &chosen, &custom, full);
  // The custom colours are kept even when the user cancels: they were edited in the dialog.
  if (settings) WriteCustomColours(*settings, custom);
  if (ok) *colour = chosen;
  return ok;
}
