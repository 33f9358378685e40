// The program's own dictionaries: every source in data/lang/ compiles and loads, the compiled
// files beside the executable load with their flags, every text the program's code asks for
// exists in each of the six languages, every translation has exactly the English keys, and
// texts used as printf formats keep the English conversions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "framework/dictionarycompiler.h"
#include "framework/traductor.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

const fs::path kLangFolder = fs::path(QV_SOURCE_DIR) / "data" / "lang";

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The language sources: data/lang/<3 lower-case letters>.txt.
std::vector<fs::path> LanguageSources() {
  std::vector<fs::path> found;
  if (!fs::is_directory(kLangFolder)) return found;
  for (const auto& e : fs::directory_iterator(kLangFolder)) {
    std::string stem = e.path().stem().string();
    if (e.path().extension() == ".txt" && std::regex_match(stem, std::regex("[a-z]{3}")))
      found.push_back(e.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

TEST(LanguageData, EveryDictionaryCompilesAndLoads) {
  const std::vector<fs::path> sources = LanguageSources();
  ASSERT_FALSE(sources.empty()) << "no dictionary sources in " << kLangFolder.string();
  for (const fs::path& src : sources) {
    SCOPED_TRACE(src.string());
    DictionaryCompiler c;
    bool ok = c.Parse(src.string().c_str(), Slurp(src));
    for (const std::string& e : c.Errors()) ADD_FAILURE() << e;
    if (!ok) continue;
    const std::string code = src.stem().string();
    std::string folder = testenv::NewDir(("data-" + code).c_str());
    std::vector<uint8_t> bytes = c.FileBytes({});
    std::ofstream(folder + "/QV40" + code + ".dix", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    Traductor t;
    t.SetFolder(folder.c_str());
    t.SetExpectedVersion(kDictionaryVersion);
    Status st = t.file(code.c_str(), "QV40", code.c_str());
    ASSERT_TRUE(st.Ok()) << st.Text().c_str();
    std::set<std::pair<int, int>> present;
    for (const auto& e : c.Entries()) present.insert({e.kind, e.id});
    for (const auto& e : c.Entries()) {
      EXPECT_EQ(std::string(t.Lookup(e.kind, e.id, e.variant, e.context, kTrNoFallback)), e.text)
          << src.filename().string() << ":" << e.line;
      // A reference must lead somewhere.
      if (e.text.size() > 1 && e.text[0] == '#' && !Traductor::IsLongId(e.id)) {
        int kind = std::atoi(e.text.c_str() + 1);
        int id = e.text.size() > 3 ? std::atoi(e.text.c_str() + 3) : 0;
        EXPECT_TRUE(present.count({kind, id}))
            << src.filename().string() << ":" << e.line << ": " << e.text << " leads nowhere";
      }
    }
  }
}

// The build compiles each source into the program folder; each of those files loads there with
// its flag picture.
TEST(LanguageData, CompiledDictionariesLoadBesideTheProgram) {
  std::vector<fs::path> sources = LanguageSources();
  ASSERT_FALSE(sources.empty()) << "no dictionary sources in " << kLangFolder.string();
  for (const fs::path& src : sources) {
    const std::string code = src.stem().string();
    SCOPED_TRACE(code);
    ASSERT_TRUE(fs::exists(fs::path(QV_BIN_DIR) / ("QV40" + code + ".dix")))
        << "the build did not compile " << src.string();
    Traductor t;
    t.SetFolder(QV_BIN_DIR);
    t.SetExpectedVersion(kDictionaryVersion);
    Status st = t.file(code.c_str(), "QV40", code.c_str());
    ASSERT_TRUE(st.Ok()) << st.Text().c_str();
    EXPECT_STREQ(t.CurrentLanguage(), code.c_str());
    int index = t.IndexOf(code.c_str());
    ASSERT_GE(index, 0);
    ASSERT_NE(t.Flag(index), nullptr);
    EXPECT_EQ(t.Flag(index)->Width(), 24);
    EXPECT_EQ(t.Flag(index)->Height(), 16);
  }
}

// A text the code asks for, and where.
struct Request {
  int kind;
  int id;
  std::string where;
};

const char* const kKindWords[] = {"", "str", "lbl", "err", "tip", "name"};

std::string KeyName(int kind, int id, int variant, int context) {
  // Appended piece by piece: GCC 12 at -O3 misreads "." + text as an overlapping copy.
  std::string k = kind >= 1 && kind <= 5 ? kKindWords[kind] : "?";
  k += ' ';
  k += std::to_string(id);
  if (variant) {
    k += '.';
    k += std::to_string(variant);
  }
  if (context) {
    k += '@';
    k += std::to_string(context);
  }
  return k;
}

// The program's source files, for the scans below.
std::vector<fs::path> ProgramSources() {
  static const char* const kFolders[] = {"app",       "cutting", "engine",   "foundation",
                                         "framework", "gifts",   "graphics", "options",
                                         "puzzle",    "scores",  "shelf"};
  std::vector<fs::path> files;
  for (const char* folder : kFolders) {
    fs::path dir = fs::path(QV_SOURCE_DIR) / folder;
    if (!fs::is_directory(dir)) continue;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      std::string ext = e.path().extension().string();
      if (ext == ".cpp" || ext == ".h") files.push_back(e.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The named numbers of the sources: "constexpr int kName = 123;" and enumerators "kName = 123,".
// A name is looked up in its own file first (a .cpp also sees its .h), then among the names that
// every file gives the same value; a name with different values in different files and none in
// the asking file stays unknown.
class NamedNumbers {
 public:
  explicit NamedNumbers(const std::vector<fs::path>& files) {
    const std::regex named(R"(\b(k[A-Z]\w*)\s*=\s*(\d+)\s*[;,])");
    for (const fs::path& f : files) {
      std::ifstream in(f);
      std::string line;
      while (std::getline(in, line)) {
        if (line.find('=') == std::string::npos || line.find(" k") == std::string::npos) continue;
        for (std::sregex_iterator it(line.begin(), line.end(), named), end; it != end; ++it) {
          const std::string name = (*it)[1];
          const int value = std::stoi((*it)[2]);
          by_file_[Stem(f)].emplace(name, value);
          auto [g, fresh] = global_.emplace(name, value);
          if (!fresh && g->second != value) ambiguous_.insert(name);
        }
      }
    }
  }
  // The value of name as seen from file, or -1.
  int Find(const fs::path& file, const std::string& name) const {
    auto own = by_file_.find(Stem(file));
    if (own != by_file_.end()) {
      auto it = own->second.find(name);
      if (it != own->second.end()) return it->second;
    }
    if (ambiguous_.count(name)) return -1;
    auto it = global_.find(name);
    return it == global_.end() ? -1 : it->second;
  }

 private:
  static std::string Stem(const fs::path& f) { return (f.parent_path() / f.stem()).string(); }
  std::map<std::string, std::map<std::string, int>> by_file_;
  std::map<std::string, int> global_;
  std::set<std::string> ambiguous_;
};

// Calls whose first argument is a decimal number or a named number:
//   tr::String / tr::Format (kind 1), tr::Label / PlainLabel / TitleLabel (2), tr::Error (3),
//   tr::Tip (4), tr::Name (5), VString::FromDict, AppendDict, FormatDict (1),
//   LookupDictionary(kDict<Kind>, n),
// and the error codes of the status records (kind 3), whose texts the error boxes show.
std::vector<Request> ScanSources() {
  const std::map<std::string, int> kinds = {{"String", 1},     {"Format", 1},     {"Label", 2},
                                            {"PlainLabel", 2}, {"TitleLabel", 2}, {"Error", 3},
                                            {"Tip", 4},        {"Name", 5},       {"FromDict", 1},
                                            {"AppendDict", 1}, {"FormatDict", 1}};
  const std::map<std::string, int> dict_kinds = {
      {"String", 1}, {"Label", 2}, {"Error", 3}, {"Tip", 4}, {"Name", 5}};
  const std::regex helper(
      R"(\b(?:tr::(String|Format|Label|PlainLabel|TitleLabel|Error|Tip|Name)|VString::(FromDict)|(AppendDict)|(FormatDict))\s*\(\s*(?:\w+::)?(\d+|k[A-Z]\w*)\b)");
  const std::regex lookup(
      R"(\bLookupDictionary\s*\(\s*kDict(String|Label|Error|Tip|Name)\s*,\s*(?:\w+::)?(\d+|k[A-Z]\w*)\b)");
  const std::regex status_code(R"(\bkErr\w+\s*=\s*(\d+))");

  const std::vector<fs::path> files = ProgramSources();
  const NamedNumbers numbers(files);
  std::vector<Request> requests;
  auto number = [&](const fs::path& file, const std::string& token) {
    return std::isdigit(static_cast<unsigned char>(token[0])) ? std::stoi(token)
                                                              : numbers.Find(file, token);
  };
  for (const fs::path& file : files) {
    std::ifstream in(file);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
      n++;
      // std::regex is slow in a sanitizer build: only lines that may hold a request go in.
      if (line.find("tr::") == std::string::npos && line.find("Dict") == std::string::npos &&
          line.find("kErr") == std::string::npos)
        continue;
      std::string where = fs::relative(file, QV_SOURCE_DIR).string() + ":" + std::to_string(n);
      for (std::sregex_iterator it(line.begin(), line.end(), helper), end; it != end; ++it) {
        std::string name;
        for (int g = 1; g <= 4; g++)
          if ((*it)[g].matched) name = (*it)[g];
        int id = number(file, (*it)[5]);
        if (id < 0) continue;
        int kind = kinds.at(name);
        if (kind == 3) id &= 0xFFFF;
        requests.push_back({kind, id, where});
      }
      for (std::sregex_iterator it(line.begin(), line.end(), lookup), end; it != end; ++it) {
        const int id = number(file, (*it)[2]);
        if (id >= 0) requests.push_back({dict_kinds.at((*it)[1]), id, where});
      }
      if (file.filename() == "status.h") {
        std::smatch m;
        if (std::regex_search(line, m, status_code))
          requests.push_back({3, std::stoi(m[1]), where});
      }
    }
  }
  // Asked for by computed calls the scan cannot see.
  requests.push_back({1, 199, "framework/traductor.cpp (a dictionary of another version)"});
  requests.push_back({1, kMsgThousandsSeparator, "framework/traductor.cpp (number separators)"});
  requests.push_back({1, kMsgDecimalSeparator, "framework/traductor.cpp (number separators)"});
  return requests;
}

// The six languages the program ships; each must have its source.
const char* const kShippedLanguages[] = {"eng", "cas", "cat", "deu", "fra", "ita"};

struct Source {
  std::string code;
  std::vector<DictionaryCompiler::Entry> entries;
};

// Parses a shipped language's source; a missing or faulty file fails the test that asks.
testing::AssertionResult ReadSource(const std::string& code, Source* out) {
  const fs::path path = kLangFolder / (code + ".txt");
  if (!fs::exists(path))
    return testing::AssertionFailure()
           << "the " << code << " dictionary is missing: " << path.string();
  DictionaryCompiler c;
  if (!c.Parse(path.string().c_str(), Slurp(path)))
    return testing::AssertionFailure() << c.Errors()[0];
  out->code = code;
  out->entries = c.Entries();
  return testing::AssertionSuccess();
}

using Key = std::tuple<int, int, int, int>;
Key KeyOf(const DictionaryCompiler::Entry& e) {
  return {e.kind, e.id, e.variant, e.context};
}

TEST(LanguageData, EveryTextTheCodeAsksForIsInEveryLanguage) {
  std::vector<Request> requests = ScanSources();
  // The scan sees the foundation's own requests: string 12 of the file layer (FromDict) and
  // string 18 of the dates (LookupDictionary); and it reads named numbers (the printer
  // choice's label is asked for by name).
  auto asked = [&](int kind, int id) {
    for (const Request& r : requests)
      if (r.kind == kind && r.id == id) return true;
    return false;
  };
  EXPECT_TRUE(asked(1, 12));
  EXPECT_TRUE(asked(1, 18));
  EXPECT_TRUE(asked(3, kErrDictVersion));
  EXPECT_TRUE(asked(2, 13830));

  for (const char* code : kShippedLanguages) {
    Source src;
    EXPECT_TRUE(ReadSource(code, &src));
    if (src.code.empty()) continue;
    std::set<std::pair<int, int>> present;
    for (const auto& e : src.entries) present.insert({e.kind, e.id});
    std::string missing;
    for (const Request& r : requests) {
      bool found = present.count({r.kind, r.id}) || (r.kind == 4 && present.count({2, r.id}));
      if (!found) missing += "\n  " + KeyName(r.kind, r.id, 0, 0) + " (" + r.where + ")";
    }
    EXPECT_TRUE(missing.empty()) << "texts missing from data/lang/" << code << ".txt:" << missing;
  }
}

// Each translation holds exactly the keys of the English dictionary: the first key it lacks
// and the first it has beyond English are named with the language.
TEST(LanguageData, EveryDictionaryHasExactlyTheEnglishKeys) {
  Source eng;
  ASSERT_TRUE(ReadSource("eng", &eng));
  std::map<Key, int> english;
  for (const auto& e : eng.entries) english.emplace(KeyOf(e), e.line);
  for (const char* code : kShippedLanguages) {
    if (std::string(code) == "eng") continue;
    Source src;
    EXPECT_TRUE(ReadSource(code, &src));
    if (src.code.empty()) continue;
    std::set<Key> have;
    for (const auto& e : src.entries) have.insert(KeyOf(e));
    for (const auto& e : eng.entries) {
      if (have.count(KeyOf(e))) continue;
      ADD_FAILURE() << code << ".txt lacks " << KeyName(e.kind, e.id, e.variant, e.context)
                    << " (eng.txt:" << e.line << ": " << e.text << ")";
      break;
    }
    for (const auto& e : src.entries) {
      if (english.count(KeyOf(e))) continue;
      ADD_FAILURE() << code << ".txt:" << e.line << " has "
                    << KeyName(e.kind, e.id, e.variant, e.context)
                    << ", which eng.txt does not have";
      break;
    }
  }
}

// The catalogue is the one list of every key with where it is used: the same keys as the
// English dictionary, the first one either lacks named.
TEST(LanguageData, CatalogueListsExactlyTheEnglishKeys) {
  Source eng;
  ASSERT_TRUE(ReadSource("eng", &eng));
  std::set<std::string> english, listed;
  for (const auto& e : eng.entries) english.insert(KeyName(e.kind, e.id, e.variant, e.context));
  std::ifstream in(kLangFolder / "catalogue.txt");
  ASSERT_TRUE(in) << "data/lang/catalogue.txt is missing";
  const std::regex line(R"(^(str|lbl|err|tip|name) (\d+)(?:\.(\d+))?(?:@(\d+))? )");
  std::string text;
  int n = 0;
  while (std::getline(in, text)) {
    n++;
    std::smatch m;
    if (!std::regex_search(text, m, line)) continue;
    int kind = 0;
    for (int k = 1; k <= 5; k++)
      if (m[1] == kKindWords[k]) kind = k;
    const std::string key = KeyName(kind, std::stoi(m[2]), m[3].matched ? std::stoi(m[3]) : 0,
                                    m[4].matched ? std::stoi(m[4]) : 0);
    listed.insert(key);
    EXPECT_TRUE(english.count(key))
        << "catalogue.txt:" << n << " lists " << key << ", which eng.txt does not have";
  }
  for (const std::string& key : english)
    EXPECT_TRUE(listed.count(key)) << "catalogue.txt does not list " << key;
}

// The printf conversions of a text, in order, each as its length and kind ("%5.2f" is "f",
// "%li" is "li"; "%i" and "%d" are the same kind). "%%" is no conversion, and neither is a "%"
// before a blank, as in "50 % of".
std::vector<std::string> Conversions(const std::string& text) {
  static const std::regex conversion(
      R"(%[-+#0]*(\*|\d+)?(?:\.(\*|\d+))?(hh|h|ll|l|L|z|j|t)?([diouxXeEfgGcsp]))");
  std::vector<std::string> out;
  std::string rest;
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') {
      rest += "  ";
      i++;
      continue;
    }
    rest += text[i];
  }
  for (std::sregex_iterator it(rest.begin(), rest.end(), conversion), end; it != end; ++it) {
    const auto& m = *it;
    if (m[1] == "*") out.push_back("*");
    if (m[2] == "*") out.push_back("*");
    char kind = std::string(m[4])[0];
    if (kind == 'd') kind = 'i';
    if (kind == 'X') kind = 'x';
    if (kind == 'E' || kind == 'g' || kind == 'G' || kind == 'e') kind = 'f';
    out.push_back(std::string(m[3]) + kind);
  }
  return out;
}

TEST(LanguageData, ConversionsReadTheirArguments) {
  struct Case {
    const char* text;
    std::vector<std::string> want;
  } cases[] = {
      {"Open %s?", {"s"}},
      {"%i of %i pieces, 100%% done", {"i", "i"}},
      {"%d %5.2f %lu %-8s %*i", {"i", "f", "lu", "s", "*", "i"}},
      {"50 % of the pieces", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Conversions(c.text), c.want) << c.text;
}

// A text the program fills with printf arguments reads them in the English order and kinds in
// every language; another order or kind would show garbage or crash.
TEST(LanguageData, TranslationsKeepTheEnglishConversions) {
  Source eng;
  ASSERT_TRUE(ReadSource("eng", &eng));
  std::map<Key, const DictionaryCompiler::Entry*> english;
  for (const auto& e : eng.entries) english.emplace(KeyOf(e), &e);
  auto joined = [](const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& c : v) s += "%" + c + " ";
    return s.empty() ? std::string("none") : s;
  };
  for (const char* code : kShippedLanguages) {
    if (std::string(code) == "eng") continue;
    Source src;
    EXPECT_TRUE(ReadSource(code, &src));
    for (const auto& e : src.entries) {
      auto it = english.find(KeyOf(e));
      if (it == english.end()) continue;
      // A reference shows another text, whose own conversions are checked there.
      if (!e.text.empty() && e.text[0] == '#') continue;
      const std::vector<std::string> want = Conversions(it->second->text);
      const std::vector<std::string> got = Conversions(e.text);
      EXPECT_EQ(got, want) << code << ".txt:" << e.line << " "
                           << KeyName(e.kind, e.id, e.variant, e.context) << " has " << joined(got)
                           << "where English has " << joined(want);
    }
  }
}

}  // namespace
