/*
 * Compares a surface with a stored PNG pixel by pixel, or rewrites that PNG when the environment
 * asks for it. Every kind of mismatch sets one problem text, and a single path at the end saves
 * the pictures and reports it.
 */
#include "graphics/graphics_golden.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/gfx/png.h"

namespace graphicstest {

testing::AssertionResult MatchesGolden(const gfx::Surface& s, const char* name) {
  const std::string golden = std::string(QV_SOURCE_DIR) + "/tests/golden/graphics/" + name + ".png";
  const char* rebase = std::getenv("QV_REBASELINE");
  if (rebase && std::string(rebase) == "1") {
    if (gfx::Png::Write(s, golden) != gfx::GfxStatus::kOk) {
      return testing::AssertionFailure() << "cannot write " << golden;
    }
    return testing::AssertionSuccess();
  }
  std::unique_ptr<gfx::Surface> want;
  std::string problem;
  if (gfx::Png::Read(golden, &want) != gfx::GfxStatus::kOk) {
    problem = "cannot read " + golden;
  } else if (want->Width() != s.Width() || want->Height() != s.Height()) {
    problem = "size differs from the golden's";
  } else {
    // The inner break leaves only the current row; the test on problem stops the rows, so the
    // first difference is the one reported.
    for (int y = 0; y < s.Height() && problem.empty(); ++y) {
      for (int x = 0; x < s.Width(); ++x) {
        if (s.Get(x, y) != want->Get(x, y)) {
          char buf[120];
          std::snprintf(buf, sizeof buf, "first difference at (%d, %d): 0x%06X, golden 0x%06X", x,
                        y, s.Get(x, y), want->Get(x, y));
          problem = buf;
          break;
        }
      }
    }
    if (problem.empty()) return testing::AssertionSuccess();
  }
  const std::filesystem::path out = std::filesystem::current_path() / "golden-out";
  // With an error code create_directories does not throw, and the write results are dropped too,
  // so trouble saving pictures cannot hide the mismatch.
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  const std::string base = (out / name).string();
  (void)gfx::Png::Write(s, base + ".actual.png");
  // When the golden could not be read there is no expected picture to save.
  if (want) (void)gfx::Png::Write(*want, base + ".expected.png");
  return testing::AssertionFailure() << name << ": " << problem << "; pictures in " << out.string();
}

}  // namespace graphicstest
