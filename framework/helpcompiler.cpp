/*
 * Turns a UTF-8 help source into the bytes HelpBook reads, in two steps. Parse goes through the
 * source line by line, gathers the topics with their bodies already in compiled form, then checks
 * the links between them. Mistakes are mostly collected so that one run reports many, though a
 * wrong language line ends it at once. FileBytes writes whatever topics the last Parse left
 * without looking at the errors, so Parse has to come first and its result decides.
 */
#include "framework/helpcompiler.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "framework/helpbook.h"
#include "platform/sys/codepage.h"

namespace {

// Shifting fixes the byte order whatever the host uses: 0x0102 goes out as 02 01 00 00.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; i++) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  // A blank line has to leave here, since substr with npos as its start throws.
  if (a == std::string::npos) return std::string();
  const size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// A UTF-8 line in Windows-1252; false when a character has no place in it.
bool To1252(const std::string& line, std::string* out) {
  *out = plat::Utf8To1252(line.c_str());
  // Counts on the conversion writing '?' for a character it cannot place: one '?' going in and two
  // coming out means one was lost.
  return std::count(out->begin(), out->end(), '?') == std::count(line.begin(), line.end(), '?');
}

// "data/help/eng.txt" gives "eng". Without a slash npos + 1 wraps to 0, so the whole name is kept
// up to its first dot.
std::string Stem(const std::string& name) {
  std::string s = name.substr(name.find_last_of('/') + 1);
  return s.substr(0, s.find('.'));
}

}  // namespace

void HelpCompiler::Error(int line, const std::string& message) {
  errors_.push_back(name_ + ":" + std::to_string(line) + ": " + message);
}

bool HelpCompiler::Parse(const std::string& name, const std::string& source) {
  name_ = name;
  topics_.clear();
  errors_.clear();
  std::istringstream in(source);
  std::string raw;
  int n = 0;
  bool have_language = false;
  Topic* topic = nullptr;
  // The kind of block whose line in the body still lacks its '\n'. Headings are ended where they
  // are written, so they are never open.
  enum { kNone, kParagraph, kBullet } open = kNone;
  std::map<int, int> seen;  // topic -> line
  auto close = [&] {
    if (topic != nullptr && open != kNone) topic->body += '\n';
    open = kNone;
  };
  while (std::getline(in, raw)) {
    n++;
    // A byte order mark would otherwise stick to the first word and fail the language test.
    if (n == 1 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0) raw.erase(0, 3);
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::string t = Trim(raw);
    // Skipped before anything is closed, so a paragraph runs on across a comment line.
    if (!t.empty() && t[0] == ';') continue;
    std::string line;
    if (!To1252(t, &line)) {
      Error(n, "a character that is not in Windows-1252");
      continue;
    }
    if (!have_language) {
      if (line.empty()) continue;
      if (line.rfind("language:", 0) != 0 || Trim(line.substr(9)) != Stem(name)) {
        Error(n, "the first line must be \"language: " + Stem(name) + "\"");
        return false;
      }
      have_language = true;
      continue;
    }
    // The untrimmed line is tested too: an indented "topic " is ordinary text.
    if (line.rfind("topic ", 0) == 0 && raw.rfind("topic ", 0) == 0) {
      close();
      std::istringstream head(line.substr(6));
      long number = -1;
      head >> number;
      std::string title;
      std::getline(head, title);
      title = Trim(title);
      // When no number can be read the stream has failed, getline adds nothing, and the empty
      // title is what gets caught here.
      if (number < 0 || number > 65535 || title.empty()) {
        Error(n, "a topic line is \"topic <number 0-65535> <title>\"");
        topic = nullptr;
        continue;
      }
      if (seen.count(static_cast<int>(number))) {
        Error(n, "topic " + std::to_string(number) + " is also on line " +
                     std::to_string(seen[static_cast<int>(number)]));
      }
      seen[static_cast<int>(number)] = n;
      topics_.push_back({static_cast<int>(number), title, std::string(), n});
      // push_back may move the topics, so the pointer is taken afresh after each one.
      topic = &topics_.back();
      continue;
    }
    if (topic == nullptr) {
      if (!line.empty()) Error(n, "text before the first topic line");
      continue;
    }
    if (line.empty()) {
      close();
      continue;
    }
    // Tested on raw because trimming has removed the indent from line.
    const bool continues = open == kBullet && raw.rfind("  ", 0) == 0;
    if (line.rfind("# ", 0) == 0) {
      close();
      topic->body += "# " + Trim(line.substr(2)) + "\n";
    } else if (line.rfind("* ", 0) == 0) {
      close();
      topic->body += "* " + Trim(line.substr(2));
      open = kBullet;
    } else if (open != kNone && (open == kParagraph || continues)) {
      topic->body += " " + line;
    } else {
      close();
      topic->body += line;
      open = kParagraph;
    }
  }
  // The last block may have no blank line or topic after it to end it.
  close();
  if (!have_language) Error(n, "no \"language:\" line");

  // Links must lead somewhere, and every page must be reachable from the contents.
  std::map<int, const Topic*> by_number;
  for (const Topic& t : topics_) by_number.emplace(t.number, &t);
  std::map<int, std::vector<int>> links;
  for (const Topic& t : topics_) {
    // Reading the bodies with HelpBook's own parser checks the very links the help window will
    // get.
    for (const HelpBlock& b : HelpBook::ParseBody(t.body)) {
      for (const HelpSpan& s : b.spans) {
        if (s.link < 0) continue;
        links[t.number].push_back(s.link);
        if (!by_number.count(s.link)) {
          Error(t.line, "topic " + std::to_string(t.number) + " links to topic " +
                            std::to_string(s.link) + ", which does not exist");
        }
      }
      for (const HelpSpan& s : b.spans) {
        if (s.link < 0 && s.text.find("[[") != std::string::npos)
          Error(t.line, "topic " + std::to_string(t.number) +
                            ": a link is \"[[number]]\" or "
                            "\"[[number|words]]\"");
      }
    }
  }
  if (have_language && !by_number.count(HelpBook::kContents)) {
    Error(n, "no contents page (topic 0)");
  } else if (have_language) {
    std::set<int> reached{HelpBook::kContents};
    std::vector<int> todo{HelpBook::kContents};
    while (!todo.empty()) {
      const int t = todo.back();
      todo.pop_back();
      for (int to : links[t])
        if (reached.insert(to).second) todo.push_back(to);
    }
    for (const Topic& t : topics_) {
      if (!reached.count(t.number))
        Error(t.line, "topic " + std::to_string(t.number) + " cannot be reached from the contents");
    }
  }
  return errors_.empty();
}

std::vector<uint8_t> HelpCompiler::FileBytes() const {
  std::vector<uint8_t> out(HelpBook::kMagic, HelpBook::kMagic + 8);
  Put32(out, static_cast<uint32_t>(topics_.size()));
  std::string texts;
  for (const Topic& t : topics_) {
    Put32(out, static_cast<uint32_t>(t.number));
    // Offsets count from the start of texts: a 4-byte title and a 10-byte body give 0, 4, 4, 10,
    // and the next title starts at 14.
    Put32(out, static_cast<uint32_t>(texts.size()));
    Put32(out, static_cast<uint32_t>(t.title.size()));
    texts += t.title;
    Put32(out, static_cast<uint32_t>(texts.size()));
    Put32(out, static_cast<uint32_t>(t.body.size()));
    texts += t.body;
  }
  out.insert(out.end(), texts.begin(), texts.end());
  return out;
}
