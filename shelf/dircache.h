#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/status.h"
#include "foundation/vstring.h"

struct PuzzleHeader;
struct SavedGame;

// The version stamp of "dircache.tmp"; a file with another one is thrown away.
constexpr uint32_t kDirCacheVersion = 1103;
constexpr char kDirCacheFile[] = "dircache.tmp";
// The fixed key under which "dircache.tmp" is scrambled from position 0. Part of the file
// format: changing it makes every cache already written unreadable (it is then rebuilt).
inline constexpr uint8_t kDirCacheKey[4] = {0x5B, 0xC3, 0x17, 0xA8};

// Size and modification time of a file when its header was read. An entry answers only for a
// file that still has both, so a file replaced or rewritten behind the cache's back is read
// again.
struct FileStamp {
  int64_t size = -1;
  int64_t mtime = -1;
  bool Valid() const { return size >= 0 && mtime >= 0; }
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
  static FileStamp Of(const char* path);
};

// The header fields of one file as the cache keeps them.
struct CachedPuzzle {
  int format_version = 0;
  int required_version = 0;
  VString title;
  int level_count = 0;  // 0 ... 5
  bool nocustom = false;
  int flags = 0;
  int16_t rows[5] = {};
  int16_t columns[5] = {};
};
struct CachedSave {
  VString name;
  VString puzzle_file;  // name and extension only
  int level = 0;
  int rows = 0, columns = 0;
  uint32_t join_points = 0;
  VString player;
  int cut_style = 0;
};

// The directory cache of one shelf folder: the header fields of every puzzle and saved game read
// from it, kept in "dircache.tmp" so that listing a folder of large puzzle files reads one small
// file instead of every header.
//
// The file: 4 bytes of version (1103, little-endian), then the entry text ending in one zero
// byte, all scrambled under kDirCacheKey. Entry: a status byte ("1" used since loaded, "0" not
// yet), 0xFE, the key (the file name folded to lower case), "=", the kind tag ("a1z9" puzzle,
// "b2y8" saved game), 0xFF, then the fields, each followed by 0xFF. The reserved field of either
// kind holds "<size>:<mtime>" of the file the entry was read from.
//
// In memory the entries are kept parsed, with an index by key, so that a lookup does not walk
// the text; the text is made again when the file is written.
class DirCache {
 public:
  DirCache() = default;
  DirCache(const DirCache&) = delete;
  DirCache& operator=(const DirCache&) = delete;
  ~DirCache();

  // Loads the cache of folder (flushing and dropping another folder's entries first). keep
  // false (a scan) marks every loaded entry unused, so that the flush drops those of files that
  // were not seen; keep true (a single writer) leaves them as they are. A damaged or foreign
  // file is dropped whole (and deleted): every header is then read from its file again.
  // drop throws the loaded entries away in the same way (the player held Shift), leaving the
  // file to be rewritten by the next flush.
  void Open(const char* folder, bool keep, bool drop = false);
  // Writes the file when entries changed since it was loaded (dropping the unused ones first).
  // Access denied writes nothing and is no failure; any other failure deletes the old file,
  // which no longer matches, and is returned for the caller to show.
  [[nodiscard]] Status Flush();
  // Flushes and forgets the folder.
  [[nodiscard]] Status Close();

  const VString& Folder() const { return folder_; }
  bool IsOpen() const { return !folder_.IsEmpty(); }
  // Whether path names a file of this cache's folder (only those are answered).
  bool Covers(const char* path) const;

  // Lookups by the file's path: a hit needs an entry of the right kind whose stamp matches the
  // file's; it marks the entry used. A stale entry or one of the other kind is removed.
  bool FindPuzzle(const char* path, const FileStamp& stamp, CachedPuzzle& out);
  bool FindSave(const char* path, const FileStamp& stamp, CachedSave& out);
  // Records a file's fields, replacing every entry of the same key. Nothing is stored for a
  // name or field that holds a byte the entry text cannot carry (0x00, 0xFE, 0xFF, "=" in the
  // name), or for a file of another folder: that file is simply read from itself.
  bool StorePuzzle(const char* path, const FileStamp& stamp, const CachedPuzzle& p);
  bool StoreSave(const char* path, const FileStamp& stamp, const CachedSave& s);
  void Remove(const char* path);

  int EntryCount() const { return static_cast<int>(index_.size()); }
  // How many lookups were answered from the cache since it was opened (for tests and benches).
  int Hits() const { return hits_; }
  // Whether the file's text was dropped as damaged at the last Open.
  bool DroppedAtOpen() const { return dropped_; }

  // The entry text as stored (without the version), and its parser. Parse gives false for a
  // text that is damaged anywhere: the whole text is then dropped.
  std::string EntryText() const;
  bool ParseText(const uint8_t* text, size_t length);

  // An abnormal end of the previous run: the first Open of every folder then throws its file
  // away once, since it may hold entries written just before the end.
  static void SetAbnormalEnd(bool on);

 private:
  struct Entry {
    char status = '0';
    std::string key;
    bool save = false;
    FileStamp stamp;
    CachedPuzzle puzzle;
    CachedSave saved;
  };

  Entry* Find(const char* path, bool save, const FileStamp& stamp);
  bool Put(Entry&& e);
  void Drop();

  VString folder_;
  std::vector<Entry> entries_;  // removed entries leave a hole (empty key) until the next write
  std::unordered_map<std::string, size_t> index_;
  bool dirty_ = false;
  bool dropped_ = false;
  int hits_ = 0;
};

// The cache key of a file: its name and extension folded to lower case.
std::string DirCacheKey(const char* path);
