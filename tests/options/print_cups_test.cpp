// A real print queue: the test starts its own CUPS daemon with a private configuration in a
// temporary folder, adds a queue whose device is a file, prints to it through the print window
// and checks that the file is the PDF the job made. The daemon is stopped at the end.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "graphics/printdevice.h"
#include "graphics/printjob.h"
#include "options/print_fixture.h"
#include "platform/gfx/png.h"
#include "platform/print/printers.h"

// Prints a multi-page puzzle job through a private CUPS scheduler and compares the result with the
// same job written straight to a file. SetUp builds the server's folder, starts the scheduler,
// waits for its socket and only then adds the queue, since lpadmin needs a server that answers.
// The test body carries settings, page format and page count out of the print window and reuses
// them for the second PDF. Both files are rasterised by pdftoppm and compared page by page, and
// TearDown runs even after a skipped or failed SetUp.
extern char** environ;

namespace {

using namespace print_ids;

// The filter of the test queue: the document goes to the device unchanged.
constexpr const char* kCopyFilter =
    "#!/bin/sh\nif [ -n \"$6\" ]; then exec cat \"$6\"; else exec cat; fi\n";
// The cupsFilter line sends PDF input to qvcopy, so the queue must find that name in the server's
// filter folder. Sizes are in points, 72 to the inch, and the test's expected format is derived
// from them.
constexpr const char* kPpd =
    "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
    "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"QVTEST.PPD\"\n"
    "*Manufacturer: \"Test\"\n*Product: \"(Test)\"\n*ModelName: \"File copy\"\n"
    "*ShortNickName: \"File copy\"\n*NickName: \"File copy\"\n*PSVersion: \"(3010.000) 0\"\n"
    "*LanguageLevel: \"3\"\n*ColorDevice: True\n*DefaultColorSpace: RGB\n*FileSystem: False\n"
    "*Throughput: \"1\"\n*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n"
    "*cupsFilter: \"application/pdf 0 qvcopy\"\n"
    "*OpenUI *PageSize/Media Size: PickOne\n*DefaultPageSize: A4\n"
    "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageSize\n"
    "*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"12 12 583 830\"\n"
    "*DefaultPaperDimension: A4\n*PaperDimension A4/A4: \"595 842\"\n";

// Returns the process id without waiting, or -1 when the program could not be started. The caller
// has to reap the child. The argument pointers borrow from args, which only has to outlive the
// call.
int Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

// Gives the program's exit code, or -1 when it could not be started or was ended by a signal, so 0
// means success only.
int RunToEnd(const std::vector<std::string>& args) {
  const int pid = Spawn(args);
  if (pid <= 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

class CupsQueueTest : public PrintWindowTest {
 protected:
  void SetUp() override {
    if (!Exists("/usr/sbin/cupsd")) GTEST_SKIP() << "cupsd is not installed (Debian cups)";
    // A short path: the daemon's socket name must fit a socket address.
    char tmpl[] = "/tmp/qvcups-XXXXXX";
    // mkdtemp writes the final name into the array itself, so this cannot be a string literal.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // mkdtemp makes the folder with mode 0700; filters running under another account have to pass
    // through it.
    chmod(dir_.c_str(), 0755);
    for (const char* sub : {"spool", "cache", "state", "log", "out", "bin", "bin/filter"}) {
      std::filesystem::create_directories(dir_ + "/" + sub);
    }
    chmod((dir_ + "/out").c_str(), 0777);
    testenv::WriteText(dir_ + "/bin/filter/qvcopy", kCopyFilter);
    chmod((dir_ + "/bin/filter/qvcopy").c_str(), 0755);
    // The daemon runs its filters through its own helper.
    std::filesystem::create_directory_symlink("/usr/lib/cups/daemon", dir_ + "/bin/daemon");
    testenv::WriteText(dir_ + "/qv.ppd", kPpd);
    socket_ = dir_ + "/cups.sock";
    testenv::WriteText(dir_ + "/cupsd.conf",
                       "Listen " + socket_ +
                           "\nLogLevel warn\n<Location />\n  Order allow,deny\n"
                           "  Allow all\n</Location>\n<Policy default>\n  <Limit All>\n"
                           "    Order deny,allow\n  </Limit>\n</Policy>\n");
    // CUPS refuses file: devices unless FileDevice is on. The other entries keep spool, cache,
    // state and logs inside the temporary folder.
    std::string files = "FileDevice Yes\nServerRoot " + dir_ + "\nServerBin " + dir_ +
                        "/bin\nRequestRoot " + dir_ + "/spool\nCacheDir " + dir_ +
                        "/cache\nStateDir " + dir_ + "/state\nTempDir " + dir_ +
                        "/spool\nErrorLog " + dir_ + "/log/error_log\nAccessLog " + dir_ +
                        "/log/access_log\nPageLog " + dir_ + "/log/page_log\n";
    // Run as root, the daemon insists on an account of its own for its filters.
    if (getuid() == 0) files += "User lp\nGroup lp\nSystemGroup root\n";
    testenv::WriteText(dir_ + "/cups-files.conf", files);
    // Replaces the dead socket path set by the base fixture's constructor. Child processes inherit
    // the environment, so this has to come before lpadmin and lpstat run.
    server_ = std::make_unique<testenv::EnvVar>("CUPS_SERVER", socket_.c_str());
    // With -f the scheduler stays in the foreground, so the id returned here is the one TearDown
    // has to stop.
    daemon_ = Spawn(
        {"/usr/sbin/cupsd", "-f", "-c", dir_ + "/cupsd.conf", "-s", dir_ + "/cups-files.conf"});
    ASSERT_GT(daemon_, 0);
    // A successful spawn does not mean the server is listening yet. 200 rounds of 50 ms allow it
    // 10 seconds.
    for (int i = 0; i < 200 && !Exists(socket_); i++) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(Exists(socket_)) << testenv::ReadText(dir_ + "/log/error_log");
    out_ = dir_ + "/out/printed.pdf";
    ASSERT_EQ(
        RunToEnd({"lpadmin", "-p", "qvtest", "-E", "-v", "file://" + out_, "-P", dir_ + "/qv.ppd"}),
        0);
  }
  void TearDown() override {
    // The id is still -1 when SetUp stopped early, and kill with -1 would signal every process
    // this user may signal.
    if (daemon_ > 0) {
      kill(daemon_, SIGTERM);
      int status = 0;
      // The daemon must be gone before its folder is removed, or it could still be writing there.
      waitpid(daemon_, &status, 0);
    }
    server_.reset();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // Waits until the queue has finished every job (at most 20 s).
  bool WaitForQueue() {
    for (int i = 0; i < 400; i++) {
      // grep fails when lpstat lists no job. An empty list alone could also mean nothing was
      // printed, so the output file must exist too.
      if (RunToEnd({"sh", "-c", "lpstat -o qvtest | grep -q ."}) != 0 && Exists(out_)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  std::string dir_, socket_, out_;
  int daemon_ = -1;
  std::unique_ptr<testenv::EnvVar> server_;
};

// Renders page n, counted from 1, at 24 dpi, or returns null when pdftoppm or the PNG reader
// fails. The -singlefile switch keeps the page number out of the output name, so the result is
// exactly out plus ".png".
std::unique_ptr<gfx::Surface> Page(const std::string& pdf, int n) {
  const std::string out = pdf + ".p" + std::to_string(n);
  const std::string cmd = "pdftoppm -r 24 -f " + std::to_string(n) + " -l " + std::to_string(n) +
                          " -singlefile -png '" + pdf + "' '" + out + "'";
  if (std::system(cmd.c_str()) != 0) return nullptr;
  std::unique_ptr<gfx::Surface> s;
  if (gfx::Png::Read(out + ".png", &s) != gfx::GfxStatus::kOk) return nullptr;
  return s;
}

TEST_F(CupsQueueTest, PrintsThroughTheQueueToItsFileDevice) {
  const auto dests = prn::ListDestinations();
  ASSERT_EQ(dests.size(), 1u);
  EXPECT_EQ(dests[0].name, "qvtest");
  const prn::PageFormat format = prn::DestinationFormat("qvtest", 300);
  // A4 is 595 points wide: 595 / 72 * 300 is about 2479 pixels. The left margin of 12 points gives
  // 50.
  EXPECT_NEAR(format.width, 2480, 2);
  EXPECT_NEAR(format.margin_left, 50, 2);

  Open();
  LayOut();
  SetChosenPrinter("qvtest");
  PrintSettings settings;
  prn::PageFormat used;
  int pages = 0;
  const int result = RunWindow({[&](WPrint& w) {
    EXPECT_STREQ(w.TextOf(kPrinterName).c_str(), "qvtest");
    w.TypeZoom("150");
    // Copied before the click, because the window is not available once RunWindow has returned.
    settings = w.Settings();
    used = w.Format();
    pages = w.Pages();
    ClickControl(w, kPrint);
  }});
  EXPECT_EQ(result, kPrint);
  ASSERT_TRUE(WaitForQueue()) << testenv::ReadText(dir_ + "/log/error_log");
  ASSERT_GT(pages, 1);
  EXPECT_EQ(testenv::ReadText(out_).rfind("%PDF-", 0), 0u);

  // The same job made into a file: its pages are the printed ones, pixel for pixel.
  const std::string mine = dir_ + "/mine.pdf";
  {
    // The inner block destroys the job and the renderer before the finished file is read.
    PrintRenderer renderer(game, settings, used);
    PrintJob job(PdfPrintDevice::ToFile(mine, used));
    ASSERT_TRUE(job.StartDoc("Quorvandil puzzle").Ok());
    ASSERT_TRUE(job.StartPage().Ok());
    std::string failure;
    ASSERT_TRUE(PrintAllPages(renderer, job, nullptr, nullptr, &failure)) << failure;
    ASSERT_TRUE(job.EndDoc().Ok());
  }
  for (int p = 1; p <= pages; p++) {
    SCOPED_TRACE(p);
    auto printed = Page(out_, p), made = Page(mine, p);
    ASSERT_NE(printed, nullptr);
    ASSERT_NE(made, nullptr);
    // Equal sizes are required first, since the loops below use one page's bounds to read both.
    ASSERT_EQ(printed->Width(), made->Width());
    ASSERT_EQ(printed->Height(), made->Height());
    int differ = 0;
    for (int y = 0; y < made->Height(); y++) {
      for (int x = 0; x < made->Width(); x++) differ += printed->Get(x, y) != made->Get(x, y);
    }
    EXPECT_EQ(differ, 0);
  }
  // The loop looks no further than the expected count; a failed render of the next page shows that
  // the printed file has no extra one.
  EXPECT_EQ(Page(out_, pages + 1), nullptr);
}

}  // namespace
