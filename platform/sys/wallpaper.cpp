/*
 * Finds the desktop's background picture by asking the desktop's own settings. DesktopWallpaper
 * fills a WallpaperProbe from the environment, and DesktopWallpaperOf chooses the sources for that
 * desktop and asks them in turn. A source runs a settings program through probe.run or, for XFCE,
 * also reads the settings file; SettingPath turns the answer into a path. Paths stay in the
 * system's UTF-8 until the public functions convert them, because the existence test needs the
 * system's form. An empty string means "no picture" at each stage.
 */
#include "platform/sys/wallpaper.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/sys/codepage.h"
#include "platform/sys/environment.h"
#include "platform/sys/handoff.h"

extern char** environ;

namespace plat {
namespace {

// Each program asked gets this long; a desktop that answers at all answers within it.
constexpr int kRunMs = 1500;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Writes one to three bytes, enough up to 0xFFFF: 0x20AC becomes E2 82 AC. Callers keep to that
// range, Unquote by reading four hex digits and XmlText by its limit test.
void AppendUtf8(std::string* out, unsigned cp) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | cp >> 6));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | cp >> 12));
    out->push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// The text of a string as GVariant prints it: in single or double quotes, with backslash
// escapes. Anything unquoted is taken as it stands.
std::string Unquote(std::string_view s) {
  // The length test keeps a single quote character from counting as both its own opening and
  // closing quote.
  if (s.size() < 2 || (s.front() != '\'' && s.front() != '"') || s.back() != s.front())
    return std::string(s);
  std::string out;
  s = s.substr(1, s.size() - 2);
  for (size_t i = 0; i < s.size(); i++) {
    // A backslash at the very end has nothing to escape and is kept.
    if (s[i] != '\\' || i + 1 == s.size()) {
      out.push_back(s[i]);
      continue;
    }
    const char e = s[++i];
    switch (e) {
      case 'n':
        out.push_back('\n');
        break;
      case 't':
        out.push_back('\t');
        break;
      case 'u': {
        unsigned cp = 0;
        size_t n = 0;
        for (; n < 4 && i + 1 + n < s.size() && HexValue(s[i + 1 + n]) >= 0; n++)
          cp = cp * 16 + static_cast<unsigned>(HexValue(s[i + 1 + n]));
        if (n < 4) {
          out.push_back('u');
          break;
        }
        AppendUtf8(&out, cp);
        // Skips the digits; the loop's own step then leaves the last one.
        i += 4;
        break;
      }
      default:
        out.push_back(e);  // \\, \', \" and anything else stand for themselves
    }
  }
  return out;
}

// A "file:" address as a local path: the host must be empty or this machine's "localhost",
// and %XX escapes are decoded. Empty when it is no such address.
std::string PathOfFileUri(std::string_view uri) {
  constexpr std::string_view kScheme = "file://";
  if (uri.size() < kScheme.size()) return {};
  for (size_t i = 0; i < kScheme.size(); i++) {
    if (std::tolower(static_cast<unsigned char>(uri[i])) != kScheme[i]) return {};
  }
  uri.remove_prefix(kScheme.size());
  const size_t slash = uri.find('/');
  if (slash == std::string_view::npos) return {};
  const std::string_view host = uri.substr(0, slash);
  if (!host.empty() && host != "localhost") return {};
  uri.remove_prefix(slash);
  std::string out;
  for (size_t i = 0; i < uri.size(); i++) {
    // "%20" gives 2 * 16 + 0 = 32, a space. A percent sign without two hex digits behind it is
    // copied as it stands.
    if (uri[i] == '%' && i + 2 < uri.size() && HexValue(uri[i + 1]) >= 0 &&
        HexValue(uri[i + 2]) >= 0) {
      const char c = static_cast<char>(HexValue(uri[i + 1]) * 16 + HexValue(uri[i + 2]));
      if (c == '\0') return {};  // no path holds a zero byte
      out.push_back(c);
      i += 2;
    } else {
      out.push_back(uri[i]);
    }
  }
  return out;
}

// Decodes the five named entities and numeric character references of an XML attribute.
std::string XmlText(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); i++) {
    if (s[i] != '&') {
      out.push_back(s[i]);
      continue;
    }
    const size_t semi = s.find(';', i);
    if (semi == std::string_view::npos) {
      out.push_back('&');
      continue;
    }
    const std::string_view name = s.substr(i + 1, semi - i - 1);
    if (name == "amp") {
      out.push_back('&');
    } else if (name == "lt") {
      out.push_back('<');
    } else if (name == "gt") {
      out.push_back('>');
    } else if (name == "quot") {
      out.push_back('"');
    } else if (name == "apos") {
      out.push_back('\'');
    } else if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      unsigned cp = 0;
      // "&#x;" has a prefix but no digits and must not pass as a number.
      bool ok = name.size() > (hex ? 2u : 1u);
      for (size_t k = hex ? 2 : 1; ok && k < name.size(); k++) {
        const int d =
            hex ? HexValue(name[k])
                : (std::isdigit(static_cast<unsigned char>(name[k])) ? name[k] - '0' : -1);
        // The limit is tested before each multiplication, so cp cannot overflow however many
        // digits follow. A bad digit is -1 and spoils cp, but ok is then false and cp goes unused.
        // "&#233;" runs through 2, 23 and 233.
        ok = d >= 0 && cp < 0x10000;
        cp = cp * (hex ? 16 : 10) + static_cast<unsigned>(d);
      }
      if (!ok || cp == 0 || cp > 0xFFFF) {
        // A reference that cannot be decoded stays in the text, with its "&" and ";".
        out.append(s.substr(i, semi - i + 1));
      } else {
        AppendUtf8(&out, cp);
      }
    } else {
      out.append(s.substr(i, semi - i + 1));
    }
    // Continues behind the semicolon, so decoded text is not decoded again: "&amp;lt;" gives
    // "&lt;".
    i = semi;
  }
  return out;
}

// The value of attribute name in a start tag (the text between "<" and ">"); false without one.
// The attributes are walked in turn, so a name inside another attribute's value is no match.
bool Attribute(std::string_view tag, std::string_view name, std::string* value) {
  auto space = [&](size_t p) { return std::isspace(static_cast<unsigned char>(tag[p])) != 0; };
  size_t p = 0;
  while (p < tag.size() && !space(p)) p++;  // the element's name
  for (;;) {
    while (p < tag.size() && space(p)) p++;
    const size_t start = p;
    while (p < tag.size() && tag[p] != '=' && !space(p)) p++;
    const std::string_view attribute = tag.substr(start, p - start);
    while (p < tag.size() && space(p)) p++;
    // The "/" closing an empty element reads as a name without "=", so it ends the walk just as
    // the end of the tag does.
    if (attribute.empty() || p >= tag.size() || tag[p] != '=') return false;
    p++;
    while (p < tag.size() && space(p)) p++;
    if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\'')) return false;
    // The value ends at the same kind of quote that opened it; the other kind may stand inside.
    const size_t end = tag.find(tag[p], p + 1);
    if (end == std::string_view::npos) return false;
    if (attribute == name) {
      *value = XmlText(tag.substr(p + 1, end - p - 1));
      return true;
    }
    p = end + 1;
  }
}

// The picture of a setting in the system's UTF-8 (WallpaperFromSetting before the code page).
std::string SettingPath(std::string_view printed) {
  std::string text = Unquote(Trim(printed));
  // An absolute path is taken literally, so a percent sign in it stays. Other text must be a file
  // address or it gives an empty path.
  if (!text.empty() && text[0] == '/') return text;
  return PathOfFileUri(text);
}

// Scans for property tags without a full XML parser and returns the first picture property that
// yields a path. Nesting is ignored, so with several monitors or workspaces the first in the file
// wins.
std::string XfceChannelPath(std::string_view xml) {
  size_t at = 0;
  while ((at = xml.find("<property", at)) != std::string_view::npos) {
    const size_t end = xml.find('>', at);
    if (end == std::string_view::npos) break;
    const std::string_view tag = xml.substr(at + 1, end - at - 1);
    // Moving on before the tests lets each "continue" below reach the next tag instead of finding
    // this one again.
    at = end;
    std::string name, value;
    if (!Attribute(tag, "name", &name) || (name != "last-image" && name != "image-path")) continue;
    if (!Attribute(tag, "value", &value)) continue;
    std::string path = SettingPath(value);
    if (!path.empty()) return path;
  }
  return {};
}

// Hands on the text as printed, quotes included. Without a runner, or when the program fails, the
// result is empty, which SettingPath turns into no picture.
std::string Gsetting(const WallpaperProbe& probe, const char* schema, const char* key) {
  std::string out;
  if (!probe.run || !probe.run("gsettings", {"get", schema, key}, &out)) return {};
  return out;
}

// Gsetting does not unquote, which is why the compared style name carries its single quotes. An
// empty dark picture falls through to the ordinary one.
std::string Gnome(const WallpaperProbe& probe) {
  // A dark style shows its own picture when one is set.
  const bool dark =
      Trim(Gsetting(probe, "org.gnome.desktop.interface", "color-scheme")) == "'prefer-dark'";
  if (dark) {
    std::string path =
        SettingPath(Gsetting(probe, "org.gnome.desktop.background", "picture-uri-dark"));
    if (!path.empty()) return path;
  }
  return SettingPath(Gsetting(probe, "org.gnome.desktop.background", "picture-uri"));
}

std::string Cinnamon(const WallpaperProbe& probe) {
  return SettingPath(Gsetting(probe, "org.cinnamon.desktop.background", "picture-uri"));
}

std::string Mate(const WallpaperProbe& probe) {
  return SettingPath(Gsetting(probe, "org.mate.background", "picture-filename"));
}

std::string Xfce(const WallpaperProbe& probe) {
  // The running settings daemon first: its file is written some time after a change.
  std::string list;
  if (probe.run && probe.run("xfconf-query", {"-c", "xfce4-desktop", "-l"}, &list)) {
    std::istringstream lines(list);
    std::string property;
    int asked = 0;
    // Only picture properties count towards the eight. With RunFound each query may take kRunMs,
    // so the limit holds this loop to about 12 seconds.
    while (std::getline(lines, property) && asked < 8) {
      property = std::string(Trim(property));
      if (!property.ends_with("/last-image") && !property.ends_with("/image-path")) continue;
      asked++;
      std::string out;
      if (!probe.run("xfconf-query", {"-c", "xfce4-desktop", "-p", property}, &out)) continue;
      std::string path = SettingPath(out);
      if (!path.empty()) return path;
    }
  }
  // Also reached when the daemon answered but none of its properties gave a path.
  if (probe.config_home.empty()) return {};
  std::ifstream in(probe.config_home + "/xfce4/xfconf/xfce-perchannel-xml/xfce4-desktop.xml",
                   std::ios::binary);
  if (!in) return {};
  std::string xml;
  // Only the first megabyte is read: the file XFCE writes is a few kilobytes.
  xml.resize(1 << 20);
  // A file shorter than the buffer makes read set the stream's fail state, yet gcount still tells
  // how much arrived; the resize after it cuts off the unused zeros.
  in.read(xml.data(), static_cast<std::streamsize>(xml.size()));
  xml.resize(static_cast<size_t>(in.gcount()));
  return XfceChannelPath(xml);
}

using Source = std::string (*)(const WallpaperProbe&);

// The sources of the desktops XDG_CURRENT_DESKTOP names, in its order.
std::vector<Source> SourcesOf(const std::string& desktop) {
  std::vector<Source> sources;
  // Several names can lead to one source: "ubuntu:GNOME" adds Gnome once, at its first place,
  // which saves asking the same programs twice.
  auto add = [&](Source s) {
    for (Source have : sources)
      if (have == s) return;
    sources.push_back(s);
  };
  std::istringstream names(desktop);
  std::string name;
  while (std::getline(names, name, ':')) {
    // Upper case makes the tests independent of spelling, so "X-Cinnamon" is found by its
    // "CINNAMON" part.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name.find("XFCE") != std::string::npos) {
      add(Xfce);
    } else if (name == "MATE") {
      add(Mate);
    } else if (name.find("CINNAMON") != std::string::npos) {
      add(Cinnamon);
    } else if (name == "GNOME" || name == "UNITY" || name == "UBUNTU" || name == "BUDGIE" ||
               name == "POP" || name == "PANTHEON") {
      add(Gnome);  // desktops that keep GNOME's background keys
    }
  }
  return sources;
}

bool RunFound(const char* program, const std::vector<std::string>& args, std::string* out) {
  const std::string path = FindProgram(program);
  if (path.empty()) return false;
  return ProgramOutput(path, args, kRunMs, out);
}

// The monotonic clock is not moved when the system's time is set, so a deadline computed from it
// stays right.
int64_t NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

std::string WallpaperFromSetting(std::string_view printed) {
  return Utf8To1252(SettingPath(printed).c_str());
}

std::string WallpaperFromXfceChannel(std::string_view xml) {
  return Utf8To1252(XfceChannelPath(xml).c_str());
}

std::string DesktopWallpaperOf(const WallpaperProbe& probe) {
  std::vector<Source> sources = SourcesOf(probe.desktop);
  const bool known = !sources.empty();
  // With no desktop recognised, all four sources are tried in this fixed order.
  if (!known) sources = {Gnome, Xfce, Cinnamon, Mate};
  std::string first;
  for (Source source : sources) {
    std::string path = source(probe);
    if (path.empty()) continue;
    // A recognised desktop's setting is believed without a look at the disk. When guessing, the
    // picture must exist, since a setting may belong to a desktop that is not running; the first
    // path found is kept as the answer if none exists.
    if (known || !probe.exists || probe.exists(path)) return Utf8To1252(path.c_str());
    if (first.empty()) first = path;
  }
  return Utf8To1252(first.c_str());
}

std::string DesktopWallpaper() {
  // Presence decides, not content: a variable set to nothing also ends the search here.
  if (const char* given = std::getenv("QVDL_WALLPAPER")) return Utf8To1252(given);
  if (GetEnv("QVDL_BACKEND") == "headless") return {};
  WallpaperProbe probe;
  if (const char* d = std::getenv("XDG_CURRENT_DESKTOP")) probe.desktop = d;
  // A relative XDG_CONFIG_HOME is ignored in favour of the folder under HOME. With neither,
  // config_home stays empty and Xfce skips its file.
  if (const char* c = std::getenv("XDG_CONFIG_HOME"); c && *c == '/') {
    probe.config_home = c;
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    probe.config_home = std::string(h) + "/.config";
  }
  probe.run = RunFound;
  probe.exists = [](const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  };
  return DesktopWallpaperOf(probe);
}

// Succeeds only when the program ends its output and exits with 0 within timeout_ms, having
// written at most max_bytes. After a failure *out may hold part of the output. A started child is
// waited for on the way out, by force if need be, so none is left behind.
bool ProgramOutput(const std::string& program, const std::vector<std::string>& args, int timeout_ms,
                   std::string* out, size_t max_bytes) {
  out->clear();
  int fds[2];
  // O_CLOEXEC keeps both ends out of programs that other threads start meanwhile; the copy made as
  // descriptor 1 in the child does not carry the flag.
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  std::vector<std::string> storage;
  std::vector<char*> argv = ArgumentVector(program, args, &storage);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  sigset_t none, all;
  sigemptyset(&none);
  // Signals ignored here would stay ignored in the new program, so all are put back to their
  // default action.
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // While this process held a writing end open, read would never report the end of the output.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return false;
  }

  const int64_t deadline = NowMs() + timeout_ms;
  bool in_time = true;
  char buf[4096];
  for (;;) {
    // Computed afresh each round, so a program that prints in small pieces gains no extra time.
    const int64_t left = deadline - NowMs();
    if (left <= 0) {
      in_time = false;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) in_time = false;
    if (ready <= 0) break;
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the end of its output
    // Tested before the append, so *out does not grow past max_bytes.
    if (out->size() + static_cast<size_t>(n) > max_bytes) {
      // More than any answer we ask for: not the program we meant.
      in_time = false;
      break;
    }
    out->append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);

  // The output has ended; the program gets what is left of its time to exit.
  int status = 0;
  pid_t done = 0;
  // waitpid has no time limit, so it is polled every 2 ms and gives 0 while the program runs.
  // After a timeout or too much output the loop is skipped, and done stays 0 for the kill below.
  while (in_time) {
    done = waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    if (NowMs() >= deadline) {
      in_time = false;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (done != pid) {
    // SIGKILL cannot be caught or ignored, so the wait after it ends soon and clears the process
    // entry.
    kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace plat
