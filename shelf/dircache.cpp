/*
 * Remembers the header fields of one folder's puzzles and saved games between runs. Open
 * unscrambles the cache file and ParseText turns it into entries_ and index_; lookups and stores
 * work on these two, and Flush turns them back into text and writes it when dirty_ is set. index_
 * maps a key to a position in entries_, so both must change together; a removed entry stays as a
 * hole with an empty key, which keeps the other positions right. The abnormal-end flag and its
 * folder set are shared by all DirCache objects.
 */
#include "shelf/dircache.h"

#include <cstring>
#include <set>

#include "foundation/file.h"
#include "foundation/path.h"
#include "platform/sys/files.h"

namespace {

constexpr uint8_t kEntryStart = 0xFE;
constexpr uint8_t kFieldEnd = 0xFF;
constexpr char kPuzzleTag[] = "a1z9";
constexpr char kSaveTag[] = "b2y8";
// Must not exceed the five elements of CachedPuzzle's rows and columns, which ParseText and
// EntryText index up to this count.
constexpr int kMaxCachedLevels = 5;
// The style letters of the cut styles 0 ... 5 as the entry stores them.
constexpr char kStyleLetters[] = "CTSDMQ";

bool g_abnormal_end = false;
// Folders whose file was already thrown away after an abnormal end.
std::set<std::string>& DroppedFolders() {
  static std::set<std::string> folders;
  return folders;
}

// Gives a form for comparing folders, not for opening them: "/Shelf/" and "/shelf" both become
// "/shelf". A lone "/" is kept.
std::string FoldedFolder(const char* folder) {
  std::string f(folder);
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  for (char& c : f) c = ToLower1252(c);
  return f;
}

// A path without a slash gives an empty folder, which matches no open cache.
std::string FolderOf(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? std::string(path, slash - path) : std::string();
}

const char* NamePart(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// Whether a text can stand in the entry text as a field.
bool Storable(const char* text) {
  // The bytes are read as unsigned because 0xFE in a signed char would be negative and never equal
  // the marker.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++) {
    if (*p == kEntryStart || *p == kFieldEnd) return false;
  }
  return true;
}

// The end mark follows each field, even an empty one, so a reader can count fields. The text must
// have passed Storable, or hold no marker by its nature, as numbers do.
void Field(std::string& out, const char* text) {
  out += text;
  out += static_cast<char>(kFieldEnd);
}
void Field(std::string& out, long long n) {
  Field(out, std::to_string(n).c_str());
}

// A cursor over the entry text that refuses anything malformed.
struct TextReader {
  const uint8_t* p;
  const uint8_t* end;

  bool AtEnd() const { return p >= end; }
  // On success the cursor stands behind the end mark. An entry start inside the field, or a text
  // that ends before the mark, means damage.
  bool Field(std::string& out) {
    const uint8_t* start = p;
    while (p < end && *p != kFieldEnd) {
      if (*p == kEntryStart) return false;
      p++;
    }
    if (p >= end) return false;
    out.assign(reinterpret_cast<const char*>(start), p - start);
    p++;
    return true;
  }
  // At most 18 characters are taken, so v stays below 10^18 and cannot overflow. "-12" starts at i
  // = 1, builds 12 and gives -12; a lone "-" is refused.
  bool Number(long long& n, long long lo, long long hi) {
    std::string f;
    if (!Field(f) || f.empty() || f.size() > 18) return false;
    size_t i = 0;
    bool negative = false;
    if (f[0] == '-') negative = true, i = 1;
    if (i == f.size()) return false;
    long long v = 0;
    for (; i < f.size(); i++) {
      if (f[i] < '0' || f[i] > '9') return false;
      v = v * 10 + (f[i] - '0');
    }
    n = negative ? -v : v;
    return n >= lo && n <= hi;
  }
};

// Decimal digits only, without overflow.
bool ParseCount(const std::string& text, int64_t& out) {
  // Nineteen digits are at most 9999999999999999999, which still fits in uint64_t, so the sum
  // cannot wrap before it is compared with INT64_MAX.
  if (text.empty() || text.size() > 19) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > static_cast<uint64_t>(INT64_MAX)) return false;
  out = static_cast<int64_t>(v);
  return true;
}

// "120:1700" gives size 120 and mtime 1700. Signs are refused, and stamp is set only once both
// halves have parsed, so a failure leaves it invalid.
bool ParseStamp(const std::string& text, FileStamp& stamp) {
  stamp = FileStamp();
  if (text.empty()) return true;  // written by an older program: never a hit
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  FileStamp s;
  if (!ParseCount(text.substr(0, colon), s.size) || !ParseCount(text.substr(colon + 1), s.mtime))
    return false;
  stamp = s;
  return true;
}

// An unknown stamp (an entry of an older program) stays empty, as it was read.
std::string StampText(const FileStamp& s) {
  if (!s.Valid()) return std::string();
  return std::to_string(s.size) + ":" + std::to_string(s.mtime);
}

}  // namespace

// Both fields are reset on failure, so a half-filled stamp cannot pass as valid. An invalid stamp
// gives no hit and is not stored.
FileStamp FileStamp::Of(const char* path) {
  FileStamp s;
  if (!plat::FileStampOf(path, &s.size, &s.mtime)) s = FileStamp();
  return s;
}

// The folder is left out because one cache serves one folder. Names that differ only in case share
// one entry.
std::string DirCacheKey(const char* path) {
  std::string key(NamePart(path));
  for (char& c : key) c = ToLower1252(c);
  return key;
}

void DirCache::SetAbnormalEnd(bool on) {
  g_abnormal_end = on;
  // Forgetting the folders lets each one be thrown away once more under the new setting.
  DroppedFolders().clear();
}

DirCache::~DirCache() {
  // A cache that cannot be written costs only a slower next scan.
  Close().Take();
}

// Leaves dirty_ alone: the caller decides whether the emptied list has to be written.
void DirCache::Drop() {
  entries_.clear();
  index_.clear();
}

void DirCache::Open(const char* folder, bool keep, bool drop) {
  // Opening the same folder again reads nothing from disk; the entries in memory, with changes not
  // yet written, stay in use.
  if (IsOpen() && FoldedFolder(folder) == FoldedFolder(folder_)) {
    if (drop) {
      Drop();
      dirty_ = true;
      dropped_ = true;
    } else if (!keep) {
      for (Entry& e : entries_) e.status = '0';
    }
    hits_ = 0;
    return;
  }
  // The old folder must be closed before folder_ changes, since Flush builds the file's path from
  // it.
  Close().Take();
  folder_ = folder;
  dirty_ = false;
  dropped_ = false;
  hits_ = 0;
  VString file(folder);
  file.Join(kDirCacheFile, '/');
  // insert reports true only for a folder not yet in the set, so later opens in this run load the
  // file that was written since.
  if (g_abnormal_end && DroppedFolders().insert(FoldedFolder(folder)).second) {
    if (FileExists(file)) {
      DeleteFile(file).Take();
      dropped_ = true;
    }
    return;
  }
  std::vector<uint8_t> bytes;
  Status st = ReadWholeFile(file, bytes);
  // A missing or unreadable file just means an empty cache; it does not count as dropped.
  if (st.Failed()) {
    st.Take();
    return;
  }
  // Flush scrambles with the same start and key, over the version bytes too, so the version can be
  // compared only after this step.
  ScrambleBytes(bytes.data(), static_cast<long>(bytes.size()), 0, kDirCacheKey,
                sizeof kDirCacheKey);
  // The lowest byte comes first: 1103 is 0x044F, stored as 4F 04 00 00. Five bytes is the least
  // possible, the version and the closing zero.
  const bool version_ok =
      bytes.size() >= 5 && (bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                            static_cast<uint32_t>(bytes[3]) << 24) == kDirCacheVersion;
  if (!version_ok || !ParseText(bytes.data() + 4, bytes.size() - 4)) {
    // A failed parse may already have added entries, so they are cleared here.
    Drop();
    DeleteFile(file).Take();
    dropped_ = true;
    return;
  }
  if (drop) {
    Drop();
    // Marks the emptied cache as changed, so that the next flush replaces the old file even if
    // nothing is stored.
    dirty_ = true;
    dropped_ = true;
    return;
  }
  if (!keep) {
    for (Entry& e : entries_) e.status = '0';
  }
}

// Reads the entries in exactly the order EntryText writes them. A text of just the closing zero is
// valid and gives no entries. On failure the entries read so far stay in place, and Open drops
// them.
bool DirCache::ParseText(const uint8_t* text, size_t length) {
  Drop();
  // Exactly one zero byte, the last one.
  if (length == 0 || text[length - 1] != 0 || std::memchr(text, 0, length) != text + length - 1)
    return false;
  // The reader stops before the closing zero. As no other zero exists, the c_str() copies below
  // cannot cut a field short.
  TextReader r{text, text + length - 1};
  while (!r.AtEnd()) {
    Entry e;
    if (r.end - r.p < 2) return false;
    e.status = static_cast<char>(*r.p++);
    if ((e.status != '0' && e.status != '1') || *r.p++ != kEntryStart) return false;
    const uint8_t* key = r.p;
    // The first "=" ends the key, which is why the store methods refuse names that contain one.
    while (r.p < r.end && *r.p != '=') {
      if (*r.p == kEntryStart || *r.p == kFieldEnd) return false;
      r.p++;
    }
    if (r.p >= r.end || r.p == key) return false;
    e.key.assign(reinterpret_cast<const char*>(key), r.p - key);
    r.p++;
    std::string tag, reserved, text_field;
    if (!r.Field(tag)) return false;
    long long n = 0;
    if (tag == kPuzzleTag) {
      CachedPuzzle& p = e.puzzle;
      if (!r.Number(n, 0, 65535)) return false;
      p.format_version = static_cast<int>(n);
      if (!r.Number(n, 0, 65535)) return false;
      p.required_version = static_cast<int>(n);
      if (!r.Field(text_field)) return false;
      p.title = text_field.c_str();
      // This range check has to come before the loop below, which uses the count to index the
      // fixed arrays.
      if (!r.Number(n, 0, kMaxCachedLevels)) return false;
      p.level_count = static_cast<int>(n);
      if (!r.Number(n, 0, 1)) return false;
      p.nocustom = n != 0;
      if (!r.Number(n, 0, 255)) return false;
      p.flags = static_cast<int>(n);
      if (!r.Field(reserved) || !ParseStamp(reserved, e.stamp)) return false;
      for (int i = 0; i < p.level_count; i++) {
        if (!r.Number(n, 0, INT16_MAX)) return false;
        p.rows[i] = static_cast<int16_t>(n);
        if (!r.Number(n, 0, INT16_MAX)) return false;
        p.columns[i] = static_cast<int16_t>(n);
      }
    } else if (tag == kSaveTag) {
      e.save = true;
      CachedSave& s = e.saved;
      if (!r.Field(text_field)) return false;
      s.name = text_field.c_str();
      if (!r.Field(text_field)) return false;
      s.puzzle_file = text_field.c_str();
      if (!r.Number(n, 0, 5)) return false;
      s.level = static_cast<int>(n);
      if (!r.Number(n, 0, INT16_MAX)) return false;
      s.rows = static_cast<int>(n);
      if (!r.Number(n, 0, INT16_MAX)) return false;
      s.columns = static_cast<int>(n);
      if (!r.Number(n, 0, UINT32_MAX)) return false;
      s.join_points = static_cast<uint32_t>(n);
      if (!r.Field(text_field)) return false;
      s.player = text_field.c_str();
      if (!r.Field(reserved) || !ParseStamp(reserved, e.stamp)) return false;
      if (!r.Field(text_field)) return false;
      // The search skips the first letter, so "C" and unknown text both end as style 0, while "D"
      // gives 3.
      const char* style =
          text_field.size() == 1 ? std::strchr(kStyleLetters + 1, text_field[0]) : nullptr;
      s.cut_style = style && *style ? static_cast<int>(style - kStyleLetters) : 0;
    } else {
      return false;
    }
    const std::string key_copy = e.key;
    // Two entries with one key would leave one unreachable through the index, so a repeated key
    // counts as damage.
    if (index_.count(key_copy)) return false;
    index_[key_copy] = entries_.size();
    entries_.push_back(std::move(e));
  }
  return true;
}

// Holes are skipped. The order of the fields must match ParseText, and changing it calls for a new
// kDirCacheVersion.
std::string DirCache::EntryText() const {
  std::string out;
  out.reserve(entries_.size() * 80 + 1);
  for (const Entry& e : entries_) {
    if (e.key.empty()) continue;
    out += e.status;
    out += static_cast<char>(kEntryStart);
    out += e.key;
    out += '=';
    if (e.save) {
      const CachedSave& s = e.saved;
      Field(out, kSaveTag);
      Field(out, s.name);
      Field(out, s.puzzle_file);
      Field(out, s.level);
      Field(out, s.rows);
      Field(out, s.columns);
      Field(out, s.join_points);
      Field(out, s.player);
      Field(out, StampText(e.stamp).c_str());
      const char letter[2] = {kStyleLetters[s.cut_style >= 0 && s.cut_style <= 5 ? s.cut_style : 0],
                              0};
      Field(out, letter);
    } else {
      const CachedPuzzle& p = e.puzzle;
      Field(out, kPuzzleTag);
      Field(out, p.format_version);
      Field(out, p.required_version);
      Field(out, p.title);
      Field(out, p.level_count);
      Field(out, p.nocustom ? 1 : 0);
      Field(out, p.flags);
      Field(out, StampText(e.stamp).c_str());
      for (int i = 0; i < p.level_count; i++) {
        Field(out, p.rows[i]);
        Field(out, p.columns[i]);
      }
    }
  }
  // This zero counts in size(), so Flush writes it and ParseText finds it as the last byte.
  out += '\0';
  return out;
}

Status DirCache::Flush() {
  if (!IsOpen()) return Status();
  // Entries not used since a scan opened the cache belong to files that are gone.
  for (Entry& e : entries_) {
    if (!e.key.empty() && e.status == '0') {
      // The index entry goes first, because the key needed to find it is cleared next.
      index_.erase(e.key);
      e.key.clear();
      dirty_ = true;
    }
  }
  if (!dirty_) return Status();
  std::string text = EntryText();
  std::vector<uint8_t> bytes(4 + text.size());
  bytes[0] = kDirCacheVersion & 0xFF;
  bytes[1] = (kDirCacheVersion >> 8) & 0xFF;
  bytes[2] = (kDirCacheVersion >> 16) & 0xFF;
  bytes[3] = (kDirCacheVersion >> 24) & 0xFF;
  std::memcpy(bytes.data() + 4, text.data(), text.size());
  ScrambleBytes(bytes.data(), static_cast<long>(bytes.size()), 0, kDirCacheKey,
                sizeof kDirCacheKey);
  VString file(folder_);
  file.Join(kDirCacheFile, '/');
  Status st = WriteFileAtomic(file, bytes.data(), static_cast<long>(bytes.size()));
  if (st.Failed()) {
    // dirty_ stays set here, so another Flush tries the write again while the folder is open.
    if (st.Code() == kErrAccessDenied || st.Code() == kErrWriteProtected) {
      st.Take();
      return Status();
    }
    // The old file no longer tells the truth about the folder.
    DeleteFile(file).Take();
    return st;
  }
  dirty_ = false;
  return Status();
}

// The entries and the folder are forgotten even when the flush fails; the caller gets the failure
// but cannot retry from this object.
Status DirCache::Close() {
  if (!IsOpen()) return Status();
  Status st = Flush();
  Drop();
  folder_ = VString();
  return st;
}

bool DirCache::Covers(const char* path) const {
  return IsOpen() && FoldedFolder(FolderOf(path).c_str()) == FoldedFolder(folder_);
}

// The pointer holds only until the next Put, which may move the entries. Two invalid stamps are
// equal but still miss, so an entry without a stamp is removed at its first lookup.
DirCache::Entry* DirCache::Find(const char* path, bool save, const FileStamp& stamp) {
  if (!Covers(path)) return nullptr;
  auto it = index_.find(DirCacheKey(path));
  if (it == index_.end()) return nullptr;
  Entry& e = entries_[it->second];
  if (e.save != save || !e.stamp.Valid() || !(e.stamp == stamp)) {
    index_.erase(it);
    e.key.clear();
    dirty_ = true;
    return nullptr;
  }
  // Only the flush reads the status (to drop the entries not seen): marking one used is no
  // change of the file, so a scan that finds every entry writes nothing.
  e.status = '1';
  hits_++;
  return &e;
}

bool DirCache::FindPuzzle(const char* path, const FileStamp& stamp, CachedPuzzle& out) {
  Entry* e = Find(path, false, stamp);
  if (e == nullptr) return false;
  out = e->puzzle;
  return true;
}

bool DirCache::FindSave(const char* path, const FileStamp& stamp, CachedSave& out) {
  Entry* e = Find(path, true, stamp);
  if (e == nullptr) return false;
  out = e->saved;
  return true;
}

// The new entry goes to the end and the replaced one becomes a hole. The index is set before the
// push, while the key is still in e and size() is the position it will get.
bool DirCache::Put(Entry&& e) {
  auto it = index_.find(e.key);
  if (it != index_.end()) entries_[it->second].key.clear();
  index_[e.key] = entries_.size();
  entries_.push_back(std::move(e));
  dirty_ = true;
  // Holes left by replaced entries are squeezed out now and then, so that a long run of
  // auto-saves does not grow the list.
  if (entries_.size() > 64 && entries_.size() > 2 * index_.size()) {
    // With 65 entries and 32 live keys the list shrinks to 32; with 33 live keys it is left alone.
    std::vector<Entry> kept;
    kept.reserve(index_.size());
    for (Entry& x : entries_) {
      if (!x.key.empty()) kept.push_back(std::move(x));
    }
    entries_ = std::move(kept);
    index_.clear();
    for (size_t i = 0; i < entries_.size(); i++) index_[entries_[i].key] = i;
  }
  return true;
}

bool DirCache::StorePuzzle(const char* path, const FileStamp& stamp, const CachedPuzzle& p) {
  Entry e;
  e.key = DirCacheKey(path);
  if (!Covers(path) || !stamp.Valid() || e.key.empty() || e.key.find('=') != std::string::npos ||
      !Storable(e.key.c_str()) || !Storable(p.title) || p.level_count < 0 ||
      p.level_count > kMaxCachedLevels) {
    // A refusal also removes the older entry, which described the file before this store.
    Remove(path);
    return false;
  }
  e.status = '1';
  e.stamp = stamp;
  e.puzzle = p;
  return Put(std::move(e));
}

bool DirCache::StoreSave(const char* path, const FileStamp& stamp, const CachedSave& s) {
  Entry e;
  e.key = DirCacheKey(path);
  if (!Covers(path) || !stamp.Valid() || e.key.empty() || e.key.find('=') != std::string::npos ||
      !Storable(e.key.c_str()) || !Storable(s.name) || !Storable(s.puzzle_file) ||
      !Storable(s.player) || s.level < 0 || s.level > 5) {
    Remove(path);
    return false;
  }
  e.status = '1';
  e.save = true;
  e.stamp = stamp;
  e.saved = s;
  return Put(std::move(e));
}

// Only the key is cleared, since erasing the element would shift the positions held in index_.
void DirCache::Remove(const char* path) {
  if (!Covers(path)) return;
  auto it = index_.find(DirCacheKey(path));
  if (it == index_.end()) return;
  entries_[it->second].key.clear();
  index_.erase(it);
  dirty_ = true;
}
