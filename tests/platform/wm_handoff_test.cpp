// Shell and mail hand-offs: the programs are started with an argument vector (never through a
// shell), a missing or broken program is reported, and the headless back end only records.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/backend/headless/headlessbackend.h"
#include "platform/sys/environment.h"
#include "platform/sys/files.h"
#include "platform/sys/handoff.h"
#include "platform/wm/windowsystem.h"
#include "support/testenv.h"

namespace {

// Runs a test with PATH naming one folder of fake programs.
class HandOffTest : public ::testing::Test {
 protected:
  HandOffTest() : saved_path_(plat::GetEnv("PATH")), bin_(NewBin()) {
    setenv("PATH", bin_.c_str(), 1);
    out_ = bin_ + "/args.txt";
    setenv("QV_FAKE_OUT", out_.c_str(), 1);
  }
  ~HandOffTest() override {
    setenv("PATH", saved_path_.c_str(), 1);
    unsetenv("QV_FAKE_OUT");
  }

  static std::string NewBin() {
    static int n = 0;
    return testenv::NewDir(("bin" + std::to_string(++n)).c_str());
  }

  // A fake program that writes each of its arguments on a line of args.txt.
  void Fake(const char* name, const char* text = nullptr, int mode = 0755) {
    std::string path = bin_ + "/" + name;
    testenv::WriteText(
        path, text ? text
                   : "#!/bin/sh\n"
                     "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$QV_FAKE_OUT.part\"\n"
                     "/bin/mv \"$QV_FAKE_OUT.part\" \"$QV_FAKE_OUT\"\n");
    chmod(path.c_str(), mode);
  }

  // The arguments the fake program received, waiting for it a few seconds at most.
  std::string Received() {
    for (int i = 0; i < 500 && !plat::IsFile(out_.c_str()); i++)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return plat::IsFile(out_.c_str()) ? testenv::ReadText(out_) : "(nothing)";
  }

  std::string saved_path_, bin_, out_;
};

TEST_F(HandOffTest, TheOpenerGetsTheTargetAsOneArgumentInUtf8) {
  Fake("xdg-open");
  int error = -1;
  // Quotes, a semicolon and a command substitution would all act if a shell were in between.
  ASSERT_EQ(plat::ShellOpen("/tmp/a b\"c'; $(touch x) caf\xE9.puz", &error), plat::HandOff::kOk);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(Received(), "/tmp/a b\"c'; $(touch x) caf\xC3\xA9.puz\n");
}

TEST_F(HandOffTest, ANameThatLooksLikeAnOptionStaysAName) {
  Fake("xdg-open");
  ASSERT_EQ(plat::ShellOpen("--help"), plat::HandOff::kOk);
  EXPECT_EQ(Received(), "./--help\n");
}

TEST_F(HandOffTest, TheMailProgramGetsSubjectBodyAndAttachment) {
  Fake("xdg-email");
  plat::MailRequest mail{"Puzzle \x93gift\x94", "Line 1\r\nLine 2", "/tmp/my gift.qvg"};
  ASSERT_EQ(plat::SendMail(mail), plat::HandOff::kOk);
  EXPECT_EQ(Received(),
            "--utf8\n--subject\nPuzzle \xE2\x80\x9cgift\xE2\x80\x9d\n--body\nLine 1\r\nLine 2\n"
            "--attach\n/tmp/my gift.qvg\n");
}

TEST_F(HandOffTest, MissingOrBrokenProgramsAreReported) {
  int error = 0;
  EXPECT_EQ(plat::ShellOpen("/tmp", &error), plat::HandOff::kMissing);
  EXPECT_NE(error, 0);
  EXPECT_EQ(plat::SendMail({"s", "b", "/tmp/x"}), plat::HandOff::kMissing);

  // Present but not executable: as good as missing.
  Fake("xdg-open", nullptr, 0644);
  EXPECT_EQ(plat::ShellOpen("/tmp"), plat::HandOff::kMissing);

  // Executable but no program at all: it cannot start.
  Fake("xdg-email", "\x01\x02 not a program\n");
  error = 0;
  EXPECT_EQ(plat::SendMail({"s", "b", "/tmp/x"}, &error), plat::HandOff::kFailed);
  EXPECT_NE(error, 0);
}

TEST_F(HandOffTest, TheHeadlessBackEndRecordsInsteadOfStarting) {
  Fake("xdg-open");
  Fake("xdg-email");
  auto backend = std::make_unique<wm::HeadlessBackend>(320, 240);
  wm::HeadlessBackend* hb = backend.get();
  wm::WindowSystem ws(std::move(backend));

  EXPECT_EQ(ws.ShellOpen("https://example.org/"), plat::HandOff::kOk);
  EXPECT_EQ(ws.SendMail({"s", "b", "/tmp/gift"}), plat::HandOff::kOk);
  hb->SetHandOffAnswer(plat::HandOff::kMissing);
  int error = 0;
  EXPECT_EQ(ws.ShellOpen("/home", &error), plat::HandOff::kMissing);
  EXPECT_NE(error, 0);
  EXPECT_EQ(hb->ShellOpens(), (std::vector<std::string>{"https://example.org/", "/home"}));
  ASSERT_EQ(hb->Mails().size(), 1u);
  EXPECT_EQ(hb->Mails()[0], (plat::MailRequest{"s", "b", "/tmp/gift"}));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(plat::IsFile(out_.c_str()));

  // Asked to, it starts the program for real.
  hb->SetRealHandOffs(true);
  EXPECT_EQ(ws.ShellOpen("/srv"), plat::HandOff::kOk);
  EXPECT_EQ(Received(), "/srv\n");
}

}  // namespace
