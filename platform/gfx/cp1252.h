#pragma once

#include <cstdint>

namespace gfx {

// The program's texts are single-byte Windows-1252; fonts are indexed by Unicode. 0x80-0x9F
// carry the code page's own letters and signs (the euro sign, curly quotes, dashes, ...); its
// five unassigned bytes map to the control characters of the same value. (Whole texts are
// converted to UTF-8 by plat::Utf8From1252.)
char32_t Cp1252ToUnicode(uint8_t c);

}  // namespace gfx
