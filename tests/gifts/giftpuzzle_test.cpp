// The gift's picture: the editor's source rectangle at the gift's size with the sender's text
// drawn into it, inside its box and nowhere else.
#include "gifts/giftpuzzle.h"

#include <gtest/gtest.h>

#include <memory>

#include "graphics/rectgeom.h"
#include "platform/gfx/surface.h"

namespace {

TEST(GiftPicture, TheTextIsDrawnInsideItsBoxOnly) {
  BmpMem picture(nullptr, 100, 50);
  ASSERT_TRUE(picture.Ok());
  picture.Surface()->Fill(0xFFFFFF);
  gifts::GiftPuzzleRequest r;
  r.source = MakeRect(0, 0, 100, 50);
  r.out_w = 200;  // the editor showed the picture at twice its size
  r.out_h = 100;
  r.text.text = "Hi Ana";
  r.text.box = MakeRect(20, 30, 120, 40);
  r.text.colour = 0x000000;
  std::unique_ptr<BmpMem> gift;
  ASSERT_TRUE(gifts::MakeGiftPicture(r, picture, &gift).Ok());
  ASSERT_EQ(gift->Width(), 200);
  ASSERT_EQ(gift->Height(), 100);
  int inked_inside = 0, inked_outside = 0;
  for (int y = 0; y < 100; y++) {
    for (int x = 0; x < 200; x++) {
      const bool ink = (gift->Surface()->Get(x, y) & 0xFFFFFF) != 0xFFFFFF;
      if (!ink) continue;
      if (r.text.box.Contains(x, y)) {
        inked_inside++;
      } else {
        inked_outside++;
      }
    }
  }
  EXPECT_GT(inked_inside, 20);
  EXPECT_EQ(inked_outside, 0);

  // Without a text the picture is the source as it was.
  r.text.text.clear();
  ASSERT_TRUE(gifts::MakeGiftPicture(r, picture, &gift).Ok());
  EXPECT_EQ(gift->Surface()->Get(40, 40) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(GiftPicture, NothingToDrawFromIsAnError) {
  BmpMem picture(nullptr, 10, 10);
  gifts::GiftPuzzleRequest r;  // no source, no size
  std::unique_ptr<BmpMem> gift;
  Status st = gifts::MakeGiftPicture(r, picture, &gift);
  EXPECT_TRUE(st.Failed());
  st.Take();
  EXPECT_EQ(gift, nullptr);
}

}  // namespace
