// The desktop picture: the settings texts of each desktop, which desktop is asked, running a
// program for its output, and the override that tests live by.
#include "platform/sys/wallpaper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/testenv.h"

namespace {

using testenv::EnvVar;

TEST(Wallpaper, SettingTexts) {
  struct Case {
    const char* printed;
    const char* want;
  } cases[] = {
      // gsettings quotes strings; GNOME and Cinnamon give addresses, MATE paths
      {"'file:///usr/share/backgrounds/warty.jpg'\n", "/usr/share/backgrounds/warty.jpg"},
      {"'file:///home/me/My%20Pictures/sea%2Cview.png'", "/home/me/My Pictures/sea,view.png"},
      {"'file://localhost/home/me/a.jpg'", "/home/me/a.jpg"},
      {"'/usr/share/backgrounds/mate/desktop/Stripes.png'",
       "/usr/share/backgrounds/mate/desktop/Stripes.png"},
      // a quote in the name: gsettings switches to double quotes, or escapes it
      {"\"file:///home/me/it's.jpg\"", "/home/me/it's.jpg"},
      {"'/home/me/it\\'s \\\\ here.jpg'", "/home/me/it's \\ here.jpg"},
      // names outside ASCII reach the program in its code page
      {"'file:///home/me/Caf%C3%A9.jpg'", "/home/me/Caf\xE9.jpg"},
      {"'/home/me/Caf\\u00e9.jpg'", "/home/me/Caf\xE9.jpg"},
      // xfconf-query prints the bare path
      {"/usr/share/backgrounds/xfce/xfce-blue.jpg\n", "/usr/share/backgrounds/xfce/xfce-blue.jpg"},
      // nothing, or nothing on this machine
      {"''", ""},
      {"", ""},
      {"'http://example.org/a.jpg'", ""},
      {"'file://otherhost/a.jpg'", ""},
      {"'file:///a%00b.jpg'", ""},
      {"'relative/a.jpg'", ""},
      {"'", ""},
      {"'file://'", ""},
      // a broken escape is kept as text, never read past the end
      {"'/a%4.jpg'", "/a%4.jpg"},
      {"'/a\\u12'", "/au12"},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::WallpaperFromSetting(c.printed), c.want) << c.printed;
}

TEST(Wallpaper, XfceSettingsFile) {
  struct Case {
    const char* xml;
    const char* want;
  } cases[] = {
      {R"(<channel name="xfce4-desktop" version="1.0">
  <property name="backdrop" type="empty">
    <property name="screen0" type="empty">
      <property name="monitorVirtual1" type="empty">
        <property name="workspace0" type="empty">
          <property name="color-style" type="int" value="0"/>
          <property name="last-image" type="string" value="/usr/share/backgrounds/xfce/xfce-verticals.png"/>
        </property>
      </property>
    </property>
  </property>
</channel>)",
       "/usr/share/backgrounds/xfce/xfce-verticals.png"},
      // an empty workspace first; entities and the older key
      {R"(<property name="last-image" type="string" value=""/>
<property type="string" name='image-path' value="/home/me/Tom &amp; Jerry&#233;.jpg"/>)",
       "/home/me/Tom & Jerry\xE9.jpg"},
      // the key's name inside another attribute's value is not the key
      {R"(<property value="/x name='last-image'" name="color"/>)", ""},
      // a name that merely ends in the key, and a cut-off file
      {R"(<property name="xlast-image" value="/no.jpg"/><property name="last-image" value="/cut)",
       ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::WallpaperFromXfceChannel(c.xml), c.want) << c.xml;
}

// A machine whose programs print fixed answers; records what was run.
struct FakeDesktop {
  std::map<std::string, std::string> answers;  // "program arg arg" -> output
  std::vector<std::string> runs;
  plat::WallpaperProbe Probe(const char* desktop) {
    plat::WallpaperProbe p;
    p.desktop = desktop;
    p.run = [this](const char* program, const std::vector<std::string>& args, std::string* out) {
      std::string line = program;
      for (const std::string& a : args) line += " " + a;
      runs.push_back(line);
      auto it = answers.find(line);
      if (it == answers.end()) return false;
      *out = it->second;
      return true;
    };
    return p;
  }
};

TEST(Wallpaper, EachDesktopIsAskedItsOwnKeys) {
  const std::string gnome = "gsettings get org.gnome.desktop.background picture-uri";
  const std::string dark = "gsettings get org.gnome.desktop.background picture-uri-dark";
  const std::string scheme = "gsettings get org.gnome.desktop.interface color-scheme";
  const std::string cinnamon = "gsettings get org.cinnamon.desktop.background picture-uri";
  const std::string mate = "gsettings get org.mate.background picture-filename";
  const std::string xfce_list = "xfconf-query -c xfce4-desktop -l";
  const std::string xfce0 =
      "xfconf-query -c xfce4-desktop -p /backdrop/screen0/monitor0/workspace0/last-image";
  struct Case {
    const char* name;
    const char* desktop;
    std::map<std::string, std::string> answers;
    const char* want;
  } cases[] = {
      {"gnome light",
       "ubuntu:GNOME",
       {{scheme, "'default'\n"}, {gnome, "'file:///l.jpg'\n"}, {dark, "'file:///d.jpg'\n"}},
       "/l.jpg"},
      {"gnome dark",
       "GNOME",
       {{scheme, "'prefer-dark'\n"}, {gnome, "'file:///l.jpg'\n"}, {dark, "'file:///d.jpg'\n"}},
       "/d.jpg"},
      {"gnome dark without its own picture",
       "GNOME",
       {{scheme, "'prefer-dark'\n"}, {gnome, "'file:///l.jpg'\n"}, {dark, "''\n"}},
       "/l.jpg"},
      {"cinnamon",
       "X-Cinnamon",
       {{gnome, "'file:///g.jpg'"}, {cinnamon, "'file:///c.jpg'"}},
       "/c.jpg"},
      {"mate", "MATE", {{gnome, "'file:///g.jpg'"}, {mate, "'/m.jpg'"}}, "/m.jpg"},
      {"xfce",
       "XFCE",
       {{xfce_list,
         "/backdrop/screen0/monitor0/workspace0/color-style\n"
         "/backdrop/screen0/monitor0/workspace0/last-image\n"},
        {xfce0, "/x.jpg\n"}},
       "/x.jpg"},
      // a known desktop that has no picture is not second-guessed by another's settings
      {"mate without a picture", "MATE", {{gnome, "'file:///g.jpg'"}, {mate, "''"}}, ""},
      {"unknown desktop: the first that answers",
       "",
       {{mate, "'/m.jpg'"}, {cinnamon, "'file:///c.jpg'"}},
       "/c.jpg"},
      {"no desktop program", "KDE", {}, ""},
  };
  for (const Case& c : cases) {
    FakeDesktop machine;
    machine.answers = c.answers;
    EXPECT_EQ(plat::DesktopWallpaperOf(machine.Probe(c.desktop)), c.want) << c.name;
  }
}

TEST(Wallpaper, UnknownDesktopPrefersAPictureThatExists) {
  FakeDesktop machine;
  machine.answers = {
      {"gsettings get org.gnome.desktop.background picture-uri", "'file:///gone.jpg'"},
      {"gsettings get org.mate.background picture-filename", "'/here.jpg'"}};
  plat::WallpaperProbe probe = machine.Probe("");
  probe.exists = [](const std::string& path) { return path == "/here.jpg"; };
  EXPECT_EQ(plat::DesktopWallpaperOf(probe), "/here.jpg");
  probe.exists = [](const std::string&) { return false; };
  EXPECT_EQ(plat::DesktopWallpaperOf(probe), "/gone.jpg");
}

TEST(Wallpaper, XfceFallsBackToItsSettingsFile) {
  const std::string config = testenv::NewDir("wallpaper_config");
  const std::string folder = config + "/xfce4/xfconf/xfce-perchannel-xml";
  std::filesystem::create_directories(folder);
  testenv::WriteText(folder + "/xfce4-desktop.xml",
                     "<channel><property name=\"last-image\" value=\"/from/file.jpg\"/></channel>");
  FakeDesktop machine;  // xfconf-query is missing
  plat::WallpaperProbe probe = machine.Probe("XFCE");
  probe.config_home = config;
  EXPECT_EQ(plat::DesktopWallpaperOf(probe), "/from/file.jpg");
  ASSERT_EQ(machine.runs.size(), 1u);
  EXPECT_EQ(machine.runs[0], "xfconf-query -c xfce4-desktop -l");
}

TEST(Wallpaper, ProgramOutputEndsEveryRun) {
  std::string out;
  EXPECT_TRUE(plat::ProgramOutput("/bin/sh", {"-c", "printf 'a b'; printf c >&2"}, 2000, &out));
  EXPECT_EQ(out, "a b");  // the arguments arrive as given, and errors are dropped
  EXPECT_FALSE(plat::ProgramOutput("/bin/sh", {"-c", "echo x; exit 3"}, 2000, &out));
  EXPECT_FALSE(plat::ProgramOutput("/no/such/program", {}, 2000, &out));
  // Too much output, and a program that outlives its time: both are stopped.
  EXPECT_FALSE(plat::ProgramOutput("/bin/sh", {"-c", "yes"}, 2000, &out, 1000));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(plat::ProgramOutput("/bin/sleep", {"10"}, 100, &out));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

// Tests run headless: only the override answers, whatever the machine's desktop says.
TEST(Wallpaper, HeadlessAnswersOnlyTheOverride) {
  EnvVar backend("QVDL_BACKEND", "headless");
  EnvVar desktop("XDG_CURRENT_DESKTOP", "GNOME");
  {
    EnvVar given("QVDL_WALLPAPER", "/pictures/Caf\xC3\xA9.jpg");
    EXPECT_EQ(plat::DesktopWallpaper(), "/pictures/Caf\xE9.jpg");
  }
  EnvVar none("QVDL_WALLPAPER", nullptr);
  EXPECT_EQ(plat::DesktopWallpaper(), "");
}

}  // namespace
