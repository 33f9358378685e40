#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Files and folders of the operating system. Paths are Windows-1252 text (converted to UTF-8
// here); every call that fails returns its failure value and records the system's error for
// LastError() (platform/sys/errors.h).
namespace plat {

using FileHandle = int;
constexpr FileHandle kNoFile = -1;

// How OpenFile opens. Without kFileWrite the file is opened for reading only.
enum OpenMode : unsigned {
  kFileWrite = 0x01,      // read and write
  kFileCreate = 0x02,     // create the file when it is missing
  kFileTruncate = 0x04,   // empty an existing file
  kFileExclusive = 0x08,  // no other opener at the same time
  kFileDenyWrite = 0x10,  // others may only read (see OpenFile)
};

// Opens a file; a file that is created gets the user's normal permissions (0666 less the
// umask). Sharing is approximated with advisory locks taken by every opener of this program:
// an exclusive opener holds the file alone and any other open fails with EBUSY (a sharing
// violation), the other openers share it. The system's locks know only shared and exclusive,
// so kFileDenyWrite does not keep other readers-and-writers of this program out; it shares. A
// folder cannot be opened as a file (EISDIR). Returns kNoFile on failure.
FileHandle OpenFile(const char* path, unsigned mode);
bool CloseFile(FileHandle file);
// Bytes transferred (fewer only at the end of the file or when the disk is full), -1 on failure.
long ReadFile(FileHandle file, void* data, long n);
long WriteFile(FileHandle file, const void* data, long n);
// Moves to offset from the start (whence 0), the current position (1) or the end (2); the new
// position or -1.
int64_t SeekFile(FileHandle file, int64_t offset, int whence);
int64_t FilePosition(FileHandle file);
int64_t FileSize(FileHandle file);
bool SetFileSize(FileHandle file, int64_t size);
// Forces the file's data to the disk.
bool FlushFile(FileHandle file);

// Creates and opens (read and write) a new file with a unique name in folder: prefix, six
// random letters and digits, then suffix. mode gives its permissions before the umask. The name
// made goes to *path.
FileHandle CreateUniqueFile(const char* folder, const char* prefix, const char* suffix,
                            unsigned mode, std::string* path);

bool PathExists(const char* path);
bool IsFolder(const char* path);
bool IsFile(const char* path);
// Creates one folder (parents must exist) with the user's normal permissions.
bool MakeFolder(const char* path);
// Creates a folder and every missing parent.
bool MakeFolders(const char* path);
bool RemoveFolder(const char* path);
bool RemoveFile(const char* path);
// Renames or moves a file or folder; an existing file at to is replaced.
bool RenamePath(const char* from, const char* to);
// Gives to the access and modification times of from.
bool CopyTimes(const char* from, const char* to);
// Makes a rename in folder survive a crash of the machine.
bool FlushFolder(const char* folder);
// Bytes free for the user on the disk that holds path, -1 on failure.
int64_t FreeSpace(const char* path);
// Gives to the permission bits of from.
bool CopyPermissions(const char* from, const char* to);
// The size of the file at path, -1 on failure.
int64_t PathSize(const char* path);
// Whether this process may write the file or, for a folder, make files in it.
bool IsWritable(const char* path);
// Read-only: the owner may not write the file. Clearing gives the owner write access.
bool IsReadOnly(const char* path);
bool ClearReadOnly(const char* path);
bool SetReadOnly(const char* path);
// Whether the file system holding path is a CD or DVD.
bool IsOnOpticalDisc(const char* path);
// The file's modification time in seconds since 1970, -1 on failure.
int64_t ModifiedTime(const char* path);
// Size and modification time in nanoseconds since 1970 of one file, in one call; false on
// failure. Two writes within the same second still give different times.
bool FileStampOf(const char* path, int64_t* size, int64_t* mtime_ns);

struct FolderEntry {
  std::string name;
  bool is_folder = false;
};
// The entries of a folder in the order the system gives them, without "." and "..". Entries
// that are links count as what they point to.
bool ListFolder(const char* path, std::vector<FolderEntry>* entries);

}  // namespace plat
