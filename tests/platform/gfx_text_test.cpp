/*
 * Exercises text from the choice of a font to finished pixels. A FontRequest is built by Request,
 * changed where a test needs it, opened through Open and set on a Dc that draws into a 32-bit
 * surface. Some tests compare the drawn pixels with a measured box or a second drawing, one looks
 * at the line breaks of a TextLayout, and the last compares whole surfaces with stored pictures,
 * so a change in fonts or layout can alter its outcome.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/gfx/cp1252.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/textlayout.h"
#include "support/golden.h"

namespace gfx {
namespace {

// Uses EXPECT because a fatal gtest assertion cannot stand in a function that returns a value.
// After a failed open the test goes on, so a caller that must not meet a null font checks the
// result itself.
std::shared_ptr<const Font> Open(const FontRequest& request) {
  std::shared_ptr<const Font> f;
  EXPECT_EQ(Font::Open(request, &f), GfxStatus::kOk) << request.face;
  return f;
}

// Sets four fields only; smoothing, underline, direction and dpi keep their defaults until a test
// changes them.
FontRequest Request(const char* face, int points, int weight = FontRequest::kNormal,
                    bool italic = false) {
  FontRequest s;
  s.face = face;
  s.points = points;
  s.weight = weight;
  s.italic = italic;
  return s;
}

// The expected sizes fit points * dpi / 72 rounded to the nearest pixel, with 96 dpi unless set: 8
// points give 10.67, so 11, and 10 points give 13.33, so 13. At 300 dpi, 8 points give 33.33, so
// 33.
TEST(GfxText, FaceSubstitutionAndSize) {
  struct Case {
    FontRequest request;
    const char* file;  // the end of the chosen file's name
    int pixels;
  } cases[] = {
      {Request("MS Sans Serif", 8), "LiberationSans-Regular.ttf", 11},
      {Request("Arial", 10, FontRequest::kBold), "LiberationSans-Bold.ttf", 13},
      {Request("Small Fonts", 6), "LiberationSans-Regular.ttf", 8},
      {Request("Times New Roman", 12, FontRequest::kNormal, true), "LiberationSerif-Italic.ttf",
       16},
      {Request("MS Serif", 9, FontRequest::kBold, true), "LiberationSerif-BoldItalic.ttf", 12},
      {Request("No Such Face", 8), "LiberationSans-Regular.ttf", 11},
  };
  for (const Case& c : cases) {
    auto f = Open(c.request);
    ASSERT_TRUE(f);
    const std::string file = f->File();
    EXPECT_TRUE(file.size() >= strlen(c.file) && file.ends_with(c.file))
        << c.request.face << " got " << file;
    EXPECT_EQ(c.request.PixelSize(), c.pixels) << c.request.face;
  }
  FontRequest printer = Request("Arial", 8);
  printer.dpi = 300;
  EXPECT_EQ(printer.PixelSize(), 33);
  // Equal descriptions share one font.
  EXPECT_EQ(Open(Request("Arial", 10)).get(), Open(Request("Arial", 10)).get());
}

TEST(GfxText, Windows1252Characters) {
  // Codes 0x80 to 0x9F are where the table departs from Latin-1; 0x81 has no character there and
  // maps to itself.
  const struct {
    uint8_t c;
    char32_t u;
  } cases[] = {{'A', U'A'},    {0x80, 0x20AC}, {0x81, 0x81}, {0x8C, 0x0152}, {0x93, 0x201C},
               {0x96, 0x2013}, {0x9F, 0x0178}, {0xA0, 0xA0}, {0xE9, 0xE9},   {0xFF, 0xFF}};
  for (const auto& c : cases) EXPECT_EQ(Cp1252ToUnicode(c.c), c.u) << int(c.c);
  // The mapping reaches the font: the euro sign and the curly quotes have ink of their own.
  auto f = Open(Request("Arial", 10));
  for (uint8_t c : {0x80, 0x93, 0x8C}) {
    const Glyph& g = f->GlyphOf(c);
    EXPECT_GT(g.width * g.height, 0) << int(c);
    EXPECT_NE(g.coverage, f->GlyphOf('?').coverage) << int(c);
  }
}

// Where a text is drawn: the opaque background covers exactly the measured box, and the ink of
// an upright face stays inside it, but for a pixel of overhang at either end (the tail of a "j").
TEST(GfxText, MeasureAgreesWithDrawing) {
  // A hex escape runs on through the hex digits that follow it, so the next letter must not be a
  // to f; the "q" ends \x93 here.
  const char* texts[] = {"Quorvandil", "W.i.l.l", "jigsaw puzzle 1234", "\x80 \x93quoted\x94"};
  for (bool smooth : {true, false})
    for (int weight : {FontRequest::kNormal, FontRequest::kBold})
      for (const char* text : texts) {
        FontRequest request = Request("Arial", 10, weight);
        request.smooth = smooth;
        auto font = Open(request);
        auto s = Surface::Create(200, 30, 32);
        // Black on white blends only to greys, so a green pixel left inside the cell is one the
        // opaque background missed.
        s->Fill(0x00FF00);
        Dc dc(s.get());
        dc.SetFont(font);
        dc.SetBackColour(0xFFFFFF);
        dc.SetTextColour(0);
        const Pt size = dc.MeasureText(text);
        dc.TextOut(5, 7, text);
        const Box cell = Box::Xywh(5, 7, size.x, size.y);
        const Box ink_box = cell.Inflate(1, 0);
        std::set<Pixel> colours;
        for (int y = 0; y < 30; ++y)
          for (int x = 0; x < 200; ++x) {
            const Pixel p = s->Get(x, y);
            if (cell.Contains(x, y)) {
              ASSERT_NE(p, 0x00FF00u) << text << " smooth " << smooth << " at " << x << "," << y;
              colours.insert(p);
            } else if (!ink_box.Contains(x, y)) {
              ASSERT_EQ(p, 0x00FF00u) << text << " smooth " << smooth << " at " << x << "," << y;
            }
          }
        if (!smooth) {
          EXPECT_EQ(colours.size(), 2u) << text;  // ink and background, nothing between
        }
        // Transparent: ink only, inside the same box.
        s->Fill(0x00FF00);
        dc.SetBackMode(BackMode::kTransparent);
        dc.TextOut(5, 7, text);
        for (int y = 0; y < 30; ++y)
          for (int x = 0; x < 200; ++x)
            if (s->Get(x, y) != 0x00FF00) {
              ASSERT_TRUE(ink_box.Contains(x, y)) << text << " ink at " << x << "," << y;
            }
      }
}

// A vertical font draws exactly the upright picture turned a quarter left about the point.
TEST(GfxText, VerticalText) {
  for (bool smooth : {true, false}) {
    FontRequest request = Request("Arial", 9);
    request.smooth = smooth;
    // Underline and a tinted background are switched on so that they too must turn with the
    // glyphs.
    request.underline = true;
    auto flat = Surface::Create(60, 20, 32);
    flat->Fill(0xFFFFFF);
    Dc fdc(flat.get());
    fdc.SetFont(Open(request));
    fdc.SetBackColour(Rgb(200, 220, 255));
    fdc.TextOut(2, 3, "Tj\x80");
    request.vertical = true;
    auto up = Surface::Create(20, 60, 32);
    up->Fill(0xFFFFFF);
    Dc udc(up.get());
    udc.SetFont(Open(request));
    udc.SetBackColour(Rgb(200, 220, 255));
    // The point counts as an edge, not a pixel: flat column 2 lands on row 59 - 2 = 57, whose
    // lower edge is 58, while flat row 3 becomes column 3.
    udc.TextOut(3, 58, "Tj\x80");
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 60; ++x)
        ASSERT_EQ(up->Get(y, 59 - x), flat->Get(x, y))
            << "smooth " << smooth << " at " << x << "," << y;
  }
}

TEST(GfxText, WordWrap) {
  auto s = Surface::Create(64, 64, 32);
  Dc dc(s.get());
  dc.SetFont(Open(Request("Arial", 8)));
  const Font& f = *dc.GetFont();
  const char* text = "one two three four five six seven\r\neight  nine extraordinarily";
  const int width = 50;
  TextLayout layout(f, text, width, true, false, false);
  std::vector<std::string> lines;
  for (const auto& l : layout.Lines()) {
    lines.push_back(layout.Text().substr(l.start, l.length));
    // A line may exceed the width only when it holds a single word, since there is no space to
    // break at.
    const bool one_word = lines.back().find(' ') == std::string::npos;
    EXPECT_TRUE(l.width <= width || one_word) << lines.back();
  }
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines.back(), "extraordinarily");
  // Each line is as full as it can be: its next word would not have fitted.
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].empty() || lines[i + 1].empty()) continue;
    const std::string next_word = lines[i + 1].substr(0, lines[i + 1].find(' '));
    // The break after "seven" comes from the text itself, so the next word may well have fitted
    // and the check does not apply.
    const bool paragraph_end = lines[i] == "seven";
    if (!paragraph_end) {
      EXPECT_GT(f.Measure(lines[i] + " " + next_word), width) << lines[i] << " | " << next_word;
    }
  }
  // Measuring gives the box that drawing fills.
  Box box{0, 0, width, 0};
  // The box starts at 0, 0 with no height, so after measuring, its right and bottom edges are the
  // text's width and height.
  const int h = dc.DrawText(&box, text, kTextWordWrap | kTextMeasure);
  EXPECT_EQ(h, static_cast<int>(lines.size()) * f.Height());
  EXPECT_EQ(box.b, h);
  EXPECT_EQ(box.r, layout.MaxWidth());
  // "&" marks the next character; "&&" is one "&".
  TextLayout prefixed(f, "&Open && save&", 100, false, true, true);
  // The "&" at either end vanishes and "&&" leaves one. Marked counts in the stripped text, so 0
  // is the "O"; the last "&" has no character after it and marks nothing.
  EXPECT_EQ(prefixed.Text(), "Open & save");
  EXPECT_EQ(prefixed.Marked(), 0u);
}

// Reference pictures of the layout: nine alignments, wrapping and the styles.
TEST(GfxText, Goldens) {
  {
    auto s = Surface::Create(64, 64, 32);
    s->Fill(0xFFFFFF);
    Dc dc(s.get());
    dc.SetFont(Open(Request("MS Sans Serif", 8)));
    dc.SetBackMode(BackMode::kTransparent);
    const unsigned h[] = {kTextLeft, kTextCentre, kTextRight};
    const unsigned v[] = {kTextTop, kTextVCentre, kTextBottom};
    const char* words[] = {"Ag", "x", "Q\x80"};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        // A new box for each word, since DrawText takes it by pointer and can change it, as it
        // does when measuring. It keeps one pixel clear of the surface's edges.
        Box box{1, 1, 63, 63};
        // Colour tells the nine apart: red grows with the horizontal choice and blue with the
        // vertical one, so i = 1, j = 2 is (120, 0, 240).
        dc.SetTextColour(Rgb(i * 120, 0, j * 120));
        dc.DrawText(&box, words[(i + j) % 3], h[i] | v[j] | kTextSingleLine);
      }
    dc.FrameBox({0, 0, 64, 64}, Brush::Solid(Rgb(200, 200, 200)));
    EXPECT_TRUE(testgolden::MatchesGolden(*s, "platform", "text_align"));
  }
  {
    auto s = Surface::Create(64, 64, 32);
    s->Fill(PixelOf(Rgb(255, 255, 220)));
    Dc dc(s.get());
    dc.SetFont(Open(Request("Arial", 7)));
    dc.SetBackMode(BackMode::kTransparent);
    Box box{2, 2, 62, 62};
    dc.DrawText(&box, "A &puzzle of many pieces, cut and wrapped to fit.",
                kTextWordWrap | kTextCentre | kTextVCentre | kTextPrefix);
    EXPECT_TRUE(testgolden::MatchesGolden(*s, "platform", "text_wrap"));
  }
  {
    auto s = Surface::Create(64, 64, 32);
    s->Fill(0xFFFFFF);
    Dc dc(s.get());
    dc.SetBackColour(Rgb(255, 230, 150));
    const struct {
      FontRequest request;
      bool smooth, underline;
    } styles[] = {{Request("Arial", 8, FontRequest::kBold), true, false},
                  {Request("Arial", 8, FontRequest::kNormal, true), true, false},
                  {Request("Arial", 8), false, true},
                  {Request("Times New Roman", 9), true, false},
                  {Request("Arial", 8, FontRequest::kThin), true, false}};
    int y = 0;
    for (const auto& st : styles) {
      FontRequest request = st.request;
      request.smooth = st.smooth;
      request.underline = st.underline;
      dc.SetFont(Open(request));
      dc.TextOut(1, y, "Piece 7");
      // Each row starts where the one before it ends, so a changed height in one style moves the
      // rows below it in the picture.
      y += dc.GetFont()->Height();
    }
    EXPECT_TRUE(testgolden::MatchesGolden(*s, "platform", "text_styles"));
  }
}

}  // namespace
}  // namespace gfx
