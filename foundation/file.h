#pragma once

#include <cstdint>
#include <vector>

#include "foundation/bytes.h"
#include "foundation/status.h"
#include "foundation/vstring.h"

// Open flags of File::Open.
enum FileOpenFlags : unsigned {
  kOpenCreateIfMissing = 0x01,  // create the file when it is missing, else open it as it is
  kOpenCreate = 0x02,           // create, or empty an existing file
  kOpenReadOnly = 0x04,         // else read and write
  kOpenExclusive = 0x10,        // no other opener at all
  kOpenDenyWrite = 0x20,        // others may only read (not enforced: see plat::OpenFile)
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

  // Opens (an open file is closed first). A failure carries the code of the system error (an
  // error without a code of its own gives 12) and the detail "<dictionary string 12> <path>".
  // A file held exclusively by another opener gives 19.
  virtual Status Open(unsigned flags);
  // Closing a closed file succeeds.
  virtual Status Close();
  // On a closed file: opens it (creating it when missing), writes the data as the file's whole
  // content and closes it again.
  virtual Status Write(const void* data, long n);
  // Bytes written, -1 on failure (the system error is then plat::LastError()).
  virtual long RawWrite(const void* data, long n);
  // Bytes read; fewer than n at the end of the file, -1 when the file cannot be read. On a
  // closed file it opens the file for reading first and closes it afterwards; a failure to open
  // then shows itself in the error box, since a count cannot carry a status.
  virtual long Read(void* data, long n);
  virtual long RawRead(void* data, long n);

  Status Seek(long position);
  Status SeekRelative(long delta);
  // -1 when the file is closed.
  long Position() const;
  // The size of the open file, or of the file at the path when closed; -1 when there is none.
  long Size() const;
  Status SetSize(long size);
  bool Exists() const;
  // Closes first.
  Status Delete();
  // Renames within the same folder (a new name with a separator is taken as a whole path); the
  // object follows the file to its new name.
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

// The file layer's status for system error number error: the code it maps to, with detail.
// Errors without a code of their own (21) get "\r\n(Win err:<error>)" after the detail. path is
// the path the failing call was given; it tells a missing file from a missing folder.
Status SystemError(int error, const char* path, const char* detail);

// Scrambles (and, being its own inverse, unscrambles) n bytes that lie at file position pos:
// byte p becomes byte ^ 0x80 ^ key[k], k = (p / 16) mod L below position 1024 and
// (p / 1024) mod L from there. Bytes before start are left alone.
void ScrambleBytes(uint8_t* data, long n, long pos, const uint8_t* key, int key_length,
                   long start = 0);

// A file in the system's temporary folder with a unique name beginning "tmp", created and
// opened (read and write, readable by its owner only) on construction. Closing it deletes the
// file; so does destroying it. When the file cannot be made the object stays closed with an
// empty path.
class TempFile : public File {
 public:
  TempFile();
  ~TempFile() override;
  Status Close() override;
};

// Reads a whole file into memory (for readers that parse a byte span).
Status ReadWholeFile(const char* path, std::vector<uint8_t>& out);

// Writes data to path through a temporary file in the same folder that is flushed to the disk
// and renamed over the old file only when everything was written, so a crash or a full disk
// never leaves half a file in its place. A replaced file keeps its permissions. The first write
// into a folder in a run removes the temporaries that earlier runs left there when they ended
// in the middle of a write (this program's name pattern only, and only those older than a
// quarter of an hour).
Status WriteFileAtomic(const char* path, const void* data, long n);

// Length-prefixed texts: 2 bytes of length (little-endian), then the characters. A text cut
// short by the end of the file is code 26 with the path.
Status WriteString(File& file, const VString& text);
Status ReadString(File& file, VString& text);

// Folders and files. Making a folder that already exists succeeds.
Status MakeFolder(const char* path);
// Makes the folder and every missing folder above it.
Status MakeFolders(const char* path);
Status RemoveFolder(const char* path);
Status DeleteFile(const char* path);
// Renames or moves; an existing file at to is replaced. Failure detail "<from>-><to>".
Status RenameFile(const char* from, const char* to);
bool FolderExists(const char* path);
bool FileExists(const char* path);
// Bytes free for the user on the disk holding path, -1 when unknown.
long long FreeSpace(const char* path);
// The read-only attribute: the owner may not write the file.
bool IsReadOnly(const char* path);
Status ClearReadOnly(const char* path);
// The system's temporary folder (created if missing when create is set).
VString TempFolder(bool create = false);
// Creates a file in the folder, writes "1", closes and deletes it; true only if every step
// succeeded; shows no error. The file gets a unique "tmp*.tmp" name so that no file of the
// user's is ever overwritten or deleted by the test.
bool FolderIsWritable(const char* folder);
// path, or when a file of that name exists (or taken holds it, without regard to case), the
// same with a counter in parentheses before the extension raised until it is free: "A.puz",
// "A(2).puz", "A(3).puz"; a name that ends in a counter already goes on from it.
VString FreeFileName(const char* path, const std::vector<VString>* taken = nullptr);
// Replaces every character of \/:*?"<>|. by replacement.
VString ValidFileName(const char* text, char replacement);

// Lists a folder's entries matching a pattern (* and ?, case-insensitive), sorted
// case-insensitively; folders never list "." or "..".
class DirList {
 public:
  enum Kind { kFiles, kFolders };
  DirList(const char* folder, const char* pattern, Kind kind);
  // Moves to the next entry; false when there is none (a missing folder has none).
  bool Next();
  const VString& Name() const;
  // The folder joined with the name by one separator.
  VString FullPath() const;
  // Whether name matches pattern: * any run of characters, ? one character, letters compared
  // without regard to case. "*.*" matches every name, with or without a dot.
  static bool Matches(const char* name, const char* pattern);

 private:
  VString folder_;
  std::vector<VString> names_;
  int index_ = -1;
};

// Tests make writes fail on purpose: while a hook is set, every write of the file layer to a
// path for which it answers true fails as on a full disk. The program never sets one.
using WriteFaultHook = bool (*)(const char* path);
void SetWriteFaultHook(WriteFaultHook hook);
// Whether a write to path is to fail now (the system error is then set to "disk full").
bool WriteFaultAt(const char* path);
