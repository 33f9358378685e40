/*
 * Turns a puzzle's header text into the fields of PuzzleItems. The caller first copies the title
 * and level table from the parsed header, then the parser takes the items it knows out of the text
 * one by one and keeps what is left as the rest. An item that is missing leaves its field alone,
 * so values set before the parse act as defaults. The screen check relies on the smallest size
 * found there and therefore comes after the parse.
 */
#include "puzzle/puzzleitems.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "puzzle/headertext.h"

namespace {

// A colour or number at p: "0x" and hexadecimal digits, or a signed decimal number. Returns
// the value; *used gets the number of characters read (blanks before it included).
uint32_t ParseColour(const char* p, size_t* used) {
  size_t i = 0;
  while (p[i] == ' ') i++;
  // The character after the blanks must be '0' before the next one is looked at, so the test never
  // reads past the terminator.
  bool hex = p[i] == '0' && (p[i + 1] == 'x' || p[i + 1] == 'X');
  size_t digits = hex ? i + 2 : i;
  char* e = nullptr;
  // The 64-bit conversions hold every 32-bit colour even where long has 32 bits. A negative
  // decimal wraps: "-1" becomes 0xFFFFFFFF, which as colour2 means no second colour.
  uint32_t value = hex ? static_cast<uint32_t>(std::strtoull(p + digits, &e, 16))
                       : static_cast<uint32_t>(std::strtoll(p + digits, &e, 10));
  *used = static_cast<size_t>(e - p);
  return value;
}

}  // namespace

void PuzzleItems::FromHeader(const PuzzleHeader& header) {
  title = header.title;
  for (int i = 0; i < kLevelSlots; i++) {
    first[i] = header.first[i];
    second[i] = header.second[i];
  }
  level_count = header.level_count;
}

// "0xFF,-1,wood[0x10" gives colour 255, no second colour, texture "wood" and frame 16. No closing
// bracket is needed.
PuzzleBackground ParseBackground(const char* text) {
  PuzzleBackground bg;
  bg.set = true;
  const char* p = text;
  size_t used = 0;
  bg.colour = ParseColour(p, &used);
  p += used;
  if (*p == ',') {
    bg.colour2 = ParseColour(p + 1, &used);
    p += 1 + used;
    if (*p == ',') {
      const char* name = p + 1;
      const char* bracket = std::strchr(name, '[');
      size_t n = bracket ? static_cast<size_t>(bracket - name) : std::strlen(name);
      bg.texture = std::string(name, n).c_str();
      // p now stands on the "[" or on the terminator, so the frame test below works with or
      // without a name.
      p = name + n;
    }
  }
  if (*p == '[') {
    bg.has_frame = true;
    bg.frame = ParseColour(p + 1, &used);
  }
  return bg;
}

void ParsePuzzleItems(const char* header_text, uint32_t gsflags, PuzzleItems& items) {
  HeaderText text(header_text);
  VString value;
  long number = 0;

  // Level items first, as the writer puts them first.
  if (gsflags & (kGsMakingFlag | kGsLevelItemsFlag)) {
    // Clears the custom slot too, so no level from the header survives beside those read here.
    for (int i = 0; i < kLevelSlots; i++) items.first[i] = items.second[i] = 0;
    for (int level = 0; level < kFileLevels; level++) {
      char key[8];
      std::snprintf(key, sizeof key, "Med%d:", level);
      if (!text.Take(key, value)) continue;
      char* end = nullptr;
      items.first[level] = static_cast<int16_t>(std::strtol(value, &end, 10));
      if (*end == '#')
        items.second[level] = static_cast<int16_t>(std::strtol(end + 1, nullptr, 10));
    }
    // "24,48" sets level 0 to 24 x 1 and level 1 to 48 x 1, replacing what "Med0:" and "Med1:"
    // gave; later levels keep their values.
    if (text.Take("Meds:", value)) {
      // Piece counts of levels without a grid: the count as rows, one column.
      const char* p = value;
      for (int level = 0; level < kFileLevels; level++) {
        char* end = nullptr;
        long count = std::strtol(p, &end, 10);
        if (end == p) break;
        items.first[level] = static_cast<int16_t>(count);
        items.second[level] = 1;
        if (*end != ',') break;
        p = end + 1;
      }
    }
    // The value is not used; taking the item keeps it out of the rest.
    text.Take("fImg:", value);
    int n = 0;
    while (n < kFileLevels && items.first[n] != 0) n++;
    // Counts up to the first gap: with levels 0, 1 and 3 given, the count is 2.
    items.level_count = n;
  } else {
    text.RemoveAll("Med");
  }

  if (text.Take("(c):", value)) items.credit = value;
  if (text.TakeLong("Rndn:", number)) items.seed = number;
  if (text.Take("BkClr:", value)) items.background = ParseBackground(value);
  if (text.Take("Texture:", value)) items.texture = value;
  if (text.Take("Tit:", value)) items.title = value;
  // Flags are only switched on here; a missing one does not clear what the caller set.
  if (text.TakeFlag("NoRotable")) items.no_rotable = true;
  if (text.TakeFlag("NoHelp")) items.no_help = true;
  if (text.TakeFlag("NoPreview")) items.no_preview = true;
  if (text.TakeFlag("ImgFull")) items.img_full = true;
  if (text.TakeFlag("nocustom")) items.no_custom = true;
  if (text.Take("urlG:", value)) {
    // The address keeps its slashes as byte 3; byte 4 stands before the date.
    std::string url(value.c_str());
    std::string date;
    // Split before the slashes are restored, so the date is left as it stands. Without byte 4 the
    // date is empty.
    size_t cut = url.find('\x04');
    if (cut != std::string::npos) {
      date = url.substr(cut + 1);
      url.resize(cut);
    }
    for (char& c : url) {
      if (c == '\x03') c = '/';
    }
    items.has_url = true;
    items.url = url.c_str();
    items.url_date = date.c_str();
  }
  if (text.Take("LinkBox:", value)) {
    int v[4] = {};
    const char* p = value;
    for (int i = 0; i < 4; i++) {
      char* end = nullptr;
      v[i] = static_cast<int>(std::strtol(p, &end, 10));
      if (end == p) break;
      p = *end == ',' ? end + 1 : end;
    }
    // Numbers that are missing stay 0, so "10,20,30" has no height and link_box keeps its old
    // value. The upper limits keep the casts to 16 bits exact.
    if (v[2] > 0 && v[3] > 0 && v[0] >= 0 && v[1] >= 0 && v[0] <= INT16_MAX && v[1] <= INT16_MAX &&
        v[2] <= INT16_MAX && v[3] <= INT16_MAX) {
      items.link_box = Rect{static_cast<int16_t>(v[0]), static_cast<int16_t>(v[1]),
                            static_cast<int16_t>(v[2]), static_cast<int16_t>(v[3])};
    }
  }
  if (text.TakeFlag("LinkAtEnd")) items.link_at_end = true;
  if (text.TakeLong("SxSubstV3:", number)) items.sx_subst = number;
  if (text.TakeFlag("NoReduceImg")) items.no_reduce_img = true;
  if (text.TakeFlag("ScatterFull")) items.scatter_full = true;
  if (text.TakeFlag("NoDeform")) items.no_deform = true;
  if (text.Take("MinRes:", value)) {
    char* end = nullptr;
    items.min_width = static_cast<int>(std::strtol(value, &end, 10));
    // "640" alone sets no minimum height, even if the caller had one.
    items.min_height = 0;
    if (*end == 'x' || *end == 'X')
      items.min_height = static_cast<int>(std::strtol(end + 1, nullptr, 10));
  }
  // Must stay after the last Take, or items already read would show up in the rest.
  items.rest = text.Text();
}

Status CheckMinRes(const PuzzleItems& items, int screen_width, int screen_height) {
  if (screen_width < items.min_width || screen_height < items.min_height) {
    return Status::Format(kErrScreenTooSmall, "%dx%d", items.min_width, items.min_height);
  }
  return Status();
}
