#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gfx {

// The program's texts are single-byte Windows-1252; fonts and the operating system speak
// Unicode. 0x80-0x9F carry the code page's own letters and signs (the euro sign, curly quotes,
// dashes, ...); its five unassigned bytes map to the control characters of the same value.
char32_t Cp1252ToUnicode(uint8_t c);
std::string Cp1252ToUtf8(std::string_view text);
// Characters that Windows-1252 cannot hold become '?'; malformed UTF-8 bytes too.
std::string Utf8ToCp1252(std::string_view text);

}  // namespace gfx
