/*
 * Makes, opens and examines file system entries through single system calls, so that no gap lies
 * between testing a name and using it. Paths pass through NativePath on the way in, and names
 * handed back pass through PathFromNative. Failures store errno for LastError(), except in LookAt.
 * The caller owns the descriptors returned and closes them.
 */
#include "platform/sys/privatefiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/sys/codepage.h"
#include "platform/sys/errors.h"

namespace plat {

std::string MakePrivateFolder(const char* parent, const char* prefix) {
  // mkdtemp replaces the six X in place, so they must come last and the buffer must be writable:
  // "/tmp" and "ab" give "/tmp/abXXXXXX".
  std::string pattern = NativePath(parent);
  if (pattern.empty() || pattern.back() != '/') pattern += '/';
  pattern += NativePath(prefix);
  pattern += "XXXXXX";
  // mkdtemp makes the folder with mode 0700 under a name nobody else can have taken.
  if (mkdtemp(pattern.data()) == nullptr) {
    SetLastError(errno);
    return std::string();
  }
  return PathFromNative(pattern.c_str());
}

int CreateExclusive(const char* path, unsigned mode) {
  // O_EXCL makes the existence test part of the creation. The umask still takes bits away from
  // mode.
  int fd = open(NativePath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                static_cast<mode_t>(mode));
  if (fd < 0) SetLastError(errno);
  return fd;
}

int OpenNoFollow(const char* path) {
  // Links in the folders leading to the entry are still followed.
  int fd = open(NativePath(path).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) SetLastError(errno);
  return fd;
}

EntryInfo LookAt(const char* path) {
  EntryInfo info;
  struct stat st;
  // Any failure, a folder that may not be searched included, leaves the default kMissing.
  if (lstat(NativePath(path).c_str(), &st) != 0) return info;
  if (S_ISLNK(st.st_mode))
    info.kind = EntryInfo::kLink;
  else if (S_ISDIR(st.st_mode))
    info.kind = EntryInfo::kFolder;
  else if (S_ISREG(st.st_mode))
    info.kind = EntryInfo::kFile;
  else
    info.kind = EntryInfo::kOther;
  info.owned = st.st_uid == geteuid();
  info.modified_seconds = st.st_mtim.tv_sec;
  return info;
}

bool ListNames(const char* path, std::vector<std::string>* names) {
  names->clear();
  DIR* dir = opendir(NativePath(path).c_str());
  if (!dir) {
    SetLastError(errno);
    return false;
  }
  while (dirent* e = readdir(dir)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    names->push_back(PathFromNative(n.c_str()));
  }
  closedir(dir);
  return true;
}

bool SetMode(const char* path, unsigned mode) {
  if (chmod(NativePath(path).c_str(), static_cast<mode_t>(mode)) == 0) return true;
  SetLastError(errno);
  return false;
}

// The null times argument stands for the current time, and the flag makes the change land on a
// link itself.
bool TouchNow(const char* path) {
  // Linux keeps no creation time a program may set: access and modification are both now.
  if (utimensat(AT_FDCWD, NativePath(path).c_str(), nullptr, AT_SYMLINK_NOFOLLOW) == 0) return true;
  SetLastError(errno);
  return false;
}

int64_t NowSeconds() {
  return static_cast<int64_t>(time(nullptr));
}

}  // namespace plat
