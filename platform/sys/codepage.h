#pragma once

#include <string>

// The program keeps its text in the Windows Western code page (1252); the operating system
// speaks UTF-8. Every text that crosses to the system (file names, environment, locale) goes
// through these two conversions.
namespace plat {

// Windows-1252 text to UTF-8. The five code points the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) become the control characters of the same number, so nothing is lost.
std::string Utf8From1252(const char* text);

// UTF-8 text to Windows-1252. A character the code page cannot hold becomes '?'. A byte that
// does not start a valid UTF-8 sequence is taken as a 1252 character by itself, so that names
// made by other programs in a legacy encoding still come through readable.
std::string Utf8To1252(const char* text);

// File names cross without loss: the system's name, any bytes, becomes a 1252 text in which
// every character the code page holds is itself, and every other byte of the name (of a
// character outside the code page, or of a name in another encoding) is kPathEscape and two
// upper-case hex digits. NativePath gives the system's bytes back exactly; on a text without
// escapes it equals Utf8From1252.
inline constexpr char kPathEscape = '\x81';
std::string PathFromNative(const char* name);
std::string NativePath(const char* path);

}  // namespace plat
