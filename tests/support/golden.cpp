/*
 * Compares a drawn surface with a stored PNG pixel by pixel. A match returns early, so the code
 * after the comparison runs only for failures: a golden that can't be read, another size or a
 * differing pixel. Each of these leaves its reason in one string, which is returned once the
 * pictures have been written to help find the cause.
 */
#include "support/golden.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/gfx/png.h"

namespace testgolden {

testing::AssertionResult MatchesGolden(const gfx::Surface& s, const char* folder,
                                       const char* name) {
  const std::string golden =
      std::string(QV_SOURCE_DIR) + "/tests/golden/" + folder + "/" + name + ".png";
  const char* rebase = std::getenv("QV_REBASELINE");
  // The golden isn't read in this mode, so a missing one can be created too.
  if (rebase && std::string(rebase) == "1") {
    if (gfx::Png::Write(s, golden) != gfx::GfxStatus::kOk)
      return testing::AssertionFailure() << "cannot write " << golden;
    return testing::AssertionSuccess();
  }
  std::unique_ptr<gfx::Surface> want;
  const gfx::GfxStatus st = gfx::Png::Read(golden, &want);
  std::string problem;
  int fx = -1, fy = -1;
  if (st != gfx::GfxStatus::kOk) {
    problem = std::string("cannot read ") + golden + " (" + gfx::GfxStatusText(st) + ")";
  } else if (want->Width() != s.Width() || want->Height() != s.Height()) {
    problem = "size " + std::to_string(s.Width()) + "x" + std::to_string(s.Height()) + ", golden " +
              std::to_string(want->Width()) + "x" + std::to_string(want->Height());
  } else {
    // fx is also the found flag: break leaves just the inner loop, and fx >= 0 then ends the outer
    // one.
    for (int y = 0; y < s.Height() && fx < 0; ++y)
      for (int x = 0; x < s.Width(); ++x)
        if (s.Get(x, y) != want->Get(x, y)) {
          fx = x, fy = y;
          break;
        }
    if (fx < 0) return testing::AssertionSuccess();
    char buf[160];
    std::snprintf(buf, sizeof buf, "first difference at (%d, %d): 0x%06X, golden 0x%06X", fx, fy,
                  s.Get(fx, fy), want->Get(fx, fy));
    problem = buf;
  }
  const std::filesystem::path out = std::filesystem::current_path() / "golden-out";
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  const std::string base = (out / name).string();
  (void)gfx::Png::Write(s, base + ".actual.png");
  if (want) {
    (void)gfx::Png::Write(*want, base + ".expected.png");
    if (want->Width() == s.Width() && want->Height() == s.Height()) {
      auto diff = gfx::Surface::Create(s.Width(), s.Height(), 32);
      for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) {
          const gfx::Pixel p = s.Get(x, y);
          // Half the average brightness plus 128 gives a pale grey: black becomes 128 and white
          // 765 / 6 + 128 = 255, so the red stands out.
          const int grey = (gfx::RedOf(p) + gfx::GreenOf(p) + gfx::BlueOf(p)) / 6 + 128;
          diff->Set(x, y, p == want->Get(x, y) ? gfx::MakePixel(grey, grey, grey) : 0xFF0000);
        }
      (void)gfx::Png::Write(*diff, base + ".diff.png");
    }
  }
  return testing::AssertionFailure() << name << ": " << problem << "; pictures in " << out.string();
}

}  // namespace testgolden
