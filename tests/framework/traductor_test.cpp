// The translator: the language list, lookups with their fallbacks, plurals, long texts, version
// and damage checks of dictionary files, switching languages at run time, the text helpers and
// the dictionary compiler's source format.
#include "framework/traductor.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/dictionarycompiler.h"
#include "framework/texts.h"
#include "platform/gfx/dib.h"
#include "support/testenv.h"

namespace {

// A 4 x 3 flag of one colour as a BMP file.
std::vector<uint8_t> TinyFlag(gfx::Pixel colour) {
  auto s = gfx::Surface::Create(4, 3, 32);
  s->Fill(colour);
  std::vector<uint8_t> bmp;
  // EXPECT rather than ASSERT, because the function returns a value; after a failed encoding the
  // caller gets whatever bmp holds.
  EXPECT_EQ(gfx::Dib::EncodeFile(*s, 24, nullptr, &bmp), gfx::GfxStatus::kOk);
  return bmp;
}

// The temporary stream is closed when the statement ends, so a translator can read the file
// straight away. An empty vector makes an empty file, which the language tests use for names that
// must be ignored.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Writes folder/QV40<code>.dix holding the compiler's texts.
void WriteDictionary(const std::string& folder, const char* code, const DictionaryCompiler& c,
                     const std::vector<uint8_t>& flag = {}) {
  WriteBytes(folder + "/QV40" + code + ".dix", c.FileBytes(flag));
}

// A dictionary with one label naming its language.
void WriteLanguage(const std::string& folder, const char* code) {
  // The file name keeps the case of the code but the label does not: "ENG" writes QV40ENG.dix with
  // the text "OK eng", matching the lower-case code that the translator reports.
  std::string lower(code);
  // Without the cast a negative char would be passed to tolower, which is undefined.
  for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  DictionaryCompiler c;
  c.Add(2, 1, 0, 0, "OK " + lower);
  WriteDictionary(folder, code, c, TinyFlag(gfx::MakePixel(10, 20, 30)));
}

// Lists the offered codes in order, as in "cas,eng,deu"; an empty list gives an empty string.
std::string Join(const Traductor& t) {
  std::string s;
  for (int i = 0; i < t.LanguageCount(); i++) {
    if (i) s += ',';
    s += t.Language(i).c_str();
  }
  return s;
}

// The high half is kind + 256 x variant + context, and the id is added as a signed number. Id
// 40000 counts as -25536, so with kind 1 the key is 65536 - 25536 = 40000. In the last row the sum
// is 130820, which keeps only its low 16 bits, 0xFF04, and the id of -1 then gives 0xFF03FFFF.
TEST(Traductor, KeysFollowTheirFormula) {
  struct Case {
    int kind, id, variant, context;
    int32_t key;
  } cases[] = {
      {4, 1120, 0, 48, 3408992},  // 52 x 65536 + 1120
      {1, 5, 0, 0, 65541},
      {2, 1, 1, 0, (258 << 16) + 1},              // the variant counts 256 per step
      {1, 40000, 0, 0, 65536 + (40000 - 65536)},  // the id is a signed 16-bit number
      {5, 65535, 255, 65535, int32_t(uint32_t(5 + 255 * 256 + 65535) << 16) - 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Traductor::Key(c.kind, c.id, c.variant, c.context), c.key)
        << c.kind << "/" << c.id << "/" << c.variant << "/" << c.context;
}

TEST(Traductor, OffersTheLanguagesThatHaveADictionaryInPreferenceOrder) {
  // files are written to disk, language is the one asked for and list is the order of preference.
  // Entries without a file and empty entries drop out, and a dictionary that is not on the list
  // goes to the end.
  struct Case {
    const char* name;
    std::vector<const char*> files;
    const char* language;
    const char* list;
    const char* offered;
    const char* current;
  } cases[] = {
      {"windows language first",
       {"eng", "cas", "deu"},
       "cas",
       "cas,eng,,cat,deu,fra,ita",
       "cas,eng,deu",
       "cas"},
      {"extra dictionary at the end",
       {"eng", "cas", "deu", "xyz"},
       "cas",
       "cas,eng,,cat,deu,fra,ita",
       "cas,eng,deu,xyz",
       "cas"},
      {"missing language gives the first",
       {"eng", "deu"},
       "ita",
       "ita,eng,cas,cat,deu,fra,",
       "eng,deu",
       "eng"},
      {"codes of any case", {"ENG", "Fra"}, "FRA", " fra , eng", "fra,eng", "fra"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case name doubles as the folder name, so names must differ or one case would find the
    // files of another.
    std::string folder = testenv::NewDir(c.name);
    for (const char* code : c.files) WriteLanguage(folder, code);
    WriteBytes(folder + "/QV40.dix", {});      // no code: not a language
    WriteBytes(folder + "/QV40engx.dix", {});  // four letters: not a language
    Traductor t;
    t.SetFolder(folder.c_str());
    t.SetExpectedVersion(200);
    Status st = t.file(c.language, "QV40", c.list);
    ASSERT_TRUE(st.Ok()) << st.Text().c_str();
    EXPECT_EQ(Join(t), c.offered);
    EXPECT_STREQ(t.CurrentLanguage(), c.current);
    for (int i = 0; i < t.LanguageCount(); i++) {
      // Fatal, because the next lines use the pointer. Flags are checked for every offered
      // language, not just the current one, so the loader must read them without switching.
      ASSERT_NE(t.Flag(i), nullptr) << i;
      EXPECT_EQ(t.Flag(i)->Width(), 4);
      EXPECT_EQ(t.Flag(i)->Get(1, 1), gfx::MakePixel(10, 20, 30));
    }
    EXPECT_STREQ(t.Lookup(2, 1), (std::string("OK ") + c.current).c_str());
  }
}

TEST(Traductor, NoDictionaryAtAllIsAReportedFailure) {
  std::string folder = testenv::NewDir("none");
  Traductor t;
  t.SetFolder(folder.c_str());
  // The list names two languages, but neither has a file in the empty folder.
  Status st = t.file("eng", "QV40", "eng,cas");
  EXPECT_EQ(st.Take(), kErrFileNotFound);
  EXPECT_EQ(t.LanguageCount(), 0);
  EXPECT_STREQ(t.CurrentLanguage(), "V40");  // nothing loaded: the end of the prefix
  EXPECT_STREQ(t.Lookup(2, 1), "");
}

TEST(Traductor, LongPrefixIsReportedAndUsed) {
  std::string folder = testenv::NewDir("prefix");
  DictionaryCompiler c;
  c.Add(1, 1, 0, 0, "one");
  WriteBytes(folder + "/LONGPRFXeng.dix", c.FileBytes({}));
  testenv::ClearErrorBoxes();
  Traductor t;
  t.SetFolder(folder.c_str());
  // A prefix of eight letters is reported but not shortened: the load succeeds only if the full
  // name LONGPRFXeng.dix is used.
  ASSERT_TRUE(t.file("eng", "LONGPRFX", "eng").Ok());
  // Comparing the whole list also proves that there was exactly one box.
  EXPECT_EQ(testenv::ErrorBoxes(), std::vector<std::string>{"Traductor::file ln>5"});
  EXPECT_STREQ(t.Lookup(1, 1), "one");
}

// One dictionary with a text for each fallback path.
class Lookups : public ::testing::Test {
 protected:
  void SetUp() override {
    testenv::ClearErrorBoxes();
    folder_ = testenv::NewDir("lookups");
    DictionaryCompiler c;
    c.Add(2, 1, 0, 0, "OK");
    // There is no tip 1120, so a tip request has to end at this label. Id 1121 below has both, to
    // show that a tip of its own wins.
    c.Add(2, 1120, 0, 48, "Turn");
    c.Add(4, 1121, 0, 48, "Tip of 1121");
    c.Add(2, 1121, 0, 48, "Label of 1121");
    // A text of the form #kind.id stands for another text: this one leads to label 1.
    c.Add(1, 10, 0, 0, "#2.1");
    c.Add(1, 11, 0, 0, "Open @IDA, then @IDA again");
    c.Add(5, 3, 0, 0, "the puzzle");
    c.Add(1, 30, 0, 0, "Thirty");
    c.Add(1, 30, 0, 5, "Thirty in window 5");
    // Stored under variant 2 with no variant 0, so asking for variant 1 finds nothing to fall back
    // to.
    c.Add(1, 31, 2, 0, "Thirty-one, second wording");
    // Label 1120 exists only in context 48. Asking for this text in context 48 finds the reference
    // in context 0 and must carry 48 along to reach "Turn".
    c.Add(1, 40, 0, 0, "#2.1120");
    c.Add(1, 50, 0, 0, "#1.51");  // a circle of references
    c.Add(1, 51, 0, 0, "#1.50");
    c.Add(1, 52, 0, 0, "#");
    c.Add(1, 53, 0, 0, "#1.99999999999");
    c.Add(1, 54, 0, 0, "#9e300.1");
    c.Add(1, 60, 0, 0, "%i pieces of %s");
    c.Add(1, 70, 0, 0, "Player");
    c.Add(3, 5, 0, 0, "Five");
    c.Add(3, 3, 0, 0, "Not found: %s.");
    c.Add(3, 13, 0, 0, "Access denied");
    long_text_.assign(1500, 'x');
    // Marks every 37th character with a changing letter, 'a' at 0 and 'l' at 37, so that a lost,
    // repeated or shifted piece shows up in the comparison.
    for (size_t i = 0; i < long_text_.size(); i += 37) long_text_[i] = char('a' + i % 26);
    c.Add(1, 30000, 0, 0, long_text_);
    c.Add(1, 30001, 0, 0, "short long text");
    c.Add(2, 30002, 0, 0, std::string(999, 'y'));  // the zero falls just past the first read
    WriteDictionary(folder_, "eng", c);
    t_ = std::make_unique<Traductor>();
    t_->SetFolder(folder_.c_str());
    // A fatal failure in SetUp keeps the test body from running, so the tests can use t_ without
    // checking it.
    ASSERT_TRUE(t_->file("eng", "QV40", "eng").Ok());
  }
  // One test hands t_ over to the program; this removes it even if that test stops early.
  void TearDown() override { InstallTraductor(nullptr); }

  std::string folder_;
  std::string long_text_;
  std::unique_ptr<Traductor> t_;
};

// Fallbacks can combine in one lookup: variant 3 in context 16 ends at variant 0 in context 0.
// References that are broken or lead back to themselves must give an empty string and must
// terminate.
TEST_F(Lookups, FallbacksAsATable) {
  struct Case {
    const char* name;
    int kind, id, variant, context, options;
    const char* text;
  } cases[] = {
      {"plain", 2, 1, 0, 0, 0, "OK"},
      {"missing", 2, 9999, 0, 0, 0, ""},
      {"reference", 1, 10, 0, 0, 0, "OK"},
      {"reference not followed", 1, 10, 0, 0, kTrNoFallback, "#2.1"},
      {"tip falls back to label", 4, 1120, 0, 48, 0, "Turn"},
      {"tip of its own", 4, 1121, 0, 48, 0, "Tip of 1121"},
      {"window context", 1, 30, 0, 5, 0, "Thirty in window 5"},
      {"context 16 takes context 0", 1, 30, 0, 16, 0, "Thirty"},
      {"context 32 takes context 0", 1, 30, 0, 32, 0, "Thirty"},
      {"context 80 takes context 0", 1, 30, 0, 80, 0, "Thirty"},
      {"context 48 does not", 1, 30, 0, 48, 0, ""},
      {"another window's context does not", 1, 30, 0, 6, 0, ""},
      {"variant takes variant 0", 1, 30, 7, 0, 0, "Thirty"},
      {"variant and context 16", 1, 30, 3, 16, 0, "Thirty"},
      {"own variant", 1, 31, 2, 0, 0, "Thirty-one, second wording"},
      {"no variant 0 to fall back to", 1, 31, 1, 0, 0, ""},
      {"no fallback", 1, 30, 0, 16, kTrNoFallback, ""},
      {"plain reference in another context", 1, 40, 0, 48, 0, "Turn"},
      {"circle of references", 1, 50, 0, 0, 0, ""},
      {"reference too short", 1, 52, 0, 0, 0, ""},
      {"reference to an id out of range", 1, 53, 0, 0, 0, ""},
      {"reference to a kind out of range", 1, 54, 0, 0, 0, ""},
      {"plural outside cas and cat", 1, 70, 0, 64, 0, "Player"},
      {"long text", 1, 30001, 0, 0, 0, "short long text"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(t_->Lookup(c.kind, c.id, c.variant, c.context, c.options), c.text) << c.name;
  // A miss without kTrReportMiss stays silent, including the broken references above.
  EXPECT_TRUE(testenv::ErrorBoxes().empty());
}

TEST_F(Lookups, MissIsReportedOnlyWhenAsked) {
  EXPECT_STREQ(t_->Lookup(1, 30, 0, 16, kTrNoFallback | kTrReportMiss), "");
  // The report shows the last key tried, not the one asked for: kind 4 has become 2 and variant 2
  // has become 0. The first lookup forbids fallbacks, so its numbers are unchanged.
  EXPECT_STREQ(t_->Lookup(4, 77, 2, 0, kTrReportMiss), "");
  EXPECT_EQ(testenv::ErrorBoxes(),
            (std::vector<std::string>{"Traductor:: id:30 tip:1 atm:0 ctx:16",
                                      "Traductor:: id:77 tip:2 atm:0 ctx:0"}));
}

TEST_F(Lookups, LongTextsAreReadWhole) {
  EXPECT_EQ(std::string(t_->Lookup(1, 30000)), long_text_);
  EXPECT_EQ(std::string(t_->Lookup(2, 30002)), std::string(999, 'y'));
  // A short text asked for in between does not disturb the next long one.
  EXPECT_STREQ(t_->Lookup(2, 1), "OK");
  EXPECT_EQ(std::string(t_->Lookup(1, 30000)), long_text_);
}

TEST_F(Lookups, HelpersUseTheInstalledTranslator) {
  EXPECT_STREQ(tr::Label(1), "");  // none installed yet
  EXPECT_STREQ(Status(kErrFileNotFound, "a.puz").Text(), "Error #3 (file not found) a.puz");
  // t_ is empty from here on; the translator is reached through the helpers.
  InstallTraductor(std::move(t_));
  EXPECT_STREQ(tr::Label(1), "OK");
  EXPECT_STREQ(tr::Label(1120, 0, 48), "Turn");
  // There is no tip 1120, so the helper goes through the same fallback to the label.
  EXPECT_STREQ(tr::Tip(1120, kCtxCommandTip), "Turn");
  EXPECT_STREQ(tr::String(10), "OK");
  // The second argument picks the name that replaces @IDA, at both places in the text.
  EXPECT_STREQ(tr::String(11, 3), "Open the puzzle, then the puzzle again");
  EXPECT_STREQ(tr::Name(3), "the puzzle");
  EXPECT_STREQ(tr::Format(60, 12, "four"), "12 pieces of four");
  EXPECT_STREQ(tr::Error(5), "Five");
  EXPECT_STREQ(tr::Error(0x20005), "Five");  // the group in the high half does not count
  // Error 7 has no text, so the number is shown split: 0x30007 has group 3 in the high half and id
  // 7 in the low half.
  EXPECT_STREQ(tr::Error(0x30007), "Error:Grup:3,id:7");
  EXPECT_EQ(tr::String(30000).Length(), 1500);
  // Status records and the foundation's dictionary strings go through the same translator.
  EXPECT_STREQ(Status(kErrFileNotFound, "a.puz").Text(), "Not found: a.puz.");
  // The text has no %s, so the detail is added after a space; with a %s, as in the line above, it
  // is put in its place.
  EXPECT_STREQ(Status(kErrAccessDenied, "b.puz").Text(), "Access denied b.puz");
  EXPECT_STREQ(Status(kErrShortWrite, "c.puz").Text(), "c.puz");  // no text: the detail
  EXPECT_STREQ(VString::FromDict(70), "Player");
  InstallTraductor(nullptr);
  EXPECT_STREQ(tr::Label(1), "");
  // With no translator installed, Status goes back to its built-in wording, the same as at the
  // start of the test.
  EXPECT_STREQ(Status(kErrFileNotFound, "a.puz").Text(), "Error #3 (file not found) a.puz");
}

TEST(Traductor, PluralsByLanguage) {
  // The texts are Windows-1252 bytes. Some literals are split because a hex escape takes every hex
  // digit after it: "\xE7" followed directly by an a would be read as one number, E7A.
  struct Case {
    const char* language;
    const char* text;
    const char* plural;
  } cases[] = {
      {"cas", "Jugador", "Jugadores"},
      {"cas", "pieza", "piezas"},
      {"cas", "caf\xE9", "caf\xE9s"},
      {"cas", "ma\xED", "ma\xEDs"},
      {"cas", "ROTACI\xD3N", "ROTACI\xD3Nes"},
      {"cat",
       "pe\xE7"
       "a",
       "pe\xE7"
       "es"},  // the a becomes e
      {"cat",
       "cam\xED"
       "\xF3",
       "cam\xED\xF3ns"},
      {"cat", "cas\xE0", "cases"},
      {"cat", "pla", "ples"},
      {"cat", "jugador", "jugadors"},
      {"cat", "menu", "menuns"},
      {"CAT", "porta", "portes"},
      {"eng", "piece", "piece"},
      {"cas", "", ""},
  };
  // In the Spanish rows a vowel, accented or not, adds s and a consonant adds es. In the Catalan
  // rows a final a, plain or accented, turns into es, other vowels add ns and a consonant adds s.
  // The ending is lower case even after capitals.
  for (const Case& c : cases)
    EXPECT_EQ(Traductor::Plural(c.language, c.text), c.plural) << c.language << " " << c.text;
}

TEST(Traductor, PluralContextUsesTheCurrentLanguage) {
  std::string folder = testenv::NewDir("plural");
  DictionaryCompiler c;
  c.Add(1, 20, 0, 0, "Jugador");
  // Stored under variant 1 alone, so the plural request must keep the variant while it drops the
  // plural context.
  c.Add(1, 21, 1, 0, "Pieza");
  c.Add(1, 22, 0, 0, "   ");
  WriteDictionary(folder, "cas", c);
  Traductor t;
  t.SetFolder(folder.c_str());
  ASSERT_TRUE(t.file("cas", "QV40", "cas").Ok());
  // Nothing is stored for the plural context. The singular is found in context 0 and turned into a
  // plural by the rule of the loaded language, "cas".
  EXPECT_STREQ(t.Lookup(1, 20, 0, kCtxPlural), "Jugadores");
  EXPECT_STREQ(t.Lookup(1, 21, 1, kCtxPlural), "Piezas");
  EXPECT_STREQ(t.Lookup(1, 22, 0, kCtxPlural), "");  // a blank text has no plural
}

}  // namespace
