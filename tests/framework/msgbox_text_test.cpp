// The dialog descriptions of message boxes.
#include <gtest/gtest.h>

#include <string>

#include "foundation/textfmt.h"
#include "framework/msgbox.h"

namespace {

// The order is fixed: title, icon with its gap, text, then {TAB0} to bring the buttons back to the
// left margin. kMbTopmost leaves no trace in the description.
TEST(MessageBoxText, StylesAndExtrasMakeTheirDescriptions) {
  const std::string icon_gap = "{+8,+0}{SETTAB1}{TAB1}";
  struct Case {
    unsigned style;
    // An extra goes after the buttons and gets a closing {LIN}. A leading '<' is dropped and puts
    // the extra before the buttons, in place of the {+0,+16} gap. An empty extra acts like null.
    const char* extra;
    std::string description;
  } cases[] = {
      {kMbOk, nullptr, "{TIT:T}{+0,6}{STRM:Hi}{LIN}{TAB0}{+0,+16}{btns{OK}}"},
      {kMbYesNo | kMbIconQuestion, nullptr,
       "{TIT:T}{+0,6}{ICON_QUESTION}" + icon_gap + "{STRM:Hi}{LIN}{TAB0}{+0,+16}{btns{YES}{NO}}"},
      {kMbOkCancel, "<{check:x}", "{TIT:T}{+0,6}{STRM:Hi}{LIN}{TAB0}{check:x}{btns{OK}{CANCEL}}"},
      {kMbYesNoCancel | kMbIconStop, "{LIN}{x}",
       "{TIT:T}{+0,6}{ICON_STOP}" + icon_gap +
           "{STRM:Hi}{LIN}{TAB0}{+0,+16}{btns{YES}{NO}{CANCEL}}{LIN}{x}{LIN}"},
      {kMbRetryCancel | kMbIconExclamation | kMbTopmost, "",
       "{TIT:T}{+0,6}{ICON_EXCLAMATION}" + icon_gap +
           "{STRM:Hi}{LIN}{TAB0}{+0,+16}{btns{RETRY}{CANCEL}}"},
      {kMbAbortRetryIgnore | kMbIconInformation, nullptr,
       "{TIT:T}{+0,6}{ICON_INFORMATION}" + icon_gap +
           "{STRM:Hi}{LIN}{TAB0}{+0,+16}{btns{ABORT}{RETRY}{IGNORE}}"},
      // Icon bits without a known icon keep the icon's indentation only.
      {0x50, nullptr, "{TIT:T}{+0,6}" + icon_gap + "{STRM:Hi}{LIN}{TAB0}{+0,+16}{btns{OK}}"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::string(BuildMessageBoxText("Hi", "T", c.style, c.extra).c_str()), c.description)
        << c.style;
}

// Title and text are inserted as they are, so "%s" in them is not taken for a format.
TEST(MessageBoxText, PercentSignsStayAndLongTextsKeepTheirButtons) {
  EXPECT_EQ(std::string(BuildMessageBoxText("100% %s done", "50%", kMbOk).c_str()),
            "{TIT:50%}{+0,6}{STRM:100% %s done}{LIN}{TAB0}{+0,+16}{btns{OK}}");
  const std::string d = BuildMessageBoxText(std::string(5000, 'a').c_str(), "T", kMbYesNo).c_str();
  // The whole description is held to exactly kFormatLimit characters, and the cut falls before the
  // button row; without the row the box would have no buttons.
  EXPECT_EQ(d.size(), static_cast<size_t>(kFormatLimit));
  const std::string end = "{+0,+16}{btns{YES}{NO}}";
  EXPECT_EQ(d.substr(d.size() - end.size()), end);
}

}  // namespace
