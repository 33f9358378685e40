/*
 * Turns a ranking into the text that players pass on and reads such a text back. RankingText
 * writes a header, the entry lines and a key. Reading goes in steps: ParseRankingHeader comes
 * first, because ParseRankingEntries needs the level and version it finds, and the caller then
 * compares RankingTextKeyGiven with a fresh RankingTextKey. That key is built from the parsed
 * fields, not from the text's own bytes. RankingTextLine serves both the visible lines and the
 * version 2 key, so a change to its layout changes keys as well.
 */
#include "scores/rankingtext.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "scores/encrbits.h"
#include "scores/scorekeys.h"
#include "scores/scoretext.h"

using namespace scoretext;

namespace {

constexpr char kProduct[] = "Quorvandil";
constexpr char kVersion = 2;

// Splits text at CR and LF.
std::vector<std::string> Lines(const std::string& text, size_t from, size_t to) {
  std::vector<std::string> out;
  std::string line;
  for (size_t i = from; i < to && i < text.size(); i++) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // A CR directly before LF ends nothing by itself, so "a\r\nb" gives "a" and "b" with no
      // blank line between them. A lone CR or a lone LF still ends a line.
      if (c == '\n' || i + 1 >= text.size() || text[i + 1] != '\n') {
        out.push_back(line);
        line.clear();
      }
      continue;
    }
    line += c;
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

// The rotation word comes first and one blank separates it from the style name. ParseRankingHeader
// relies on exactly this order and spacing.
std::string CutOption(const Ranking& r) {
  std::string opt;
  if (r.NoRotation()) opt = "NoRotable";
  const std::string style = StyleLongName(r.style);
  if (!style.empty()) opt += (opt.empty() ? "" : " ") + style;
  return opt;
}

// The form of an entry that goes into the key of rankings below version 2. The number of pieces
// has no line here, so such keys do not cover it.
std::string LabelledLines(const RankingEntry& e) {
  std::string out;
  auto line = [&](const char* label, const std::string& value) {
    out += label;
    out += ':';
    out += value;
    out += "\r\n";
  };
  line("PackOwner", e.pack_owner.c_str());
  line("Player", e.player.c_str());
  line("Time", TimeText(e.time));
  line("Solved", std::to_string(e.solved));
  line("Moves", std::to_string(e.moves));
  line("Helps", std::to_string(e.helps));
  line("Score", std::to_string(e.score));
  return out;
}

}  // namespace

bool IsRankingText(const std::string& text) {
  return text.find(kProduct) != std::string::npos && text.find("BOR{") != std::string::npos &&
         text.find("}EOR") != std::string::npos;
}

std::string RankingTextLine(const Ranking& r, size_t index, bool grouped) {
  const RankingEntry& e = r.entries[index];
  const std::string pos = std::to_string(index + 1);
  const std::string score = grouped ? Grouped(e.score) : std::to_string(e.score);
  char head[160];
  // The widths are minimums: a short name is padded to 25 characters, a longer one pushes the rest
  // to the right. Text beyond the 159 characters that fit in the buffer is cut.
  std::snprintf(head, sizeof head, "%2s %8s %-25s", pos.c_str(), score.c_str(), e.player.c_str());
  std::string line = head;
  // This byte marks the end of the player's name, which may hold blanks itself;
  // ParseRankingEntries searches for it.
  line += '\xB7';
  line += TimeText(e.time) + ";" + std::to_string(e.solved) + ";" + std::to_string(e.moves) + ";" +
          std::to_string(e.helps) + ";";
  // Only custom levels carry the piece count. The parser decides by the same level whether to
  // expect a fifth number.
  if (r.level == kCustomLevelIndex) line += std::to_string(e.pieces) + ";";
  line += e.pack_owner.c_str();
  return line;
}

// Title and entry lines are folded into a block of bytes, while grid, lines and puzzle id add up
// to a sum. The sum seeds the encryption of the block, and the result in hexadecimal is the key.
std::string RankingTextKey(const Ranking& r) {
  std::vector<uint8_t> block = Fold(r.title.c_str(), scorekeys::kTitleFold);
  int64_t sum = int64_t{r.columns} * r.rows;
  const size_t n = std::min(r.entries.size(), size_t{kMaxRankingEntries});
  for (size_t i = 0; i < n; i++) {
    const std::string line =
        r.version < 2 ? LabelledLines(r.entries[i]) : RankingTextLine(r, i, false);
    sum += SignedByteSum(line);
    const std::vector<uint8_t> part = Fold(line, scorekeys::kEntryFold);
    block.insert(block.end(), part.begin(), part.end());
  }
  // Brings the block to its fixed length: a longer one is cut, a shorter one is filled up.
  block.resize(scorekeys::kRankingKeyBytes, scorekeys::kFiller);
  // A short id adds only its low 20 bits, so 0x12345678 counts as 0x45678. The words of a longer
  // id are added whole, and an absent id adds nothing.
  if (r.id.words.size() == 1) {
    sum += r.id.words[0] & 0xFFFFF;
  } else {
    for (uint32_t w : r.id.words) sum += w;
  }
  std::vector<uint8_t> out(block.size(), 0);
  EncrBits(SafeSeed(sum), block.data(), block.size(), out.data(), out.size(), false);
  return Hex(out);
}

std::string RankingText(const Ranking& source) {
  // Works on a copy, since the version and the number of entries must be settled before both the
  // lines and the key are made.
  Ranking r = source;
  r.version = kVersion;
  if (r.entries.size() > size_t{kMaxRankingEntries}) r.entries.resize(kMaxRankingEntries);
  std::string t = std::string(kProduct) + " ranking\r\n";
  t += "Ranking for ";
  t += r.title.c_str();
  t += " Level:" + std::to_string(r.level) + "," + std::to_string(r.columns) + "x" +
       std::to_string(r.rows);
  if (!r.id.Empty()) t += ",PuzID:" + r.id.Text(true);
  t += ",version:" + std::to_string(r.version);
  const std::string cut = CutOption(r);
  if (!cut.empty()) t += "," + cut;
  t += "\r\n";
  t += r.DisplayName().c_str();
  t += "\r\nBOR{\r\n";
  for (size_t i = 0; i < r.entries.size(); i++) t += RankingTextLine(r, i, true) + "\r\n";
  t += "}EOR\r\nBOK{" + RankingTextKey(r) + "}EOK\r\n";
  return t;
}

bool ParseRankingHeader(const std::string& text, Ranking* r) {
  *r = Ranking();
  r->pending = true;
  if (text.find("BOR{") == std::string::npos) return false;
  const size_t head = text.find("Ranking for ");
  if (head == std::string::npos) return false;
  // 12 is the length of "Ranking for ".
  const size_t start = head + 12;
  const size_t end = text.find(" Level", start);
  if (end == std::string::npos || end == start) return false;
  r->title = text.substr(start, std::min<size_t>(end - start, 255)).c_str();
  // After the title: " Level" up to ":", the level up to ",", columns up to "x", rows up to
  // "," or "-", then options while the last delimiter was "," or "-".
  size_t at = end + 1;
  // Returns the text up to a delimiter and steps over that one delimiter. At the end of the text
  // the delimiter reported is '\0', which fails the checks for a required one.
  auto token = [&](const char* delims, char* delim) {
    std::string out;
    while (at < text.size() && std::strchr(delims, text[at]) == nullptr) out += text[at++];
    *delim = at < text.size() ? text[at] : '\0';
    if (at < text.size()) at++;
    return out;
  };
  char d = 0;
  token(":\r\n", &d);
  if (d != ':') return false;
  int32_t level = 0, columns = 0, rows = 0;
  if (!ParseInt(token(",\r\n", &d), &level) || d != ',') return false;
  if (!ParseInt(token("x\r\n", &d), &columns) || d != 'x') return false;
  // The rows may be the last item, so a line end is accepted here and the option loop is then
  // skipped. "Level:2,12x8,version:2" gives level 2, 12 columns, 8 rows and goes on with the
  // options.
  if (!ParseInt(token(",-\r\n", &d), &rows)) return false;
  // With both sides at most 10000 the product is at most 100,000,000, which fits in 32 bits.
  if (level < 0 || level > kCustomLevelIndex || columns <= 0 || rows <= 0 || columns > 10000 ||
      rows > 10000) {
    return false;
  }
  r->level = level;
  r->columns = columns;
  r->rows = rows;
  while (d == ',' || d == '-') {
    // "-" does not end an option, so a puzzle id of several groups joined by "-" stays in one
    // piece.
    const std::string opt = Trim(token(",\r\n", &d));
    if (opt.rfind("PuzID:", 0) == 0) {
      PuzId::Parse(opt.substr(6), &r->id);
    } else if (opt.rfind("version:", 0) == 0) {
      int32_t v = 0;
      if (ParseInt(opt.substr(8), &v)) r->version = v;
    } else {
      std::string rest = opt;
      if (rest.rfind("NoRotable", 0) == 0) {
        r->options |= kRankNoRotation;
        // Skips the nine letters and the blank after them; the word alone leaves no style name.
        rest = rest.size() > 10 ? rest.substr(10) : std::string();
      }
      const int style = StyleFromLongName(rest);
      if (style > 0) r->style = static_cast<uint8_t>(style);
    }
  }
  return true;
}

// A line that cannot be read is left out and the rest still count. Because the key is computed
// from the entries kept, a dropped line also shows up there.
void ParseRankingEntries(const std::string& text, Ranking* r) {
  r->entries.clear();
  const size_t open = text.find("BOR{");
  if (open == std::string::npos) return;
  size_t close = text.find("}EOR", open);
  if (close == std::string::npos) close = text.size();
  for (const std::string& raw : Lines(text, open + 4, close)) {
    if (r->entries.size() == size_t{kMaxRankingEntries}) break;
    std::string line = raw;
    size_t lead = 0;
    while (lead < line.size() && (line[lead] == ' ' || line[lead] == '\t')) lead++;
    line = CollapseBlanks(line.substr(lead));
    if (line.empty()) continue;
    const size_t b1 = line.find(' ');
    if (b1 == std::string::npos) continue;
    const size_t b2 = line.find(' ', b1 + 1);
    const size_t dot = line.find('\xB7', b1 + 1);
    if (b2 == std::string::npos || dot == std::string::npos || dot < b2) continue;
    RankingEntry e;
    e.key = kKeyReceived;
    if (!ParseGrouped(line.substr(b1 + 1, b2 - b1 - 1), &e.score)) continue;
    e.player = CleanPlayer(line.substr(b2 + 1, dot - b2 - 1)).c_str();
    std::vector<std::string> fields;
    size_t from = dot + 1;
    // Must agree with what RankingTextLine writes: time, solved, moves and helps, plus the pieces
    // for a custom level from version 2 on.
    const int wanted = r->level == kCustomLevelIndex && r->version > 1 ? 5 : 4;
    for (int k = 0; k < wanted; k++) {
      const size_t semi = line.find(';', from);
      if (semi == std::string::npos) break;
      fields.push_back(line.substr(from, semi - from));
      from = semi + 1;
    }
    if (static_cast<int>(fields.size()) != wanted) continue;
    int32_t solved = 0, moves = 0, helps = 0, pieces = 0;
    if (!ParseTime(fields[0], &e.time) || !ParseInt(fields[1], &solved) ||
        !ParseInt(fields[2], &moves) || !ParseInt(fields[3], &helps)) {
      continue;
    }
    if (wanted == 5 && !ParseInt(fields[4], &pieces)) continue;
    e.solved = static_cast<int16_t>(solved);
    e.moves = static_cast<int16_t>(moves);
    e.helps = static_cast<int16_t>(helps);
    e.pieces = static_cast<int16_t>(pieces);
    // The owner is all that follows the last counted semicolon, so it may contain semicolons
    // itself.
    e.pack_owner = Trim(line.substr(from)).c_str();
    r->entries.push_back(std::move(e));
  }
}

// Without a closing brace the rest of the text is taken as the key.
bool RankingTextKeyGiven(const std::string& text, std::string* key) {
  const size_t open = text.find("BOK{");
  if (open == std::string::npos) return false;
  const size_t close = text.find('}', open + 4);
  *key = text.substr(open + 4, close == std::string::npos ? std::string::npos : close - open - 4);
  return true;
}
