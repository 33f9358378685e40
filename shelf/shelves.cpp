/*
 * Maps shelf names to folders below one root and creates, lists and removes those folders. The
 * settings hold the root and the current shelf, and they are read anew on each call, so nothing
 * here has to be refreshed when they change. A subfolder counts as a shelf through its marker
 * file, which WriteMarker makes and ListShelves looks for. Names pass IsValidShelfName before they
 * are joined to the root to make or delete a folder.
 */
#include "shelf/shelves.h"

#include <cstring>
#include <random>

#include "foundation/file.h"
#include "foundation/inifile.h"
#include "foundation/path.h"
#include "platform/sys/files.h"

namespace {

constexpr char kBadNameCharacters[] = "\\/:*?\"<>|.";

// A path that is only "/" keeps its slash, because an empty text would no longer name the root
// directory.
VString TrimmedSlash(VString f) {
  while (f.Length() > 1 && f.LastChar() == '/') f.Truncate(f.Length() - 1);
  return f;
}

uint32_t NewMarkerNumber() {
  static std::mt19937 rng(std::random_device{}());
  // The result lies between 0 and 15999.
  return static_cast<uint32_t>(rng() % 16000);
}

Status WriteMarker(const char* folder) {
  VString marker(folder);
  marker.Join(kShelfMarker, '/');
  const uint32_t n = NewMarkerNumber();
  // Low byte first whatever the machine's byte order: 300 is written as 2C 01 00 00.
  const uint8_t bytes[4] = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                            static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 24)};
  return WriteFileAtomic(marker, bytes, 4);
}

bool FolderIsEmpty(const char* folder) {
  std::vector<plat::FolderEntry> entries;
  // A folder that cannot be listed counts as not empty, so DeleteShelf leaves it alone.
  return plat::ListFolder(folder, &entries) && entries.empty();
}

}  // namespace

VString RootFolder() {
  VString root = Settings().Get("Main", "DirPuzzles");
  root.Trim();
  if (root.IsEmpty()) {
    Path settings;
    settings.Parse(Settings().GetPath());
    root = settings.Build(Path::kDrive | Path::kFolder);
  }
  return TrimmedSlash(root);
}

bool IsMainShelf(const char* name) {
  VString n(name);
  n.Trim();
  return n.IsEmpty() || EqualsNoCase(n, kMainShelfName);
}

VString ShelfFolder(const char* name) {
  VString root = RootFolder();
  if (IsMainShelf(name)) return root;
  root.Join(name, '/');
  return root;
}

bool IsValidShelfName(const char* name) {
  VString n(name);
  if (n.IsBlank() || n.Length() > kMaxShelfName) return false;
  // Read as unsigned, since bytes above 0x7F could be negative as plain char and fall under the
  // control character test. The loop ends at the zero byte, which strchr would otherwise find in
  // the list. The dot in the list also rules out "..".
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; p++) {
    if (*p < 0x20 || *p == 0x7F || std::strchr(kBadNameCharacters, *p)) return false;
  }
  // A name with blanks around it would not name the folder it makes.
  VString trimmed(n);
  trimmed.Trim();
  if (!(trimmed == n)) return false;
  return !EqualsNoCase(n, kMainShelfName) && !EqualsNoCase(n, kScoresFolder);
}

VString CurrentShelf() {
  VString name = Settings().Get("Main", "Shelf");
  // The name is checked before ShelfFolder builds a path from it for the folder test.
  if (IsMainShelf(name) || !IsValidShelfName(name) || !FolderExists(ShelfFolder(name)))
    return VString(kMainShelfName);
  return name;
}

VString CurrentShelfFolder() {
  return ShelfFolder(CurrentShelf());
}

void SetShelf(const char* name) {
  // The main shelf is stored as an empty text, which IsMainShelf reads back as the main shelf.
  Settings().Set("Main", "Shelf", IsMainShelf(name) ? "" : name);
}

int ListShelves(std::vector<VString>& list) {
  list.clear();
  list.emplace_back(kMainShelfName);
  const VString root = RootFolder();
  // Empty markers are numbered only while this setting is empty; the end of the function sets it,
  // so later calls write no markers.
  const bool fill = Settings().Get("Main", "FillQVShelf").IsEmpty();
  for (DirList dirs(root, "*", DirList::kFolders); dirs.Next();) {
    const VString& name = dirs.Name();
    if (!IsValidShelfName(name)) continue;
    VString marker = dirs.FullPath();
    marker.Join(kShelfMarker, '/');
    if (!plat::IsFile(marker)) continue;
    const int64_t size = plat::PathSize(marker);
    if (fill && size == 0) {
      Status st = WriteMarker(dirs.FullPath());
      // A marker that cannot be numbered leaves its shelf out; the others are still listed.
      if (st.Failed()) {
        st.Take();
        continue;
      }
    }
    list.push_back(name);
  }
  if (fill) Settings().Set("Main", "FillQVShelf", "1");
  return static_cast<int>(list.size());
}

int ShelfCount() {
  std::vector<VString> list;
  return ListShelves(list);
}

bool ShelfExists(const char* name) {
  if (IsMainShelf(name)) return true;
  if (!IsValidShelfName(name)) return false;
  // Names are compared without regard to case, as the shelf list shows them.
  std::vector<VString> list;
  ListShelves(list);
  for (const VString& shelf : list) {
    if (EqualsNoCase(shelf, name)) return true;
  }
  return false;
}

Status CreateShelf(const char* name) {
  if (!IsValidShelfName(name) || ShelfExists(name)) return Status(kErrBadShelfName, name);
  const VString folder = ShelfFolder(name);
  Status st = MakeFolder(folder);
  if (st.Failed()) return st;
  return WriteMarker(folder);
}

Status DeleteShelf(const char* name) {
  if (IsMainShelf(name) || !IsValidShelfName(name)) return Status(kErrBadShelfName, name);
  const VString folder = ShelfFolder(name);
  VString scores(folder);
  scores.Join(kScoresFolder, '/');
  // An empty scores folder has to go first, or the shelf's own folder would not be empty at the
  // end.
  if (FolderExists(scores) && FolderIsEmpty(scores)) RemoveFolder(scores).Take();
  // The marker comes last: if the cache file cannot be deleted, the function returns with the
  // marker in place and the folder is still listed as a shelf.
  for (const char* file : {"dircache.tmp", kShelfMarker}) {
    VString path(folder);
    path.Join(file, '/');
    if (!FileExists(path)) continue;
    Status st = DeleteFile(path);
    if (st.Failed()) return st;
  }
  if (FolderIsEmpty(folder)) RemoveFolder(folder).Take();
  return Status();
}
