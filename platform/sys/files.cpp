/*
 * Wraps the POSIX file calls for callers that keep paths in the program's code page. Paths pass
 * through Native on the way in, and names made here or read from a folder go out through
 * PathFromNative, so they can be handed back unchanged. Failure values come from Fail or Check,
 * which store the error number for LastError; success does not reset it. Handles are file
 * descriptors that the caller closes with CloseFile.
 */
#include "platform/sys/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/sys/codepage.h"
#include "platform/sys/errors.h"

namespace plat {
namespace {

// Records errno as the thread's last error and passes on the failure value.
template <typename T>
T Fail(T value) {
  SetLastError(errno);
  return value;
}

// For errors that errno does not carry, or that a close in between may have overwritten.
template <typename T>
T Fail(T value, int error) {
  SetLastError(error);
  return value;
}

std::string Native(const char* path) {
  return NativePath(path);
}

// For calls that return 0 on success; it has to run before anything else can change errno.
bool Check(int rc) {
  return rc == 0 ? true : Fail(false);
}

}  // namespace

FileHandle OpenFile(const char* path, unsigned mode) {
  int flags = O_CLOEXEC | ((mode & kFileWrite) ? O_RDWR : O_RDONLY);
  if (mode & kFileCreate) flags |= O_CREAT;
  std::string native = Native(path);
  int fd;
  do {
    fd = open(native.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Fail(kNoFile);
  struct stat st;
  // open accepts a folder for reading, so folders are turned away here with EISDIR.
  int stat_error = fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
  if (stat_error) {
    close(fd);
    return Fail(kNoFile, stat_error);
  }
  // The lock comes before emptying the file, so a file held by another opener is never cut.
  int lock = (mode & kFileExclusive) ? LOCK_EX : LOCK_SH;
  int rc;
  do {
    // LOCK_NB makes a conflict fail at once instead of waiting. Several openers can share LOCK_SH,
    // while LOCK_EX needs the file to itself; the one refused gets EBUSY, which StatusCodeOf turns
    // into kSysSharing.
    rc = flock(fd, lock | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0 && errno == EWOULDBLOCK) {
    close(fd);
    return Fail(kNoFile, EBUSY);
  }
  // Other lock failures (a file system without locks) leave the file unlocked but usable.
  if ((mode & kFileTruncate) && (mode & kFileWrite) && ftruncate(fd, 0) != 0) {
    int error = errno;
    close(fd);
    return Fail(kNoFile, error);
  }
  return fd;
}

bool CloseFile(FileHandle file) {
  // Linux releases the descriptor even when close reports an error; never retry it.
  return Check(close(file));
}

// read may deliver less than asked, so the loop goes on until n bytes are in or the file ends. A
// count from 0 to n - 1 therefore means the end was reached, and -1 an error.
long ReadFile(FileHandle file, void* data, long n) {
  long done = 0;
  auto p = static_cast<char*>(data);
  while (done < n) {
    ssize_t r = read(file, p + done, static_cast<size_t>(n - done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return Fail(-1L);
    }
    if (r == 0) break;
    done += r;
  }
  return done;
}

long WriteFile(FileHandle file, const void* data, long n) {
  long done = 0;
  auto p = static_cast<const char*>(data);
  while (done < n) {
    ssize_t r = write(file, p + done, static_cast<size_t>(n - done));
    if (r < 0) {
      if (errno == EINTR) continue;
      // A disk that fills up midway gives a short count: with 3000 of 8192 bytes written the
      // result is 3000, and LastError holds the reason. With nothing written it is -1.
      if (done > 0 && (errno == ENOSPC || errno == EDQUOT)) {
        SetLastError(errno);
        break;
      }
      return Fail(-1L);
    }
    done += r;
  }
  return done;
}

int64_t SeekFile(FileHandle file, int64_t offset, int whence) {
  int w = whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : SEEK_SET;
  off_t r = lseek(file, static_cast<off_t>(offset), w);
  return r < 0 ? Fail(int64_t{-1}) : static_cast<int64_t>(r);
}

int64_t FilePosition(FileHandle file) {
  return SeekFile(file, 0, 1);
}

int64_t FileSize(FileHandle file) {
  struct stat st;
  if (fstat(file, &st) != 0) return Fail(int64_t{-1});
  return st.st_size;
}

bool SetFileSize(FileHandle file, int64_t size) {
  return Check(ftruncate(file, static_cast<off_t>(size)));
}

bool FlushFile(FileHandle file) {
  return Check(fsync(file));
}

FileHandle CreateUniqueFile(const char* folder, const char* prefix, const char* suffix,
                            unsigned mode, std::string* path) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  // Atomic, so that two threads calling at the same moment draw different numbers.
  static std::atomic<uint64_t> counter{0};
  std::string base = Native(folder);
  if (!base.empty() && base.back() != '/') base += '/';
  base += Native(prefix);
  std::string tail = Native(suffix);
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  uint64_t seed = static_cast<uint64_t>(ts.tv_nsec) ^ (static_cast<uint64_t>(getpid()) << 32);
  for (int attempt = 0; attempt < 1000; attempt++) {
    // A counter mixed with time and process number: names differ between calls and processes.
    uint64_t x = seed + 0x9E3779B97F4A7C15ull * ++counter;
    x ^= x >> 31, x *= 0xBF58476D1CE4E5B9ull, x ^= x >> 29;
    std::string name = base;
    for (int i = 0; i < 6; i++, x /= 36) name += kLetters[x % 36];
    name += tail;
    // O_EXCL makes the test for the name and the creation one step, so an existing file or link is
    // never opened. A taken name costs one of the 1000 attempts.
    int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      if (path) *path = PathFromNative(name.c_str());
      return fd;
    }
    if (errno != EEXIST && errno != EINTR) return Fail(kNoFile);
  }
  return Fail(kNoFile, EEXIST);
}

bool PathExists(const char* path) {
  struct stat st;
  return stat(Native(path).c_str(), &st) == 0 ? true : Fail(false);
}

// False has two meanings: a failed stat sets LastError, while a path that exists as something else
// leaves it alone.
bool IsFolder(const char* path) {
  struct stat st;
  if (stat(Native(path).c_str(), &st) != 0) return Fail(false);
  return S_ISDIR(st.st_mode);
}

bool IsFile(const char* path) {
  struct stat st;
  if (stat(Native(path).c_str(), &st) != 0) return Fail(false);
  return S_ISREG(st.st_mode);
}

bool MakeFolder(const char* path) {
  return Check(mkdir(Native(path).c_str(), 0777));
}

bool MakeFolders(const char* path) {
  std::string p = Native(path);
  if (p.empty()) return Fail(false, ENOENT);
  // Starting at 1 skips a leading slash. For "a/b" the loop makes "a" at i = 1 and "a/b" at i = 3,
  // so each parent exists before its child.
  for (size_t i = 1; i <= p.size(); i++) {
    if (i < p.size() && p[i] != '/') continue;
    std::string part = p.substr(0, i);
    // EEXIST is normal for the parts already there, but it also comes when the name is a file; the
    // stat after the loop catches that for the last part.
    if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return Fail(false);
  }
  struct stat st;
  if (stat(p.c_str(), &st) != 0) return Fail(false);
  return S_ISDIR(st.st_mode) ? true : Fail(false, ENOTDIR);
}

bool RemoveFolder(const char* path) {
  return Check(rmdir(Native(path).c_str()));
}

bool RemoveFile(const char* path) {
  return Check(unlink(Native(path).c_str()));
}

bool RenamePath(const char* from, const char* to) {
  // An existing file at the target is replaced in one step; a target on another file system makes
  // the call fail.
  return Check(rename(Native(from).c_str(), Native(to).c_str()));
}

bool CopyTimes(const char* from, const char* to) {
  struct stat st;
  if (stat(Native(from).c_str(), &st) != 0) return Fail(false);
  struct timespec times[2] = {st.st_atim, st.st_mtim};
  return Check(utimensat(AT_FDCWD, Native(to).c_str(), times, 0));
}

bool CopyPermissions(const char* from, const char* to) {
  struct stat st;
  if (stat(Native(from).c_str(), &st) != 0) return Fail(false);
  return Check(chmod(Native(to).c_str(), st.st_mode & 07777));
}

int64_t PathSize(const char* path) {
  struct stat st;
  if (stat(Native(path).c_str(), &st) != 0) return Fail(int64_t{-1});
  return st.st_size;
}

// Makes new, renamed or removed entries of the folder durable; syncing a file by itself need not
// save its name.
bool FlushFolder(const char* folder) {
  int fd = open(Native(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Fail(false);
  bool ok = fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync a folder
  int error = errno;
  close(fd);
  return ok ? true : Fail(false, error);
}

int64_t FreeSpace(const char* path) {
  struct statvfs vfs;
  if (statvfs(Native(path).c_str(), &vfs) != 0) return Fail(int64_t{-1});
  // f_bavail leaves out the blocks reserved for the superuser, and it counts in units of f_frsize.
  return static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
}

// Asks the system whether this user may write, which also covers read-only file systems;
// IsReadOnly looks at the owner's write bit alone.
bool IsWritable(const char* path) {
  return access(Native(path).c_str(), W_OK) == 0 ? true : Fail(false);
}

bool IsReadOnly(const char* path) {
  struct stat st;
  if (stat(Native(path).c_str(), &st) != 0) return Fail(false);
  return (st.st_mode & S_IWUSR) == 0;
}

bool ClearReadOnly(const char* path) {
  std::string native = Native(path);
  struct stat st;
  if (stat(native.c_str(), &st) != 0) return Fail(false);
  // Gives back the owner's write bit alone: SetReadOnly turns 0664 into 0444, and this makes it
  // 0644.
  return Check(chmod(native.c_str(), (st.st_mode & 07777) | S_IWUSR));
}

bool SetReadOnly(const char* path) {
  std::string native = Native(path);
  struct stat st;
  if (stat(native.c_str(), &st) != 0) return Fail(false);
  return Check(chmod(native.c_str(), st.st_mode & 07777 & ~(S_IWUSR | S_IWGRP | S_IWOTH)));
}

bool IsOnOpticalDisc(const char* path) {
  constexpr long kIso9660 = 0x9660;
  constexpr long kUdf = 0x15013346;
  struct statfs fs;
  if (statfs(Native(path).c_str(), &fs) != 0) return Fail(false);
  long type = static_cast<long>(fs.f_type);
  return type == kIso9660 || type == kUdf;
}

int64_t ModifiedTime(const char* path) {
  struct stat st;
  if (stat(Native(path).c_str(), &st) != 0) return Fail(int64_t{-1});
  return st.st_mtim.tv_sec;
}

// Nanoseconds tell apart two changes within one second, which ModifiedTime cannot. On failure the
// outputs stay as they were.
bool FileStampOf(const char* path, int64_t* size, int64_t* mtime_ns) {
  struct stat st;
  if (stat(Native(path).c_str(), &st) != 0) return Fail(false);
  *size = st.st_size;
  *mtime_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

bool ListFolder(const char* path, std::vector<FolderEntry>* entries) {
  std::string native = Native(path);
  DIR* dir = opendir(native.c_str());
  if (!dir) return Fail(false);
  entries->clear();
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    bool folder = e->d_type == DT_DIR;
    // Some file systems report no type, and a link's own type says nothing of its target. fstatat
    // without flags follows the link, so a link to a folder is listed as a folder, and one whose
    // target is gone is listed as not a folder.
    if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
      struct stat st;
      folder = fstatat(dirfd(dir), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    entries->push_back({PathFromNative(name.c_str()), folder});
  }
  closedir(dir);
  return true;
}

}  // namespace plat
