#include "framework/creditsmarkup.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool EndsValue(char c) {
  return c == ',' || c == '\\' || c == '{' || c == ' ';
}

// Reads characters from text at *pos up to one that ends a value (or a font face, which may
// hold spaces), leaving *pos on it.
std::string Value(std::string_view text, size_t* pos, bool spaces = false) {
  const size_t start = *pos;
  while (*pos < text.size() && !(EndsValue(text[*pos]) && !(spaces && text[*pos] == ' '))) ++*pos;
  return std::string(text.substr(start, *pos - start));
}

// A number value (clamped to what the program can use); an empty or bad one is 0.
long Number(const std::string& v, long low, long high) {
  const long n = std::strtol(v.c_str(), nullptr, 10);
  return std::clamp(n, low, high);
}

// The values of a directive: separated by ",", as long as the next one follows at once.
std::vector<std::string> Values(std::string_view text, size_t* pos, bool first_has_spaces) {
  std::vector<std::string> values;
  values.push_back(Value(text, pos, first_has_spaces));
  while (*pos < text.size() && text[*pos] == ',') {
    ++*pos;
    values.push_back(Value(text, pos));
  }
  return values;
}

gfx::Colour ColourOf(const std::vector<std::string>& v) {
  auto part = [&](size_t i) { return static_cast<int>(i < v.size() ? Number(v[i], 0, 255) : 0); };
  return gfx::Rgb(part(0), part(1), part(2));
}

// A block's inside (between the braces).
CreditsMarkup::Block ReadBlock(std::string_view inside) {
  CreditsMarkup::Block b;
  auto starts = [&](std::string_view s, std::string_view word) {
    return s.substr(0, word.size()) == word;
  };
  if (starts(inside, "@icon:") || starts(inside, "@icon2:") || starts(inside, "@bmp:")) {
    b.kind = starts(inside, "@bmp:") ? CreditsMarkup::Block::kPicture : CreditsMarkup::Block::kIcon;
    const size_t colon = inside.find(':');
    b.reference = std::strtol(std::string(inside.substr(colon + 1)).c_str(), nullptr, 10);
    return b;
  }
  size_t pos = 0;
  // The settings of the block, then its text after the space that ends them.
  for (;;) {
    while (pos < inside.size() && inside[pos] == ' ') pos++;
    const std::string_view rest = inside.substr(pos);
    if (starts(rest, "RGB=")) {
      pos += 4;
      b.colour = ColourOf(Values(inside, &pos, false));
    } else if (starts(rest, "fnt=")) {
      pos += 4;
      b.font = static_cast<int>(Number(Value(inside, &pos), 0, 1000));
      if (pos < inside.size() && inside[pos] == ' ') pos++;
      break;
    } else {
      break;
    }
  }
  b.text = std::string(inside.substr(std::min(pos, inside.size())));
  return b;
}

}  // namespace

CreditsMarkup CreditsMarkup::Parse(std::string_view text) {
  CreditsMarkup m;
  size_t pos = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == '{') {
      const size_t end = text.find('}', pos + 1);
      const size_t stop = end == std::string_view::npos ? text.size() : end;
      m.blocks.push_back(ReadBlock(text.substr(pos + 1, stop - pos - 1)));
      pos = stop + 1;
      continue;
    }
    if (c != '\\') {
      pos++;
      continue;
    }
    // A directive: its name, then its values.
    pos++;
    const size_t name_start = pos;
    while (pos < text.size() && text[pos] != '=' && text[pos] != ':' && text[pos] != ',' &&
           text[pos] != '\\' && text[pos] != '{')
      pos++;
    const std::string name(text.substr(name_start, pos - name_start));
    if (pos < text.size() && (text[pos] == '=' || text[pos] == ':' || text[pos] == ',')) pos++;
    const bool font = name.rfind("fnt", 0) == 0;
    const std::vector<std::string> values = Values(text, &pos, font);
    if (font) {
      Font f;
      f.face = values[0];
      f.points = values.size() > 1 ? static_cast<int>(Number(values[1], 1, 200)) : 8;
      f.bold = values.size() > 2 && values[2] == "BOLD";
      m.fonts.push_back(std::move(f));
    } else if (name == "snd") {
      m.sound = values[0];
    } else if (name == "timerres") {
      m.step_ms = static_cast<int>(Number(values[0], 1, 10000));
    } else if (name == "bkclr") {
      m.background = ColourOf(values);
    }
  }
  return m;
}
