// resart: writes the built-in cursor and icon pictures as PNG files into a folder (the
// program's data/res when run from the source tree), one file per picture. With --sheet FILE
// it also writes every picture side by side, enlarged four times, for looking at them.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "framework/app.h"
#include "platform/gfx/png.h"

namespace {

const char* const kNames[] = {"grab", "hand", "pin", "busy", "cursor300", "cursor301", "icon"};

}  // namespace

int main(int argc, char** argv) {
  std::string folder = "data/res";
  std::string sheet;
  for (int i = 1; i < argc; i++) {
    if (!std::strcmp(argv[i], "--sheet") && i + 1 < argc)
      sheet = argv[++i];
    else
      folder = argv[i];
  }
  constexpr int kZoom = 4, kCell = App::kCursorSize * kZoom + 8;
  auto board = gfx::Surface::Create(kCell * static_cast<int>(std::size(kNames)), kCell, 32);
  if (board) board->Fill(gfx::MakePixel(0, 128, 128));
  int failures = 0, i = 0;
  for (const char* name : kNames) {
    gfx::Pt hot;
    std::unique_ptr<gfx::Surface> s = App::BuiltInPicture(name, &hot);
    std::string path = folder + "/" + App::ResourceFile(name);
    if (!s || gfx::Png::Write(*s, path) != gfx::GfxStatus::kOk) {
      std::fprintf(stderr, "resart: cannot write %s\n", path.c_str());
      failures++;
      continue;
    }
    std::printf("%s  hot spot %d,%d\n", path.c_str(), hot.x, hot.y);
    if (!board) continue;
    for (int y = 0; y < s->Height() * kZoom; y++)
      for (int x = 0; x < s->Width() * kZoom; x++) {
        gfx::Pixel p = s->Get(x / kZoom, y / kZoom);
        if (p == 0xFF00FF) continue;
        board->Set(i * kCell + 4 + x, 4 + y, p);
      }
    board->Set(i * kCell + 4 + hot.x * kZoom + 1, 4 + hot.y * kZoom + 1, 0x00FF00);
    i++;
  }
  if (!sheet.empty() && board && gfx::Png::Write(*board, sheet) != gfx::GfxStatus::kOk) failures++;
  return failures ? 1 : 0;
}
