// The help sources and the compiled help: the compiler's checks, reading compiled bytes (also
// cut short and damaged), the search, the language fallbacks of the help file, and the English
// help itself: it compiles, the build put it beside the program, and it has a page for every
// topic the program's code asks for.
#include "framework/helpbook.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "framework/helpcompiler.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSmall =
    "; a small help\n"
    "language: eng\n"
    "topic 0 Contents\n"
    "# Pages\n"
    "* [[5]]\n"
    "* [[7|The other page]]\n"
    "topic 5 Moving pieces\n"
    "Drag a piece and drop it\n"
    "next to its neighbour.\n"
    "\n"
    "Pieces snap together. See [[7]].\n"
    "topic 7 Turning\n"
    "* Turn a piece with the arrows, which turns\n"
    "  it a quarter.\n"
    "Caf\xC3\xA9 pieces.\n";

HelpBook Compile(const std::string& source) {
  HelpCompiler c;
  EXPECT_TRUE(c.Parse("eng.txt", source)) << (c.Errors().empty() ? "" : c.Errors()[0]);
  HelpBook book;
  EXPECT_TRUE(book.Read(c.FileBytes()).Ok());
  return book;
}

std::string Text(const HelpBlock& b) {
  std::string s;
  for (const HelpSpan& span : b.spans) s += span.link >= 0 ? "<" + span.text + ">" : span.text;
  return s;
}

TEST(HelpBook, CompiledPagesReadBackAsBlocksAndLinks) {
  HelpBook book = Compile(kSmall);
  EXPECT_EQ(book.Topics(), (std::vector<int>{0, 5, 7}));
  const HelpPage* contents = book.Page(0);
  ASSERT_NE(contents, nullptr);
  ASSERT_EQ(contents->blocks.size(), 3u);
  EXPECT_EQ(contents->blocks[0].kind, HelpBlock::kHeading);
  EXPECT_EQ(contents->blocks[1].kind, HelpBlock::kBullet);
  // A link without words shows its page's title.
  EXPECT_EQ(Text(contents->blocks[1]), "<Moving pieces>");
  EXPECT_EQ(contents->blocks[1].spans[0].link, 5);
  EXPECT_EQ(Text(contents->blocks[2]), "<The other page>");

  const HelpPage* moving = book.Page(5);
  ASSERT_NE(moving, nullptr);
  ASSERT_EQ(moving->blocks.size(), 2u);
  EXPECT_EQ(Text(moving->blocks[0]), "Drag a piece and drop it next to its neighbour.");
  EXPECT_EQ(Text(moving->blocks[1]), "Pieces snap together. See <Turning>.");

  const HelpPage* turning = book.Page(7);
  ASSERT_NE(turning, nullptr);
  ASSERT_EQ(turning->blocks.size(), 2u);
  EXPECT_EQ(Text(turning->blocks[0]), "Turn a piece with the arrows, which turns it a quarter.");
  EXPECT_EQ(Text(turning->blocks[1]), "Caf\xE9 pieces.");  // Windows-1252
  EXPECT_EQ(book.Page(6), nullptr);
}

TEST(HelpCompiler, RefusesFaultySources) {
  struct Case {
    const char* name;
    std::string source;
    const char* message;
  } cases[] = {
      {"no language line", "topic 0 Contents\n", "language: eng"},
      {"another language", "language: deu\ntopic 0 Contents\n", "language: eng"},
      {"no contents", "language: eng\ntopic 3 Three\n", "no contents page"},
      {"a number twice", "language: eng\ntopic 0 C\n[[3]]\ntopic 3 A\ntopic 3 B\n", "also on line"},
      {"a topic without title", "language: eng\ntopic 0 C\ntopic 4\n", "topic line"},
      {"a number too big", "language: eng\ntopic 0 C\ntopic 70000 Big\n", "topic line"},
      {"a link to nothing", "language: eng\ntopic 0 C\nSee [[9]].\n", "does not exist"},
      {"a broken link", "language: eng\ntopic 0 C\nSee [[x9]].\n", "a link is"},
      {"an unreachable page", "language: eng\ntopic 0 C\ntopic 4 Alone\n", "cannot be reached"},
      {"text before the first page", "language: eng\nHello\ntopic 0 C\n", "before the first"},
      {"a character outside 1252", "language: eng\ntopic 0 C\n\xE2\x86\x92 arrow\n",
       "Windows-1252"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HelpCompiler compiler;
    EXPECT_FALSE(compiler.Parse("data/help/eng.txt", c.source));
    ASSERT_FALSE(compiler.Errors().empty());
    EXPECT_NE(compiler.Errors()[0].find(c.message), std::string::npos) << compiler.Errors()[0];
    EXPECT_EQ(compiler.Errors()[0].rfind("data/help/eng.txt:", 0), 0u) << compiler.Errors()[0];
  }
}

TEST(HelpBook, DamagedFilesAreRefusedWithoutReadingPastTheirEnd) {
  HelpCompiler c;
  ASSERT_TRUE(c.Parse("eng.txt", kSmall));
  const std::vector<uint8_t> good = c.FileBytes();
  // Every shorter length: refused, the book left empty.
  for (size_t n = 0; n < good.size(); n++) {
    HelpBook book;
    const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
    Status st = book.Read(cut);
    // Only a cut inside the last body can still parse as a whole book.
    if (st.Ok()) {
      EXPECT_GT(n, good.size() - 40) << n;
      continue;
    }
    st.Take();
    EXPECT_TRUE(book.Empty()) << n;
  }
  // A count and an offset far beyond the file.
  std::vector<uint8_t> huge_count = good;
  huge_count[11] = 0x7F;
  std::vector<uint8_t> far_offset = good;
  far_offset[12 + 4 + 3] = 0x40;
  std::vector<uint8_t> not_help = good;
  not_help[0] = 'X';
  for (const auto& [bytes, code] : {std::pair{huge_count, int(kErrBadFile)},
                                    {far_offset, int(kErrBadFile)},
                                    {not_help, int(kErrNotRecognised)}}) {
    HelpBook book;
    Status st = book.Read(bytes);
    EXPECT_EQ(st.Take(), code);
    EXPECT_TRUE(book.Empty());
  }
  HelpBook book;
  Status st = book.Load((testenv::NewDir("nohelp") + "/qvdleng.hlp").c_str());
  EXPECT_EQ(st.Take(), kErrFileNotFound);
}

TEST(HelpBook, SearchFindsPagesWithEveryWordTitlesFirst) {
  HelpBook book = Compile(kSmall);
  struct Case {
    const char* query;
    std::vector<int> found;
  } cases[] = {
      {"piece", {5, 7}},       // a part of a word finds it; the contents is never a result
      {"TURN", {7, 5}},        // without regard to case; 5 names 7 in a link
      {"quarter piece", {7}},  // every word must be on the page
      {"snap neighbour", {5}},
      {"drag quarter", {}},  // on different pages
      {"cafe", {7}},         // accents folded
      {"   ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(book.Search(c.query), c.found);
  }
  // "moving" is in page 5's title, "turning" in 7's: a title match ranks first.
  EXPECT_EQ(book.Search("moving")[0], 5);
}

TEST(HelpBook, LanguageFallbacks) {
  struct Case {
    const char* language;
    std::vector<std::string> files;
    const char* chosen;
  } cases[] = {
      {"cat", {"cat", "cas", "eng"}, "qvdlcat.hlp"},
      {"cat", {"cas", "eng"}, "qvdlcas.hlp"},
      {"cat", {"eng", ""}, "qvdleng.hlp"},
      {"cat", {""}, "qvdl.hlp"},
      {"cas", {"cat", "eng"}, "qvdleng.hlp"},  // Spanish does not fall back to Catalan
      {"eng", {"cas", ""}, "qvdl.hlp"},        // English goes to the file without a code
      {"eng", {}, "qvdl.hlp"},                 // which is taken without a test
      {"deu", {"deu", "eng"}, "qvdldeu.hlp"},
      {"deu", {"fra", "eng"}, "qvdleng.hlp"},
      {"ita", {"cas"}, "qvdl.hlp"},
      {"", {"eng"}, "qvdl.hlp"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " case " + std::to_string(n));
    const std::string dir = testenv::NewDir(("helpfiles" + std::to_string(n++)).c_str());
    for (const std::string& code : c.files) testenv::WriteText(dir + "/qvdl" + code + ".hlp", "x");
    EXPECT_EQ(HelpBook::FileFor(dir, c.language), dir + "/" + c.chosen);
  }
  EXPECT_EQ(HelpBook::NextLanguage("cat"), "cas");
  EXPECT_EQ(HelpBook::NextLanguage("eng"), "");
  EXPECT_EQ(HelpBook::NextLanguage("fra"), "eng");
}

// The help topics the code asks for: every constant named kHelp... with a number.
std::vector<std::pair<int, std::string>> AskedTopics() {
  static const char* const kFolders[] = {"app",       "cutting", "engine",   "foundation",
                                         "framework", "gifts",   "graphics", "options",
                                         "puzzle",    "scores",  "shelf"};
  const std::regex constant(R"(\bkHelp\w*\s*=\s*(\d+))");
  std::vector<std::pair<int, std::string>> asked;
  for (const char* folder : kFolders) {
    const fs::path dir = fs::path(QV_SOURCE_DIR) / folder;
    if (!fs::is_directory(dir)) continue;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      const std::string ext = e.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      std::ifstream in(e.path());
      std::string line;
      int n = 0;
      while (std::getline(in, line)) {
        n++;
        if (line.find("kHelp") == std::string::npos) continue;
        std::smatch m;
        if (std::regex_search(line, m, constant))
          asked.push_back({std::stoi(m[1]), fs::relative(e.path(), QV_SOURCE_DIR).string() + ":" +
                                                std::to_string(n)});
      }
    }
  }
  return asked;
}

TEST(EnglishHelp, HasAPageForEveryTopicTheProgramAsksFor) {
  const std::string source = testenv::ReadText(std::string(QV_SOURCE_DIR) + "/data/help/eng.txt");
  HelpCompiler c;
  ASSERT_TRUE(c.Parse("eng.txt", source)) << c.Errors()[0];
  HelpBook book;
  ASSERT_TRUE(book.Read(c.FileBytes()).Ok());

  const auto asked = AskedTopics();
  // The scan sees the board's topics, a dialog's and the help window's own contents.
  std::set<int> numbers;
  for (const auto& [topic, where] : asked) numbers.insert(topic);
  for (int expected : {1, 112, 116, 151, 152, 130})
    EXPECT_TRUE(numbers.count(expected)) << expected;
  std::string missing;
  for (const auto& [topic, where] : asked) {
    if (!book.Has(topic)) missing += "\n  topic " + std::to_string(topic) + " (" + where + ")";
  }
  EXPECT_TRUE(missing.empty()) << "pages missing from data/help/eng.txt:" << missing;

  // The build compiled the same source beside the program.
  HelpBook built;
  ASSERT_TRUE(built.Load((std::string(QV_BIN_DIR) + "/qvdleng.hlp").c_str()).Ok());
  EXPECT_EQ(built.Topics(), book.Topics());
}

}  // namespace
