// Makes a gift file without windows and says how long each step took:
//
//   makegift PICTURE.jpg|PUZZLE.puz TITLE OUTFOLDER [FIRST SECOND LINK TEXT]
//
// A picture is first made into a gift puzzle of one level of 6 x 8 pieces by the gift panel's
// own writer, with the sender's two messages, link and text on the picture when they are
// given (the link is checked as the panel checks it). The gift is built
// from this program's data folder (the gift player and self-extractor beside it), run once in
// its test mode, and copied into OUTFOLDER. The last line is the gift file's path.
#include <strings.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/file.h"
#include "foundation/path.h"
#include "framework/texts.h"
#include "gifts/giftbuilder.h"
#include "gifts/giftdelivery.h"
#include "gifts/giftlink.h"
#include "gifts/giftpuzzle.h"
#include "gifts/gifttest.h"
#include "graphics/bmpmem.h"
#include "puzzle/jpegcodec.h"
#include "puzzle/puzzlewriter.h"

namespace {

using Clock = std::chrono::steady_clock;

long Ms(Clock::time_point since) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

int Fail(const char* what, Status st) {
  std::fprintf(stderr, "makegift: %s: %s\n", what, st.Text().c_str());
  st.Take();
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 8) {
    std::fprintf(
        stderr,
        "usage: makegift PICTURE.jpg|PUZZLE.puz TITLE OUTFOLDER [FIRST SECOND LINK TEXT]\n");
    return 2;
  }
  const auto start = Clock::now();
  Status st = StartTranslator("eng", "eng", "QV40");
  if (st.Failed()) return Fail("dictionary", std::move(st));
  gifts::GiftFolder folder;
  st = folder.Create();
  if (st.Failed()) return Fail("folder", std::move(st));

  VString puzzle(argv[1]);
  const size_t n = std::strlen(argv[1]);
  if (n > 4 && strcasecmp(argv[1] + n - 4, ".jpg") == 0) {
    std::vector<uint8_t> jpeg;
    std::unique_ptr<BmpMem> picture;
    st = ReadWholeFile(argv[1], jpeg);
    if (st.Ok())
      st = DecodeJpegFromMemory(&picture, jpeg, kJpegFullColour, 0, nullptr, nullptr, nullptr);
    if (st.Failed()) return Fail(argv[1], std::move(st));
    gifts::GiftPuzzleRequest r;
    r.title = argv[2];
    r.puzzle_root = folder.Path();
    r.level = MadeLevel{6, 8};
    r.source = MakeRect(0, 0, picture->Width(), picture->Height());
    r.out_w = picture->Width();
    r.out_h = picture->Height();
    if (argc == 8) {
      r.messages.first = argv[4];
      r.messages.second = argv[5];
      const gifts::GiftLink link = gifts::CheckGiftLink(argv[6]);
      if (!link.valid) {
        std::fprintf(stderr, "makegift: not a valid link: %s\n", argv[6]);
        return 1;
      }
      r.link = link.link;
      r.link_box = MakeRect(r.out_w / 3, r.out_h - r.out_h / 6, r.out_w / 3, 40);
      r.text.text = argv[7];
      r.text.box = MakeRect(16, 16, r.out_w / 2, r.out_h / 5);
      r.text.points = 28;
      r.text.colour = 0xFFFFFF;
    }
    st = gifts::WriteGiftPuzzle(r, *picture, &puzzle);
    if (st.Failed()) return Fail("puzzle", std::move(st));
  }
  const long made = Ms(start);

  const auto build_start = Clock::now();
  VString gift;
  st =
      gifts::BuildGiftFile(gifts::InstalledSources(puzzle, nullptr), folder.Path(), argv[2], &gift);
  if (st.Failed()) return Fail("build", std::move(st));
  const long built = Ms(build_start);

  const auto test_start = Clock::now();
  VString value;
  gifts::RunGiftTest(nullptr, gift, folder.Path(), &value);
  const long tested = Ms(test_start);
  if (!gifts::GiftTestPassed(value)) {
    std::fprintf(stderr, "makegift: the gift's test answered \"%s\"\n", value.c_str());
    return 1;
  }
  VString target(argv[3]);
  target.Join(Path(gift).NameWithExtension(), '/');
  st = gifts::PlaceGift(gift, target);
  if (st.Failed()) return Fail("copy", std::move(st));
  std::printf("puzzle %ld ms, build %ld ms, test %ld ms, all %ld ms, %ld bytes\n%s\n", made, built,
              tested, Ms(start), File(target).Size(), target.c_str());
  return 0;
}
