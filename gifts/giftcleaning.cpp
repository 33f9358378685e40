/*
 * Clears gift folders that earlier runs left behind. The folder's prefix selects one of the two
 * name tests, and CleanGiftFolders then checks the folder and each entry in it before deleting.
 * Anything doubtful makes it skip the folder and go on to the next, so the checks must all stay
 * ahead of the first removal.
 */
#include "gifts/giftcleaning.h"

#include <strings.h>

#include <string>
#include <vector>

#include "foundation/file.h"
#include "foundation/path.h"
#include "foundation/vstring.h"
#include "gifts/giftbuilder.h"
#include "gifts/giftkeys.h"
#include "platform/sys/files.h"
#include "platform/sys/privatefiles.h"

namespace gifts {
namespace {

constexpr int64_t kQuietSeconds = 3600;

bool Is(const char* name, const char* pattern) {
  return DirList::Matches(name, pattern);
}

// Compares the spelling without trailing slashes, so "/tmp/sfx1/" equals "/tmp/sfx1"; the length
// test keeps the root "/" from becoming empty.
bool SameFolder(const char* a, const char* b) {
  VString x(a), y(b);
  while (x.Length() > 1 && x.LastChar() == '/') x.Truncate(x.Length() - 1);
  while (y.Length() > 1 && y.LastChar() == '/') y.Truncate(y.Length() - 1);
  return x.Equals(y);
}

VString Join(const char* folder, const char* name) {
  VString path(folder);
  path.Join(name, '/');
  return path;
}

}  // namespace

bool IsUnpackedGiftName(const char* name) {
  static const char* const kNames[] = {kPlayerFile, kGiftPuzzleName, kGiftTextureName, "0.wav",
                                       "pick.wav",  "drop.wav",      "link.wav",       "turn.wav",
                                       "clash.wav", "zoom.wav",      "success.wav",    "Qvdl.ini"};
  for (const char* n : kNames)
    if (strcasecmp(name, n) == 0) return true;
  // The dictionaries ("QV40eng.dix") and the fonts the gift carries.
  return Is(name, "qv*.dix") || Is(name, "*.ttf") || Is(name, "*.otf");
}

bool IsGiftBuildName(const char* name) {
  // The gift program and its zip are named after the title, so they can be known only by their
  // endings.
  return strcasecmp(name, kArchiveName) == 0 || strcasecmp(name, kGiftPuzzleName) == 0 ||
         Is(name, "*.run") || Is(name, "*.zip") || Is(name, "qvgtest.ini");
}

int CleanGiftFolders(const char* parent, const char* own_folder, int64_t now) {
  std::vector<std::string> names;
  if (!plat::ListNames(parent, &names)) return 0;
  int removed = 0;
  for (const std::string& folder_name : names) {
    bool (*accepts)(const char*) = nullptr;
    if (Is(folder_name.c_str(), "sfx*")) accepts = IsUnpackedGiftName;
    if (Is(folder_name.c_str(), "qvgift*")) accepts = IsGiftBuildName;
    if (!accepts) continue;
    const VString folder = Join(parent, folder_name.c_str());
    // A null own_folder spares nothing.
    if (own_folder && SameFolder(folder, own_folder)) continue;
    const plat::EntryInfo info = plat::LookAt(folder);
    if (info.kind != plat::EntryInfo::kFolder || !info.owned) continue;
    // With now at 10000, a folder changed at 6400 is old enough and one changed at 6401 is not. A
    // time in the future gives a negative difference and counts as recent.
    if (now - info.modified_seconds < kQuietSeconds) continue;
    std::vector<std::string> files;
    if (!plat::ListNames(folder, &files)) continue;
    // Stays true for an empty folder, which is therefore removed too.
    bool ours = true;
    for (const std::string& f : files) {
      const plat::EntryInfo fi = plat::LookAt(Join(folder, f.c_str()));
      // File times are needed besides the folder's, since writing into an existing file does not
      // change the time of the folder holding it.
      if (fi.kind != plat::EntryInfo::kFile || !fi.owned || !accepts(f.c_str()) ||
          now - fi.modified_seconds < kQuietSeconds) {
        ours = false;
        break;
      }
    }
    if (!ours) continue;
    for (const std::string& f : files) plat::RemoveFile(Join(folder, f.c_str()));
    // Single removals are not checked: a file that would not go makes this call fail, and the
    // folder is not counted.
    if (plat::RemoveFolder(folder)) removed++;
  }
  return removed;
}

int CleanGiftFolders() {
  return CleanGiftFolders(TempFolder(false), Path::ProgramFolder(), plat::NowSeconds());
}

}  // namespace gifts
