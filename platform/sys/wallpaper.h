#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The picture on the user's desktop, asked of the desktop's own settings: GNOME (and the
// desktops that share its keys), Cinnamon and MATE through gsettings, XFCE through
// xfconf-query or its settings file. Programs are run directly with fixed arguments, never
// through a shell, and only for a short time. Paths are Windows-1252 text.
namespace plat {

// The file of the desktop's picture, or empty when the desktop does not tell. The environment
// variable QVDL_WALLPAPER, when set, is the answer (empty included); the headless back end
// (QVDL_BACKEND=headless) asks nothing else, so that tests never see the machine's desktop.
// The file is not checked: it may be gone.
std::string DesktopWallpaper();

// What the lookup needs of the machine; tests give their own.
struct WallpaperProbe {
  // The desktops in use, as XDG_CURRENT_DESKTOP names them ("ubuntu:GNOME"); empty: unknown,
  // and every desktop is asked.
  std::string desktop;
  // The user's settings folder ($XDG_CONFIG_HOME, else ~/.config), in the system's UTF-8.
  std::string config_home;
  // Runs a program by name with its arguments and gives what it printed; false when it is
  // missing, fails or does not finish in time.
  std::function<bool(const char* program, const std::vector<std::string>& args, std::string* out)>
      run;
  // Whether a file exists (UTF-8 path); unset: every file does.
  std::function<bool(const std::string& path)> exists;
};
// The lookup itself: the desktops named are asked in turn; with none known, every desktop is
// asked and the first picture that exists wins (else the first named).
std::string DesktopWallpaperOf(const WallpaperProbe& probe);

// The picture named by one setting as gsettings or xfconf-query prints it: a quoted or plain
// text that is a local path or a "file:" address (decoded). Empty for anything else.
std::string WallpaperFromSetting(std::string_view printed);
// The picture XFCE's desktop settings file names: the first non-empty "last-image" (or the
// older "image-path") property.
std::string WallpaperFromXfceChannel(std::string_view xml);

// Runs program (a full path) with args, without a shell, reading nothing and with its errors
// dropped; *out gets its standard output (at most max_bytes). True when it ended by itself
// with status 0 within timeout_ms; a program still running then is killed. Nothing is left
// running either way.
bool ProgramOutput(const std::string& program, const std::vector<std::string>& args, int timeout_ms,
                   std::string* out, size_t max_bytes = 65536);

}  // namespace plat
