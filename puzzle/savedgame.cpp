/*
 * Turns a game in progress into bytes and back, and handles the item text and password check
 * stored with it. Saving runs from EncodeSavedGame through ScrambleBytes to an atomic file write;
 * loading makes the same ScrambleBytes call and then parses. Loading takes two steps:
 * ParseSavedGame reads everything up to the seed and keeps the remaining bytes in tail, and
 * ReadSavedPieces decodes that tail once the caller can give the number of pieces. Writer and
 * Reader must agree field by field, since the fields carry no tags.
 */
#include "puzzle/savedgame.h"

#include <string.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/file.h"
#include "puzzle/filechange.h"
#include "puzzle/headertext.h"
#include "puzzle/sha256.h"

namespace {

constexpr int kSaltLength = 16;
constexpr int kDigestLength = 32;
constexpr int kCheckLength = kSaltLength + kDigestLength;
// The slow form written from now on: "P2", the PBKDF2-HMAC-SHA256 iteration count (4 bytes,
// low first), the salt and the derived key. The count a file gives is used within limits, so
// that a forged file can neither make the check trivial nor keep the program busy for hours.
constexpr uint8_t kStretchedMark[2] = {'P', '2'};
// Comes to 54 bytes, against 48 for the older salted digest and at most 12 for the oldest form.
// PasswordMatches tells the forms apart by these lengths, so a further form needs a length of its
// own.
constexpr int kStretchedLength = 2 + 4 + kSaltLength + kDigestLength;
// Must stay between kStretchMin and kStretchMax, or PasswordMatches would refuse the checks that
// MakePasswordCheck writes.
constexpr uint32_t kStretchIterations = 600000;
constexpr uint32_t kStretchMin = 10000, kStretchMax = 2000000;
constexpr int kOldPasswordMax = 12;
// Six 2-byte coordinates and a flag byte; the 4-byte value that follows each box is counted
// separately.
constexpr int kBoxRecord = 13;

// Bytes as text; the text stops at a zero byte, as every VString does.
VString RawText(const uint8_t* data, size_t n) {
  // The copy supplies the terminating zero that a field inside a larger buffer lacks. The bytes
  // 'A', 'b', 0, 'c' become "Ab".
  const std::string text(reinterpret_cast<const char*>(data), n);
  return VString(text.c_str());
}

// Appends fields to a growing buffer, low byte first whatever the machine's own byte order.
class Writer {
 public:
  void U8(int v) {
    const uint8_t b = static_cast<uint8_t>(v);
    Bytes(&b, 1);
  }
  // Keeps the low 16 bits, so negative coordinates survive: -5 is stored as FB FF, and the
  // reader's cast to int16_t gives -5 again.
  void U16(int v) {
    const uint8_t b[2] = {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF)};
    Bytes(b, 2);
  }
  void U32(uint32_t v) {
    U16(static_cast<int>(v & 0xFFFF));
    U16(static_cast<int>(v >> 16));
  }
  // Grows the buffer and copies, which the optimiser follows better than element inserts.
  void Bytes(const uint8_t* p, size_t n) {
    // An empty field may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (n == 0) return;
    const size_t at = out.size();
    out.resize(at + n);
    std::memcpy(out.data() + at, p, n);
  }
  void Str(const char* s, int n) {
    U16(n);
    Bytes(reinterpret_cast<const uint8_t*>(s), static_cast<size_t>(n));
  }
  void Str(const VString& s) { Str(s.c_str(), s.Length()); }
  std::vector<uint8_t> out;
};

// Reads fields from a byte span; the first field that runs past the end makes every later read
// fail, and the caller reports it once.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  // pos_ never passes size_, so the subtraction cannot wrap; comparing pos_ + n with size_ instead
  // could overflow.
  bool Has(size_t n) const { return ok_ && size_ - pos_ >= n; }
  // Reads up to four bytes, low first. A failed read gives 0 and leaves the position alone, so
  // callers may read several fields in a row and test ok() once at the end.
  uint32_t U(int bytes) {
    if (!Has(static_cast<size_t>(bytes))) {
      ok_ = false;
      return 0;
    }
    uint32_t v = 0;
    for (int i = 0; i < bytes; i++) v |= static_cast<uint32_t>(data_[pos_ + i]) << (8 * i);
    pos_ += static_cast<size_t>(bytes);
    return v;
  }
  // A length-prefixed string as raw bytes.
  bool Str(std::vector<uint8_t>& out) {
    // If the length itself cannot be read, n is 0 but Has(0) still fails because ok_ is already
    // false. On failure out keeps what it held.
    const uint32_t n = U(2);
    if (!Has(n)) {
      ok_ = false;
      return false;
    }
    out.assign(data_ + pos_, data_ + pos_ + n);
    pos_ += n;
    return true;
  }
  VString Text() {
    std::vector<uint8_t> raw;
    if (!Str(raw)) return VString();
    return RawText(raw.data(), raw.size());
  }
  bool ok() const { return ok_; }
  size_t pos() const { return pos_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};

// Adds one "/key value" item without a space between: key "boxnm:" and value "a/b" give
// "/boxnm:a//b". The key is written as it stands, so it must hold no "/" itself.
void AppendItem(VString& text, const char* key, const char* value) {
  text.Append("/");
  text.Append(key);
  // A "/" inside a value is stored doubled.
  for (const char* p = value; *p != 0; p++) {
    text.Append(*p);
    if (*p == '/') text.Append('/');
  }
}

void AppendNumber(VString& text, const char* key, long value) {
  char buf[32];
  snprintf(buf, sizeof buf, "%ld", value);
  AppendItem(text, key, buf);
}

void AppendPair(VString& text, const char* key, long a, const char* sep, long b) {
  char buf[48];
  snprintf(buf, sizeof buf, "%ld%s%ld", a, sep, b);
  AppendItem(text, key, buf);
}

// Nine significant digits are kept, so a third is stored as 0.333333333 and reads back slightly
// changed.
void AppendReal(VString& text, const char* key, double v) {
  char buf[48];
  snprintf(buf, sizeof buf, "%.9g", v);
  AppendItem(text, key, buf);
}

// Splits values such as "640x480" into 640 and 480. A missing item returns false and leaves a and
// b untouched, so defaults set beforehand stay.
bool TakePair(HeaderText& h, const char* key, char sep, int& a, int& b) {
  VString v;
  if (!h.Take(key, v)) return false;
  const char* s = v.c_str();
  char* end = nullptr;
  // Base 10 matters with 'x' as separator: "0x480" is read as 0 and 480, not as one hexadecimal
  // number.
  a = static_cast<int>(strtol(s, &end, 10));
  // Without the expected separator right after the first number the second becomes 0, and the item
  // still counts as found.
  b = (end != nullptr && *end == sep) ? static_cast<int>(strtol(end + 1, nullptr, 10)) : 0;
  return true;
}

bool TakeReal(HeaderText& h, const char* key, double& out) {
  VString v;
  if (!h.Take(key, v)) return false;
  out = strtod(v.c_str(), nullptr);
  return true;
}

// SHA-256 over the salt followed by the upper-cased password. PasswordMatches needs it for the
// 48-byte checks; MakePasswordCheck writes the stretched form instead.
void Digest(const uint8_t* salt, const VString& password, uint8_t* digest) {
  VString upper(password);
  upper.ToUpper();
  std::vector<uint8_t> input(salt, salt + kSaltLength);
  input.insert(input.end(), upper.c_str(), upper.c_str() + upper.Length());
  const Sha256::Digest d = Sha256::Of(input.data(), input.size());
  std::memcpy(digest, d.data(), d.size());
}

// The derived key of a password (folded to upper case: passwords do not tell letter case).
bool Stretch(const uint8_t* salt, uint32_t iterations, const VString& password, uint8_t* key) {
  VString upper(password);
  upper.ToUpper();
  Pbkdf2HmacSha256(reinterpret_cast<const uint8_t*>(upper.c_str()),
                   static_cast<size_t>(upper.Length()), salt, kSaltLength, iterations, key,
                   kDigestLength);
  return true;
}

}  // namespace

// Writes the present layout whatever g.version says, so a game loaded from an older file is
// upgraded when saved. Any change in the fields or their order needs a new version number and a
// matching test in ParseSavedGame.
std::vector<uint8_t> EncodeSavedGame(const SavedGame& g) {
  Writer w;
  char marker[8];
  // The leading byte 1 tells a version marker from a game name, which older files have in this
  // place. Version 105, for instance, would be the byte 1 followed by "105".
  const int n = snprintf(marker, sizeof marker, "\x01%d", kSavedGameVersion);
  w.Str(marker, n);
  w.Str(g.name);
  w.Str(g.puzzle_path);
  w.U8(g.level);
  if (g.level == kSavedCustomLevel) {
    w.U16(g.custom_rows);
    w.U16(g.custom_columns);
  }
  w.U16(g.cut_style & 0xFF);
  w.U32(g.join_points);
  w.Str(g.player);
  w.U16(g.password.Length());
  w.Bytes(g.password.Data(), static_cast<size_t>(g.password.Length()));
  w.U32(g.elapsed);
  // Two 16-bit counts share one field: 3 helps and 4 join points are stored as 3 + 4 * 65536 =
  // 262147.
  w.U32(g.helps | (static_cast<uint32_t>(g.help_join_points) << 16));
  w.U16(g.preview_join_points);
  w.U8(g.edges_mode_used);
  w.U32(g.moves);
  w.U16(static_cast<int>(g.boxes.size()));
  for (const SavedBox& b : g.boxes) {
    w.U16(b.open_x), w.U16(b.open_y), w.U16(b.open_w), w.U16(b.open_h);
    w.U16(b.collapsed_x), w.U16(b.collapsed_y);
    w.U8(b.flags);
    w.U32(b.value);
  }
  w.Str(g.header_text);
  w.U32(g.seed);
  // No piece count is written; whoever loads the file must know it to call ReadSavedPieces. Each
  // piece takes 8 bytes.
  for (const SavedPiece& p : g.pieces) {
    w.U16(p.x), w.U16(p.y);
    w.U8(p.rotation), w.U8(p.joined), w.U8(static_cast<uint8_t>(p.window)), w.U8(p.flags);
  }
  for (int16_t o : g.order) w.U16(o);
  // A member of a local object is not moved by a plain return, so without std::move the whole
  // buffer would be copied.
  return std::move(w.out);
}

// Fills g from unscrambled bytes; name appears only in error messages. After a failure g may be
// partly filled and should not be used.
Status ParseSavedGame(const uint8_t* data, size_t size, const char* name, SavedGame& g) {
  g = SavedGame();
  Reader r(data, size);
  std::vector<uint8_t> first;
  r.Str(first);
  if (!first.empty() && first[0] == 1) {
    g.version = 0;
    // At most seven digits are taken, which keeps the number well inside an int. A marker without
    // digits gives 0 and is raised to the oldest version below.
    for (size_t i = 1; i < first.size() && i < 8; i++) {
      if (first[i] < '0' || first[i] > '9') break;
      g.version = g.version * 10 + (first[i] - '0');
    }
    if (g.version < kSavedGameOldest) g.version = kSavedGameOldest;
    g.name = r.Text();
  } else {
    // Files without a marker: the first string is already the game's name.
    g.version = kSavedGameOldest;
    g.name = RawText(first.data(), first.size());
  }
  // Tested before further fields are read, because the layout of a newer version is unknown here.
  if (g.version > kSavedGameVersion) {
    return Status::Format(kErrNewerVersion, "%d", g.version);
  }
  g.puzzle_path = r.Text();
  g.level = static_cast<int>(r.U(1));
  if (g.level == kSavedCustomLevel) {
    g.custom_rows = static_cast<int>(r.U(2));
    g.custom_columns = static_cast<int>(r.U(2));
  } else if (g.level > kSavedCustomLevel) {
    return Status(kErrBadFile, name);
  }
  // Fields added over time are read only from versions that have them; for older files the value
  // set by SavedGame() stays and the position does not move.
  if (g.version > 100) g.cut_style = static_cast<int>(r.U(2) & 0xFF);
  if (g.cut_style > 5) return Status(kErrBadFile, name);
  g.join_points = r.U(4);
  g.player = r.Text();
  std::vector<uint8_t> password;
  r.Str(password);
  g.password.Set(password.data(), static_cast<int>(password.size()));
  g.elapsed = r.U(4);
  const uint32_t helps = r.U(4);
  g.helps = static_cast<uint16_t>(helps & 0xFFFF);
  g.help_join_points = static_cast<uint16_t>(helps >> 16);
  // Before help join points were kept, a help was worth one and a half of them. Files of the
  // present version keep them, and a first help that joins nothing rightly leaves 0 there.
  if (g.version < kSavedGameVersion && helps != 0 && helps < 65536) {
    // Integer division rounds down: 5 helps give 7 join points.
    g.help_join_points = static_cast<uint16_t>(g.helps * 3 / 2);
  }
  if (g.version > 101) g.preview_join_points = static_cast<uint16_t>(r.U(2));
  if (g.version > 104) g.edges_mode_used = static_cast<uint8_t>(r.U(1));
  g.moves = r.U(4);
  const uint32_t boxes = r.U(2);
  // Checks room for all boxes before the loop, at 17 bytes each, so a false count is refused
  // before anything is allocated. Three boxes need 51 bytes.
  if (!r.Has(static_cast<size_t>(boxes) * (kBoxRecord + 4))) return Status(kErrBadFile, name);
  for (uint32_t i = 0; i < boxes; i++) {
    SavedBox b;
    b.open_x = static_cast<int16_t>(r.U(2)), b.open_y = static_cast<int16_t>(r.U(2));
    b.open_w = static_cast<int16_t>(r.U(2)), b.open_h = static_cast<int16_t>(r.U(2));
    b.collapsed_x = static_cast<int16_t>(r.U(2)), b.collapsed_y = static_cast<int16_t>(r.U(2));
    b.flags = static_cast<uint8_t>(r.U(1));
    b.value = r.U(4);
    g.boxes.push_back(b);
  }
  g.header_text = r.Text();
  g.seed = r.U(4);
  // Reports any short read since the start, including those whose zeros passed the level and cut
  // style tests above.
  if (!r.ok()) return Status(kErrBadFile, name);
  g.tail.assign(data + r.pos(), data + size);
  return Status();
}

// Second step of loading, for a game already through ParseSavedGame; n is the number of pieces in
// the puzzle. Missing piece records are an error, while a missing or damaged order is replaced.
Status ReadSavedPieces(SavedGame& g, int n, const char* name) {
  if (n < 0 || g.tail.size() < static_cast<size_t>(n) * 8) {
    return Status(kErrNotRecognised, name);
  }
  Reader r(g.tail.data(), g.tail.size());
  g.pieces.clear();
  g.pieces.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; i++) {
    SavedPiece p;
    p.x = static_cast<int16_t>(r.U(2));
    p.y = static_cast<int16_t>(r.U(2));
    p.rotation = static_cast<uint8_t>(r.U(1) & 3);
    p.joined = static_cast<uint8_t>(r.U(1) & 0x0F);
    p.window = static_cast<int8_t>(r.U(1));
    p.flags = static_cast<uint8_t>(r.U(1));
    g.pieces.push_back(p);
  }
  g.order.assign(static_cast<size_t>(n), 0);
  std::vector<uint8_t> seen(static_cast<size_t>(n), 0);
  // The order must name each of the pieces 0 to n - 1 exactly once. With three pieces, 2, 0, 2
  // fails at the second 2 and the whole order becomes 0, 1, 2.
  bool good = r.Has(static_cast<size_t>(n) * 2);
  for (int i = 0; good && i < n; i++) {
    // The sign is kept so that FF FF becomes -1 and is refused before it can index seen.
    const int v = static_cast<int16_t>(r.U(2));
    good = v >= 0 && v < n && !seen[v];
    if (good) seen[v] = 1, g.order[i] = static_cast<int16_t>(v);
  }
  if (!good) {
    for (int i = 0; i < n; i++) g.order[i] = static_cast<int16_t>(i);
  }
  return Status();
}

Status WriteSavedGame(const char* path, const SavedGame& game) {
  std::vector<uint8_t> bytes = EncodeSavedGame(game);
  // ReadSavedGame makes this call with the same key and offsets; the two must change together or
  // saved files become unreadable.
  ScrambleBytes(bytes.data(), static_cast<long>(bytes.size()), 0, kSavedGameKey,
                kSavedGameKeyLength, 0);
  if (FileExists(path) && IsReadOnly(path)) {
    Status st = ClearReadOnly(path);
    if (st.Failed()) return st;
  }
  Status st = WriteFileAtomic(path, bytes.data(), static_cast<long>(bytes.size()));
  // Auto-save writes here too: the shelf's entry of a game finished under auto-save follows.
  if (st.Ok()) NotifyFileChanged(path);
  return st;
}

// Leaves the pieces undecoded in game.tail; ReadSavedPieces has to follow before pieces and order
// can be used.
Status ReadSavedGame(const char* path, SavedGame& game) {
  std::vector<uint8_t> bytes;
  Status st = ReadWholeFile(path, bytes);
  if (st.Failed()) return st;
  ScrambleBytes(bytes.data(), static_cast<long>(bytes.size()), 0, kSavedGameKey,
                kSavedGameKeyLength, 0);
  return ParseSavedGame(bytes.data(), bytes.size(), path, game);
}

// Appends the game's state to the puzzle's own items. Optional items are left out when unset, and
// ParseSavedItems then keeps the SavedItems default, so a condition here and its default there
// belong together.
VString SavedHeaderText(const VString& puzzle_items, const SavedItems& s) {
  VString t(puzzle_items);
  AppendNumber(t, "Options:", static_cast<long>(s.options));
  AppendNumber(t, "Vers:", s.program_version);
  AppendNumber(t, "VersMakePieza:", s.maker_version);
  AppendNumber(t, "VersPuzBase:", s.puzzle_version);
  if (s.window_w > 0) AppendPair(t, "SZW:", s.window_w, "x", s.window_h);
  if (s.fit_factor != 1.0) AppendReal(t, "FactorImgSav:", s.fit_factor);
  if (s.resize_factor != 1.0) AppendReal(t, "FactorResize:", s.resize_factor);
  if (s.has_score_pos) AppendPair(t, "ScorePos:", s.score_x, ",", s.score_y);
  AppendPair(t, "bmphalf:", s.scroll_x, ",", s.scroll_y);
  AppendReal(t, "mmsrun:", s.mouse_travel);
  if (s.box_names.Length() > 0) AppendItem(t, "boxnm:", s.box_names);
  if (s.box_colours.Length() > 0) AppendItem(t, "clr2box:", s.box_colours);
  if (s.box_textures.Length() > 0) AppendItem(t, "texbox:", s.box_textures);
  if (s.box_flags.Length() > 0) AppendItem(t, "BoxFlags:", s.box_flags);
  if (s.has_assembly) AppendPair(t, "RSoluc:", s.assembly_x, ",", s.assembly_y);
  if (s.date_start != 0) AppendNumber(t, "dateStart:", s.date_start);
  if (s.date_end != 0) AppendNumber(t, "dateEnd:", s.date_end);
  if (s.has_preview_pos) AppendPair(t, "wmuestra:", s.preview_x, ",", s.preview_y);
  return t;
}

// Reads the items SavedHeaderText writes, starting from a fresh SavedItems. rest may be null when
// the caller does not want the text left over.
void ParseSavedItems(const char* header_text, SavedItems& s, VString* rest) {
  HeaderText h(header_text);
  long v = 0;
  s = SavedItems();
  if (h.TakeLong("Options:", v)) s.options = static_cast<uint32_t>(v);
  // These word flags are added to the Options number and never clear a bit, so Options has to be
  // read first.
  if (h.TakeFlag("Competition")) s.options |= kGameCompetition;
  if (h.TakeFlag("AutoSave")) s.options |= kGameAutoSave;
  if (h.TakeFlag("HideBoxes")) s.options |= kGameBoxesHidden;
  if (h.TakeFlag("HideScore")) s.options |= kGameScoreHidden;
  // The longer keys go first: a key matches every item that begins with it.
  if (h.TakeLong("VersMakePieza:", v)) s.maker_version = static_cast<int>(v);
  if (h.TakeLong("VersPuzBase:", v)) s.puzzle_version = static_cast<int>(v);
  if (h.TakeLong("Vers:", v)) s.program_version = static_cast<int>(v);
  TakePair(h, "SZW:", 'x', s.window_w, s.window_h);
  TakeReal(h, "FactorImgSav:", s.fit_factor);
  TakeReal(h, "FactorResize:", s.resize_factor);
  s.has_score_pos = TakePair(h, "ScorePos:", ',', s.score_x, s.score_y);
  TakePair(h, "bmphalf:", ',', s.scroll_x, s.scroll_y);
  TakeReal(h, "mmsrun:", s.mouse_travel);
  h.Take("boxnm:", s.box_names);
  h.Take("clr2box:", s.box_colours);
  h.Take("texbox:", s.box_textures);
  h.Take("BoxFlags:", s.box_flags);
  s.has_assembly = TakePair(h, "RSoluc:", ',', s.assembly_x, s.assembly_y);
  if (h.TakeLong("dateStart:", v)) s.date_start = static_cast<int32_t>(v);
  if (h.TakeLong("dateEnd:", v)) s.date_end = static_cast<int32_t>(v);
  s.has_preview_pos = TakePair(h, "wmuestra:", ',', s.preview_x, s.preview_y);
  if (rest != nullptr) *rest = h.Text();
}

// Name "Boats" and player "Ana" give "Boats by Ana.QvdlSave" in the folder. An empty folder gives
// a bare file name without a leading slash.
VString SavedGameFileName(const char* folder, const char* name, const char* player) {
  VString base(name);
  // A game without a player is named by its name alone.
  if (player && *player) {
    base.Append(" by ");
    base.Append(player);
  }
  // Applied before the folder is joined on, so the folder's own separators are not affected.
  VString file = ValidFileName(base, '_');
  file.Append(".QvdlSave");
  VString path(folder);
  if (path.Length() > 0) {
    path.AppendSeparatorOnce('/');
  }
  path.Append(file);
  return path;
}

bool IsSavedGamePath(const char* path) {
  const size_t n = std::strlen(path);
  for (const char* ext : {".sav", ".QvdlSave"}) {
    const size_t m = std::strlen(ext);
    // The strict comparison refuses a path that is nothing but the extension; letter case is
    // ignored.
    if (n > m && strcasecmp(path + n - m, ext) == 0) return true;
  }
  return false;
}

// Tries the expected file names first, without opening them, then reads each saved game in the
// folder and compares the name and player stored inside, which also finds renamed files. Returns
// an empty path when nothing matches.
VString FindSavedGame(const char* folder, const char* name, const char* player) {
  VString path = SavedGameFileName(folder, name, player);
  if (FileExists(path)) return path;
  // Cuts the extension but leaves its dot, so appending "sav" completes the older name.
  path.Truncate(path.Length() - static_cast<int>(std::strlen("QvdlSave")));
  path.Append("sav");
  if (FileExists(path)) return path;
  for (const char* pattern : {"*.QvdlSave", "*.sav"}) {
    DirList list(folder, pattern, DirList::kFiles);
    while (list.Next()) {
      SavedGame game;
      Status st = ReadSavedGame(list.FullPath(), game);
      if (st.Failed()) {
        // A file that cannot be read or parsed is passed over, so one damaged save does not end
        // the search.
        st.Take();
        continue;
      }
      if (EqualsNoCase(game.name, name) && EqualsNoCase(game.player, player)) {
        return list.FullPath();
      }
    }
  }
  return VString();
}

// An empty password gives an empty check, meaning no password. A failure also leaves check empty,
// so callers must look at the status before storing it.
Status MakePasswordCheck(const VString& password, BYTES& check) {
  check = BYTES();
  if (password.Length() == 0) return Status();
  uint8_t value[kStretchedLength];
  value[0] = kStretchedMark[0];
  value[1] = kStretchedMark[1];
  // Low byte first, as PasswordMatches reads it: 600000 is stored as C0 27 09 00.
  for (int i = 0; i < 4; i++) value[2 + i] = static_cast<uint8_t>(kStretchIterations >> (8 * i));
  uint8_t* salt = value + 6;
  if (!RandomBytes(salt, kSaltLength)) return Status(kErrSystem, "getrandom");
  if (!Stretch(salt, kStretchIterations, password, salt + kSaltLength)) {
    return Status(kErrSystem, "PBKDF2");
  }
  check.Set(value, kStretchedLength);
  // explicit_bzero is used because an ordinary memset of a buffer about to go out of scope may be
  // optimised away.
  explicit_bzero(value, sizeof value);
  return Status();
}

// Picks the form by the check's length and, for the stretched form, its mark. Every form ignores
// letter case, and a length that fits none of them fails.
bool PasswordMatches(const BYTES& check, const VString& typed) {
  if (check.Length() == 0) return true;
  const uint8_t* c = check.Data();
  if (check.Length() == kStretchedLength && c[0] == kStretchedMark[0] &&
      c[1] == kStretchedMark[1]) {
    const uint32_t iterations =
        uint32_t(c[2]) | uint32_t(c[3]) << 8 | uint32_t(c[4]) << 16 | uint32_t(c[5]) << 24;
    // Both limits are themselves accepted. The test comes before Stretch, whose running time grows
    // with this count.
    if (iterations < kStretchMin || iterations > kStretchMax) return false;
    uint8_t key[kDigestLength];
    if (!Stretch(c + 6, iterations, typed, key)) return false;
    const bool same = SameBytes(key, c + 6 + kSaltLength, kDigestLength);
    explicit_bzero(key, sizeof key);
    return same;
  }
  // The older salted digest, still read.
  if (check.Length() == kCheckLength) {
    uint8_t digest[kDigestLength];
    Digest(check.Data(), typed, digest);
    return SameBytes(digest, check.Data() + kSaltLength, kDigestLength);
  }
  if (check.Length() > kOldPasswordMax) return false;
  VString a = RawText(check.Data(), static_cast<size_t>(check.Length())), b(typed);
  a.ToUpper();
  b.ToUpper();
  return strcmp(a.c_str(), b.c_str()) == 0;
}
