#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Files that other users of the machine must not plant, swap or read: private folders in the
// shared temporary folder, files created only when no entry of that name exists, and a look at
// folder entries that never follows a link. Paths are Windows-1252 text.
namespace plat {

// Makes a new folder with a unique name, prefix followed by six random characters, inside
// parent, readable and writable by its owner only. Empty on failure (LastError() says why).
std::string MakePrivateFolder(const char* parent, const char* prefix);

// Creates path for writing only when nothing of that name exists, not even a dangling link;
// mode is the file's permission bits. kNoFile (-1) on failure.
int CreateExclusive(const char* path, unsigned mode);

// Opens path for reading, refusing a link in its last component. -1 on failure.
int OpenNoFollow(const char* path);

// What an entry of a folder is, as the entry itself (a link is a link).
struct EntryInfo {
  enum Kind { kMissing, kFile, kFolder, kLink, kOther };
  Kind kind = kMissing;
  bool owned = false;            // owned by the user running this program
  int64_t modified_seconds = 0;  // last change of the content, seconds since 1970
};
EntryInfo LookAt(const char* path);

// The names in a folder, links and other kinds included, without "." and "..".
bool ListNames(const char* path, std::vector<std::string>* names);

// Sets the permission bits of a file.
bool SetMode(const char* path, unsigned mode);
// Sets the access and modification times of a file to now.
bool TouchNow(const char* path);
// Seconds since 1970.
int64_t NowSeconds();

}  // namespace plat
