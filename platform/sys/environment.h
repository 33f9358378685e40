#pragma once

#include <cstdint>
#include <string>

// The process and its surroundings: environment, user, language, program file, clock.
// Texts are Windows-1252.
namespace plat {

// The value of an environment variable, empty when it is unset.
std::string GetEnv(const char* name);
bool HasEnv(const char* name);

// The full path of the running program file.
std::string ProgramFilePath();
// The user's home folder ($HOME, else the account's).
std::string HomeFolder();
// The user's documents folder as the desktop's user folders name it (XDG_DOCUMENTS_DIR in
// user-dirs.dirs); empty when none is named or it does not exist.
std::string DocumentsFolder();
// The system's folder for temporary files ($TMPDIR when it names a folder, else /tmp), without
// a trailing separator.
std::string TempFolder();

// The user's language as one of the program's language codes: the first of LC_ALL,
// LC_MESSAGES and LANG that is set decides; en, es, ca, de, fr and it give eng, cas, cat, deu,
// fra and ita, anything else eng.
std::string UserLanguage();
// The same decision for a locale name such as "de_CH.UTF-8".
std::string LanguageOfLocale(const char* locale);

// Milliseconds from an arbitrary start, wrapping at 32 bits like the program's tick counts.
uint32_t TickCount();

}  // namespace plat
