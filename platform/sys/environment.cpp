/*
 * Answers questions about the process and its user from environment variables, /proc, the account
 * database and the desktop's folder settings. Folder paths are put together and tested in the
 * system's own bytes and converted with Utf8To1252 only when returned, since stat and fopen need
 * the original spelling. A lookup that finds nothing gives an empty string or a fixed default, not
 * an error.
 */
#include "platform/sys/environment.h"

#include <pwd.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/sys/codepage.h"

namespace plat {

// An unset variable and an empty one look the same here; HasEnv tells them apart.
std::string GetEnv(const char* name) {
  const char* value = std::getenv(name);
  return value ? Utf8To1252(value) : std::string();
}

bool HasEnv(const char* name) {
  return std::getenv(name) != nullptr;
}

std::string ProgramFilePath() {
  std::vector<char> buf(4096);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return std::string();
    // readlink cuts a long path silently and adds no terminating zero, so a result that fills the
    // buffer may be incomplete and is read again into one twice as large.
    if (static_cast<size_t>(n) < buf.size()) return Utf8To1252(std::string(buf.data(), n).c_str());
    buf.resize(buf.size() * 2);
  }
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return Utf8To1252(home);
  if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return Utf8To1252(pw->pw_dir);
  return std::string();
}

std::string DocumentsFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string home;
  if (const char* h = std::getenv("HOME"); h && *h) home = h;
  // A relative XDG_CONFIG_HOME is ignored. With HOME missing too, the result is exactly
  // "/.config", which the next line takes as having no place to look.
  std::string file = config && *config == '/' ? std::string(config) : home + "/.config";
  if (file == "/.config") return std::string();
  file += "/user-dirs.dirs";
  FILE* in = std::fopen(file.c_str(), "r");
  if (!in) return std::string();
  std::string folder;
  char line[1024];
  while (std::fgets(line, sizeof line, in)) {
    std::string l = line;
    while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
    const std::string key = "XDG_DOCUMENTS_DIR=";
    if (l.compare(0, key.size(), key) != 0) continue;
    std::string v = l.substr(key.size());
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    // With HOME set to /home/u, "$HOME/Papers" becomes /home/u/Papers.
    if (v.compare(0, 5, "$HOME") == 0) {
      if (home.empty()) continue;
      v = home + v.substr(5);
    }
    // There is no break here, so a later entry overrides an earlier one.
    if (!v.empty() && v[0] == '/') folder = v;
  }
  std::fclose(in);
  struct stat st;
  if (folder.empty() || stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return std::string();
  // The desktop's own "no documents folder" is the home folder itself.
  if (folder == home) return std::string();
  return Utf8To1252(folder.c_str());
}

std::string TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  struct stat st;
  if (tmp && *tmp == '/' && stat(tmp, &st) == 0 && S_ISDIR(st.st_mode)) {
    std::string folder = tmp;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return Utf8To1252(folder.c_str());
  }
  return "/tmp";
}

std::string LanguageOfLocale(const char* locale) {
  static const char* const kCodes[][2] = {{"en", "eng"}, {"es", "cas"}, {"ca", "cat"},
                                          {"de", "deu"}, {"fr", "fra"}, {"it", "ita"}};
  // The length test makes locale[2] readable: for "de" it is the terminating zero, which is not a
  // letter.
  if (locale && std::strlen(locale) >= 2) {
    char lang[3] = {static_cast<char>(std::tolower(static_cast<unsigned char>(locale[0]))),
                    static_cast<char>(std::tolower(static_cast<unsigned char>(locale[1]))), 0};
    // Only a language of exactly two letters counts: "cat" or "C" is no match for "ca".
    bool whole = !std::isalpha(static_cast<unsigned char>(locale[2]));
    for (const auto& code : kCodes) {
      if (whole && std::strcmp(lang, code[0]) == 0) return code[1];
    }
  }
  return "eng";
}

std::string UserLanguage() {
  // The first variable with a value decides even when its language is not in the table: LC_ALL=C
  // gives eng although LANG says de_DE.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return LanguageOfLocale(value);
  }
  return "eng";
}

uint32_t TickCount() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  uint64_t ms =
      static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

}  // namespace plat
