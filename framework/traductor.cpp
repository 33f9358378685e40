#include "framework/traductor.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "foundation/bytes.h"
#include "foundation/errorbox.h"
#include "foundation/file.h"
#include "foundation/inifile.h"
#include "foundation/path.h"
#include "foundation/textfmt.h"
#include "framework/app.h"
#include "framework/dictionarykey.h"
#include "platform/gfx/dib.h"

namespace {

// References ("#2.1") may point at further references; a dictionary whose references go round
// in a circle must not recurse without end.
constexpr int kMaxDepth = 16;
constexpr size_t kLongTextStart = 500;

uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

VString Lower(const char* text) {
  VString s(text);
  s.ToLower();
  return s;
}

void SetDictionaryKey(KeyedFile& f) {
  f.SetKey(BYTES::Borrow(kDictionaryKey, kDictionaryKeyLength), 0);
}

VString FormatWith(const char* fmt, ...) {
  VString format(fmt);  // the lookup's buffer may change while formatting
  va_list ap;
  va_start(ap, fmt);
  VString s = FormatV(format, ap);
  va_end(ap);
  return s;
}

bool OneOf(uint8_t c, const char* set) {
  return c && std::strchr(set, static_cast<char>(c));
}

}  // namespace

LanguageEvent::LanguageEvent(const char* language) : Event(EV_LANGUAGE) {
  for (int i = 0; i < 3 && language && language[i]; i++) code[i] = language[i];
}

Traductor::Traductor() : folder_(Path::DataFolder()) {}

Traductor::~Traductor() = default;

int32_t Traductor::Key(int kind, int id, int variant, int context) {
  uint32_t high = static_cast<uint32_t>(kind) + 256u * static_cast<uint32_t>(variant) +
                  static_cast<uint32_t>(context);
  uint32_t low = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(id)));
  return static_cast<int32_t>((high << 16) + low);
}

std::string Traductor::Plural(const char* language, const char* text) {
  std::string s(text ? text : "");
  if (s.empty()) return s;
  uint8_t c = static_cast<uint8_t>(s.back());
  if (EqualsNoCase(language, "cas")) {
    s += OneOf(c, "AaEeIiOoUu\xC1\xE1\xC9\xE9\xCD\xED\xD3\xF3\xDA\xFA") ? "s" : "es";
  } else if (EqualsNoCase(language, "cat")) {
    if (OneOf(c,
              "Aa\xE1\xC1\xC0\xE0"
              "Ee\xC9\xE9\xC8\xE8")) {
      s.back() = 'e';
      s += "s";
    } else if (OneOf(c,
                     "Oo\xD3\xF3\xD2\xF2"
                     "Uu\xD9\xF9\xDA\xFA")) {
      s += "ns";
    } else {
      s += "s";
    }
  }
  return s;
}

VString Traductor::DictionaryPath(const char* code) const {
  VString name(prefix_);
  name.Append(code);
  name.Append(".dix");
  int index = IndexOf(code);
  if (index >= 0 && !languages_[size_t(index)].file.IsEmpty())
    name = languages_[size_t(index)].file;
  VString path(folder_);
  path.Join(name, '/');
  return path;
}

int Traductor::IndexOf(const char* code) const {
  for (size_t i = 0; i < languages_.size(); i++)
    if (EqualsNoCase(languages_[i].code, code)) return static_cast<int>(i);
  return -1;
}

VString Traductor::CurrentLanguage() const {
  if (!current_.IsEmpty()) return current_;
  return prefix_.Right(3);
}

Status Traductor::file(const char* language, const char* prefix, const char* list) {
  language_ = Lower(language);
  prefix_ = prefix;
  if (prefix_.Length() > 5) ErrorBox("Traductor::file ln>5");

  struct Candidate {
    VString code;
    bool present = false;
    VString file;
  };
  std::vector<Candidate> candidates;
  auto find = [&](const VString& code) -> Candidate* {
    for (Candidate& c : candidates)
      if (c.code == code) return &c;
    return nullptr;
  };
  VString items(list);
  int start = 0;
  while (start <= items.Length()) {
    int comma = items.Find(',', start);
    if (comma < 0) comma = items.Length();
    VString code = items.Sub(start, comma - start);
    code.Trim();
    code.ToLower();
    if (!code.IsEmpty() && !find(code)) candidates.push_back({code, false, VString()});
    start = comma + 1;
  }

  VString pattern(prefix_);
  pattern.Append("*.dix");
  DirList dir(folder_, pattern, DirList::kFiles);
  while (dir.Next()) {
    const VString& name = dir.Name();
    if (name.Length() != prefix_.Length() + 7) continue;  // prefix, 3 letters, ".dix"
    VString code = name.Sub(prefix_.Length(), 3);
    code.ToLower();
    Candidate* c = find(code);
    if (!c) {
      candidates.push_back({code, false, VString()});
      c = &candidates.back();
    }
    c->present = true;
    c->file = name;
  }

  languages_.clear();
  for (Candidate& c : candidates) {
    if (!c.present) continue;
    VString path(folder_);
    path.Join(c.file, '/');
    languages_.push_back({c.code, c.file, ReadFlag(path)});
  }
  if (IndexOf(language_) < 0 && !languages_.empty()) language_ = languages_[0].code;
  return LoadLanguage(language_);
}

std::unique_ptr<gfx::Surface> Traductor::ReadFlag(const VString& path) {
  KeyedFile f(path);
  SetDictionaryKey(f);
  if (f.Open(kOpenReadOnly).Take()) return nullptr;
  long size = f.Size();
  uint8_t head[6];
  if (size < 6 || f.Read(head, 6) != 6) return nullptr;
  long index = U32(head);
  long at = head[4] == 'B' && head[5] == 'M' ? 4 : 6;
  if (index <= at || index > size) return nullptr;
  std::vector<uint8_t> bmp(static_cast<size_t>(index - at));
  if (f.Seek(at).Take() || f.Read(bmp.data(), static_cast<long>(bmp.size())) != long(bmp.size()))
    return nullptr;
  std::unique_ptr<gfx::Surface> flag;
  if (gfx::Dib::DecodeFile(std::span<const uint8_t>(bmp), false, &flag) != gfx::GfxStatus::kOk)
    return nullptr;
  return flag;
}

Status Traductor::ReadTables(const char* code, Tables& t) {
  t.path = DictionaryPath(code);
  t.code = Lower(code);
  KeyedFile f(t.path);
  SetDictionaryKey(f);
  Status st = f.Open(kOpenReadOnly);
  if (st.Failed()) return st;
  const long size = f.Size();
  t.file_size = size;
  auto read = [&](void* data, long n) { return n == 0 || f.Read(data, n) == n; };
  auto bad = [&] { return Status(kErrBadFile, t.path); };

  uint8_t head[6];
  if (size < 6 || !read(head, 6)) return bad();
  const long index = U32(head);
  const bool old_layout = head[4] == 'B' && head[5] == 'M';
  const int version = old_layout ? 100 : head[4] | head[5] << 8;
  if (expected_version_ != 0 && version != expected_version_) {
    VString found = NumberToText(version / 100.0, 0);
    VString expected = NumberToText(expected_version_ / 100.0, 0);
    // Message 199 comes from the dictionary in use, if any: the one asked for is not read.
    VString message = FormatWith(Find(1, 199, 0, 0, 0, false, 0), t.path.c_str(), found.c_str(),
                                 expected.c_str());
    if (message.IsBlank())
      message = Format("%s (%s, %s)", t.path.c_str(), found.c_str(), expected.c_str());
    return Status(kErrDictVersion, message);
  }

  // The head must agree with itself: the index follows the flag picture at once, so either
  // there is no picture and the index is at 6, or a BMP file is there whose own size reaches
  // the index exactly. A picture's reserved bytes hold the checksum of the whole content.
  // Whatever is wrong in the head is the dictionary error, as a wrong version is.
  if (!old_layout) {
    auto damaged = [&] { return Status(kErrDictVersion, t.path); };
    std::vector<uint8_t> all(static_cast<size_t>(size));
    if (f.Seek(0).Take() || !read(all.data(), size)) return bad();
    const bool picture = size >= 8 && all[6] == 'B' && all[7] == 'M';
    if (!picture && index != 6) return damaged();
    if (picture) {
      if (index < 6 + 14 || index > size || long(U32(&all[8])) != index - 6) return damaged();
      if (U32(&all[kDictionaryChecksumAt]) != DictionaryChecksum(all.data(), all.size()))
        return damaged();
    }
  }

  // The index: count and keys, count and offsets, size of the text block; every count is
  // checked against what the file holds before anything is allocated.
  if (index < 4 || index > size - 12 || f.Seek(index).Take()) return bad();
  uint8_t word[4];
  if (!read(word, 4)) return bad();
  const uint32_t n = U32(word);
  if (n > static_cast<uint32_t>((size - index - 12) / 8)) return bad();
  std::vector<uint8_t> raw(size_t(n) * 4);
  if (!read(raw.data(), long(raw.size()))) return bad();
  t.keys.resize(n);
  for (uint32_t i = 0; i < n; i++) t.keys[i] = static_cast<int32_t>(U32(&raw[i * 4]));
  // Lookups bisect the keys: a dictionary whose keys are out of order would answer wrongly.
  if (!std::is_sorted(t.keys.begin(), t.keys.end())) return bad();
  if (!read(word, 4) || U32(word) != n) return bad();
  if (!read(raw.data(), long(raw.size()))) return bad();
  t.offsets.resize(n);
  for (uint32_t i = 0; i < n; i++) t.offsets[i] = U32(&raw[i * 4]);
  if (!read(word, 4)) return bad();
  const long block_at = index + 12 + 8 * long(n);
  uint32_t block_size = U32(word);
  if (block_size == 0) block_size = static_cast<uint32_t>(size - block_at);  // to the end
  if (block_size > static_cast<uint32_t>(size - block_at)) return bad();
  t.block.resize(size_t(block_size) + 1);
  if (!read(t.block.data(), long(block_size))) return bad();
  t.block[block_size] = 0;  // every text ends inside the block, even in a damaged file
  t.long_base = block_at + long(block_size);

  for (uint32_t i = 0; i < n; i++) {
    bool is_long = IsLongId(t.keys[i] & 0xFFFF);
    uint32_t limit = is_long ? static_cast<uint32_t>(size - t.long_base) : block_size;
    if (t.offsets[i] >= limit) return bad();
  }
  Status closed = f.Close();
  closed.Take();
  return Status();
}

Status Traductor::LoadLanguage(const char* code) {
  Tables t;
  Status st = ReadTables(code, t);
  if (st.Failed()) return st;
  keys_ = std::move(t.keys);
  offsets_ = std::move(t.offsets);
  block_ = std::move(t.block);
  long_base_ = t.long_base;
  file_size_ = t.file_size;
  path_ = t.path;
  current_ = t.code;
  language_ = t.code;
  // Without a prefix the files are named by the code alone; the code then serves as prefix.
  if (prefix_.IsBlank()) prefix_ = t.code;
  long_text_.clear();
  plural_.clear();
  TakeSeparators();
  return Status();
}

void Traductor::TakeSeparators() {
  const std::string thousands = Lookup(kDictString, kMsgThousandsSeparator, 0, 0, kTrNoFallback);
  const std::string decimal = Lookup(kDictString, kMsgDecimalSeparator, 0, 0, kTrNoFallback);
  // A dictionary without them, or with the same character for both, leaves the program's.
  if (thousands.size() != 1 || decimal.size() != 1 || thousands == decimal) return;
  SetSeparators(thousands[0], decimal[0]);
}

bool Traductor::SelectLanguage(int index, bool save) {
  if (index < 0 || index >= LanguageCount()) return false;
  VString code = languages_[size_t(index)].code;
  if (!current_.IsEmpty() && EqualsNoCase(code, current_)) return false;
  auto old = std::make_unique<Tables>();
  old->keys = keys_;
  old->offsets = offsets_;
  old->block = block_;
  old->code = current_;
  Status st = LoadLanguage(code);
  if (st.Failed()) {
    st.Show();
    return false;
  }
  previous_ = std::move(old);
  origins_.clear();
  if (save) Settings().Set("Main", "lang", code);
  if (App* app = App::Get()) {
    LanguageEvent ev(code);
    app->Broadcast(ev, nullptr);
    // Whatever a window paints from the dictionary is painted again in the new words.
    for (Window* w : app->Windows())
      if (w->Handle()) app->Wm().Invalidate(w->Handle());
  }
  return true;
}

namespace {

// A label as titles and messages show it: "&&" as "&", other "&" marks dropped.
std::string WithoutMarks(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] == '&') {
      if (i + 1 >= text.size() || text[i + 1] != '&') continue;
      i++;
    }
    out += text[i];
  }
  return out;
}

std::string WithoutDots(std::string text) {
  while (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

std::string InForm(const std::string& text, int form) {
  if (form == 0) return text;
  const std::string plain = WithoutMarks(text);
  return form == 1 ? plain : WithoutDots(plain);
}

}  // namespace

std::string Traductor::Retranslate(const std::string& text) {
  if (!previous_ || text.empty()) return text;
  if (origins_.empty()) {
    const Tables& p = *previous_;
    for (size_t i = 0; i < p.keys.size() && i < p.offsets.size(); i++) {
      if (IsLongId(p.keys[i] & 0xFFFF) || p.offsets[i] >= p.block.size()) continue;
      const std::string t = &p.block[p.offsets[i]];
      if (t.empty() || t[0] == '#') continue;
      // The first text of a wording wins; the forms without marks and dots come after it.
      for (int form = 0; form < 3; form++)
        origins_.emplace(InForm(t, form), Origin{p.keys[i], form});
    }
  }
  auto found = origins_.find(text);
  if (found == origins_.end()) return text;
  auto it = std::lower_bound(keys_.begin(), keys_.end(), found->second.key);
  if (it == keys_.end() || *it != found->second.key) return text;
  std::string now = &block_[offsets_[size_t(it - keys_.begin())]];
  if (!now.empty() && now[0] == '#') {
    const int kind = std::atoi(now.c_str() + 1);
    const int id = now.size() > 3 ? std::atoi(now.c_str() + 3) : 0;
    now = Lookup(kind, id);
  }
  return now.empty() ? text : InForm(now, found->second.form);
}

bool Traductor::SelectLanguage(const char* code, bool save) {
  int index = IndexOf(code);
  return index >= 0 && SelectLanguage(index, save);
}

const char* Traductor::Lookup(int kind, int id, int variant, int context, int options) {
  return Find(kind, id, variant, context, options, false, 0);
}

const char* Traductor::Miss(int kind, int id, int variant, int context, int options) {
  if (options & kTrReportMiss)
    ErrorBoxF("Traductor:: id:%i tip:%i atm:%i ctx:%i", id, kind, variant, context);
  return "";
}

// "#<kind>.<id>": the number from the second character is the kind, the number from the fourth
// the id. The text may be shorter than that in a damaged dictionary.
const char* Traductor::FollowReference(const char* text, int variant, int context, int depth) {
  size_t len = std::strlen(text);
  double kind = TextToNumber(text + 1);
  double id = len > 3 ? TextToNumber(text + 3) : 0;
  // Numbers no text can have lead nowhere (and must not overflow the key).
  if (!(kind >= 0 && kind < 256 && id >= 0 && id < 65536)) return "";
  return Find(static_cast<int>(kind), static_cast<int>(id), variant, context, 0, false, depth + 1);
}

const char* Traductor::Find(int kind, int id, int variant, int context, int options,
                            bool in_context_step, int depth) {
  if (keys_.empty() || depth > kMaxDepth) return "";
  const int32_t key = Key(kind, id, variant, context);
  auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
  if (it != keys_.end() && *it == key) {
    uint32_t offset = offsets_[size_t(it - keys_.begin())];
    if (IsLongId(id)) return ReadLongText(offset);
    const char* text = &block_[offset];
    if (!(options & kTrNoFallback) && text[0] == '#')
      return FollowReference(text, variant, context, depth);
    return text;
  }
  if (options & kTrNoFallback) return Miss(kind, id, variant, context, options);
  if (kind == 4) return Find(2, id, variant, context, options, false, depth + 1);
  if (context != 0 && !in_context_step) {
    const char* plain = Find(kind, id, 0, 0, kTrNoFallback, true, depth + 1);
    if (plain[0] == '#') return FollowReference(plain, variant, context, depth);
  }
  if (context == kCtxPlural) {
    const char* plain =
        Find(kind, id, variant, 0, options & ~kTrReportMiss, in_context_step, depth + 1);
    if (!IsBlankText(plain)) {
      plural_ = Plural(CurrentLanguage(), plain);
      return plural_.c_str();
    }
  }
  if (context == 16) return Find(kind, id, variant, 0, options, in_context_step, depth + 1);
  if (variant != 0) return Find(kind, id, 0, context, options, in_context_step, depth + 1);
  if (context == 32 || context == 80)
    return Find(kind, id, 0, 0, options, in_context_step, depth + 1);
  return Miss(kind, id, variant, context, options);
}

const char* Traductor::ReadLongText(uint32_t offset) {
  long_text_.clear();
  const long at = long_base_ + static_cast<long>(offset);
  if (at >= file_size_) return "";
  KeyedFile f(path_);
  SetDictionaryKey(f);
  if (f.Open(kOpenReadOnly).Take()) return "";
  // Read a first piece and double it until the text's terminating zero is inside; a text that
  // runs to the end of the file ends there. Texts are cut to what a VString holds.
  const size_t limit = VString::kMaxLength;
  size_t want = kLongTextStart;
  for (;;) {
    long_text_.resize(want);
    if (f.Seek(at).Take()) break;
    long got = f.Read(long_text_.data(), static_cast<long>(want));
    if (got < 0) got = 0;
    size_t zero = long_text_.find('\0');
    if (zero < size_t(got)) {
      long_text_.resize(zero);
      break;
    }
    if (size_t(got) < want || want >= limit) {
      long_text_.resize(std::min(size_t(got), limit));
      break;
    }
    want = std::min(want * 2, limit);
  }
  f.Close().Take();
  return long_text_.c_str();
}
