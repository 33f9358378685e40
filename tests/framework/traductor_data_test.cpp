// The program's own dictionaries: every source in data/lang/ compiles and loads, the compiled
// files beside the executable load with their flags, and every text number the program's code
// asks for with a literal number exists in the English dictionary.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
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

// Calls with a literal decimal number as their first argument:
//   tr::String / tr::Format (kind 1), tr::Label (2), tr::Error (3), tr::Tip (4), tr::Name (5),
//   VString::FromDict, AppendDict, FormatDict (1), LookupDictionary(kDict<Kind>, n),
// and the error codes of the status records (kind 3), whose texts the error boxes show.
std::vector<Request> ScanSources() {
  static const char* const kFolders[] = {"app",       "cutting", "engine",   "foundation",
                                         "framework", "gifts",   "graphics", "options",
                                         "puzzle",    "scores",  "shelf"};
  const std::map<std::string, int> kinds = {{"String", 1},   {"Format", 1},     {"Label", 2},
                                            {"Error", 3},    {"Tip", 4},        {"Name", 5},
                                            {"FromDict", 1}, {"AppendDict", 1}, {"FormatDict", 1}};
  const std::map<std::string, int> dict_kinds = {
      {"String", 1}, {"Label", 2}, {"Error", 3}, {"Tip", 4}, {"Name", 5}};
  const std::regex helper(
      R"(\b(?:tr::(String|Format|Label|Error|Tip|Name)|VString::(FromDict)|(AppendDict)|(FormatDict))\s*\(\s*(\d+))");
  const std::regex lookup(
      R"(\bLookupDictionary\s*\(\s*kDict(String|Label|Error|Tip|Name)\s*,\s*(\d+))");
  const std::regex status_code(R"(\bkErr\w+\s*=\s*(\d+))");

  std::vector<Request> requests;
  for (const char* folder : kFolders) {
    fs::path dir = fs::path(QV_SOURCE_DIR) / folder;
    if (!fs::is_directory(dir)) continue;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      std::string ext = e.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      std::ifstream in(e.path());
      std::string line;
      int n = 0;
      while (std::getline(in, line)) {
        n++;
        // std::regex is slow in a sanitizer build: only lines that may hold a request go in.
        if (line.find("tr::") == std::string::npos && line.find("Dict") == std::string::npos &&
            line.find("kErr") == std::string::npos)
          continue;
        std::string where =
            fs::relative(e.path(), QV_SOURCE_DIR).string() + ":" + std::to_string(n);
        for (std::sregex_iterator it(line.begin(), line.end(), helper), end; it != end; ++it) {
          std::string name;
          for (int g = 1; g <= 4; g++)
            if ((*it)[g].matched) name = (*it)[g];
          int id = std::stoi((*it)[5]);
          int kind = kinds.at(name);
          if (kind == 3) id &= 0xFFFF;
          requests.push_back({kind, id, where});
        }
        for (std::sregex_iterator it(line.begin(), line.end(), lookup), end; it != end; ++it)
          requests.push_back({dict_kinds.at((*it)[1]), std::stoi((*it)[2]), where});
        if (e.path().filename() == "status.h") {
          std::smatch m;
          if (std::regex_search(line, m, status_code))
            requests.push_back({3, std::stoi(m[1]), where});
        }
      }
    }
  }
  // Asked for by computed calls the scan cannot see.
  requests.push_back({1, 199, "framework/traductor.cpp (a dictionary of another version)"});
  return requests;
}

TEST(LanguageData, EveryTextTheCodeAsksForIsInEnglish) {
  const fs::path eng = kLangFolder / "eng.txt";
  ASSERT_TRUE(fs::exists(eng)) << "the English dictionary is missing: " << eng.string();
  DictionaryCompiler c;
  ASSERT_TRUE(c.Parse(eng.string().c_str(), Slurp(eng))) << c.Errors()[0];
  std::set<std::pair<int, int>> present;
  for (const auto& e : c.Entries()) present.insert({e.kind, e.id});

  std::vector<Request> requests = ScanSources();
  // The scan sees the foundation's own requests: string 12 of the file layer (FromDict) and
  // string 18 of the dates (LookupDictionary).
  auto asked = [&](int kind, int id) {
    for (const Request& r : requests)
      if (r.kind == kind && r.id == id) return true;
    return false;
  };
  EXPECT_TRUE(asked(1, 12));
  EXPECT_TRUE(asked(1, 18));
  EXPECT_TRUE(asked(3, kErrDictVersion));
  std::string missing;
  for (const Request& r : requests) {
    bool found = present.count({r.kind, r.id}) || (r.kind == 4 && present.count({2, r.id}));
    if (!found) {
      static const char* const kWords[] = {"", "str", "lbl", "err", "tip", "name"};
      missing +=
          "\n  " + std::string(kWords[r.kind]) + " " + std::to_string(r.id) + " (" + r.where + ")";
    }
  }
  EXPECT_TRUE(missing.empty()) << "texts missing from data/lang/eng.txt:" << missing;
}

}  // namespace
