#include "platform/sys/errors.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/sys/codepage.h"

namespace plat {
namespace {

thread_local int t_last_error = 0;

bool ParentFolderExists(const char* path) {
  std::string p = Utf8From1252(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  size_t slash = p.rfind('/');
  if (slash == std::string::npos) return true;  // relative to the current folder
  std::string parent = slash == 0 ? "/" : p.substr(0, slash);
  struct stat st;
  return stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int LastError() {
  return t_last_error;
}
void SetLastError(int error) {
  t_last_error = error;
}

int StatusCodeOf(int error, const char* path) {
  switch (error) {
    case ENOENT:
      return path && *path && !ParentFolderExists(path) ? kSysPathNotFound : kSysFileNotFound;
    case ENOTDIR:  // a part of the path is a file, not a folder
      return kSysPathNotFound;
    case EMFILE:
    case ENFILE:
      return kSysTooManyFiles;
    case EACCES:
    case EPERM:
    case EISDIR:  // a folder opened as a file
      return kSysAccessDenied;
    case ENOSPC:
    case EDQUOT:
      return kSysDiskFull;
    case EBUSY:
    case ETXTBSY:
      return kSysSharing;
    case EROFS:
      return kSysWriteProtected;
    default:
      return kSysOther;
  }
}

}  // namespace plat
