// The print job's document and page steps: the order of the device calls, the step named by a
// failure, the abort that comes first, and silence after it.
#include "graphics/printjob.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/testenv.h"

namespace {

// A device that answers each step with a chosen value, so that a failure of any step can be
// shown; every call it gets is recorded.
class StepDevice : public PrintDevice {
 public:
  // The list belongs to the test and must outlive the device. The job takes the device over, so
  // this pointer is how the test still sees the calls.
  explicit StepDevice(std::vector<std::string>* calls) : calls_(calls) {}
  // Maps a step's name to the value it returns; a step with no entry succeeds with 1.
  std::map<std::string, int> answer;

  int StartDoc(const char*) override { return Call("StartDoc", 1); }
  int StartPage() override { return Call("StartPage", 1); }
  int EndPage() override { return Call("EndPage", 1); }
  int EndDoc() override { return Call("EndDoc", 1); }
  int AbortDoc() override { return Call("AbortDoc", 1); }
  bool PutImage(const gfx::Surface&, int, int) override { return true; }
  bool AddPath(const prn::PagePath&) override { return true; }
  const prn::PageFormat& Format() const override { return format_; }
  unsigned Caps() const override { return caps; }
  std::string Name() const override { return "steps"; }
  // A test can clear these bits to play a device that cannot take raster images.
  unsigned caps = kRcBitBlt | kRcStretchBlt;

 private:
  // The step is recorded before its answer is looked up, so failing calls appear in the list as
  // well.
  int Call(const char* step, int ok) {
    calls_->push_back(step);
    auto it = answer.find(step);
    return it == answer.end() ? ok : it->second;
  }
  std::vector<std::string>* calls_;
  prn::PageFormat format_ = prn::PageFormat::A4(300);
};

struct Case {
  const char* name;
  std::map<std::string, int> answers;
  // What the job does: a string of steps, S StartDoc, P StartPage, E EndPage, N NewPage, D
  // EndDoc, A AbortDoc.
  const char* script;
  // The exact calls the device must receive, in order, including those the job adds by itself,
  // such as an EndPage before EndDoc or an AbortDoc after a failure.
  std::vector<std::string> device_calls;
  const char* first_error;  // the detail of the one error box, or "" for none
};

TEST(PrintJob, StepsAndFailuresAsATable) {
  // In "SPND", N turns into EndPage and StartPage, and D into EndPage and EndDoc. In "SPD" with
  // EndPage answering -3, D gets as far as EndPage, the job aborts, and EndDoc is not sent. A
  // StartDoc that fails is followed by no AbortDoc, since no document was opened.
  const Case table[] = {
      {"a whole document",
       {},
       "SPND",
       {"StartDoc", "StartPage", "EndPage", "StartPage", "EndPage", "EndDoc"},
       ""},
      {"EndDoc ends the open page first",
       {},
       "SPD",
       {"StartDoc", "StartPage", "EndPage", "EndDoc"},
       ""},
      {"a failing EndPage stops EndDoc before the document ends",
       {{"EndPage", -3}},
       "SPD",
       {"StartDoc", "StartPage", "EndPage", "AbortDoc"},
       "EndPage -3"},
      {"a failing StartPage aborts and names the step",
       {{"StartPage", -7}},
       "SPD",
       {"StartDoc", "StartPage", "AbortDoc"},
       "StartPage -7"},
      {"a document start of 0 fails", {{"StartDoc", 0}}, "SPD", {"StartDoc"}, "StartDoc 0"},
      {"NewPage stops after a failing EndPage",
       {{"EndPage", -1}},
       "SPNPD",
       {"StartDoc", "StartPage", "EndPage", "AbortDoc"},
       "EndPage -1"},
      {"a failing end of the document is named",
       {{"EndDoc", -2}},
       "SPD",
       {"StartDoc", "StartPage", "EndPage", "EndDoc"},
       "EndDoc -2"},
      {"a failing abort is not aborted again",
       {{"AbortDoc", -4}},
       "SPA",
       {"StartDoc", "StartPage", "AbortDoc"},
       "AbortDoc -4"},
      {"an abort by the player shows nothing",
       {},
       "SPAPD",
       {"StartDoc", "StartPage", "AbortDoc"},
       ""},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    // Boxes from an earlier row would otherwise be counted against this one.
    testenv::ClearErrorBoxes();
    std::vector<std::string> calls;
    auto device = std::make_unique<StepDevice>(&calls);
    // The answers must be set before the device is moved into the job.
    device->answer = c.answers;
    PrintJob job(std::move(device));
    // The script runs to its end even after a failure, which is how the table shows that later
    // steps no longer reach the device.
    for (const char* s = c.script; *s; s++) {
      Status st;
      switch (*s) {
        case 'S':
          st = job.StartDoc("Quorvandil puzzle");
          break;
        case 'P':
          st = job.StartPage();
          break;
        case 'E':
          st = job.EndPage();
          break;
        case 'N':
          st = job.NewPage();
          break;
        case 'D':
          st = job.EndDoc();
          break;
        case 'A':
          st = job.AbortDoc();
          break;
      }
      // The status is taken without a look, as the rows are judged by the device calls and the
      // error boxes alone.
      st.Take();
    }
    EXPECT_EQ(calls, c.device_calls);
    const auto& boxes = testenv::ErrorBoxes();
    if (*c.first_error == 0) {
      // The message after << is evaluated only when the check fails, so front() is not called on
      // an empty list.
      EXPECT_TRUE(boxes.empty()) << boxes.front();
    } else {
      // One box only: after the abort every further step stays silent.
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].find(c.first_error), std::string::npos) << boxes[0];
    }
  }
}

// The number is -1 until the first page starts, and each started page adds one, so the first page
// is 0. NewPage closes page 0 and opens page 1, and EndDoc closes the page still open.
TEST(PrintJob, CountsPagesFromMinusOne) {
  std::vector<std::string> calls;
  PrintJob job(std::make_unique<StepDevice>(&calls));
  ASSERT_TRUE(job.StartDoc("doc").Ok());
  EXPECT_EQ(job.PageNumber(), -1);
  ASSERT_TRUE(job.StartPage().Ok());
  EXPECT_EQ(job.PageNumber(), 0);
  ASSERT_TRUE(job.NewPage().Ok());
  EXPECT_EQ(job.PageNumber(), 1);
  EXPECT_TRUE(job.PageOpen());
  ASSERT_TRUE(job.EndDoc().Ok());
  EXPECT_FALSE(job.PageOpen());
}

TEST(PrintJob, QuietJobReturnsTheErrorUnshownAndADeviceWithoutRasterIsError35) {
  testenv::ClearErrorBoxes();
  std::vector<std::string> calls;
  auto device = std::make_unique<StepDevice>(&calls);
  device->answer["StartPage"] = -5;
  PrintJob job(std::move(device));
  // Quiet only suppresses the box: the error still comes back in the status, with the same code
  // and detail, and is left for the caller to take.
  job.SetQuiet(true);
  ASSERT_TRUE(job.StartDoc("doc").Ok());
  Status st = job.StartPage();
  EXPECT_EQ(st.Code(), kErrPrintStep);
  EXPECT_STREQ(st.Detail(), "StartPage -5");
  EXPECT_FALSE(st.Taken());
  st.Take();
  EXPECT_TRUE(testenv::ErrorBoxes().empty());

  auto blind = std::make_unique<StepDevice>(&calls);
  // With no raster bits the job refuses at StartDoc, with a code of its own instead of the one for
  // a failed step.
  blind->caps = 0;
  PrintJob none(std::move(blind));
  none.SetQuiet(true);
  Status s2 = none.StartDoc("doc");
  EXPECT_EQ(s2.Code(), kErrNoRaster);
  s2.Take();
}

TEST(PrintJob, PdfToAMissingFolderFailsAtTheStartAndLeavesNothing) {
  testenv::ClearErrorBoxes();
  const std::string dir = testenv::NewDir("pdf_missing");
  const std::string path = dir + "/no/such/folder/out.pdf";
  PrintJob job(PdfPrintDevice::ToFile(path, prn::PageFormat::A4(72)));
  job.SetQuiet(true);
  Status st = job.StartDoc("doc");
  EXPECT_EQ(st.Code(), kErrPrintStep);
  // rfind with position 0 tests for a prefix, so the detail must begin with the step and its value
  // but may say more after them.
  EXPECT_EQ(std::string(st.Detail()).rfind("StartDoc -2", 0), 0u) << st.Detail();
  st.Take();
}

TEST(PrintJob, AnAbortedPdfLeavesNoFileAndAFinishedOneReplacesTheOldFileWhole) {
  const std::string dir = testenv::NewDir("pdf_abort");
  const std::string path = dir + "/out.pdf";
  // The old text is the witness: an abort must leave it as it is, and a finished job must replace
  // it.
  testenv::WriteText(path, "the old file");
  {
    PrintJob job(PdfPrintDevice::ToFile(path, prn::PageFormat::A4(72)));
    ASSERT_TRUE(job.StartDoc("doc").Ok());
    ASSERT_TRUE(job.StartPage().Ok());
    ASSERT_TRUE(job.AbortDoc().Ok());
  }
  EXPECT_EQ(testenv::ReadText(path), "the old file");
  {
    PrintJob job(PdfPrintDevice::ToFile(path, prn::PageFormat::A4(72)));
    ASSERT_TRUE(job.StartDoc("doc").Ok());
    ASSERT_TRUE(job.StartPage().Ok());
    auto white = gfx::Surface::Create(100, 100, 32);
    white->Fill(gfx::kWhitePixel);
    EXPECT_TRUE(job.Device().PutImage(*white, 10, 10));
    // The page is still open here; EndDoc ends it before finishing the document.
    ASSERT_TRUE(job.EndDoc().Ok());
  }
  // A PDF begins with this marker, so finding it at position 0 shows that the old text is gone
  // from the start of the file.
  EXPECT_EQ(testenv::ReadText(path).rfind("%PDF-", 0), 0u);
  // Nothing but the document is left in the folder.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    (void)e;
    entries++;
  }
  // Two jobs wrote towards this folder, one aborted and one finished, so a leftover working file
  // from either would raise the count.
  EXPECT_EQ(entries, 1);
}

}  // namespace
