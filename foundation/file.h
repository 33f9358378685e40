#pragma once

#include <cstdint>
#include <vector>

#include "foundation/bytes.h"
#include "foundation/status.h"
#include "foundation/vstring.h"

// Open flags of File::Open.
enum FileOpenFlags : unsigned {
  kOpenCreateNew = 0x01,  // create only if the file does not exist
  kOpenCreate = 0x02,     // create, or empty an existing file
  kOpenReadOnly = 0x04,   // else read and write
  kOpenExclusive = 0x10,  // no other opener at all
  kOpenDenyWrite = 0x20,  // others may only read
};

// A binary file with automatic opening: Write and Read on a closed file open it, transfer and
// close it again, so one call writes or reads a whole small file. Every failure is a Status.
class File {
 public:
  File() = default;
  explicit File(const char* path);
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  virtual ~File();

  void SetPath(const char* path);
  const VString& GetPath() const { return path_; }
  bool IsOpen() const { return handle_ >= 0; }

  virtual Status Open(unsigned flags);
  virtual Status Close();
  virtual Status Write(const void* data, long n);
  virtual long RawWrite(const void* data, long n);
  // Bytes read; fewer than n at the end of the file, -1 when the file cannot be read.
  virtual long Read(void* data, long n);
  virtual long RawRead(void* data, long n);

  Status Seek(long position);
  Status SeekRelative(long delta);
  long Position() const;
  long Size() const;
  Status SetSize(long size);
  bool Exists() const;
  Status Delete();
  // Renames within the same folder; the object follows the file to its new name.
  Status Rename(const char* new_name);
  // Copies the content into the file at target (created or emptied) and gives it this file's
  // times.
  Status CopyTo(const char* target);

  // Number of files open in the program.
  static int OpenCount();

 protected:
  int handle_ = -1;
  VString path_;
};

// The keyed file scrambles every byte from the scramble start on with a key byte chosen by the
// byte's absolute position in the file (see ScrambleBytes). Without a key it is a plain file.
class KeyedFile : public File {
 public:
  KeyedFile() = default;
  explicit KeyedFile(const char* path) : File(path) {}

  void SetKey(const BYTES& key, long start = 0);
  void ClearKey() { key_ = BYTES(); }
  bool HasKey() const { return key_.Length() > 0; }

  long RawWrite(const void* data, long n) override;
  long RawRead(void* data, long n) override;

 private:
  BYTES key_;
  long start_ = 0;
};

// Scrambles (and, being its own inverse, unscrambles) n bytes that lie at file position pos:
// byte p becomes byte ^ 0x80 ^ key[k], k = (p / 16) mod L below position 1024 and
// (p / 1024) mod L from there. Bytes before start are left alone.
void ScrambleBytes(uint8_t* data, long n, long pos, const uint8_t* key, int key_length,
                   long start = 0);

// A file in the system's temporary folder with a unique name beginning "tmp"; destroying it
// deletes the file.
class TempFile : public File {
 public:
  TempFile();
  ~TempFile() override;
};

// Reads a whole file into memory (for readers that parse a byte span).
Status ReadWholeFile(const char* path, std::vector<uint8_t>& out);

// Writes data to path through a temporary file in the same folder that is renamed over the old
// file only when everything was written, so a full disk never leaves half a file in its place.
Status WriteFileAtomic(const char* path, const void* data, long n);

// Length-prefixed texts: 2 bytes of length (little-endian), then the characters.
Status WriteString(File& file, const VString& text);
Status ReadString(File& file, VString& text);

// Folders and files.
Status MakeFolder(const char* path);
Status RemoveFolder(const char* path);
bool FolderExists(const char* path);
bool FileExists(const char* path);
// The system's temporary folder (created if missing when create is set).
VString TempFolder(bool create = false);
// Creates "tmp.tmp" in the folder, writes "1", closes and deletes it; shows no error.
bool FolderIsWritable(const char* folder);
// Replaces every character of \/:*?"<>|. by replacement.
VString ValidFileName(const char* text, char replacement);

// Lists a folder's entries matching a pattern (* and ?, case-insensitive), sorted
// case-insensitively; folders never list "." or "..".
class DirList {
 public:
  enum Kind { kFiles, kFolders };
  DirList(const char* folder, const char* pattern, Kind kind);
  bool Next();
  const VString& Name() const;
  VString FullPath() const;

 private:
  VString folder_;
  std::vector<VString> names_;
  int index_ = -1;
};
