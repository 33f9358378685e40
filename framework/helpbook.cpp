/*
 * Reads a help file into pages of blocks and spans, searches them, and picks the file for a
 * language. Load fetches the bytes and Read checks the index, has ParseBody split each body, and
 * then names the links that have no words. A failed Load or Read leaves the book empty. Search
 * folds the query and the pages through the same Words, so case and accents do not matter.
 */
#include "framework/helpbook.h"

#include <algorithm>
#include <cstring>

#include "foundation/file.h"
#include "foundation/fold.h"

namespace {

// The file is the magic, a 32-bit page count, the index entries and then the texts.
constexpr size_t kMagicSize = 8;
// Five 32-bit numbers: topic, title offset and length, body offset and length. Offsets count from
// the end of the index.
constexpr size_t kEntrySize = 20;

// Little-endian, put together byte by byte, so neither alignment nor the machine's byte order
// matters.
uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Words of a text folded for the search: lower case, accents dropped, anything else a gap.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::string current;
  // Fold works on the program's 16-bit strings: long texts go through in pieces cut at spaces.
  size_t pos = 0;
  while (pos < text.size()) {
    size_t n = std::min<size_t>(text.size() - pos, 30000);
    if (pos + n < text.size()) {
      // The cut falls just after the last space: with pos 0 and that space at 29990, n becomes
      // 29991 and the next piece starts on a whole word. A run without a space is cut at 30000 and
      // counts as two words.
      size_t space = text.rfind(' ', pos + n);
      if (space != std::string_view::npos && space > pos) n = space - pos + 1;
    }
    const std::string piece(text.substr(pos, n));
    const VString folded = Fold(piece.c_str(), nullptr, ' ');
    for (const char* c = folded.c_str(); *c; c++) {
      if (*c == ' ') {
        if (!current.empty()) words.push_back(std::move(current));
        // A moved-from string has no certain content, so it is emptied before it is used again.
        current.clear();
      } else {
        current += *c;
      }
    }
    if (!current.empty()) words.push_back(std::move(current));
    current.clear();
    pos += n;
  }
  return words;
}

std::string PlainText(const HelpPage& page) {
  std::string all;
  for (const HelpBlock& b : page.blocks) {
    for (const HelpSpan& s : b.spans) {
      all += s.text;
    }
    // Keeps the last word of a block apart from the first of the next. Spans get no gap, so a word
    // that is only partly a link stays whole.
    all += ' ';
  }
  return all;
}

// A link "[[N]]" or "[[N|words]]" at the start of text: its length, topic and words.
size_t ReadLink(std::string_view text, int* topic, std::string* words) {
  // Five characters is the shortest link, "[[7]]". A result of 0 means no link and leaves topic
  // and words untouched.
  if (text.size() < 5 || text.substr(0, 2) != "[[") return 0;
  const size_t end = text.find("]]", 2);
  if (end == std::string_view::npos) return 0;
  const std::string_view inner = text.substr(2, end - 2);
  const size_t bar = inner.find('|');
  const std::string_view number = inner.substr(0, bar);
  // Five digits cannot overflow an int.
  if (number.empty() || number.size() > 5) return 0;
  int n = 0;
  for (char c : number) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  *topic = n;
  *words = bar == std::string_view::npos ? std::string() : std::string(inner.substr(bar + 1));
  // For "[[12|Trade]]" end is 10, so 12 characters are consumed, topic is 12 and words is "Trade".
  return end + 2;
}

}  // namespace

std::vector<HelpBlock> HelpBook::ParseBody(std::string_view body) {
  std::vector<HelpBlock> blocks;
  size_t pos = 0;
  while (pos <= body.size()) {
    size_t end = body.find('\n', pos);
    if (end == std::string_view::npos) end = body.size();
    std::string_view line = body.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty()) {
      if (end == body.size()) break;
      continue;
    }
    HelpBlock block;
    // The space is part of the mark: "# Ships" is a heading, while "#Ships" stays ordinary text.
    if (line.size() >= 2 && line[1] == ' ' && (line[0] == '#' || line[0] == '*')) {
      block.kind = line[0] == '#' ? HelpBlock::kHeading : HelpBlock::kBullet;
      line.remove_prefix(2);
    }
    std::string plain;
    while (!line.empty()) {
      int topic = -1;
      std::string words;
      const size_t n = line[0] == '[' ? ReadLink(line, &topic, &words) : 0;
      // A bracket that opens no valid link is kept as text, so a malformed link shows as it was
      // typed.
      if (n == 0) {
        plain += line[0];
        line.remove_prefix(1);
        continue;
      }
      // The text before a link goes in first to keep the order: "See [[7|Trade]] now" gives "See
      // ", "Trade" with link 7, and " now".
      if (!plain.empty()) block.spans.push_back({std::move(plain), -1});
      plain.clear();
      // A link without words of its own is named by its page's title once the book is read.
      block.spans.push_back({std::move(words), topic});
      line.remove_prefix(n);
    }
    if (!plain.empty()) block.spans.push_back({std::move(plain), -1});
    // A line with only a mark, such as "# ", leaves no block.
    if (!block.spans.empty()) blocks.push_back(std::move(block));
    if (end == body.size()) break;
  }
  return blocks;
}

Status HelpBook::Read(std::span<const uint8_t> bytes) {
  pages_.clear();
  if (bytes.size() < kMagicSize + 4 || std::memcmp(bytes.data(), kMagic, kMagicSize) != 0)
    return Status(kErrNotRecognised, "help");
  const uint32_t count = U32(bytes.data() + kMagicSize);
  const size_t index_start = kMagicSize + 4;
  // Dividing avoids a product that could overflow: a file of 52 bytes has 40 after the header,
  // room for 2 entries at most.
  if (count > (bytes.size() - index_start) / kEntrySize) return Status(kErrBadFile, "help index");
  const size_t texts = index_start + size_t(count) * kEntrySize;
  const size_t texts_size = bytes.size() - texts;
  auto text_at = [&](uint32_t offset, uint32_t length, std::string* out) {
    // The offset is tested first so that the subtraction cannot wrap; offset + length could
    // overflow 32 bits and pass.
    if (offset > texts_size || length > texts_size - offset) return false;
    out->assign(reinterpret_cast<const char*>(bytes.data() + texts + offset), length);
    return true;
  };
  for (uint32_t i = 0; i < count; i++) {
    const uint8_t* e = bytes.data() + index_start + size_t(i) * kEntrySize;
    HelpPage page;
    std::string body;
    const uint32_t topic = U32(e);
    if (topic > 65535 || !text_at(U32(e + 4), U32(e + 8), &page.title) ||
        !text_at(U32(e + 12), U32(e + 16), &body)) {
      // One bad entry refuses the whole book. The message gives the entry's position in the index,
      // not its topic number.
      pages_.clear();
      return Status::Format(kErrBadFile, "help topic %u", unsigned(i));
    }
    page.topic = static_cast<int>(topic);
    page.blocks = ParseBody(body);
    pages_.emplace(page.topic, std::move(page));  // the first page of a number counts
  }
  // Links without words of their own show the title of the page they lead to.
  for (auto& [topic, page] : pages_) {
    for (HelpBlock& b : page.blocks) {
      for (HelpSpan& s : b.spans) {
        // This waits until all pages are read because a link may lead to a page later in the
        // index. "[[7|]]" also counts as having no words; without a page 7 it shows "Topic 7".
        if (s.link < 0 || !s.text.empty()) continue;
        auto it = pages_.find(s.link);
        s.text = it != pages_.end() ? it->second.title : "Topic " + std::to_string(s.link);
      }
    }
  }
  return Status();
}

Status HelpBook::Load(const char* path) {
  std::vector<uint8_t> bytes;
  Status st = ReadWholeFile(path, bytes);
  if (st.Failed()) {
    // Read was not reached, so the pages of an earlier book must be dropped here.
    pages_.clear();
    return st;
  }
  st = Read(bytes);
  if (st.Failed()) {
    // Keeps the error code but names the file in place of the detail from Read.
    const int code = st.Take();
    return Status::Format(code, "%s", path);
  }
  return st;
}

// The pointer leads into the book itself, so the next Read or Load makes it invalid.
const HelpPage* HelpBook::Page(int topic) const {
  auto it = pages_.find(topic);
  return it == pages_.end() ? nullptr : &it->second;
}

std::vector<int> HelpBook::Topics() const {
  std::vector<int> out;
  for (const auto& [topic, page] : pages_) out.push_back(topic);
  return out;
}

std::vector<int> HelpBook::Search(const std::string& query) const {
  const std::vector<std::string> wanted = Words(query);
  // A query of nothing but punctuation folds to no words and finds nothing.
  if (wanted.empty()) return {};
  struct Hit {
    int topic;
    bool in_title;
    int count;
  };
  std::vector<Hit> hits;
  for (const auto& [topic, page] : pages_) {
    if (topic == kContents) continue;
    const std::vector<std::string> title = Words(page.title);
    const std::vector<std::string> text = Words(PlainText(page));
    bool all = true, all_in_title = true;
    int count = 0;
    for (const std::string& w : wanted) {
      // A part of a word is enough: "port" also finds "ports" and "export".
      auto has = [&](const std::string& word) { return word.find(w) != std::string::npos; };
      const int in_text = static_cast<int>(std::count_if(text.begin(), text.end(), has));
      const bool in_title = std::any_of(title.begin(), title.end(), has);
      if (in_text == 0 && !in_title) {
        all = false;
        break;
      }
      all_in_title = all_in_title && in_title;
      // For "trade port", a page titled "Trade routes" with 3 and 2 matching words in its text
      // scores 3 + 1 + 2 = 6; it is no title hit, since "port" is not in the title.
      count += in_text + (in_title ? 1 : 0);
    }
    if (all) hits.push_back({topic, all_in_title, count});
  }
  // Pages with every wanted word in the title come first whatever their count; ties keep the order
  // of pages_.
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    if (a.in_title != b.in_title) return a.in_title;
    return a.count > b.count;
  });
  std::vector<int> out;
  for (const Hit& h : hits) out.push_back(h.topic);
  return out;
}

// The empty result after "eng" ends the loop in FileFor.
std::string HelpBook::NextLanguage(const std::string& language) {
  if (language == "cat") return "cas";
  if (language == "eng") return "";
  return "eng";
}

std::string HelpBook::FileFor(const std::string& folder, const std::string& language) {
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  std::string code = language;
  // cat, cas, eng and the bare name at most: the chain always ends.
  for (int tries = 0; tries < 4 && !code.empty(); tries++) {
    const std::string path = prefix + FileName(code);
    if (FileExists(path.c_str())) return path;
    code = NextLanguage(code);
  }
  // Returned without a check that it exists; if it does not, Load fails and reports this path.
  return prefix + FileName("");
}
