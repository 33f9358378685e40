/*
 * Turns the UTF-8 source of a dictionary into the bytes of a dictionary file. Parse splits the
 * source into lines, converts them to Windows-1252, reads the language and version headers and
 * hands the other lines to ParseEntry, which appends to entries_. A bad line is recorded in
 * errors_ and parsing goes on, so one run can report several mistakes. Content then sorts the
 * entries by key and lays them out, with version_ choosing the layout, and FileBytes scrambles the
 * result. Content does not look at errors_, so callers need to check the result of Parse first.
 */
#include "framework/dictionarycompiler.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "foundation/file.h"
#include "foundation/vstring.h"
#include "framework/traductor.h"
#include "platform/gfx/cp1252.h"

namespace {

// The limit counts Windows-1252 bytes after the escapes are resolved, not characters of the source
// line.
constexpr int kMaxTextLength = VString::kMaxLength;

// Windows-1252 byte of a Unicode character, or -1 when the code page has none. Control
// characters other than the tab are refused too: a dictionary text has no use for them and
// a zero would cut the text short.
int To1252(char32_t c) {
  // The tab has to be let through before the next test, which refuses everything below 0x20.
  if (c == '\t') return c;
  if (c < 0x20 || c == 0x7F) return -1;
  if (c < 0x80) return static_cast<int>(c);
  if (c >= 0xA0 && c <= 0xFF) return static_cast<int>(c);
  // 0x80 to 0x9F is where the code page departs from Unicode, so it is searched backwards: the
  // euro sign U+20AC is found at byte 0x80.
  for (int b = 0x80; b < 0xA0; b++) {
    char32_t u = gfx::Cp1252ToUnicode(static_cast<uint8_t>(b));
    if (u == c && u >= 0x100) return b;  // the code page's own signs, not the control block
  }
  return -1;
}

// Decodes one line of UTF-8 into Windows-1252; false with a message at the first character
// that is not valid UTF-8 or has no place in the code page.
bool LineTo1252(const std::string& in, std::string& out, std::string& message) {
  out.clear();
  size_t i = 0;
  while (i < in.size()) {
    uint8_t b = static_cast<uint8_t>(in[i]);
    char32_t c;
    int more;
    if (b < 0x80) {
      c = b, more = 0;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F, more = 1;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F, more = 2;
    } else if ((b & 0xF8) == 0xF0) {
      c = b & 0x07, more = 3;
    } else {
      message = "not UTF-8 text (byte " + std::to_string(b) + ")";
      return false;
    }
    // i + more is the index of the sequence's last byte, which must lie inside the line. With 5
    // bytes, i = 3 and more = 2 the sum is 5, so the sequence is refused before the loop below
    // could read past the end.
    if (i + more >= in.size() + (more ? 0 : 1)) {
      message = "UTF-8 sequence cut short";
      return false;
    }
    for (int k = 1; k <= more; k++) {
      uint8_t t = static_cast<uint8_t>(in[i + k]);
      if ((t & 0xC0) != 0x80) {
        message = "not UTF-8 text (byte " + std::to_string(b) + ")";
        return false;
      }
      // Each following byte adds six bits. For E2 82 AC, c goes from 0x02 to 0x82 to 0x20AC.
      c = (c << 6) | (t & 0x3F);
    }
    int cp = To1252(c);
    if (cp < 0) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "character U+%04X is not in Windows-1252",
                    static_cast<unsigned>(c));
      message = buf;
      return false;
    }
    out.push_back(static_cast<char>(cp));
    i += more + 1;
  }
  return true;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// A decimal number of at most 5 digits within [0, max]; false for anything else.
bool ParseNumber(const std::string& s, int max, int& value) {
  // Five digits give at most 99999, so the sum below cannot overflow an int. An empty string is
  // refused here, which is how a missing number after "." or "@" gets caught.
  if (s.empty() || s.size() > 5) return false;
  value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  // 65536 has five digits and gets this far, but fails against a max of 65535. value has been
  // overwritten by then, so it means something only when the result is true.
  return value <= max;
}

// Number of backslashes that end the text.
size_t TrailingBackslashes(const std::string& s) {
  // Callers need the parity: an odd count leaves one unpaired backslash, which continues the line,
  // while an even count is a row of escaped backslashes.
  size_t n = 0;
  while (n < s.size() && s[s.size() - 1 - n] == '\\') n++;
  return n;
}

// The directory goes first, so that a dot in a directory name is not taken for the extension:
// "lang.d/fr.txt" gives "fr", and so does "lang.d/fr".
std::string BaseName(const char* path) {
  std::string s(path);
  size_t slash = s.find_last_of('/');
  if (slash != std::string::npos) s.erase(0, slash + 1);
  size_t dot = s.find_last_of('.');
  if (dot != std::string::npos) s.erase(dot);
  return s;
}

// Writes the low byte first whatever the machine's own byte order: 0x01020304 becomes 04 03 02 01.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; i++) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The index is the kind number that goes into the key, so the order must not change. Slot 0 stays
// empty because KindOfWord returns 0 for an unknown word.
const char* const kKindWords[] = {nullptr, "str", "lbl", "err", "tip", "name"};

}  // namespace

int DictionaryCompiler::KindOfWord(const std::string& word) {
  for (int k = 1; k <= 5; k++)
    if (word == kKindWords[k]) return k;
  return 0;
}

// Only records the message, as "file:line: message". Callers decide for themselves whether to skip
// the line.
void DictionaryCompiler::Error(const char* file_name, int line, const std::string& message) {
  errors_.push_back(std::string(file_name) + ":" + std::to_string(line) + ": " + message);
}

void DictionaryCompiler::Add(int kind, int id, int variant, int context, const std::string& text) {
  entries_.push_back(Entry{kind, id, variant, context, text, 0});
}

// The result speaks for this call only, though errors_ and entries_ keep growing from call to
// call. Entries from good lines stay in entries_ even when the result is false.
bool DictionaryCompiler::Parse(const char* file_name, const std::string& source) {
  size_t errors_before = errors_.size();
  std::vector<std::string> lines;
  size_t start = 0;
  // A byte-order mark is allowed at the very start.
  if (source.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
  while (start <= source.size()) {
    size_t end = source.find('\n', start);
    if (end == std::string::npos) end = source.size();
    if (start == source.size() && !lines.empty()) break;  // the text ends with its last line
    std::string line = source.substr(start, end - start);
    // A carriage return left in place would be refused by To1252 as a control character, and would
    // hide a continuation backslash.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == source.size()) break;
    start = end + 1;
  }

  bool have_language = false, have_version = false, in_entries = false;
  std::map<int32_t, int> seen;  // key -> line
  for (size_t i = 0; i < lines.size(); i++) {
    // Taken before a continuation moves i on, so errors in a joined entry name its first line.
    int line_no = static_cast<int>(i) + 1;
    std::string text, message;
    if (!LineTo1252(lines[i], text, message)) {
      Error(file_name, line_no, message);
      continue;
    }
    size_t first = text.find_first_not_of(" \t");
    // Comments are skipped before the continuation test, so a comment ending in a backslash does
    // not swallow the line after it.
    if (first == std::string::npos || text[first] == ';') continue;
    // A line ending in a single backslash goes on with the next line, joined with nothing
    // between, so a long text can be written over several lines.
    bool cut = false;
    while (TrailingBackslashes(text) % 2 == 1) {
      text.pop_back();
      if (i + 1 >= lines.size()) {
        Error(file_name, line_no, "the last line ends in a continuation backslash");
        cut = true;
        break;
      }
      std::string next;
      // Moving i here also keeps the outer loop from reading the continuation line again as an
      // entry. Its leading blanks are kept in the joined text.
      if (!LineTo1252(lines[++i], next, message)) {
        Error(file_name, static_cast<int>(i) + 1, message);
        cut = true;
        break;
      }
      text += next;
    }
    if (cut) continue;
    text.erase(0, first);

    if (!in_entries) {
      if (text.compare(0, 9, "language:") == 0) {
        std::string code = text.substr(9);
        code.erase(0, code.find_first_not_of(" \t"));
        // For a value of blanks only, the erase above empties the string, and here npos + 1 wraps
        // to 0, which is a valid position in an empty string.
        code.erase(code.find_last_not_of(" \t") + 1);
        if (code != BaseName(file_name))
          Error(file_name, line_no,
                "language \"" + code + "\" does not match the file name " + BaseName(file_name));
        language_ = code;
        // Set even after a mismatch, so that the header is not reported as missing as well. The
        // version header is handled the same way.
        have_language = true;
        continue;
      }
      if (text.compare(0, 8, "version:") == 0) {
        std::string v = text.substr(8);
        v.erase(0, v.find_first_not_of(" \t"));
        v.erase(v.find_last_not_of(" \t") + 1);
        int version;
        if (!ParseNumber(v, 65535, version) || version == 0)
          Error(file_name, line_no, "version \"" + v + "\" is not a number from 1 to 65535");
        else
          version_ = version;
        have_version = true;
        continue;
      }
      // The first line that is neither header closes the header part for good. A "language:" line
      // further down goes to ParseEntry and is reported as an unknown kind.
      in_entries = true;
      if (!have_language)
        Error(file_name, line_no, "the header line \"language: <code>\" is missing");
      if (!have_version)
        Error(file_name, line_no, "the header line \"version: <number>\" is missing");
    }

    size_t entries_before = entries_.size();
    if (!ParseEntry(file_name, line_no, text) || entries_.size() == entries_before) continue;
    Entry& e = entries_.back();
    int32_t key = Traductor::Key(e.kind, e.id, e.variant, e.context);
    // emplace leaves an existing key alone, so the first entry wins: the error points to its line
    // and the newcomer is taken off again.
    auto [it, fresh] = seen.emplace(key, line_no);
    if (!fresh) {
      Error(file_name, line_no,
            "the same key as " + std::string(file_name) + ":" + std::to_string(it->second));
      entries_.pop_back();
    }
  }
  if (!in_entries && (!have_language || !have_version))
    Error(file_name, static_cast<int>(lines.size()), "the header lines are missing");
  return errors_.size() == errors_before;
}

// Reads "kind id.variant@context text", where variant and context may be left out and count as 0.
// "str 120.2@7 Hello" gives kind 1, id 120, variant 2, context 7. An entry is appended only when
// every part is good.
bool DictionaryCompiler::ParseEntry(const char* file_name, int line, const std::string& text) {
  size_t sp1 = text.find(' ');
  std::string word = text.substr(0, sp1);
  int kind = KindOfWord(word);
  if (!kind) {
    Error(file_name, line, "unknown kind \"" + word + "\" (str, lbl, err, tip or name)");
    return false;
  }
  if (sp1 == std::string::npos) {
    Error(file_name, line, "no text number after the kind");
    return false;
  }
  size_t sp2 = text.find(' ', sp1 + 1);
  std::string key =
      text.substr(sp1 + 1, sp2 == std::string::npos ? std::string::npos : sp2 - sp1 - 1);
  // A key with nothing after it is accepted as an entry with an empty text.
  std::string raw = sp2 == std::string::npos ? std::string() : text.substr(sp2 + 1);

  std::string id_part = key, variant_part, context_part;
  size_t at = id_part.find('@');
  if (at != std::string::npos) {
    context_part = id_part.substr(at + 1);
    id_part.erase(at);
  }
  size_t dot = id_part.find('.');
  if (dot != std::string::npos) {
    variant_part = id_part.substr(dot + 1);
    id_part.erase(dot);
  }
  int id = 0, variant = 0, context = 0;
  if (!ParseNumber(id_part, 65535, id)) {
    Error(file_name, line, "text number \"" + id_part + "\" is not a number from 0 to 65535");
    return false;
  }
  // Tests whether the dot was there, not whether digits follow it, so "120." is an error instead
  // of variant 0.
  if (dot != std::string::npos && !ParseNumber(variant_part, 255, variant)) {
    Error(file_name, line, "variant \"" + variant_part + "\" is not a number from 0 to 255");
    return false;
  }
  if (at != std::string::npos && !ParseNumber(context_part, 65535, context)) {
    Error(file_name, line, "context \"" + context_part + "\" is not a number from 0 to 65535");
    return false;
  }

  // Blanks around the text are layout; \s keeps a space that matters.
  size_t b = 0, e = raw.size();
  while (b < e && IsBlank(raw[b])) b++;
  while (e > b && IsBlank(raw[e - 1])) e--;
  std::string value;
  for (size_t i = b; i < e; i++) {
    char c = raw[i];
    if (c != '\\') {
      value.push_back(c);
      continue;
    }
    // Looks no further than the trimmed end. A text ending in a backslash and a space loses the
    // space to the trimming and is reported as a lone backslash.
    char n = i + 1 < e ? raw[i + 1] : '\0';
    switch (n) {
      case 'n':
        value.push_back('\n');
        break;
      case 't':
        value.push_back('\t');
        break;
      case 's':
        value.push_back(' ');
        break;
      case '\\':
        value.push_back('\\');
        break;
      default:
        Error(file_name, line,
              n ? std::string("unknown escape \\") + n : std::string("a lone backslash"));
        return false;
    }
    // Steps over the escape letter; the loop's own i++ accounts for the backslash.
    i++;
  }
  if (static_cast<int>(value.size()) > kMaxTextLength) {
    Error(file_name, line, "text longer than " + std::to_string(kMaxTextLength) + " characters");
    return false;
  }
  entries_.push_back(Entry{kind, id, variant, context, std::move(value), line});
  return true;
}

// Lays the file out as index position, version, flag picture, key count and keys, offset count and
// offsets, block size, block, long texts. Version 100 has no version field.
std::vector<uint8_t> DictionaryCompiler::Content(const std::vector<uint8_t>& flag_bmp) const {
  struct Item {
    int32_t key;
    const Entry* entry;
  };
  std::vector<Item> items;
  items.reserve(entries_.size());
  for (const Entry& e : entries_)
    items.push_back({Traductor::Key(e.kind, e.id, e.variant, e.context), &e});
  // Keys are compared as signed numbers, and entries with equal keys keep the order in which they
  // were added.
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return a.key < b.key; });

  std::vector<uint8_t> block, long_texts;
  std::vector<uint32_t> offsets;
  for (const Item& it : items) {
    std::vector<uint8_t>& target = Traductor::IsLongId(it.entry->id) ? long_texts : block;
    // Offsets count from the start of the entry's own area, block or long texts, and stand in the
    // same order as the keys. "OK" and "Cancel" in the block get 0 and 3, the zero after each text
    // included.
    offsets.push_back(static_cast<uint32_t>(target.size()));
    target.insert(target.end(), it.entry->text.begin(), it.entry->text.end());
    target.push_back(0);
  }
  // A block size of 0 would mean "to the end of the file" and swallow the long texts.
  if (block.empty()) block.push_back(0);

  std::vector<uint8_t> out;
  bool old_layout = version_ == 100;
  // Position of the key count, just past the flag picture: a picture of 70 bytes gives 76, or 74
  // in the old layout.
  uint32_t index = static_cast<uint32_t>((old_layout ? 4 : 6) + flag_bmp.size());
  PutU32(out, index);
  if (!old_layout) {
    out.push_back(static_cast<uint8_t>(version_));
    out.push_back(static_cast<uint8_t>(version_ >> 8));
  }
  out.insert(out.end(), flag_bmp.begin(), flag_bmp.end());
  PutU32(out, static_cast<uint32_t>(items.size()));
  for (const Item& it : items) PutU32(out, static_cast<uint32_t>(it.key));
  PutU32(out, static_cast<uint32_t>(offsets.size()));
  for (uint32_t o : offsets) PutU32(out, o);
  PutU32(out, static_cast<uint32_t>(block.size()));
  out.insert(out.end(), block.begin(), block.end());
  out.insert(out.end(), long_texts.begin(), long_texts.end());
  // The flag picture's reserved header bytes carry the checksum the translator verifies.
  if (!old_layout && flag_bmp.size() >= 14) {
    // The sum is taken over the complete content, before scrambling, so nothing may be appended or
    // altered after this step.
    const uint32_t sum = DictionaryChecksum(out.data(), out.size());
    for (int i = 0; i < 4; i++)
      out[kDictionaryChecksumAt + size_t(i)] = static_cast<uint8_t>(sum >> (8 * i));
  }
  return out;
}

// Works in place on the whole buffer, starting at position 0 of the key sequence.
void DictionaryCompiler::Scramble(std::vector<uint8_t>& bytes) {
  ScrambleBytes(bytes.data(), static_cast<long>(bytes.size()), 0, kDictionaryKey,
                kDictionaryKeyLength);
}

// Content returns a fresh buffer, so scrambling it leaves the entries untouched and the call can
// be repeated.
std::vector<uint8_t> DictionaryCompiler::FileBytes(const std::vector<uint8_t>& flag_bmp) const {
  std::vector<uint8_t> bytes = Content(flag_bmp);
  Scramble(bytes);
  return bytes;
}
