// Dialog descriptions laid out over a fake host with fixed measures: every character 8 pixels
// wide, lines 13 high, so that the rectangles of texts, icons and controls can be stated exactly.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/dialoglayout.h"

namespace {

constexpr int kCharW = 8;
constexpr int kLineH = 13;

class FakeHost : public DialogHost {
 public:
  gfx::Pt MeasureText(std::string_view text, bool thin, int wrap_width) override {
    const int cw = thin ? kCharW - 2 : kCharW;
    if (wrap_width <= 0) return {static_cast<int>(text.size()) * cw, kLineH};
    // Greedy word wrap, as the drawing code does it.
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
      size_t j = text.find(' ', i);
      if (j == std::string_view::npos) j = text.size();
      if (j > i) words.emplace_back(text.substr(i, j - i));
      i = j + 1;
    }
    int widest = 0, lines = 0, line = -1;
    for (const std::string& w : words) {
      int ww = static_cast<int>(w.size()) * cw;
      if (line >= 0 && line + cw + ww <= wrap_width) {
        line += cw + ww;
      } else {
        if (line >= 0) widest = std::max(widest, line);
        line = ww;
        lines++;
      }
    }
    widest = std::max(widest, line);
    return {widest, std::max(1, lines) * kLineH};
  }
  VString DictionaryString(int id) override { return id == 7 ? "seven" : ""; }
  int TextWidthLimit() override { return limit; }
  Rect CreateControl(const DlgControlDesc& desc) override {
    Rect r = desc.rect;
    int text_w = static_cast<int>(desc.text.Length()) * kCharW;
    if (desc.row_button) text_w = 2 * kCharW;
    if (r.w == 0) r.w = static_cast<int16_t>(std::max(desc.min_width, text_w + 16));
    if (r.h == 0) r.h = desc.kind == DlgControlKind::kEdit ? 21 : kLineH;
    descs.push_back(desc);
    rects[desc.id] = r;
    return r;
  }
  Rect ControlRect(int id) override { return rects[id]; }
  void MoveControl(int id, const Rect& r) override { rects[id] = r; }
  void DrawText(const Rect& r, std::string_view text, bool, bool, bool) override {
    drawn.push_back(std::string(text) + "@" + std::to_string(r.x) + "," + std::to_string(r.y));
  }

  int limit = 0;  // the screen's room for a text; 0 for none
  std::vector<DlgControlDesc> descs;
  std::map<int, Rect> rects;
  std::vector<std::string> drawn;
};

std::string Words(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += i ? " abcd" : "abcd";
  return s;
}

std::string Show(const Rect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
         std::to_string(r.h);
}

// Lays out twice, as a box does before it is shown.
struct Laid {
  explicit Laid(const std::string& d, bool help = false) : layout(d.c_str()) {
    layout.SetHelpButton(help);
    layout.Pass(host, false);
    layout.Pass(host, false);
  }
  std::string Item(size_t i) const {
    return i < layout.Items().size() ? Show(layout.Items()[i].rect) : "missing";
  }
  std::string Ctl(int id) { return host.rects.count(id) ? Show(host.rects[id]) : "missing"; }
  FakeHost host;
  DialogLayout layout;
};

TEST(DialogTokens, BracesNestTrimAndOutsideTextJoins) {
  struct Case {
    const char* description;
    std::vector<std::string> tokens;
  } cases[] = {
      {"{TIT:a}{ +8,+0 }", {"TIT:a", "+8,+0"}},
      {"{btns{YES}{NO}}{lin}", {"btns{YES}{NO}", "lin"}},
      {"  {a}\t{b}  ", {"a", "b"}},
      {"x{STR:a}", {"xSTR:a"}},  // stray text spoils the next token
      {"{STR:open", {"STR:open"}},
      {"}{a}}", {"a"}},
      {"", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DialogLayout::Tokens(c.description), c.tokens) << c.description;
}

TEST(DialogLayoutTest, PlacesTextsIconsAndMoves) {
  struct Case {
    const char* description;
    size_t item;       // the item whose rectangle is checked
    const char* rect;  // "x,y wxh" after the second pass
  } cases[] = {
      {"{STR:ab}", 0, "12,8 16x13"},
      {"{STR:ab}{STR:c}", 1, "31,8 8x13"},  // 3 pixels after the previous right edge
      {"{STR:a}{LIN}{STR:b}", 1, "12,25 8x13"},
      {"{+5}{STR:a}", 0, "17,8 8x13"},
      {"{+5,-2}{STR:a}", 0, "17,6 8x13"},
      {"{+5,+4}{STR:a}", 0, "17,12 8x13"},
      {"{10,5}{STR:a}", 0, "10,13 8x13"},
      {"{-3}{STR:a}", 0, "-3,8 8x13"},
      {"{+20}{TAB3}{STR:a}", 0, "32,8 8x13"},  // undefined stop: x stays
      {"{+20}{SETTAB2}{LIN}{TAB2}{STR:a}", 0, "32,12 8x13"},
      {"{+20}{SETTAB2}{LIN}{TAB1}{STR:a}", 0, "32,12 8x13"},
      {"{+20}{SETTAB1}{LIN}{+5}{TAB0}{STR:a}", 0, "12,12 8x13"},
      {"{ICON_QUESTION}{+8,+0}{STR:a}", 1, "56,17 8x13"},  // centred in the icon's line
      {"{ICON_NOSUCH}{STR:a}", 1, "48,17 8x13"},           // an unknown icon keeps its space
      {"{thin}{STR:ab}{thin-}{STR:ab}", 1, "27,8 16x13"},
      {"{IDS(7)}", 0, "12,8 40x13"},
      {"{nonsense}{STR:a}", 0, "12,8 8x13"},
      {"{center}{STR:a}{centerctls}{STR:b}", 1, "23,8 8x13"},
  };
  EXPECT_FALSE(Laid("{centerctls}{STR:a}").layout.Items()[0].centred);
  EXPECT_TRUE(Laid("{CENTER}{STR:a}").layout.Items()[0].centred);
  EXPECT_FALSE(Laid("{center}{center-}{STR:a}").layout.Items()[0].centred);
  for (const Case& c : cases) {
    Laid l(c.description);
    EXPECT_EQ(l.Item(c.item), c.rect) << c.description;
  }
}

TEST(DialogLayoutTest, LongTextsWrapOnlyWhenTheBlockIsStillWide) {
  struct Case {
    int words;
    const char* rect;
    bool wrapped;
  } cases[] = {
      {10, "12,8 392x13", false},  // 392 wide: the block of 232 would be narrow, one line stays
      {18, "12,8 712x13", false},  // a block of 432 x 26 is neither over 600 nor 20 times flat
      {23, "12,8 552x26", true},   // a block of 552 x 26 is more than 20 times as wide as high
      {50, "12,8 1232x26", true},  // 1992 wide wraps at 1245
  };
  for (const Case& c : cases) {
    Laid l("{STRM:" + Words(c.words) + "}");
    EXPECT_EQ(l.Item(0), c.rect) << c.words;
    EXPECT_EQ(l.layout.Items()[0].wrapped, c.wrapped) << c.words;
    Laid plain("{STR:" + Words(c.words) + "}");
    EXPECT_FALSE(plain.layout.Items()[0].wrapped) << "STR: never wraps";
  }
}

// Whatever the wrapping rule decides, a text wider than the room the screen leaves wraps at
// that room, so that no box of a wordy language reaches beyond the screen; shorter texts are
// laid out as before.
TEST(DialogLayoutTest, TextsWiderThanTheScreenWrapAtItsRoom) {
  struct Case {
    int words;
    const char* rect;
  } cases[] = {
      {10, "12,8 392x13"},  // narrower than the room: one line, as without a limit
      {18, "12,8 592x26"},  // the rule keeps 712 on one line; the room of 600 wraps it
      {50, "12,8 592x52"},  // the rule's block of 1232 is still too wide: wrapped at 600
  };
  for (const Case& c : cases) {
    FakeHost host;
    host.limit = 600;
    DialogLayout layout(("{STRM:" + Words(c.words) + "}").c_str());
    layout.Pass(host, false);
    layout.Pass(host, false);
    ASSERT_FALSE(layout.Items().empty());
    EXPECT_EQ(Show(layout.Items()[0].rect), c.rect) << c.words;
    EXPECT_LE(layout.ClientSize().x, 600 + 2 * DialogLayout::kLeftMargin) << c.words;
  }
}

TEST(DialogLayoutTest, ButtonRowsSpreadOverTheWidth) {
  // A text that makes the row 400 pixels wide: right edge 408, client 424.
  Laid three("{+4}{STR:" + std::string(49, 'x') + "}{LIN}{btns{YES}{NO}{CANCEL}}");
  EXPECT_EQ(three.layout.ClientSize(), (gfx::Pt{424, 8 + 13 + 4 + 28 + 4}));
  EXPECT_EQ(three.Ctl(3), "67,25 86x28");  // (400 - 32 - 258) / 2 = 55 after x = 12
  EXPECT_EQ(three.Ctl(4), "169,25 86x28");
  EXPECT_EQ(three.Ctl(2), "271,25 86x28");

  // Alone, the row sizes the box, so the buttons just fit with a small gap.
  Laid two("{btns{ok}{Cancel}}");
  EXPECT_EQ(two.layout.ClientSize(), (gfx::Pt{12 + 176 + 16, 8 + 28 + 4}));
  EXPECT_EQ(two.Ctl(1), "12,8 86x28");
  EXPECT_EQ(two.Ctl(2), "106,8 86x28");
  EXPECT_EQ(two.layout.DefaultButton(), 1);
  EXPECT_EQ(two.layout.DefaultControl(), 1);

  // One button is centred; unknown names make no button.
  Laid one("{STR:" + std::string(40, 'x') + "}{LIN}{btns{ok}{abort}{retry}}");
  EXPECT_EQ(one.layout.RowButtons(), std::vector<int>{1});
  EXPECT_EQ(one.host.rects[1].x, 12 + (324 - 86) / 2);

  // With a help context a Help button ends the row, unless the row names one.
  Laid help("{btns{yes}{no}}", true);
  EXPECT_EQ(help.layout.RowButtons(), (std::vector<int>{3, 4, 119}));
  EXPECT_EQ(help.layout.DefaultButton(), 3);
  Laid named("{btns{help}{ok}}", true);
  EXPECT_EQ(named.layout.RowButtons(), (std::vector<int>{119, 1}));
}

TEST(DialogLayoutTest, ControlsTakeTextOrWidthAndOptions) {
  Laid l(
      "{inp:40/limittext:20/id:Player}{inp:abc}{LIN}{check:Again/INI:1}"
      "{static:AB}{button:Go/ok}{inp:0/ini:a//b  /id:Tail}{button:About/about}");
  ASSERT_EQ(l.host.descs.size(), 7u);
  const DlgControlDesc& wide = l.host.descs[0];
  EXPECT_EQ(wide.id, 1000);
  EXPECT_EQ(wide.kind, DlgControlKind::kEdit);
  EXPECT_EQ(std::string(wide.text), "");
  EXPECT_EQ(wide.rect.w, 40);
  EXPECT_EQ(wide.limit_text, 20);
  const DlgControlDesc& abc = l.host.descs[1];
  EXPECT_EQ(std::string(abc.text), "abc");
  EXPECT_EQ(abc.rect.w, 0);  // natural width
  EXPECT_EQ(l.Ctl(1001), "52,8 40x21");
  const DlgControlDesc& check = l.host.descs[2];
  EXPECT_EQ(check.kind, DlgControlKind::kCheck);
  EXPECT_TRUE(check.has_ini);
  EXPECT_EQ(std::string(check.ini), "1");
  EXPECT_EQ(check.rect.y, 8 + 21 + 4);
  const DlgControlDesc& stat = l.host.descs[3];
  EXPECT_EQ(std::string(stat.text), "AB");
  EXPECT_EQ(stat.kind, DlgControlKind::kStatic);
  EXPECT_EQ(l.host.descs[4].id, 1);  // ok: takes no number
  const DlgControlDesc& zero = l.host.descs[5];
  EXPECT_EQ(zero.id, 1004);
  EXPECT_EQ(std::string(zero.text), "0");  // zero is no width
  EXPECT_EQ(std::string(zero.ini), "a/b");
  EXPECT_EQ(l.host.descs[6].id, 114);
  EXPECT_EQ(l.layout.Controls(), (std::vector<int>{1000, 1001, 1002, 1003, 1004}));
  EXPECT_EQ(l.layout.Names().size(), 2u);
  EXPECT_EQ(std::string(l.layout.Names()[0]), "0,Player");
  EXPECT_EQ(std::string(l.layout.Names()[1]), "4,Tail");
  EXPECT_EQ(l.layout.DefaultControl(), 1000);
  EXPECT_TRUE(l.layout.IsCheckBox(1002));
  EXPECT_FALSE(l.layout.IsCheckBox(1000));

  Laid sized("{static:Tall/sy:30}{STR:a}");
  EXPECT_EQ(sized.host.descs[0].rect.h, 30);
  EXPECT_EQ(sized.Item(0), "60,16 8x13");  // centred in the 30-pixel line

  // A row that makes OK the default first keeps it the default control.
  Laid row_first("{btns{OK}}{inp:40}");
  EXPECT_EQ(row_first.layout.DefaultControl(), 1);
  Laid edit_first("{inp:40}{btns{OK}}");
  EXPECT_EQ(edit_first.layout.DefaultControl(), 1000);
  EXPECT_EQ(edit_first.layout.DefaultButton(), 1);
}

TEST(DialogLayoutTest, CentredControlLinesAndBoxSettings) {
  Laid l("{TIT:Install}{align:Top Right}{clrBk:0x00FF00}{STR:" + std::string(30, 'x') +
         "}{lin}{button:ab}{button:cd}{centerctls}{lin}");
  // Client 12 + 240 + 16 = 268 wide; two buttons of 32 with a gap of 4 centred in 4 .. 264.
  EXPECT_EQ(l.layout.ClientSize().x, 268);
  EXPECT_EQ(l.Ctl(1000), "100,25 32x13");
  EXPECT_EQ(l.Ctl(1001), "136,25 32x13");
  EXPECT_EQ(std::string(l.layout.Title()), "Install");
  EXPECT_EQ(l.layout.Alignment(), DialogLayout::kAlignTop | DialogLayout::kAlignRight);
  EXPECT_EQ(l.layout.Background(), 0x00FF00u);
  EXPECT_EQ(l.layout.BoxFlags() & DialogLayout::kOwnBackground, DialogLayout::kOwnBackground);

  Laid dec("{clrBk:255}");
  EXPECT_EQ(dec.layout.Background(), 255u);

  struct Place {
    unsigned align;
    gfx::Pt at;
  } places[] = {
      {0, {400, 300}},
      {DialogLayout::kAlignLeft | DialogLayout::kAlignBottom, {0, 600}},
      {DialogLayout::kAlignRight | DialogLayout::kAlignTop, {800, 0}},
  };
  for (const Place& p : places)
    EXPECT_EQ(DialogLayout::PlaceOnScreen(224, 168, 1024, 768, p.align), p.at) << p.align;
  EXPECT_EQ(DialogLayout::PlaceOnScreen(2000, 100, 1024, 768, 0), (gfx::Pt{0, 334}));
}

TEST(DialogLayoutTest, MessageBoxTemplateLaysOut) {
  Laid l(
      "{TIT:Quorvandil}{+0,6}{ICON_QUESTION}{+8,+0}{SETTAB1}{TAB1}{STRM:Save?}{LIN}{TAB0}"
      "{+0,+16}{btns{YES}{NO}}");
  EXPECT_EQ(l.Item(0), "12,14 32x32");
  EXPECT_EQ(l.Item(1), "56,23 40x13");
  EXPECT_EQ(l.layout.LineHeights(), (std::vector<int>{32, 28}));
  // The row needs more room than the text: 12 + 176 sets the width.
  EXPECT_EQ(l.layout.ClientSize(), (gfx::Pt{204, 14 + 32 + 4 + 16 + 28 + 4}));
  EXPECT_EQ(l.Ctl(3), "12,66 86x28");
  EXPECT_EQ(l.Ctl(4), "106,66 86x28");
  EXPECT_EQ(l.layout.PassCount(), 2);

  // Painting lays out again and draws where the second pass placed the text.
  l.layout.Pass(l.host, true);
  EXPECT_EQ(l.host.drawn, std::vector<std::string>{"Save?@56,23"});
  EXPECT_EQ(l.layout.PassCount(), 3);
  EXPECT_EQ(l.host.descs.size(), 2u) << "later passes make no controls";
}

}  // namespace
