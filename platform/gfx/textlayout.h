#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/font.h"

namespace gfx {

// Breaks a text into lines for drawing in a box: at line breaks ("\n", "\r\n"), and with word
// wrap also between words, so that every line but one holding a single long word fits the width.
// Widths come from the same advances the drawing uses, so a measured line is exactly as wide as
// it draws.
class TextLayout {
 public:
  struct Line {
    size_t start = 0;  // into Text()
    size_t length = 0;
    int width = 0;  // without trailing spaces
  };

  // prefix: "&x" marks x (underlined when drawn) and "&&" stands for "&".
  TextLayout(const Font& font, std::string_view text, int width, bool word_wrap, bool single_line,
             bool prefix);

  const std::string& Text() const { return text_; }
  const std::vector<Line>& Lines() const { return lines_; }
  // Index into Text() of the character marked by "&", or npos.
  size_t Marked() const { return marked_; }
  int MaxWidth() const;

 private:
  void Wrap(const Font& font, size_t start, size_t end, int width);

  std::string text_;
  std::vector<Line> lines_;
  size_t marked_ = std::string::npos;
};

}  // namespace gfx
