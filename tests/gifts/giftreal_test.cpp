// The real gift: built from the program's own player and self-extractor, started where the game
// is not installed (no environment at all, an empty home, outside the build tree), in its test
// mode; and both programs need nothing from the machine beyond the C library and what the
// window and sound libraries load.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "foundation/file.h"
#include "gifts/giftbuilder.h"
#include "gifts/giftfixture.h"
#include "gifts/giftkeys.h"
#include "gifts/gifttest.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

std::string Output(const std::string& cmd) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
  if (!p) return out;
  std::array<char, 4096> buf;
  while (size_t n = fread(buf.data(), 1, buf.size(), p.get())) out.append(buf.data(), n);
  return out;
}

// The libraries ldd lists for a program: name => resolved path.
std::vector<std::pair<std::string, std::string>> Libraries(const std::string& program) {
  std::vector<std::pair<std::string, std::string>> libs;
  std::istringstream in(Output("ldd '" + program + "' 2>&1"));
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string name, arrow, path;
    words >> name >> arrow >> path;
    if (name.empty() || name.find("linux-vdso") == 0) continue;
    libs.emplace_back(name, arrow == "=>" ? path : name);
  }
  return libs;
}

bool CLibraryPart(const std::string& name) {
  for (const char* p : {"libc.so", "libm.so", "libpthread.so", "libdl.so", "librt.so", "ld-linux"})
    if (name.find(p) != std::string::npos) return true;
  return false;
}

// What the static window and sound library reaches at run time: the sound servers', the
// Wayland client's, the display buffers' and the keyboard map's libraries, which have no
// static archive; they bring their own dependencies.
bool SdlRuntimePart(const std::string& name) {
  for (const char* p : {"libasound.so", "libpulse", "libsamplerate.so", "libgbm.so", "libwayland-",
                        "libxkbcommon.so", "libdecor-0.so"})
    if (name.find(p) == 0) return true;
  return false;
}

void ExpectOnlyAllowedLibraries(const std::string& program) {
  SCOPED_TRACE(program);
  const auto libs = Libraries(program);
  ASSERT_FALSE(libs.empty());
  std::set<std::string> allowed;
  for (const auto& [name, path] : libs) {
    if (!SdlRuntimePart(name)) continue;
    allowed.insert(name);
    for (const auto& [dep, dep_path] : Libraries(path)) allowed.insert(dep);
  }
  for (const auto& [name, path] : libs) {
    EXPECT_TRUE(CLibraryPart(name) || allowed.count(name)) << name << " => " << path;
  }
  for (const auto& [name, path] : libs) {
    for (const char* ours : {"libSDL2", "libfreetype", "libpng", "libjpeg", "libz.so", "libminizip",
                             "libfontconfig", "libstdc++", "libgcc_s", "libcups", "libcairo",
                             "libtiff", "libgif", "libcrypto", "libXfixes", "libasan", "libubsan"})
      EXPECT_NE(name.find(ours), 0u) << name << " is linked into the program";
  }
}

}  // namespace

TEST(GiftReal, AGiftPlaysItsTestWhereTheGameIsNotInstalled) {
  const std::string bin = giftfixture::BuildDataFolder();
  gifts::GiftSources s = gifts::InstalledSources(
      (std::string(QV_FIXTURES) + "/puzzle/written-gift.puz").c_str(), nullptr);
  s.data_folder = bin.c_str();
  s.dictionary = (bin + "/QV40eng.dix").c_str();
  ASSERT_FALSE(s.fonts.empty()) << "the stand-in fonts are installed here";
  const std::string out = testenv::NewDir("real");
  VString gift;
  ASSERT_TRUE(gifts::BuildGiftFile(s, out.c_str(), "Two wings", &gift).Ok());

  // Away from the build tree and from this test's home, as a recipient has it.
  gifts::GiftFolder away;
  ASSERT_TRUE(away.Create().Ok());
  const std::string run = std::string(away.Path().c_str()) + "/Two wings.run";
  fs::copy_file(gift.c_str(), run);
  fs::permissions(run, fs::perms::owner_all);
  const std::string home = std::string(away.Path().c_str()) + "/home";
  fs::create_directory(home);
  const std::string settings = std::string(away.Path().c_str()) + "/test.ini";
  testenv::WriteText(settings, "[qvg]\ntest=?\n");
  const std::string cmd = "cd '" + home + "' && env -i HOME='" + home + "' '" + run + "' '" +
                          gifts::kTestSwitch + settings + "' 2>&1";
  const std::string said = Output(cmd);
  EXPECT_NE(testenv::ReadText(settings).find("test=OK"), std::string::npos)
      << testenv::ReadText(settings) << said;
  fs::remove_all(home);

  // The self-extractor as it stands at the head of the gift, and the player it unpacks.
  std::string stub = testenv::ReadText(bin + "/" + gifts::kStubFile);
  ScrambleBytes(reinterpret_cast<uint8_t*>(stub.data()), static_cast<long>(stub.size()), 0,
                reinterpret_cast<const uint8_t*>(gifts::kStubKey), gifts::kStubKeyLength);
  const std::string stub_path = std::string(away.Path().c_str()) + "/stub";
  testenv::WriteText(stub_path, stub);
  fs::permissions(stub_path, fs::perms::owner_all);
  ExpectOnlyAllowedLibraries(stub_path);
  ExpectOnlyAllowedLibraries(bin + "/" + gifts::kPlayerFile);
  fs::remove(stub_path);
  fs::remove(run);
  fs::remove(settings);
}
