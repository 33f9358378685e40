// Whole-file transfers, texts in files, folders and the other file utilities of the file layer.
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "foundation/file.h"
#include "foundation/textfmt.h"
#include "platform/sys/environment.h"
#include "platform/sys/errors.h"
#include "platform/sys/files.h"

namespace {

// The folder part of a path ("." for a bare name).
VString FolderOf(const char* path) {
  const char* slash = std::strrchr(path, '/');
  if (!slash) return VString(".");
  // For "/b.puz" a cut at the slash would leave nothing, so the root itself is returned; "a/b.puz"
  // gives "a".
  if (slash == path) return VString("/");
  return VString(path, 0, static_cast<int>(slash - path));
}

VString NameOf(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return VString(slash ? slash + 1 : path);
}

// WriteFileAtomic's temporaries: "." name "." six small letters or digits ".tmp". A run that
// ended in the middle of a write (a crash, a kill) leaves one behind.
bool IsOwnTemporary(const std::string& name) {
  constexpr size_t kTail = 1 + 6 + 4;  // ".xxxxxx.tmp"
  // The leading dot and at least one character of the name must come before the 11-character tail,
  // so the shortest match has 13 characters: ".a.abc123.tmp".
  if (name.size() < 2 + kTail || name[0] != '.') return false;
  if (name.compare(name.size() - 4, 4, ".tmp") != 0) return false;
  const size_t dot = name.size() - kTail;
  if (name[dot] != '.') return false;
  for (size_t i = dot + 1; i < dot + 7; i++) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// A temporary this old belongs to no write still running.
constexpr int64_t kStaleSeconds = 15 * 60;

// Removes the stale temporaries of this program from a folder, once per run and folder: the
// first write into a folder cleans up after a run that ended in the middle of one.
void SweepStaleTemporaries(const VString& folder) {
  static std::mutex mutex;
  static std::set<std::string> swept;
  {
    std::lock_guard<std::mutex> lock(mutex);
    // insert answers false for a folder already noted. The lock covers only this test, so a slow
    // listing does not hold up writes elsewhere; a second writer to the same folder may go on
    // before the sweep has finished.
    if (!swept.insert(folder.c_str()).second) return;
  }
  std::vector<plat::FolderEntry> entries;
  // A folder that cannot be listed stays noted and is not tried again in this run.
  if (!plat::ListFolder(folder, &entries)) return;
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  for (const plat::FolderEntry& e : entries) {
    if (e.is_folder || !IsOwnTemporary(e.name)) continue;
    VString path(folder);
    path.Join(e.name.c_str(), '/');
    const int64_t modified = plat::ModifiedTime(path);
    // A negative time is not acted on, and a file dated in the future gives a difference below 900
    // seconds, so both are kept.
    if (modified >= 0 && now - modified >= kStaleSeconds) plat::RemoveFile(path);
  }
}

}  // namespace

Status ReadWholeFile(const char* path, std::vector<uint8_t>& out) {
  out.clear();
  File file(path);
  Status st = file.Open(kOpenReadOnly);
  if (st.Failed()) return st;
  long size = file.Size();
  if (size < 0) return SystemError(plat::LastError(), path, path);
  // The size is taken once: bytes added to the file after this point are not read.
  out.resize(static_cast<size_t>(size));
  long got = file.RawRead(out.data(), size);
  if (got < 0) {
    out.clear();
    return SystemError(plat::LastError(), path, path);
  }
  out.resize(static_cast<size_t>(got));  // the file may have shrunk meanwhile
  return file.Close();
}

Status WriteFileAtomic(const char* path, const void* data, long n) {
  VString folder = FolderOf(path);
  SweepStaleTemporaries(folder);
  // The name built here must keep the shape that IsOwnTemporary tests, or leftovers would no
  // longer be swept.
  VString prefix = VString::Concat(".", NameOf(path));
  prefix.Append(".");
  std::string temp;
  // The temporary lies in the target's own folder because a rename can replace a file in one step
  // only within one file system.
  int handle = plat::CreateUniqueFile(folder, prefix, ".tmp", 0666, &temp);
  if (handle < 0) return SystemError(plat::LastError(), path, path);
  long written = WriteFaultAt(path) ? -1 : plat::WriteFile(handle, data, n);
  // Saved at once, since the calls that follow may replace the system error. Each later step
  // stores its own error only when the steps before it succeeded, so the first failure is
  // reported.
  int error = plat::LastError();
  // The content must be on the disk before the rename, or a crash could leave the final name on
  // incomplete data.
  bool synced = written == n && plat::FlushFile(handle);
  if (written == n && !synced) error = plat::LastError();
  bool closed = plat::CloseFile(handle);
  if (synced && !closed) error = plat::LastError();
  if (written == n && synced && closed) {
    // The permissions go onto the temporary first, so the file never appears under its final name
    // with different ones.
    if (plat::IsFile(path)) plat::CopyPermissions(path, temp.c_str());
    if (plat::RenamePath(temp.c_str(), path)) {
      // The rename is a change to the folder, so the folder is flushed too.
      plat::FlushFolder(folder);
      return Status();
    }
    error = plat::LastError();
  }
  plat::RemoveFile(temp.c_str());
  if (written >= 0 && written < n) return Status(kErrShortWrite, path);
  return SystemError(error, path, path);
}

Status WriteString(File& file, const VString& text) {
  int n = text.Length();
  std::vector<uint8_t> buf(static_cast<size_t>(n) + 2);
  // The low byte comes first: a length of 300 is stored as 0x2C, 0x01.
  buf[0] = static_cast<uint8_t>(n & 0xFF);
  buf[1] = static_cast<uint8_t>(n >> 8);
  std::memcpy(buf.data() + 2, text.c_str(), static_cast<size_t>(n));
  // Length and characters go out in one call, because on a closed file a second Write would
  // replace the first.
  return file.Write(buf.data(), n + 2);
}

Status ReadString(File& file, VString& text) {
  text = "";
  uint8_t len[2];
  // The file must already be open: on a closed one each Read starts again at the beginning, so the
  // second would fetch the length bytes as text.
  long got = file.Read(len, 2);
  if (got < 0) return SystemError(plat::LastError(), file.GetPath(), file.GetPath());
  int n = len[0] | (len[1] << 8);
  // The length is checked before memory is reserved, so a damaged prefix cannot ask for more than
  // a VString holds.
  if (got < 2 || n > VString::kMaxLength) return Status(kErrBadFile, file.GetPath());
  text.Reserve(n);
  if (n == 0) return Status();
  got = file.Read(text.Buffer(), n);
  if (got < 0) return SystemError(plat::LastError(), file.GetPath(), file.GetPath());
  // The characters went straight into the buffer, so the terminator must be set before SyncLength.
  // A text cut short keeps what arrived and still returns the error.
  text.Buffer()[got] = 0;
  text.SyncLength();
  if (got < n) return Status(kErrBadFile, file.GetPath());
  return Status();
}

Status MakeFolder(const char* path) {
  // Creation is tried first and the folder looked for only on failure, so it does not matter if
  // another program makes it at the same moment.
  if (plat::MakeFolder(path) || plat::IsFolder(path)) return Status();
  return SystemError(plat::LastError(), path, path);
}

Status MakeFolders(const char* path) {
  if (plat::MakeFolders(path)) return Status();
  return SystemError(plat::LastError(), path, path);
}

Status RemoveFolder(const char* path) {
  if (plat::RemoveFolder(path)) return Status();
  return SystemError(plat::LastError(), path, path);
}

Status DeleteFile(const char* path) {
  if (plat::RemoveFile(path)) return Status();
  return SystemError(plat::LastError(), path, path);
}

Status RenameFile(const char* from, const char* to) {
  if (plat::RenamePath(from, to)) return Status();
  int error = plat::LastError();
  VString detail = VString::Concat(from, "->");
  detail.Append(to);
  // When the source still exists the trouble is taken to lie with the target, so that path is used
  // to choose the code.
  return SystemError(error, plat::PathExists(from) ? to : from, detail);
}

bool FolderExists(const char* path) {
  return plat::IsFolder(path);
}
bool FileExists(const char* path) {
  return plat::IsFile(path);
}
long long FreeSpace(const char* path) {
  return plat::FreeSpace(path);
}
bool IsReadOnly(const char* path) {
  return plat::IsReadOnly(path);
}

Status ClearReadOnly(const char* path) {
  if (plat::ClearReadOnly(path)) return Status();
  return SystemError(plat::LastError(), path, path);
}

VString TempFolder(bool create) {
  VString folder(plat::TempFolder().c_str());
  // A failure is not reported here; the path is returned either way.
  if (create && !plat::IsFolder(folder)) MakeFolders(folder).Take();
  return folder;
}

bool FolderIsWritable(const char* folder) {
  std::string path;
  int handle = plat::CreateUniqueFile(folder, "tmp", ".tmp", 0666, &path);
  if (handle < 0) return false;
  bool ok = plat::WriteFile(handle, "1", 1) == 1;
  // CloseFile stands before the && so that it runs even after a failed write; RemoveFile below
  // does so for the same reason.
  ok = plat::CloseFile(handle) && ok;
  return plat::RemoveFile(path.c_str()) && ok;
}

VString ValidFileName(const char* text, char replacement) {
  VString name(text);
  char* p = name.Buffer();
  for (int i = 0; p && i < name.Length(); i++) {
    // Dots are replaced too, so an extension has to be added afterwards: "a.b?" with '_' becomes
    // "a_b_".
    if (std::strchr("\\/:*?\"<>|.", p[i])) p[i] = replacement;
  }
  return name;
}

VString FreeFileName(const char* path, const std::vector<VString>* taken) {
  auto used = [taken](const VString& p) {
    if (FileExists(p)) return true;
    if (taken == nullptr) return false;
    for (const VString& t : *taken) {
      if (EqualsNoCase(t, p)) return true;
    }
    return false;
  };
  VString candidate(path);
  if (!used(candidate)) return candidate;
  const VString folder = FolderOf(path);
  VString name(NameOf(path));
  VString ext;
  const char* dot_at = std::strrchr(name, '.');
  const int dot = dot_at ? static_cast<int>(dot_at - name.c_str()) : name.Length();
  // Only the last dot starts an extension, and a dot in first place does not: ".puz" is all name.
  if (dot > 0 && dot < name.Length()) {
    ext = name.Sub(dot, name.Length() - dot);
    name.Truncate(dot);
  }
  // A name that already ends in a counter goes on from it.
  int counter = 1;
  if (name.LastChar() == ')') {
    const int open = name.Find('(');
    int last_open = -1;
    for (int i = open; i >= 0; i = name.Find('(', i + 1)) last_open = i;
    if (last_open >= 0) {
      // For "A(2).puz" the name is now "A(2)" and the digits are "2", so the counter starts at 2
      // and the first name tried is "A(3).puz".
      VString digits = name.Sub(last_open + 1, name.Length() - last_open - 2);
      // At most 8 digits are accepted, which leaves room in an int for counting on; a longer
      // number stays part of the name.
      bool all = !digits.IsEmpty() && digits.Length() < 9;
      for (int i = 0; i < digits.Length(); i++) all = all && digits[i] >= '0' && digits[i] <= '9';
      if (all) {
        counter = std::atoi(digits);
        name.Truncate(last_open);
      }
    }
  }
  for (;;) {
    counter++;
    candidate = folder;
    candidate.Join(Format("%s(%d)%s", name.c_str(), counter, ext.c_str()), '/');
    // Nothing is created, so the name is free only at the time of the test; names planned but not
    // yet on disk have to be passed in taken.
    if (!used(candidate)) return candidate;
  }
}
