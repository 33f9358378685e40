// Any text as the credits window's markup: reading it must stay within the text and give
// values the window can use (a step time of at least 1 ms, font sizes it can open).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/creditsmarkup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const CreditsMarkup m =
      CreditsMarkup::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (m.step_ms < 1) __builtin_trap();
  for (const CreditsMarkup::Font& f : m.fonts)
    if (f.points < 1 || f.points > 200) __builtin_trap();
  return 0;
}
