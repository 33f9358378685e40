#include "platform/gfx/textlayout.h"

#include <algorithm>

namespace gfx {

TextLayout::TextLayout(const Font& font, std::string_view text, int width, bool word_wrap,
                       bool single_line, bool prefix) {
  text_.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (prefix && c == '&') {
      if (i + 1 >= text.size()) break;
      c = text[++i];
      if (c != '&' && marked_ == std::string::npos) marked_ = text_.size();
    }
    if (single_line && (c == '\r' || c == '\n')) c = ' ';
    text_.push_back(c);
  }
  size_t start = 0;
  for (size_t i = 0; i <= text_.size(); ++i) {
    if (i < text_.size() && text_[i] != '\n') continue;
    size_t end = i;
    if (end > start && text_[end - 1] == '\r') --end;
    if (word_wrap && !single_line) {
      Wrap(font, start, end, width);
    } else {
      std::string_view line(text_.data() + start, end - start);
      lines_.push_back({start, end - start, font.Measure(line)});
    }
    start = i + 1;
  }
  // Trailing spaces take no room when lines are aligned.
  for (Line& l : lines_) {
    size_t n = l.length;
    while (n > 0 && text_[l.start + n - 1] == ' ') --n;
    l.width = font.Measure(std::string_view(text_.data() + l.start, n));
  }
}

void TextLayout::Wrap(const Font& font, size_t start, size_t end, int width) {
  size_t line_start = start;
  while (true) {
    // Take words while they fit; a line always gets at least one word.
    size_t pos = line_start;
    size_t line_end = line_start;
    int w = 0;
    while (pos < end) {
      size_t word_end = pos;
      while (word_end < end && text_[word_end] == ' ') ++word_end;
      while (word_end < end && text_[word_end] != ' ') ++word_end;
      int ww = font.Measure(std::string_view(text_.data() + pos, word_end - pos));
      // The spaces before the word count only when the word stays on this line.
      size_t trimmed = pos;
      while (trimmed < word_end && text_[trimmed] == ' ') ++trimmed;
      const bool only_spaces = trimmed == word_end;
      if (line_end > line_start && !only_spaces && w + ww > width) break;
      w += ww;
      pos = word_end;
      if (!only_spaces) line_end = word_end;
    }
    if (line_end == line_start) line_end = pos;
    lines_.push_back({line_start, line_end - line_start, 0});
    // The next line starts after the spaces that ended this one.
    size_t next = line_end;
    while (next < end && text_[next] == ' ') ++next;
    if (next >= end) break;
    line_start = next;
  }
}

int TextLayout::MaxWidth() const {
  int w = 0;
  for (const Line& l : lines_) w = std::max(w, l.width);
  return w;
}

}  // namespace gfx
