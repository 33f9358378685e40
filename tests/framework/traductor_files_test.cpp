// Dictionary files: versions, damaged files, switching the language at run time, setting the
// translator up at start, and the compiler's source format.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/file.h"
#include "foundation/inifile.h"
#include "foundation/path.h"
#include "framework/app.h"
#include "framework/dictionarycompiler.h"
#include "framework/texts.h"
#include "framework/traductor.h"
#include "platform/backend/headless/headlessbackend.h"
#include "platform/gfx/dib.h"
#include "support/testenv.h"

namespace {

// The unnamed stream closes at the end of the statement, so the file is complete before the
// function returns and can be loaded at once. An existing file is replaced, and an empty vector
// leaves an empty file.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Reads four bytes, lowest first: 01 02 00 00 gives 0x0201 = 513. There is no bounds check, so at
// + 3 must lie inside b.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}
// The inverse of U32 and just as unchecked: 0x40000000 is stored as 00 00 00 40. Nothing is
// appended, so b must already be long enough.
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) b[at + i] = uint8_t(v >> (8 * i));
}

// Add takes kind, id, variant, context and text. The label of kind 2, id 1 is the marker that
// tests look up to tell which dictionary is in use. No version is set here, and the compiler's
// default passes where 200 is expected.
DictionaryCompiler Sample(const char* label) {
  DictionaryCompiler c;
  c.Add(2, 1, 0, 0, label);
  c.Add(1, 2, 0, 0, "two");
  c.Add(1, 3, 0, 5, "three in 5");
  c.Add(1, 30000, 0, 0, std::string(700, 'L'));
  c.Add(1, 30001, 0, 0, "last");
  return c;
}

// Where the parts of an unscrambled dictionary lie.
struct Layout {
  // Apart from count, which is a number of keys, these are byte positions from the start of the
  // dictionary. block_size is where the size is stored, not the size itself.
  size_t index, count, keys, offsets_count, offsets, block_size, block, long_base;
  // Each position follows from the one before, so the bytes must be undamaged and not yet
  // scrambled. With 5 keys, keys is index + 4, offsets_count index + 24, offsets index + 28,
  // block_size index + 48 and block index + 52.
  explicit Layout(const std::vector<uint8_t>& b) {
    index = U32(b, 0);
    count = U32(b, index);
    keys = index + 4;
    offsets_count = keys + 4 * count;
    offsets = offsets_count + 4;
    block_size = offsets + 4 * count;
    block = block_size + 4;
    // The long texts follow the short block directly, so their start depends on the block length
    // stored in the file.
    long_base = block + U32(b, block_size);
  }
};

// Gives each test a folder named after it, so the dictionaries written by one test are not offered
// to another.
class DictionaryFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    testenv::ClearErrorBoxes();
    folder_ = testenv::NewDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  // Runs even when an ASSERT ends a test early, so an installed translator cannot leak into the
  // next test.
  void TearDown() override { InstallTraductor(nullptr); }

  // The name must fit the prefix "QV40" that the tests pass to file(): "deu" gives QV40deu.dix in
  // the test's folder.
  std::string Path(const char* code) { return folder_ + "/QV40" + code + ".dix"; }
  // A translator on the folder with the English sample loaded.
  std::unique_ptr<Traductor> English() {
    WriteBytes(Path("eng"), Sample("OK").FileBytes({}));
    auto t = std::make_unique<Traductor>();
    t->SetFolder(folder_.c_str());
    t->SetExpectedVersion(200);
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns one.
    EXPECT_TRUE(t->file("eng", "QV40", "eng").Ok());
    return t;
  }

  std::string folder_;
};

TEST_F(DictionaryFiles, AnotherVersionIsRefusedWithMessage199) {
  DictionaryCompiler eng = Sample("OK");
  // The wording comes from the dictionary in use, not from the refused file. Its three %s take the
  // path, the file's version and the expected version, in this order.
  eng.Add(1, 199, 0, 0, "%s is of version %s, this program needs %s");
  WriteBytes(Path("eng"), eng.FileBytes({}));
  DictionaryCompiler old = Sample("Alt");
  old.SetVersion(150);
  WriteBytes(Path("deu"), old.FileBytes({}));

  Traductor t;
  t.SetFolder(folder_.c_str());
  t.SetExpectedVersion(200);
  ASSERT_TRUE(t.file("eng", "QV40", "eng,deu").Ok());
  Status st = t.LoadLanguage("deu");
  EXPECT_EQ(st.Code(), kErrDictVersion);
  // The versions are not printed raw: both 150 and 200 appear as 2 here, so the status code has to
  // show that they differ.
  EXPECT_EQ(std::string(st.Detail()), Path("deu") + " is of version 2, this program needs 2");
  st.Take();
  // The language in use stays.
  EXPECT_STREQ(t.CurrentLanguage(), "eng");
  EXPECT_STREQ(t.Lookup(2, 1), "OK");

  // At start there is no message 199 yet; the report still names the file and both versions.
  Traductor fresh;
  fresh.SetFolder(folder_.c_str());
  fresh.SetExpectedVersion(200);
  // The refused file is the only one on the list, so nothing is loaded and the lookup below gives
  // an empty string instead of null.
  Status first = fresh.file("deu", "QV40", "deu");
  EXPECT_EQ(first.Code(), kErrDictVersion);
  EXPECT_EQ(std::string(first.Detail()), Path("deu") + " (2, 2)");
  first.Take();
  EXPECT_STREQ(fresh.Lookup(2, 1), "");

  // Expected version 0 takes any.
  fresh.SetExpectedVersion(0);
  // LoadLanguage gets just the code, so the folder and prefix from the failed file() call must
  // still be held.
  ASSERT_TRUE(fresh.LoadLanguage("deu").Ok());
  EXPECT_STREQ(fresh.Lookup(2, 1), "Alt");
}

TEST_F(DictionaryFiles, OldLayoutWithoutVersionField) {
  DictionaryCompiler old = Sample("Old");
  // A file in this layout counts as version 100: it loads while 100 is expected and is refused
  // further down once 200 is.
  old.SetVersion(100);
  std::vector<uint8_t> flag(20, 0);  // not a picture, but "BM" marks the old layout
  flag[0] = 'B';
  flag[1] = 'M';
  WriteBytes(Path("ita"), old.FileBytes(flag));
  Traductor t;
  t.SetFolder(folder_.c_str());
  t.SetExpectedVersion(100);
  ASSERT_TRUE(t.file("ita", "QV40", "ita").Ok());
  EXPECT_STREQ(t.Lookup(2, 1), "Old");
  // Flag takes the position in the language list; "ita" is the sole entry, hence 0.
  EXPECT_EQ(t.Flag(0), nullptr);  // a damaged picture gives no flag, the language stays
  t.SetExpectedVersion(200);
  Status st = t.LoadLanguage("ita");
  EXPECT_EQ(st.Take(), kErrDictVersion);
}

TEST_F(DictionaryFiles, DamagedFilesAreRefused) {
  // Content gives the plain bytes and FileBytes the stored form. The damage has to be done on
  // plain bytes, where Layout can find the fields; the loop scrambles them afterwards.
  const std::vector<uint8_t> good = Sample("OK").Content({});
  const Layout at(good);
  struct Case {
    const char* name;
    // A plain function pointer is enough because these lambdas capture nothing. They get the
    // layout of the undamaged bytes, which fits because each case starts from a copy of good.
    void (*damage)(std::vector<uint8_t>& b, const Layout& at);
    int code = kErrBadFile;  // a head that disagrees with itself is the dictionary error
  } cases[] = {
      {"index past the end", [](auto& b, auto&) { PutU32(b, 0, uint32_t(b.size())); },
       kErrDictVersion},
      {"index inside the header", [](auto& b, auto&) { PutU32(b, 0, 2); }, kErrDictVersion},
      {"huge key count", [](auto& b, auto& at) { PutU32(b, at.index, 0x40000000); }},
      {"unsorted keys",
       [](auto& b, auto& at) {
         // Both keys are read before either is written, so this is a true swap: the keys stay the
         // same and just their order is wrong.
         uint32_t k0 = U32(b, at.keys), k1 = U32(b, at.keys + 4);
         PutU32(b, at.keys, k1);
         PutU32(b, at.keys + 4, k0);
       }},
      {"offset count differs", [](auto& b, auto& at) { PutU32(b, at.offsets_count, 1); }},
      {"short text offset past the block",
       [](auto& b, auto& at) { PutU32(b, at.offsets, U32(b, at.block_size)); }},
      {"long text offset past the end",
       [](auto& b, auto& at) {
         PutU32(b, at.offsets + 4 * (at.count - 1), uint32_t(b.size() - at.long_base));
       }},
      {"block past the end", [](auto& b, auto& at) { PutU32(b, at.block_size, 1u << 30); }},
      {"cut in the header", [](auto& b, auto&) { b.resize(5); }},
      {"cut in the keys", [](auto& b, auto& at) { b.resize(at.keys + 6); }},
      {"cut in the block", [](auto& b, auto& at) { b.resize(at.block + 3); }},
      {"cut in the long texts", [](auto& b, auto& at) { b.resize(at.long_base + 10); }},
      {"empty file", [](auto& b, auto&) { b.clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new translator for each case, so that a file wrongly accepted in one case cannot change
    // the result of the next.
    auto t = English();
    std::vector<uint8_t> bytes = good;
    c.damage(bytes, at);
    // Scrambling comes after the damage, so the loader sees the changed field once it has undone
    // the scrambling, rather than random noise.
    DictionaryCompiler::Scramble(bytes);
    WriteBytes(Path("deu"), bytes);
    Status st = t->LoadLanguage("deu");
    EXPECT_EQ(st.Code(), c.code);
    EXPECT_STREQ(st.Detail(), Path("deu").c_str());
    st.Take();
    EXPECT_STREQ(t->Lookup(2, 1), "OK");  // still the English one
  }
  // LoadLanguage hands the failure back as a status and shows no box itself; SelectLanguage,
  // tested below, does show one.
  EXPECT_TRUE(testenv::ErrorBoxes().empty());
}

// The head of a shipped dictionary (index position, version, the flag picture and the key
// count) is refused with the dictionary error whatever one, two or three of its bytes are
// changed to; the untouched file loads.
TEST_F(DictionaryFiles, AnyDamageToTheHeadIsTheDictionaryError) {
  auto s = gfx::Surface::Create(4, 3, 32);
  s->Fill(gfx::Rgb(0, 90, 200));
  std::vector<uint8_t> flag;
  ASSERT_EQ(gfx::Dib::EncodeFile(*s, 24, nullptr, &flag), gfx::GfxStatus::kOk);
  const std::vector<uint8_t> good = Sample("Gut").Content(flag);
  const Layout at(good);
  // The first key lies right after the key count, so bytes 0 to head - 1 are the index position,
  // version, picture and count.
  const size_t head = at.keys;
  auto t = English();
  // True only if the load fails with the dictionary error and English still answers. Another error
  // code also counts as not refused. English must be in use when this is called, or the second
  // test fails.
  auto refused = [&](std::vector<uint8_t> bytes) {
    DictionaryCompiler::Scramble(bytes);
    WriteBytes(Path("deu"), bytes);
    Status st = t->LoadLanguage("deu");
    const int code = st.Take();
    return code == kErrDictVersion && std::strcmp(t->Lookup(2, 1), "OK") == 0;
  };
  // Checks the helper against an undamaged file; without this a loader that refused everything
  // would pass the rest.
  ASSERT_FALSE(refused(good));
  EXPECT_STREQ(t->Lookup(2, 1), "Gut");
  // The undamaged file has just replaced English, and refused compares with "OK", so English must
  // come back before the loops.
  ASSERT_TRUE(t->LoadLanguage("eng").Ok());

  // The mask starts at 1 because 0 would leave the byte unchanged. Masks 1 to 255 give each byte
  // its 255 other values.
  for (size_t p = 0; p < head; p++)
    for (int x = 1; x < 256; x++) {
      std::vector<uint8_t> b = good;
      b[p] ^= uint8_t(x);
      ASSERT_TRUE(refused(b)) << "byte " << p << " ^ " << x;
    }

  // Changes that keep some fields in agreement, so only the checksum finds them.
  auto put = [](std::vector<uint8_t>& b, size_t p, uint32_t v) { PutU32(b, p, v); };
  // std::function is needed here because the lambdas capture. The picture starts at 6, after a
  // 4-byte index and a 2-byte version, so 6 + 18 and 6 + 22 are the BMP width and height, and 6 +
  // 38 and 6 + 42 its resolution. Bytes 12 to 15 hold the checksum, in the BMP header's reserved
  // field.
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
  } cases[] = {
      {"index and picture size moved together",
       [&](auto& b) {
         // The picture's size field is at 8, two bytes into the BMP header. Moving both by 4 keeps
         // the index equal to 6 plus the picture size, so a comparison of the two finds nothing.
         put(b, 0, U32(b, 0) + 4);
         put(b, 8, U32(b, 8) + 4);
       }},
      {"index and picture size shortened together",
       [&](auto& b) {
         put(b, 0, U32(b, 0) - 3);
         put(b, 8, U32(b, 8) - 3);
       }},
      {"version and the checksum", [&](auto& b) { b[4] ^= 1, b[13] ^= 0x40; }},
      {"picture width and height", [&](auto& b) { b[6 + 18] ^= 2, b[6 + 22] ^= 2; }},
      {"two pixel bytes", [&](auto& b) { b[head - 9] ^= 0x10, b[head - 6] ^= 0x10; }},
      {"resolution fields", [&](auto& b) { b[6 + 38] ^= 0x55, b[6 + 42] ^= 0x55, b[6 + 43] ^= 1; }},
      {"key count and a key", [&](auto& b) { b[at.index] ^= 1, b[at.keys] ^= 1; }},
      {"three checksum bytes", [&](auto& b) { b[12] ^= 0xFF, b[13] ^= 0x01, b[15] ^= 0x80; }},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> b = good;
    c.damage(b);
    EXPECT_TRUE(refused(b)) << c.name;
  }
  // The fixed seed repeats the same rounds on each run, since the standard fixes the output of
  // mt19937. The failure message prints seed and round so that one round can be replayed.
  const unsigned seed = 20261219;
  std::mt19937 rng(seed);
  for (int round = 0; round < 2000; round++) {
    std::vector<uint8_t> b = good;
    // Two or three changes per round; one-byte changes are already covered in full above.
    const int n = 2 + int(rng() % 2);
    for (int k = 0; k < n; k++) b[rng() % head] ^= uint8_t(1 + rng() % 255);
    ASSERT_TRUE(refused(b)) << "seed " << seed << " round " << round;
  }
  EXPECT_TRUE(testenv::ErrorBoxes().empty());
}

TEST_F(DictionaryFiles, EveryCutAndRandomDamageLoadsOrIsRefused) {
  // Here the stored form is cut and changed directly, so the damage can land in the texts and
  // tables as well as the head.
  const std::vector<uint8_t> good = Sample("OK").FileBytes({});
  // One translator serves all probes, so each load runs on top of whatever the previous one left,
  // be it English or a damaged file that was accepted.
  auto t = English();
  // Either outcome is allowed, but a failure must carry one of two codes. The 5 x 4 x 4 = 80
  // lookups that follow touch short and long texts, references to other contexts and the plural
  // path.
  auto probe = [&](const std::vector<uint8_t>& bytes) {
    WriteBytes(Path("deu"), bytes);
    Status st = t->LoadLanguage("deu");
    if (st.Failed()) {
      EXPECT_TRUE(st.Code() == kErrBadFile || st.Code() == kErrDictVersion) << st.Code();
      st.Take();
    }
    // Whatever loaded answers every lookup within its bounds (the sanitizers watch).
    for (int id : {1, 2, 3, 30000, 30001})
      for (int kind = 1; kind <= 4; kind++)
        for (int ctx : {0, 5, 16, 64}) (void)t->Lookup(kind, id, 0, ctx);
  };
  // From the empty file up to one that lacks just its last byte.
  for (size_t n = 0; n < good.size(); n++)
    probe(std::vector<uint8_t>(good.begin(), good.begin() + long(n)));
  const unsigned seed = 20261215;
  std::mt19937 rng(seed);
  for (int round = 0; round < 300; round++) {
    SCOPED_TRACE("seed " + std::to_string(seed) + " round " + std::to_string(round));
    std::vector<uint8_t> bytes = good;
    // The mask is 1 to 255, so a single change always alters its byte; the three positions may
    // coincide.
    for (int k = 0; k < 3; k++) bytes[rng() % bytes.size()] ^= uint8_t(1 + rng() % 255);
    probe(bytes);
  }
}

// A window that records the language events it gets.
class Listener : public Window {
 public:
  explicit Listener(unsigned flags) : Window(nullptr, flags) {}
  intptr_t HandleEvent(Event& ev) override {
    // The cast is valid because the event code is tested first. Each code is appended with a
    // semicolon, so one comparison checks number and order: "deu;eng;" means two events.
    if (ev.code == EV_LANGUAGE) got += std::string(static_cast<LanguageEvent&>(ev).code) + ";";
    return Window::HandleEvent(ev);
  }
  std::string got;
};

TEST_F(DictionaryFiles, SwitchingTellsEveryWindowAndKeepsTheSetting) {
  std::string home = testenv::NewDir("switch-home");
  // Set before the user folder is resolved and the settings opened, so that the saved language
  // goes to the test's own folder.
  setenv("QVDL_HOME", home.c_str(), 1);
  // The fixture has a method called Path, but lookup of a name before :: ignores functions, so
  // this reaches the one from foundation/path.h.
  ASSERT_TRUE(Path::ResolveUserFolder(nullptr).Ok());
  Settings().Open("Qvdl", false);
  WriteBytes(Path("eng"), Sample("OK").FileBytes({}));
  WriteBytes(Path("deu"), Sample("Gut").FileBytes({}));
  DictionaryCompiler broken = Sample("x");
  // This file exists and is therefore offered, but version 150 is refused when 200 is expected.
  // That gives a language that can be chosen but not loaded.
  broken.SetVersion(150);
  WriteBytes(Path("fra"), broken.FileBytes({}));

  App app(std::make_unique<wm::WindowSystem>(std::make_unique<wm::HeadlessBackend>(320, 200)));
  // Created after the app and deleted by hand at the end, while the app still exists.
  auto* a = new Listener(0);
  auto* deaf = new Listener(WF_NOBROADCAST);
  // Not installed as the program's translator; switching still tells the windows and saves the
  // setting.
  auto t = std::make_unique<Traductor>();
  t->SetFolder(folder_.c_str());
  t->SetExpectedVersion(200);
  ASSERT_TRUE(t->file("eng", "QV40", "eng,deu,fra").Ok());

  // The code is matched without regard to case, while the event and the setting carry the
  // lower-case form.
  EXPECT_TRUE(t->SelectLanguage("DEU"));
  EXPECT_STREQ(t->Lookup(2, 1), "Gut");
  EXPECT_EQ(a->got, "deu;");
  EXPECT_EQ(deaf->got, "");
  EXPECT_STREQ(Settings().Get("Main", "lang"), "deu");

  // Position 1 of "eng,deu,fra" is "deu". Choosing it again returns false and sends no event, as
  // the count of events below confirms.
  EXPECT_FALSE(t->SelectLanguage(1));      // already current
  EXPECT_FALSE(t->SelectLanguage("xyz"));  // not offered
  // The second argument decides whether the choice is saved; the windows are told either way.
  EXPECT_TRUE(t->SelectLanguage(0, false));
  EXPECT_STREQ(Settings().Get("Main", "lang"), "deu");  // not saved this time
  EXPECT_EQ(a->got, "deu;eng;");

  // A dictionary that cannot be loaded is reported; the language in use stays.
  testenv::ClearErrorBoxes();
  // A failed switch returns false, shows exactly one box and sends no event, so windows do not
  // redraw for a language that is not in use.
  EXPECT_FALSE(t->SelectLanguage("fra"));
  EXPECT_EQ(testenv::ErrorBoxes().size(), 1u);
  EXPECT_STREQ(t->CurrentLanguage(), "eng");
  EXPECT_EQ(a->got, "deu;eng;");
  delete a;
  delete deaf;
  Settings().Open(nullptr, false);
}

TEST_F(DictionaryFiles, StartTranslatorInstallsOrReports) {
  // No file exists yet, so none of the listed languages can stand in. The empty entry in the list
  // is allowed.
  Status missing = StartTranslator("deu", "deu,eng,cas,cat,,fra,ita", "QV40", folder_.c_str());
  EXPECT_EQ(missing.Code(), kErrFileNotFound);
  EXPECT_EQ(TheTraductor(), nullptr);
  EXPECT_NE(std::string(missing.Text()).find("QV40deu.dix"), std::string::npos);
  missing.Take();

  WriteBytes(Path("eng"), Sample("OK").FileBytes({}));
  // "deu" is still missing, but "eng" is on the list and has a file, so the start succeeds with
  // it.
  Status st = StartTranslator("deu", "deu,eng,cas,cat,,fra,ita", "QV40", folder_.c_str());
  ASSERT_TRUE(st.Ok());
  ASSERT_NE(TheTraductor(), nullptr);
  EXPECT_STREQ(TheTraductor()->CurrentLanguage(), "eng");
  EXPECT_STREQ(tr::Label(1), "OK");

  DictionaryCompiler old = Sample("OK");
  old.SetVersion(150);
  WriteBytes(Path("eng"), old.FileBytes({}));
  // No expected version is passed, yet 150 is refused, so StartTranslator sets one itself. The
  // failure also leaves no translator installed, although the earlier call had installed one.
  Status refused = StartTranslator("eng", "eng", "QV40", folder_.c_str());
  EXPECT_EQ(refused.Code(), kErrDictVersion);
  EXPECT_EQ(TheTraductor(), nullptr);
  refused.Take();
}

// --- The source format

struct Compiled {
  bool ok;
  DictionaryCompiler c;
};
// The file name matters: it appears in error messages, and its base name must match the language
// header, so "lang/eng.txt" needs "language: eng".
Compiled Compile(const std::string& source, const char* name = "lang/eng.txt") {
  Compiled r;
  r.ok = r.c.Parse(name, source);
  return r;
}

TEST(DictionarySource, TextsAsWritten) {
  // The byte order mark, the CR of a CRLF and spaces at the end of a line are dropped, which is
  // why a space at either end of a text is written \s. "7.2@16" means id 7, variant 2, context 16.
  Compiled r = Compile(
      "\xEF\xBB\xBF; English\r\n"
      "language: eng\r\n"
      "version: 200\n"
      "\n"
      "   ; indented comment\n"
      "lbl 1 OK\n"
      "tip 1120@48   Turns the pieces  \n"
      "str 7.2@16 \\sTwo\\tlines\\nand a backslash \\\\\\s\n"
      "str 8 caf\xC3\xA9 \xE2\x82\xAC\n"
      "str 9 Open @IDA?\n"
      "lbl 1150.1 #2.1\n"
      "str 30000 First part, \\\n"
      "second part.\n"
      "str 10\n"
      "err 3 File not found\n"
      "name 65535.255@65535 last\n");
  // The message is evaluated only on failure, so Errors()[0] is not touched when the list is
  // empty.
  ASSERT_TRUE(r.ok) << r.c.Errors()[0];
  EXPECT_EQ(r.c.Language(), "eng");
  EXPECT_EQ(r.c.Version(), 200);
  struct Want {
    int kind, id, variant, context;
    const char* text;
    int line;
  } want[] = {
      {2, 1, 0, 0, "OK", 6},
      {4, 1120, 0, 48, "Turns the pieces", 7},
      {1, 7, 2, 16, " Two\tlines\nand a backslash \\ ", 8},
      {1, 8, 0, 0, "caf\xE9 \x80", 9},
      {1, 9, 0, 0, "Open @IDA?", 10},
      {2, 1150, 1, 0, "#2.1", 11},
      {1, 30000, 0, 0, "First part, second part.", 12},
      {1, 10, 0, 0, "", 14},
      {3, 3, 0, 0, "File not found", 15},
      {5, 65535, 255, 65535, "last", 16},
  };
  // Fatal, because the loop indexes Entries() by the size of want. Entries are compared in source
  // order, not key order.
  ASSERT_EQ(r.c.Entries().size(), std::size(want));
  for (size_t i = 0; i < std::size(want); i++) {
    const auto& e = r.c.Entries()[i];
    const Want& w = want[i];
    SCOPED_TRACE(w.text);
    EXPECT_EQ(e.kind, w.kind);
    EXPECT_EQ(e.id, w.id);
    EXPECT_EQ(e.variant, w.variant);
    EXPECT_EQ(e.context, w.context);
    EXPECT_EQ(e.text, w.text);
    EXPECT_EQ(e.line, w.line);
  }
}

TEST(DictionarySource, ErrorsNameFileAndLine) {
  const std::string head = "language: eng\nversion: 200\n";
  // Different entries can share a key, since kind and context are added together: label 5 gives 2
  // + 0 and string 5 in context 1 gives 1 + 1, both (2 << 16) + 5 = 131077.
  struct Case {
    std::string source;
    const char* error;
  } cases[] = {
      {head + "str 1 A\nlbl 2 B\nstr 1 C\n", "lang/eng.txt:5: the same key as lang/eng.txt:3"},
      {head + "lbl 5 A\nstr 5@1 B\n", "lang/eng.txt:4: the same key as lang/eng.txt:3"},
      {head + "str 1 \xE4\xB8\xAD\n", "lang/eng.txt:3: character U+4E2D is not in Windows-1252"},
      {head + "str 1 \xC3\n", "lang/eng.txt:3: UTF-8 sequence cut short"},
      {head + "str 1 \xFF\n", "lang/eng.txt:3: not UTF-8 text (byte 255)"},
      {"language: deu\nversion: 200\n", "lang/eng.txt:1: language \"deu\" does not match"},
      {"version: 200\nstr 1 A\n", "lang/eng.txt:2: the header line \"language: <code>\""},
      {"language: eng\nstr 1 A\n", "lang/eng.txt:2: the header line \"version: <number>\""},
      {"; nothing\n", "lang/eng.txt:1: the header lines are missing"},
      {head + "text 1 A\n", "lang/eng.txt:3: unknown kind \"text\""},
      {head + "str\n", "lang/eng.txt:3: no text number"},
      {head + "str 65536 A\n", "lang/eng.txt:3: text number \"65536\""},
      {head + "str -1 A\n", "lang/eng.txt:3: text number \"-1\""},
      {head + "str 1.256 A\n", "lang/eng.txt:3: variant \"256\""},
      {head + "str 1@x A\n", "lang/eng.txt:3: context \"x\""},
      {head + "str 1 a\\qb\n", "lang/eng.txt:3: unknown escape \\q"},
      {head + "str 1 A\\\n", "lang/eng.txt:3: the last line ends in a continuation"},
      {"language: eng\nversion: 2x\n", "lang/eng.txt:2: version \"2x\""},
  };
  for (const Case& c : cases) {
    Compiled r = Compile(c.source);
    EXPECT_FALSE(r.ok) << c.error;
    ASSERT_FALSE(r.c.Errors().empty()) << c.error;
    // rfind with position 0 can match at the start alone, so this is a prefix test and the table
    // may leave out the end of a message.
    EXPECT_EQ(r.c.Errors()[0].rfind(c.error, 0), 0u) << r.c.Errors()[0];
  }
}

TEST(DictionarySource, CompiledSourceLoads) {
  Compiled r = Compile(
      "language: cat\nversion: 200\n"
      "lbl 1 D'acord\n"
      "str 20 porta\n"
      "str 21 Obrir @IDA\n"
      "name 4 el trencaclosques\n"
      "str 30000 Un text \\\nllarg\n",
      "cat.txt");
  ASSERT_TRUE(r.ok);
  std::string folder = testenv::NewDir("cat");
  WriteBytes(folder + "/QV40cat.dix", r.c.FileBytes({}));
  auto t = std::make_unique<Traductor>();
  t->SetFolder(folder.c_str());
  t->SetExpectedVersion(200);
  ASSERT_TRUE(t->file("cat", "QV40", "cat").Ok());
  // No plural is stored; it is formed from the singular by the Catalan rule, where a final a
  // becomes es.
  EXPECT_STREQ(t->Lookup(1, 20, 0, kCtxPlural), "portes");
  EXPECT_STREQ(t->Lookup(1, 30000), "Un text llarg");
  // The pointer is empty after the move, so lookups through t must come before this line.
  InstallTraductor(std::move(t));
  // The second argument is the id of a name: @IDA is replaced by name 4.
  EXPECT_STREQ(tr::String(21, 4), "Obrir el trencaclosques");
  // This test has no fixture to clean up, so it removes the translator itself.
  InstallTraductor(nullptr);
}

}  // namespace
