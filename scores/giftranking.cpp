/*
 * Keeps the scores returned for a gift puzzle in a masked text file, one file per puzzle, and
 * merges them into an ordinary ranking. A file is read whole, unmasked and parsed into a
 * GiftRanking; AddGiftScore puts a new score in its place, and writing goes the same way back. The
 * file name carries the id and title, so a folder can be listed without opening its files. Text
 * and parser must agree on four header lines followed by tab-separated entries.
 */
#include "scores/giftranking.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "foundation/file.h"
#include "scores/scoretext.h"

using namespace scoretext;

namespace {

constexpr char kExtension[] = ".GiftRanking";

// Accepts CR LF, CR alone or LF alone as one line end. Empty lines inside the text are kept, since
// the header is read by line number; only an empty last piece is dropped.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> out;
  std::string line;
  for (size_t i = 0; i < text.size(); i++) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') i++;
      out.push_back(line);
      line.clear();
      continue;
    }
    line += c;
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

}  // namespace

std::string GiftRankingPath(const std::string& folder, uint32_t id, const std::string& title) {
  std::string name = title;
  for (char& c : name) {
    // strchr would match a zero byte with the terminator of the list, hence the second test. Title
    // "A.B" with id 0x1F gives "0x1F-A_B.GiftRanking".
    if (std::strchr("\\/:*?\"<>|.", c) != nullptr && c != '\0') c = '_';
  }
  char head[16];
  std::snprintf(head, sizeof head, "0x%X-", id);
  return (std::filesystem::path(folder) / (head + name + kExtension)).string();
}

std::string GiftRankingText(const GiftRanking& r) {
  char id[16];
  std::snprintf(id, sizeof id, "0x%X", r.id);
  std::string t = std::string(r.title.c_str()) + "\r\n" + id + "\r\n" + std::to_string(r.pieces) +
                  "\r\n" + ((r.options & kRankNoRotation) ? "R" : "") + StyleLetter(r.style) +
                  "\r\n";
  size_t n = 0;
  for (const GiftEntry& e : r.entries) {
    if (n++ == size_t{kMaxRankingEntries}) break;
    t += std::to_string(e.time) + "\t" + std::to_string(e.points) + "\t" + e.player.c_str() + "\t" +
         std::to_string(e.helps) + "\t" + std::to_string(e.solved) + "\t" +
         std::to_string(e.moves) + "\r\n";
  }
  return t;
}

bool ParseGiftRankingText(const std::string& text, GiftRanking* r) {
  const std::vector<std::string> lines = SplitLines(text);
  if (lines.size() < 4) return false;
  r->title = lines[0].substr(0, 255).c_str();
  PuzId id;
  // Parse also accepts ids of four words, but only a single word fits here; otherwise the id keeps
  // its former value.
  if (PuzId::Parse(lines[1], &id) && id.words.size() == 1) r->id = id.words[0];
  ParseInt(lines[2], &r->pieces);
  r->options = lines[3].find('R') != std::string::npos ? kRankNoRotation : 0;
  r->style = 0;
  static const char kLetters[] = "TSDMQ";
  // The letter's place in the list plus one is the style, so "RD" means no rotation and style 3.
  // Without a known letter the style stays 0.
  for (int s = 0; s < 5; s++) {
    if (lines[3].find(kLetters[s]) != std::string::npos) r->style = static_cast<uint8_t>(s + 1);
  }
  r->entries.clear();
  for (size_t i = 4; i < lines.size(); i++) {
    std::vector<std::string> f;
    size_t from = 0;
    for (;;) {
      const size_t tab = lines[i].find('\t', from);
      f.push_back(lines[i].substr(from, tab == std::string::npos ? std::string::npos : tab - from));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    // A short or unreadable entry line is skipped by itself and the lines after it still count.
    if (f.size() < 6) continue;
    GiftEntry e;
    if (!ParseInt(f[0], &e.time) || !ParseInt(f[1], &e.points) || !ParseInt(f[3], &e.helps) ||
        !ParseInt(f[4], &e.solved) || !ParseInt(f[5], &e.moves)) {
      continue;
    }
    e.player = f[2].substr(0, 255).c_str();
    r->entries.push_back(std::move(e));
  }
  return true;
}

bool ReadGiftRanking(const std::string& path, GiftRanking* r) {
  std::vector<uint8_t> bytes;
  Status st = ReadWholeFile(path.c_str(), bytes);
  // A file that can't be read leaves the ranking as the caller passed it, so a first score can be
  // added to a new one.
  if (st.Failed()) {
    st.Take();
    return true;
  }
  MaskRankingBytes(bytes.data(), bytes.size());
  return ParseGiftRankingText(std::string(bytes.begin(), bytes.end()), r);
}

Status WriteGiftRanking(const std::string& path, const GiftRanking& r) {
  std::string text = GiftRankingText(r);
  std::vector<uint8_t> bytes(text.begin(), text.end());
  MaskRankingBytes(bytes.data(), bytes.size());
  return WriteFileAtomic(path.c_str(), bytes.data(), static_cast<long>(bytes.size()));
}

int AddGiftScore(GiftRanking* r, const GiftScore& s) {
  // The size stands for "no lower entry found yet". The loop goes on after finding the place,
  // because a duplicate may stand further down. Ties go behind: 700 added to 900, 700, 500 gets
  // index 2.
  size_t at = r->entries.size();
  for (size_t i = 0; i < r->entries.size(); i++) {
    const GiftEntry& e = r->entries[i];
    if (e.player.Equals(s.player) && e.points == s.points && e.time == s.time) return -1;
    if (at == r->entries.size() && e.points < s.points) at = i;
  }
  GiftEntry e;
  e.time = s.time;
  e.points = s.points;
  e.player = s.player;
  e.helps = s.helps;
  e.solved = s.solved;
  e.moves = s.moves;
  r->entries.insert(r->entries.begin() + static_cast<long>(at), e);
  if (r->entries.size() > size_t{kMaxRankingEntries}) r->entries.resize(kMaxRankingEntries);
  // An entry placed just past the limit was cut off again by the resize, so it reports -1.
  return at < size_t{kMaxRankingEntries} ? static_cast<int>(at) : -1;
}

void AddGiftEntries(const GiftRanking& gift, Ranking* ranking) {
  for (const GiftEntry& g : gift.entries) {
    RankingEntry e;
    e.key = kKeyGift;
    e.player = g.player;
    e.score = g.points;
    e.time = g.time;
    // Goes before the first lower score, so ties again go behind. The list may grow past the
    // file's limit here; RankingFileBytes leaves these entries out when the ranking is written.
    size_t at = ranking->entries.size();
    for (size_t i = 0; i < ranking->entries.size(); i++) {
      if (ranking->entries[i].score < e.score) {
        at = i;
        break;
      }
    }
    ranking->entries.insert(ranking->entries.begin() + static_cast<long>(at), std::move(e));
  }
}

std::vector<GiftRankingFile> ListGiftRankings(const std::string& folder) {
  std::vector<GiftRankingFile> out;
  DirList list(folder.c_str(), "*.GiftRanking", DirList::kFiles);
  while (list.Next()) {
    const std::string name = list.Name().c_str();
    const size_t dash = name.find('-');
    if (dash == std::string::npos) continue;
    GiftRankingFile f;
    f.path = list.FullPath().c_str();
    // Takes off the extension's 12 characters: "0x1A-Cat.GiftRanking" has 20 with the dash at 4,
    // leaving 20 - 4 - 1 - 12 = 3 for "Cat". The first dash is the right one, as the id before it
    // has none.
    f.title = name.substr(dash + 1, name.size() - dash - 1 - (sizeof kExtension - 1));
    PuzId id;
    if (PuzId::Parse(name.substr(0, dash), &id) && id.words.size() == 1) f.id = id.words[0];
    out.push_back(std::move(f));
  }
  return out;
}

bool AnyGiftRanking(const std::string& folder) {
  DirList list(folder.c_str(), "*.GiftRanking", DirList::kFiles);
  return list.Next();
}
