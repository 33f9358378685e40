/*
 * Splits path texts into parts and joins them again, and works out from the program file and the
 * environment where the program's data and the user's files lie. The program file and the user
 * folder are found on first use and then kept in the globals below, while the program and data
 * folders are derived again on each call. Both folder searches start from the program file, unless
 * QVDL_HOME names the user folder outright.
 */
#include "foundation/path.h"

#include <cstring>

#include "foundation/file.h"
#include "platform/sys/environment.h"
#include "platform/sys/files.h"

namespace {

VString g_program_file;
bool g_program_file_known = false;
VString g_user_folder;
bool g_user_folder_known = false;

// Stops at one character so that the root survives: "/a//" becomes "/a", and "//" becomes "/".
void RemoveTrailingSeparators(VString& folder) {
  int n = folder.Length();
  while (n > 1 && folder.At(n - 1) == '/') n--;
  folder.Truncate(n);
}

}  // namespace

void Path::Parse(const char* full) {
  drive_ = folder_ = name_ = extension_ = "";
  VString text(full);
  if (text.IsBlank()) return;
  const char* slash = std::strrchr(text.c_str(), '/');
  const char* file = text.c_str();
  if (slash) {
    int n = static_cast<int>(slash - text.c_str());
    // With "/a.txt" n is 0, and the root must be stored explicitly: an empty folder would make
    // Build return the relative "a.txt".
    folder_ = n == 0 ? VString("/") : VString(text.c_str(), 0, n);
    RemoveTrailingSeparators(folder_);
    file = slash + 1;
  }
  SetName(file, true);
}

void Path::SetDrive(const char* drive) {
  drive_ = drive;
}

void Path::SetFolder(const char* folder) {
  folder_ = "";
  if (!folder || !*folder) return;
  if (folder[0] != '/' && folder[0] != '.') folder_ = "/";
  folder_.Append(folder);
  RemoveTrailingSeparators(folder_);
}

void Path::SetName(const char* name, bool split) {
  name_ = name;
  if (!split) return;
  extension_ = "";
  const char* dot = name ? std::strrchr(name, '.') : nullptr;
  // Only the last dot splits: "a.tar.gz" gives the name "a.tar" and the extension "gz".
  if (dot && dot != name) {
    extension_ = dot + 1;
    name_.Truncate(static_cast<int>(dot - name));
  }
}

void Path::SetExtension(const char* extension) {
  extension_ = extension && *extension == '.' ? extension + 1 : extension;
}

VString Path::Build(unsigned parts) const {
  VString out;
  if (parts & kDrive) out.Append(drive_);
  if (parts & kFolder) {
    out.Append(folder_);
    // An empty folder gets no separator, since that would turn a relative name into an absolute
    // path.
    if ((parts & kName) && !folder_.IsEmpty() && folder_.LastChar() != '/') out.Append('/');
  }
  if (parts & kName) out.Append(name_);
  if ((parts & kExtension) && !extension_.IsEmpty()) {
    if (parts & kName) out.Append('.');
    out.Append(extension_);
  }
  return out;
}

bool Path::IsOnCd() const {
  return plat::IsOnOpticalDisc(Build(kFolderOfFile));
}

const VString& Path::ProgramFile() {
  if (!g_program_file_known) {
    g_program_file = plat::ProgramFilePath().c_str();
    g_program_file_known = true;
  }
  return g_program_file;
}

// Call this before the user folder is first resolved; a folder already kept is not worked out
// again.
void Path::SetProgramFile(const char* path) {
  g_program_file = path;
  g_program_file_known = true;
}

VString Path::ProgramFolder() {
  return Path(ProgramFile()).Build(kFolderOfFile);
}

VString Path::DataFolder() {
  VString program_folder = ProgramFolder();
  RemoveTrailingSeparators(program_folder);
  // For the program file "/opt/bin/x" the folder "/opt/bin" splits into "/opt" and "bin", which
  // leads to "/opt/share/quorvandil".
  const Path folder(program_folder);
  // The program folder parsed as a file: its last component is the "name".
  if (!folder.NameWithExtension().Equals("bin")) return program_folder;
  VString shared = folder.Build(kFolderOfFile);
  shared.Join("share/quorvandil", '/');
  return plat::IsFolder(shared) ? shared : program_folder;
}

Status Path::ResolveUserFolder(bool* created) {
  if (created) *created = false;
  VString folder;
  VString home(plat::GetEnv("QVDL_HOME").c_str());
  if (!home.IsEmpty()) {
    folder = home;
  } else {
    VString program_folder = ProgramFolder();
    VString portable = program_folder;
    portable.Join("Qvdl.ini", '/');
    // The settings are rewritten through a temporary file beside them, so the folder must be
    // writable as well as the file.
    if (plat::IsFile(portable) && plat::IsWritable(portable) && plat::IsWritable(program_folder)) {
      folder = program_folder;
    } else {
      VString data(plat::GetEnv("XDG_DATA_HOME").c_str());
      if (data.At(0) != '/') {  // relative values are invalid and ignored
        data = plat::HomeFolder().c_str();
        if (data.IsEmpty()) return Status(kErrPathNotFound, "$HOME");
        data.Join(".local/share", '/');
      }
      folder = data;
      folder.Join("quorvandil", '/');
    }
  }
  RemoveTrailingSeparators(folder);
  if (!plat::IsFolder(folder)) {
    Status st = MakeFolders(folder);
    if (st.Failed()) return st;
    if (created) *created = true;
  }
  // Stored only once the folder exists. After a failure the flag stays as it was, so an unresolved
  // UserFolder() tries again on its next call.
  g_user_folder = folder;
  g_user_folder_known = true;
  return Status();
}

const VString& Path::UserFolder() {
  if (!g_user_folder_known) ResolveUserFolder(nullptr).Take();
  return g_user_folder;
}
