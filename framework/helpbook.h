#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "foundation/status.h"

// One page of the help as the help window shows it: a title and blocks of text, each block a
// run of spans, some of which lead to other pages.
struct HelpSpan {
  std::string text;  // Windows-1252
  int link = -1;     // the topic it leads to, or -1 for plain text
};

struct HelpBlock {
  enum Kind : uint8_t { kParagraph, kHeading, kBullet };
  Kind kind = kParagraph;
  std::vector<HelpSpan> spans;
};

struct HelpPage {
  int topic = -1;
  std::string title;
  std::vector<HelpBlock> blocks;
};

// The compiled help of one language: the pages by topic number, read from the bytes the help
// compiler writes. The program asks for pages by the topic numbers its windows carry; topic 0
// is the contents.
//
// Compiled file: the 8 bytes "QVHELP1\n", a 32-bit topic count, then per topic five 32-bit
// numbers (topic, title offset, title length, body offset, body length; offsets from the end of
// the index), then the texts. All numbers little-endian. A body is lines of Windows-1252 text,
// one block each: "# " starts a heading, "* " a bullet, anything else a paragraph; "[[N]]" and
// "[[N|words]]" inside a line are links to topic N.
class HelpBook {
 public:
  static constexpr int kContents = 0;
  static constexpr char kMagic[9] = "QVHELP1\n";

  // Reads a compiled help; a short, truncated or damaged file is kErrBadFile and leaves the book
  // empty.
  [[nodiscard]] Status Read(std::span<const uint8_t> bytes);
  [[nodiscard]] Status Load(const char* path);

  bool Empty() const { return pages_.empty(); }
  bool Has(int topic) const { return pages_.count(topic) != 0; }
  // The page of a topic, or nullptr.
  const HelpPage* Page(int topic) const;
  std::vector<int> Topics() const;
  // The pages that hold every word of the query (without regard to case), those whose title
  // holds the words first, then by how often the words occur; the contents is never a result.
  std::vector<int> Search(const std::string& query) const;

  // Turns a page body (the compiled form above) into blocks; text it cannot read is kept as
  // plain text.
  static std::vector<HelpBlock> ParseBody(std::string_view body);

  // The help file of a language in a folder: "qvdl" + code + ".hlp". When it does not exist the
  // code is replaced and the test repeated: "cat" by "cas", "eng" by the empty code, any other
  // code by "eng"; the file without a code is taken without a test. Returns the path chosen.
  static std::string FileFor(const std::string& folder, const std::string& language);
  // The code tried after a language's help file is missing, as above; "" after "eng".
  static std::string NextLanguage(const std::string& language);
  static std::string FileName(const std::string& language) { return "qvdl" + language + ".hlp"; }

 private:
  std::map<int, HelpPage> pages_;
};
