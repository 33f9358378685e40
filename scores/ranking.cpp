/*
 * Holds the rankings of a puzzle, one masked binary file for each level, rotation rule and style,
 * in a "scores" folder beside the puzzle. Read finds the path, unmasks and parses the bytes and
 * can drop entries whose saved game is gone; Write builds and masks them the other way. An entry's
 * key decides its treatment: local ones name a saved game, received and gift ones carry fixed
 * marks, and a blank one belongs to a game not yet saved. Byte builder and parser must keep the
 * same field order.
 */
#include "scores/ranking.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "foundation/file.h"
#include "framework/textids.h"
#include "framework/texts.h"
#include "scores/scorekeys.h"
#include "scores/scoretext.h"
#include "shelf/shelffiles.h"

namespace {

constexpr char kBegin[] = "QVRRBOF";
constexpr char kEnd[] = "QVRREOF";
// The markers are stored without their terminating zero.
constexpr size_t kMarker = 7;
constexpr int kTextCustomLevel = 13400;
// The style texts by cut style number.
constexpr int kStyleTexts[6] = {580, 583, 586, 584, 581, 582};

void PutText(std::vector<uint8_t>& out, const char* text, size_t n) {
  // Cut to what the 16-bit length can express, so that length and bytes agree. A length of 300 is
  // stored as 44, 1.
  if (n > 0xFFFF) n = 0xFFFF;
  out.push_back(static_cast<uint8_t>(n & 0xFF));
  out.push_back(static_cast<uint8_t>(n >> 8));
  out.insert(out.end(), text, text + n);
}

void Put16(std::vector<uint8_t>& out, int32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<uint8_t>& out, int32_t v) {
  // Shifts an unsigned copy, so negative values come out as their plain bit pattern, low byte
  // first.
  const auto u = static_cast<uint32_t>(v);
  for (int k = 0; k < 4; k++) out.push_back(static_cast<uint8_t>(u >> (8 * k)));
}

// A cursor over the bytes that refuses to read past the end. A failed read may already have moved
// it past a text's length, so the caller must give up rather than try again.
struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool Bytes(size_t n, const uint8_t** p) {
    // at never exceeds size, so this subtraction can't wrap, while at + n could for a huge n.
    if (size - at < n) return false;
    *p = data + at;
    at += n;
    return true;
  }
  bool Text(std::string* out) {
    const uint8_t* p;
    if (!Bytes(2, &p)) return false;
    const size_t n = p[0] | (size_t{p[1]} << 8);
    if (!Bytes(n, &p)) return false;
    out->assign(reinterpret_cast<const char*>(p), n);
    return true;
  }
  bool I16(int16_t* v) {
    const uint8_t* p;
    if (!Bytes(2, &p)) return false;
    *v = static_cast<int16_t>(p[0] | (p[1] << 8));
    return true;
  }
  bool I32(int32_t* v) {
    const uint8_t* p;
    if (!Bytes(4, &p)) return false;
    *v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) |
                              (static_cast<uint32_t>(p[3]) << 24));
    return true;
  }
};

// Packs the piece count and extra text into the key's field, split by byte 1: "Cat" with 120
// pieces becomes Cat, 1, 120 and an empty extra. With neither value the field is the bare key.
std::string KeyField(const RankingEntry& e) {
  std::string key(e.key.c_str());
  if (e.pieces == 0 && e.extra.IsEmpty()) return key;
  key += '\x01';
  key += '1';
  key += '\x01';
  key += std::to_string(e.pieces);
  key += '\x01';
  key += e.extra.c_str();
  return key;
}

void SplitKeyField(const std::string& field, RankingEntry* e) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (;;) {
    const size_t at = field.find('\x01', from);
    parts.push_back(field.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  e->key = parts[0].c_str();
  int32_t marker = 0, pieces = 0;
  // Without the marker 1 and a readable count only the key is taken, and the other fields keep
  // their defaults.
  if (parts.size() >= 3 && scoretext::ParseInt(parts[1], &marker) && marker == 1 &&
      scoretext::ParseInt(parts[2], &pieces)) {
    e->pieces = static_cast<int16_t>(pieces);
    // The extra text is whatever follows, byte 1 included, so it comes back as it went.
    if (parts.size() >= 4) {
      // The 3 counts the separators: for Cat, 1, 120 the extra text starts at 3 + 1 + 3 + 3 = 10.
      const size_t start = parts[0].size() + parts[1].size() + parts[2].size() + 3;
      e->extra = field.substr(start).c_str();
    }
  }
}

}  // namespace

bool RankingEntry::IsReceived() const {
  return key.Equals(kKeyReceived) || key.Equals(kKeyGift);
}

// A blank key is neither received nor local, so an unsaved game is never dropped for lacking a
// saved file.
bool RankingEntry::IsLocal() const {
  return !IsReceived() && !key.IsBlank();
}

bool RankingEntry::operator==(const RankingEntry& o) const {
  return key.Equals(o.key) && player.Equals(o.player) && pack_owner.Equals(o.pack_owner) &&
         score == o.score && time == o.time && helps == o.helps && solved == o.solved &&
         moves == o.moves && pieces == o.pieces && extra.Equals(o.extra);
}

// Words are written without leading zeros, and the prefix applies to a single word only: 1F gives
// "0x1F", while four words give a form like "1-AB-0-2". An id without words gives an empty text.
std::string PuzId::Text(bool prefix) const {
  char buf[16];
  std::string out;
  if (words.size() == 1) {
    std::snprintf(buf, sizeof buf, "%X", words[0]);
    return (prefix ? "0x" : "") + std::string(buf);
  }
  for (size_t i = 0; i < words.size(); i++) {
    std::snprintf(buf, sizeof buf, "%X", words[i]);
    if (i) out += '-';
    out += buf;
  }
  return out;
}

// Accepts one word or four joined by dashes, in either letter case, with an optional 0x in front.
// On failure the id is left without words.
bool PuzId::Parse(const std::string& text, PuzId* id) {
  id->words.clear();
  std::string t = scoretext::Trim(text);
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) t = t.substr(2);
  uint64_t v = 0;
  int digits = 0;
  for (size_t i = 0; i <= t.size(); i++) {
    // One step past the end acts as a dash, so the last word is closed by the same code as the
    // others.
    const char c = i < t.size() ? t[i] : '-';
    if (c == '-') {
      // Refuses an empty word, as in "1--2" or a trailing dash, and a fifth word.
      if (digits == 0 || id->words.size() == 4) return id->words.clear(), false;
      id->words.push_back(static_cast<uint32_t>(v));
      v = 0;
      digits = 0;
      continue;
    }
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      return id->words.clear(), false;
    }
    // Eight digits at most, so the value fits the 32 bits it is cast to.
    if (++digits > 8) return id->words.clear(), false;
    v = v * 16 + static_cast<uint64_t>(d);
  }
  if (id->words.size() != 1 && id->words.size() != 4) return id->words.clear(), false;
  return true;
}

bool PuzId::Matches(uint32_t short_id) const {
  // An id of four words never matches a short id, even if its first word is equal.
  return words.size() == 1 && words[0] == short_id;
}

bool Ranking::SameWay(const Ranking& o) const {
  // Rotation is compared as a flag, so other option bits make no difference, nor do columns and
  // rows.
  return title.Equals(o.title) && level == o.level && NoRotation() == o.NoRotation() &&
         style == o.style;
}

std::string RankingExtension(int level, bool no_rotation, int style) {
  // Levels outside 0 to 5 share the 5. Level 2 without rotation gives "2R" and then the style
  // letter.
  std::string ext = std::to_string(level < 0 || level > 5 ? 5 : level);
  if (no_rotation) ext += 'R';
  ext += scoretext::StyleLetter(style);
  return ext;
}

std::string RankingPathFor(const std::string& puzzle_path, int level, bool no_rotation, int style,
                           bool create) {
  if (puzzle_path.empty()) return std::string();
  const std::filesystem::path p(puzzle_path);
  const std::filesystem::path folder = p.parent_path() / "scores";
  if (create) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Tests the folder itself instead of the error code, so one that existed before is as good as
    // a new one.
    if (!std::filesystem::is_directory(folder, ec)) return std::string();
  }
  return (folder / (p.stem().string() + "." + RankingExtension(level, no_rotation, style)))
      .string();
}

VString Ranking::FilePath(bool create) {
  // The path found is kept in the object, which saves later searches and gives Read the folder
  // where it looks for saved games.
  if (puzzle_path.IsEmpty() && !title.IsEmpty()) puzzle_path = FindPuzzleAnywhere(title.c_str());
  return RankingPathFor(puzzle_path.c_str(), level, NoRotation(), style, create).c_str();
}

std::vector<uint8_t> RankingFileBytes(const std::vector<RankingEntry>& entries) {
  std::vector<uint8_t> out(kBegin, kBegin + kMarker);
  // Holds the place of the count, which is known only after the loop has skipped some entries.
  Put16(out, 0);
  int written = 0;
  for (const RankingEntry& e : entries) {
    if (written == kMaxRankingEntries) break;
    // Gift entries live in their own file and a blank key has no saved game to return to. Skipped
    // entries don't use up the limit.
    if (e.key.Equals(kKeyGift) || e.key.IsBlank()) continue;
    const std::string key = KeyField(e);
    PutText(out, key.data(), key.size());
    PutText(out, e.pack_owner.c_str(), static_cast<size_t>(e.pack_owner.Length()));
    PutText(out, e.player.c_str(), static_cast<size_t>(e.player.Length()));
    Put32(out, e.score);
    Put32(out, e.time);
    Put16(out, e.helps);
    // Moves come before solved in the file, unlike the order in which other code lists them;
    // ParseRankingBytes reads them the same way.
    Put16(out, e.moves);
    Put16(out, e.solved);
    written++;
  }
  out.insert(out.end(), kEnd, kEnd + kMarker);
  out[kMarker] = static_cast<uint8_t>(written);
  out[kMarker + 1] = 0;
  return out;
}

void SortEntries(std::vector<RankingEntry>* entries) {
  // A stable sort keeps entries of equal score in the order of the file.
  std::stable_sort(entries->begin(), entries->end(),
                   [](const RankingEntry& a, const RankingEntry& b) { return a.score > b.score; });
}

// All or nothing: entries are collected in a separate list and handed over only after the end
// marker was found, so damaged data leaves the caller with an empty list.
bool ParseRankingBytes(const uint8_t* data, size_t size, std::vector<RankingEntry>* entries) {
  entries->clear();
  Reader r{data, size};
  const uint8_t* p;
  if (!r.Bytes(kMarker, &p) || std::memcmp(p, kBegin, kMarker) != 0) return false;
  int16_t n = 0;
  // The count is checked before the loop relies on it; a negative one or one above the limit marks
  // the data as damaged.
  if (!r.I16(&n) || n < 0 || n > kMaxRankingEntries) return false;
  std::vector<RankingEntry> list;
  for (int i = 0; i < n; i++) {
    RankingEntry e;
    std::string key, owner, player;
    if (!r.Text(&key) || !r.Text(&owner) || !r.Text(&player) || !r.I32(&e.score) ||
        !r.I32(&e.time) || !r.I16(&e.helps) || !r.I16(&e.moves) || !r.I16(&e.solved)) {
      return false;
    }
    SplitKeyField(key, &e);
    e.pack_owner = owner.c_str();
    e.player = player.c_str();
    list.push_back(std::move(e));
  }
  if (!r.Bytes(kMarker, &p) || std::memcmp(p, kEnd, kMarker) != 0) return false;
  SortEntries(&list);
  *entries = std::move(list);
  return true;
}

// Read applies this to masked bytes and Write to plain ones, so running it twice from the same
// position must give back the original.
void MaskRankingBytes(uint8_t* data, size_t size, size_t position) {
  ScrambleBytes(data, static_cast<long>(size), static_cast<long>(position),
                reinterpret_cast<const uint8_t*>(scorekeys::kRankingKey),
                scorekeys::kRankingKeyLength);
}

bool SavedGameExists(const std::string& folder, const VString& key) {
  if (key.IsBlank()) return false;
  // The extensions are appended to the name, not put in place of one, so a key "Cat.v2" looks for
  // "Cat.v2.sav".
  const std::filesystem::path base = std::filesystem::path(folder) / key.c_str();
  std::error_code ec;
  return std::filesystem::exists(base.string() + ".QvdlSave", ec) ||
         std::filesystem::exists(base.string() + ".sav", ec);
}

bool Ranking::Read(bool drop_lost) {
  entries.clear();
  const VString path = FilePath(false);
  if (path.IsEmpty()) return false;
  std::vector<uint8_t> bytes;
  Status st = ReadWholeFile(path.c_str(), bytes);
  // A missing file is the normal state of a puzzle without scores, so it counts as an empty
  // ranking; false is kept for a ranking that has no path.
  if (st.Failed()) {
    st.Take();
    return true;
  }
  MaskRankingBytes(bytes.data(), bytes.size());
  ParseRankingBytes(bytes.data(), bytes.size(), &entries);
  if (drop_lost) {
    const std::string folder = std::filesystem::path(puzzle_path.c_str()).parent_path().string();
    // Received entries have no saved game on this computer and must stay.
    std::erase_if(entries, [&](const RankingEntry& e) {
      return e.IsLocal() && !SavedGameExists(folder, e.key);
    });
  }
  return true;
}

Status Ranking::Write() {
  const VString path = FilePath(true);
  // Without a puzzle file there is nowhere to write, and this is not reported as a failure.
  if (path.IsEmpty()) return Status();
  std::vector<uint8_t> bytes = RankingFileBytes(entries);
  MaskRankingBytes(bytes.data(), bytes.size());
  return WriteFileAtomic(path.c_str(), bytes.data(), static_cast<long>(bytes.size()));
}

int Ranking::Insert(const RankingEntry& entry) {
  // An entry that isn't received is taken only into an empty ranking.
  if (!entries.empty() && !entry.IsReceived()) return -1;
  for (size_t i = 0; i < entries.size(); i++) {
    const RankingEntry& e = entries[i];
    // A newer entry from the same owner and player replaces the received one, whichever scored
    // higher. It is erased before the place is sought, so the index returned fits the final list.
    if (e.IsReceived() && e.pack_owner.Equals(entry.pack_owner) && e.player.Equals(entry.player)) {
      entries.erase(entries.begin() + static_cast<long>(i));
      break;
    }
  }
  // Default place when no entry is lower: the end, or just past the limit in a full list, where
  // the resize removes the entry again and -1 is returned.
  size_t at = std::min(entries.size(), size_t{kMaxRankingEntries});
  for (size_t i = 0; i < entries.size() && i < size_t{kMaxRankingEntries}; i++) {
    if (entries[i].score < entry.score) {
      at = i;
      break;
    }
  }
  entries.insert(entries.begin() + static_cast<long>(at), entry);
  if (entries.size() > size_t{kMaxRankingEntries}) entries.resize(kMaxRankingEntries);
  return at < size_t{kMaxRankingEntries} ? static_cast<int>(at) : -1;
}

VString Ranking::LevelText() const {
  VString out;
  if (level == kCustomLevelIndex) {
    out = tr::String(kTextCustomLevel);
    out.Append(" ");
    // An unknown style falls back to the text of style 0, which keeps the index inside the table.
    out.Append(tr::String(kStyleTexts[style < 6 ? style : 0]));
    if (NoRotation()) {
      out.Append(", ");
      out.Append(tr::String(txt::kNoRotation));
    }
    return out;
  }
  char buf[64];
  // Rows come first: 10 rows and 15 columns show as "10 x 15  (150)".
  std::snprintf(buf, sizeof buf, "%d x %d  (%d)", rows, columns, rows * columns);
  out = buf;
  out.Append(", ");
  out.Append(tr::String(kStyleTexts[style < 6 ? style : 0]));
  if (NoRotation()) {
    out.Append(", ");
    out.Append(tr::String(txt::kNoRotation));
  }
  return out;
}

VString Ranking::DisplayName() const {
  VString out = title;
  out.Append(" ");
  out.Append(LevelText());
  return out;
}
