// The gift file at work: the real self-extractor unpacking a gift and starting its player, the
// test run of a finished gift, and what a damaged gift file does.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/file.h"
#include "gifts/giftbuilder.h"
#include "gifts/giftfixture.h"
#include "gifts/giftkeys.h"
#include "gifts/giftpack.h"
#include "gifts/gifttest.h"
#include "gifts/zipwriter.h"
#include "support/english.h"
#include "support/testenv.h"

namespace fs = std::filesystem;
using giftfixture::DataFolder;

namespace {

// A code of -1 means that the run gave no exit status.
struct GiftRun {
  int code = -1;
  std::string err;
};

// Runs a gift file as a player would start it, with the temporary folder set to tmp.
GiftRun RunGift(const std::string& gift, const std::string& args, const std::string& tmp) {
  // Beside tmp and not in it, because callers check afterwards that tmp is empty. The path goes
  // through tmp, so that folder must exist already.
  const std::string err = tmp + "/../stderr.txt";
  // args goes to the shell unquoted, so a caller quotes whatever must stay together: "'/test:/x
  // y/s.ini' second" arrives as two arguments.
  const std::string cmd =
      "TMPDIR='" + tmp + "' '" + gift + "' " + args + " >/dev/null 2>'" + err + "'";
  GiftRun r;
  const int status = std::system(cmd.c_str());
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = testenv::ReadText(err);
  return r;
}

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
  return names;
}

VString Build(const DataFolder& data, const char* title) {
  // Numbers the output folders, so no two builds share one and the settings file of one test run
  // cannot be mistaken for another's.
  static int n = 0;
  const std::string out = testenv::NewDir(("built" + std::to_string(++n)).c_str());
  VString gift;
  EXPECT_TRUE(gifts::BuildGiftFile(data.sources, out.c_str(), title, &gift).Ok());
  return gift;
}

// A stand-in player that answers the test switch with answer (nothing when empty).
std::string Answering(const std::string& answer) {
  if (answer.empty()) return "exit 0\n";
  // The script cuts the switch off its first argument, so "/test:/tmp/s.ini" leaves /tmp/s.ini,
  // and replaces that file with a [qvg] section holding the answer.
  return "f=\"${1#/test:}\"\nprintf '[qvg]\\ntest=%s\\n' '" + answer + "' > \"$f\"\n";
}

}  // namespace

TEST(GiftStub, UnpacksIntoAPrivateFolderStartsThePlayerThereAndCleansUp) {
  // This player reports its folder, the files in it, its arguments and the folder's mode, in that
  // order; the checks below rely on it.
  DataFolder data("stubrun",
                  "{ pwd; ls; printf 'arg:%s\\n' \"$@\"; stat -c %a .; } > \"$GIFT_OUT\"\n");
  const std::string tmp = testenv::NewDir("stubrun-tmp");
  // Outside the unpacked folder, which is gone by the time the report is read.
  const std::string out = testenv::HomeDir() + "/stubrun-out.txt";
  testenv::EnvVar env("GIFT_OUT", out.c_str());
  const VString gift = Build(data, "Gift");
  const GiftRun r = RunGift(gift.c_str(), "'/test:/x y/s.ini' second", tmp);
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string seen = testenv::ReadText(out);
  EXPECT_EQ(seen.rfind(tmp + "/sfx", 0), 0u) << seen;
  // The line breaks on both sides make each name match a whole line. The sounds lie directly in
  // the folder though they came from "sounds", and gift.puz has become ##qvgift.puz.
  for (const char* name : {"_qvg", "QV40eng.dix", "pick.wav", "zoom.wav", "##qvgift.puz"})
    EXPECT_NE(seen.find(std::string("\n") + name + "\n"), std::string::npos) << name;
  // The argument with a blank arrives in one piece, and mode 700 leaves the folder to its owner
  // alone.
  EXPECT_NE(seen.find("arg:/test:/x y/s.ini\narg:second\n700\n"), std::string::npos) << seen;
  EXPECT_TRUE(Entries(tmp).empty()) << "the unpacked gift is gone once its player ended";
}

TEST(GiftStub, DamagedGiftFilesGiveAClearMessageAndRunNothing) {
  StartEnglish("stub-eng");
  DataFolder data("stubbad", "touch \"$GIFT_RAN\"\n");
  // The player's only act is to create this file, so its absence proves that no player was
  // started.
  const std::string ran = testenv::HomeDir() + "/stubbad-ran";
  testenv::EnvVar env("GIFT_RAN", ran.c_str());
  const std::string good = testenv::ReadText(Build(data, "Gift").c_str());
  ASSERT_GT(good.size(), 1000u);
  std::string stub = testenv::ReadText(data.dir + "/qvgsfx.x");
  // The stub is stored scrambled but stands in plain form at the head of a gift. Its length is
  // therefore also the offset at which the archive begins, which the cases below count from.
  ScrambleBytes(reinterpret_cast<uint8_t*>(stub.data()), static_cast<long>(stub.size()), 0,
                reinterpret_cast<const uint8_t*>(gifts::kStubKey), gifts::kStubKeyLength);
  // An archive whose member would land outside its folder.
  const std::string evil_zip = data.dir + "/evil.zip";
  {
    gifts::ZipWriter zip;
    ASSERT_TRUE(zip.Create(evil_zip.c_str()).Ok());
    ASSERT_TRUE(zip.Add((data.dir + "/_qvg").c_str(), "_qvg").Ok());
    ASSERT_TRUE(zip.Add((data.dir + "/gift.puz").c_str(), "../evil.puz").Ok());
    ASSERT_TRUE(zip.Close().Ok());
  }
  std::string flipped = good;
  // The exclusive or with a value other than zero is certain to change the byte, whatever it was.
  flipped[stub.size() + 200] ^= 0x5A;  // inside the first member's compressed data
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"the stub alone", stub},
      {"cut short at its end", good.substr(0, good.size() - 10)},
      {"cut in the middle", good.substr(0, stub.size() + (good.size() - stub.size()) / 2)},
      {"a changed byte", flipped},
      {"a member named ../", stub + testenv::ReadText(evil_zip)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string tmp = testenv::NewDir("stubbad-tmp");
    // The bad gift lies beside tmp, so that tmp holds only what the stub itself puts there.
    const std::string gift = tmp + "/../bad.run";
    giftfixture::WriteExecutable(gift, c.bytes);
    const GiftRun r = RunGift(gift, "", tmp);
    // Every kind of damage ends with the same code, 2, which also tells it from a player's normal
    // end with 0.
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("damaged or incomplete"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(ran)) << "no player started";
    EXPECT_TRUE(Entries(tmp).empty()) << "nothing unpacked stays";
    // A member that left a folder inside tmp would already show in the check of tmp; this one
    // covers an archive unpacked into tmp itself.
    EXPECT_FALSE(fs::exists(tmp + "/../evil.puz"));
    fs::remove_all(tmp);
  }
}

// The comparison is exact, so "ok" in small letters fails like any other answer.
TEST(GiftTestRun, OnlyOkPassesAndTheValueIsShown) {
  StartEnglish("testrun-eng");
  struct Case {
    const char* answer;
    const char* value;
    bool passed;
  } cases[] = {
      {"OK", "OK", true},
      {"broken", "broken", false},
      {"ok", "ok", false},
      {"", "?", false},  // a gift that wrote nothing leaves the question mark
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    DataFolder data("testrun", Answering(c.answer));
    const VString gift = Build(data, "Gift");
    const std::string folder = fs::path(gift.c_str()).parent_path();
    VString value;
    // kEnded says only that the gift finished by itself, even when its answer is bad;
    // GiftTestPassed judges the value.
    EXPECT_EQ(gifts::RunGiftTest(nullptr, gift, folder.c_str(), &value),
              gifts::GiftTestEnd::kEnded);
    EXPECT_STREQ(value.c_str(), c.value);
    EXPECT_EQ(gifts::GiftTestPassed(value), c.passed);
    // The key is removed from the private settings once read.
    EXPECT_EQ(testenv::ReadText(folder + "/" + gifts::kTestSettingsName).find("test="),
              std::string::npos);
  }
  EXPECT_STREQ(gifts::GiftTestFailureText("broken").c_str(),
               "The gift did not pass its test. It answered:\nbroken");
}

TEST(GiftTestRun, AGiftThatHangsIsEndedAtTheTimeLimit) {
  // With exec, sleep takes the place of the shell, so ending the player does not leave a separate
  // sleep running.
  DataFolder data("testhang", "exec sleep 30\n");
  const VString gift = Build(data, "Gift");
  const std::string folder = fs::path(gift.c_str()).parent_path();
  VString value;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(gifts::RunGiftTest(nullptr, gift, folder.c_str(), &value, 500),
            gifts::GiftTestEnd::kTimedOut);
  // Ten seconds leave a slow machine time to build up and end the run, yet lie well below the 30
  // that the player would sleep if nobody ended it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_FALSE(gifts::GiftTestPassed(value));
}

TEST(GiftPack, AFailedTestDeliversNothingAndLeavesNothing) {
  StartEnglish("pack-eng");
  DataFolder data("packfail", Answering("no display"));
  const std::string tmp = testenv::NewDir("packfail-tmp");
  // Both the packing and the gift's own unpacking take their temporary folders from here, so one
  // look into tmp covers the two.
  testenv::EnvVar env("TMPDIR", tmp.c_str());
  const std::string puzzles = testenv::NewDir("packfail-puzzles");
  // A copy, because packing removes the puzzle it is given; the original in the data folder serves
  // to make it anew for the second delivery.
  const std::string puzzle = puzzles + "/##qvgift.puz";
  fs::copy_file(data.dir + "/gift.puz", puzzle);
  gifts::GiftOrder order;
  order.puzzle_path = puzzle.c_str();
  order.title = "For: you?";
  data.sources.puzzle = puzzle.c_str();
  // The test run comes before the delivery, so both ways must end alike, with no dialog answer and
  // no mail helper prepared.
  for (gifts::GiftDelivery d : {gifts::GiftDelivery::kSave, gifts::GiftDelivery::kMail}) {
    order.delivery = d;
    if (!fs::exists(puzzle)) fs::copy_file(data.dir + "/gift.puz", puzzle);
    Status st = gifts::PackAndDeliverGift(nullptr, order, data.sources);
    EXPECT_TRUE(st.Failed());
    EXPECT_TRUE(st.Taken()) << "the failure was shown already";
    // The detail carries the gift's own answer on a line of its own, as the failure text does.
    EXPECT_NE(std::string(st.Detail()).find("\nno display"), std::string::npos) << st.Detail();
    EXPECT_FALSE(fs::exists(puzzle)) << "the gift puzzle goes in every case";
    EXPECT_TRUE(Entries(tmp).empty()) << "no gift folder, gift file or unpacked gift stays";
  }
}
