/*
 * Turns a dialog description made of brace tokens into placed texts, icons and controls, by
 * walking the same token list once per pass with a pen position that each token moves or draws at.
 * The first pass creates the controls through the host and records tab stops, line heights and the
 * client size. The second uses these to centre the button row and any line of controls that asks
 * for it. Later passes only look the controls up again and, when painting, draw texts and icons.
 * The passes agree only because each one starts from a fresh State and meets the tokens in the
 * same order, so that pen positions, line numbers and control ids repeat.
 */
#include "framework/dialoglayout.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

#include "foundation/textfmt.h"

namespace {

constexpr int kControlGap = 4;  // between the controls of a centred line and of a button row
constexpr int kRowButtonHeight = 28;
constexpr int kRowButtonMinWidth = 86;
constexpr int kRowMaxGap = 16;

// Holds a computed x within 16 bits before the cast, which could otherwise turn a large value
// negative: 40000 becomes 32767.
int16_t Clamp16(long v) {
  return static_cast<int16_t>(std::clamp<long>(v, INT16_MIN, INT16_MAX));
}

bool StartsNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  // The casts to unsigned char are needed because tolower is undefined for negative values, which
  // accented characters give where char is signed.
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && StartsNoCase(a, b);
}

bool HasLetters(std::string_view s) {
  return std::any_of(s.begin(), s.end(),
                     [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

// A number at the start of s (an optional sign, then digits); false when there is none. Values
// are held to a range a screen coordinate can take.
bool ReadInt(std::string_view s, long* out, size_t* used = nullptr) {
  // The view has no terminating zero, so strtol gets a short copy. It skips leading blanks and
  // stops at the first character that is no digit, so "123)" reads as 123 with three characters
  // used. On failure *out is left as it was.
  std::string buf(s.substr(0, 24));
  const char* start = buf.c_str();
  char* end = nullptr;
  long v = std::strtol(start, &end, 10);
  if (end == start) return false;
  *out = std::clamp<long>(v, -100000, 100000);
  if (used) *used = static_cast<size_t>(end - start);
  return true;
}

// "dx" or "dx,dy" (dy with an optional "+"): false when dx is not a number.
bool ReadMove(std::string_view s, long* dx, long* dy, bool* has_dy) {
  size_t used = 0;
  if (!ReadInt(s, dx, &used)) return false;
  *has_dy = false;
  *dy = 0;
  // The comma is searched for only after the number, and a missing or unreadable dy leaves 0
  // rather than failing the whole move. "10,+5" gives 10 and 5, since strtol takes the plus sign
  // itself.
  size_t comma = s.find(',', used);
  if (comma != std::string_view::npos) {
    std::string_view rest = s.substr(comma + 1);
    while (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t')) rest.remove_prefix(1);
    if (ReadInt(rest, dy)) *has_dy = true;
  }
  return true;
}

}  // namespace

DialogLayout::DialogLayout(const char* description)
    : tokens_(Tokens(description ? description : "")) {}

// Splits a description into the trimmed insides of its outermost braces. Nested braces stay in the
// token, so "{btns{ok}{cancel}}" yields the one token "btns{ok}{cancel}", whose rest ButtonRow
// splits with this method again. Text before a brace is put in front of the token that follows, so
// "a{b}" gives "ab"; text after the last token is dropped.
std::vector<std::string> DialogLayout::Tokens(std::string_view d) {
  std::vector<std::string> out;
  std::string pending;  // text outside braces, joined to the next token
  size_t i = 0;
  while (i < d.size()) {
    if (d[i] != '{') {
      if (d[i] != '}') pending += d[i];
      ++i;
      continue;
    }
    int depth = 1;
    size_t j = i + 1;
    for (; j < d.size() && depth > 0; ++j) {
      if (d[j] == '{') ++depth;
      if (d[j] == '}') --depth;
    }
    // j is past the matching "}", or the end of an unclosed token.
    size_t inner_end = depth == 0 ? j - 1 : j;
    std::string token = pending + std::string(d.substr(i + 1, inner_end - i - 1));
    pending.clear();
    size_t a = token.find_first_not_of(" \t\r\n");
    size_t b = token.find_last_not_of(" \t\r\n");
    out.push_back(a == std::string::npos ? std::string() : token.substr(a, b - a + 1));
    i = j;
  }
  return out;
}

// Centres the box unless a flag ties it to an edge; right wins over left and bottom over top when
// both are set. A box larger than the screen is held at 0, so its top left corner stays visible:
// 1000 on a width of 800 would centre at -100.
gfx::Pt DialogLayout::PlaceOnScreen(int w, int h, int sw, int sh, unsigned alignment) {
  int x = (sw - w) / 2;
  int y = (sh - h) / 2;
  if (alignment & kAlignLeft) x = 0;
  if (alignment & kAlignRight) x = sw - w;
  if (alignment & kAlignTop) y = 0;
  if (alignment & kAlignBottom) y = sh - h;
  return {std::max(0, x), std::max(0, y)};
}

bool DialogLayout::HasRowButton(int id) const {
  return std::find(row_buttons_.begin(), row_buttons_.end(), id) != row_buttons_.end();
}

bool DialogLayout::IsCheckBox(int id) const {
  return std::find(checks_.begin(), checks_.end(), id) != checks_.end();
}

// Only the first pass fixes the client size, because the second needs it to centre controls. The
// item list is rebuilt on each pass, so it holds the positions of the latest one.
void DialogLayout::Pass(DialogHost& host, bool painting) {
  State s;
  s.host = &host;
  s.painting = painting;
  items_.clear();
  for (const std::string& t : tokens_) Token(s, t);
  // No line token closes the last line, so its height is added here, and recorded below for the
  // same reason.
  s.y += s.line_height;
  if (FirstPass()) {
    line_heights_.push_back(s.line_height);
    client_ = {s.max_right + kLeftMargin + 4, s.y + 4};
  }
  ++pass_;
}

void DialogLayout::Grow(State& s, int right, int height) {
  s.line_height = std::max(s.line_height, height);
  s.max_right = std::max(s.max_right, right);
}

void DialogLayout::NewLine(State& s) {
  // Recorded once per line, in order, so that s.line can index the heights in later passes.
  if (FirstPass()) line_heights_.push_back(s.line_height);
  s.y += s.line_height + 4;
  s.x = kLeftMargin;
  s.line_height = 0;
  s.line++;
  s.line_ids.clear();
}

// Carries out one token by the first prefix or word that matches, ignoring case; an empty token
// matches nothing.
void DialogLayout::Token(State& s, const std::string& token) {
  std::string_view t = token;
  if (StartsNoCase(t, "settab")) {
    long n = 0;
    // Fills all missing stops up to n with the current x and leaves existing ones alone. With one
    // stop defined, "settab3" at x = 90 sets stops 1 to 3 to 90. A later pass therefore finds the
    // stops of the first pass unchanged.
    if (ReadInt(t.substr(6), &n) && n >= 0 && n < kMaxTabStops)
      while (static_cast<long>(tab_stops_.size()) <= n) tab_stops_.push_back(s.x);
  } else if (StartsNoCase(t, "tab")) {
    long n = 0;
    if (ReadInt(t.substr(3), &n) && n >= 0 && n < static_cast<long>(tab_stops_.size()))
      s.x = tab_stops_[static_cast<size_t>(n)];
  } else if (EqualsNoCase(t, "center") || EqualsNoCase(t, "center-")) {
    // The comparison has already admitted only the two spellings, so the length tells "center"
    // (on) from "center-" (off).
    s.centre = t.size() == 6;
  } else if (EqualsNoCase(t, "thin") || EqualsNoCase(t, "thin-")) {
    s.thin = t.size() == 4;
  } else if (StartsNoCase(t, "IDS(")) {
    long id = 0;
    if (ReadInt(t.substr(4), &id)) {
      VString text = s.host->DictionaryString(static_cast<int>(id));
      Text(s, text.c_str(), false);
    }
  } else if (StartsNoCase(t, "STR:")) {
    Text(s, t.substr(4), false);
  } else if (StartsNoCase(t, "STRM:")) {
    Text(s, t.substr(5), true);
  } else if (StartsNoCase(t, "ICON_")) {
    Icon(s, t.substr(5));
  } else if (StartsNoCase(t, "tit:")) {
    title_ = std::string(t.substr(4)).c_str();
  } else if (StartsNoCase(t, "clrBk:")) {
    double v = TextToNumber(std::string(t.substr(6)).c_str());
    // Clamped first, because casting a double outside the target's range is undefined.
    background_ = static_cast<gfx::Colour>(std::clamp(v, 0.0, 4294967295.0));
    box_flags_ |= kOwnBackground;
  } else if (StartsNoCase(t, "align:")) {
    std::string words(t.substr(6));
    for (char& c : words) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Starting from 0 makes a new token replace the alignment. The words are searched for
    // anywhere, so "top left" and "topleft" both set two flags.
    alignment_ = 0;
    if (words.find("left") != std::string::npos) alignment_ |= kAlignLeft;
    if (words.find("top") != std::string::npos) alignment_ |= kAlignTop;
    if (words.find("bottom") != std::string::npos) alignment_ |= kAlignBottom;
    if (words.find("right") != std::string::npos) alignment_ |= kAlignRight;
  } else if (!t.empty() && t[0] == '+') {
    // A leading plus moves x relative to the pen, while a bare number below sets x outright; dy is
    // relative in both. "+10,5" adds 10 to x and 5 to y, whereas "10,5" sets x to 10 and adds 5 to
    // y.
    long dx = 0, dy = 0;
    bool has_dy = false;
    if (ReadMove(t.substr(1), &dx, &dy, &has_dy)) {
      s.x += static_cast<int>(dx);
      s.y += static_cast<int>(dy);
    }
  } else if (!t.empty() && !HasLetters(t) &&
             (std::isdigit(static_cast<unsigned char>(t[0])) || t[0] == '-')) {
    long x = 0, dy = 0;
    bool has_dy = false;
    if (ReadMove(t, &x, &dy, &has_dy)) {
      s.x = static_cast<int>(x);
      s.y += static_cast<int>(dy);
    }
  } else if (StartsNoCase(t, "lin")) {
    NewLine(s);
  } else if (StartsNoCase(t, "btns")) {
    ButtonRow(s, t.substr(4));
  } else if (StartsNoCase(t, "inp:")) {
    Control(s, DlgControlKind::kEdit, t.substr(4));
  } else if (StartsNoCase(t, "static:")) {
    Control(s, DlgControlKind::kStatic, t.substr(7));
  } else if (StartsNoCase(t, "check:")) {
    Control(s, DlgControlKind::kCheck, t.substr(6));
  } else if (StartsNoCase(t, "button:")) {
    Control(s, DlgControlKind::kButton, t.substr(7));
  } else if (EqualsNoCase(t, "centerctls")) {
    // Waits for the second pass, when the controls exist and the client width is known.
    if (pass_ == 1) CentreControls(s);
  }
  // Anything else is not ours: ignored.
}

void DialogLayout::Text(State& s, std::string_view text, bool may_wrap) {
  gfx::Pt size = s.host->MeasureText(text, s.thin, 0);
  bool wrapped = false;
  if (may_wrap && size.x > 0) {
    // A long text is broken into a block 5/8 of its length, unless that block is still a
    // comfortable width for one line.
    gfx::Pt block = s.host->MeasureText(text, s.thin, size.x * 5 / 8);
    // The block is kept if it is wider than 600 or more than 20 times as wide as high. A text 1600
    // wide is measured at 1000, and a block of 1000 by 32 is kept. One 400 wide is measured at
    // 250, and a block of 250 by 32 fails both tests and stays on one line.
    if (block.x > 600 || block.x > 20 * block.y) {
      size = block;
      wrapped = true;
    }
    // Whatever the rule kept, a text wider than the screen leaves room for wraps at that room:
    // a long line of a wordy language would otherwise push the box off the screen.
    const int limit = s.host->TextWidthLimit();
    if (limit > 0 && size.x > limit) {
      size = s.host->MeasureText(text, s.thin, limit);
      wrapped = true;
    }
  }
  int y = s.y;
  // A line's height is known only once all of it has been met, so text is centred vertically from
  // the second pass on: 14 high in a line of 28, it moves down by 7.
  if (!FirstPass() && static_cast<size_t>(s.line) < line_heights_.size()) {
    int line_h = line_heights_[static_cast<size_t>(s.line)];
    if (line_h > size.y) y += (line_h - size.y) / 2;
  }
  Item item;
  item.kind = Item::kText;
  item.rect = MakeRect(s.x, y, size.x, size.y);
  item.text = std::string(text).c_str();
  item.thin = s.thin;
  item.centred = s.centre;
  item.wrapped = wrapped;
  if (s.painting) s.host->DrawText(item.rect, text, s.thin, s.centre, wrapped);
  items_.push_back(std::move(item));
  Grow(s, s.x + size.x, size.y);
  s.x += size.x + 3;
}

void DialogLayout::Icon(State& s, std::string_view name) {
  gfx::Pt size = s.host->IconSize();
  Item item;
  item.kind = Item::kIcon;
  item.rect = MakeRect(s.x, s.y, size.x, size.y);
  item.text = std::string(name).c_str();
  if (s.painting) s.host->DrawIcon(s.x, s.y, name);
  items_.push_back(std::move(item));
  Grow(s, s.x + size.x, size.y);
  s.x += size.x + 4;
}

void DialogLayout::ButtonRow(State& s, std::string_view inner) {
  std::vector<int> ids;
  for (const std::string& name : Tokens(inner)) {
    int id = EqualsNoCase(name, "ok")       ? 1
             : EqualsNoCase(name, "cancel") ? 2
             : EqualsNoCase(name, "help")   ? 119
             : EqualsNoCase(name, "yes")    ? 3
             : EqualsNoCase(name, "no")     ? 4
                                            : 0;
    if (id) ids.push_back(id);
  }
  // The help button is added at the end of the row, unless the description already names it.
  if (help_button_ && std::find(ids.begin(), ids.end(), 119) == ids.end()) ids.push_back(119);
  if (ids.empty()) return;

  std::vector<Rect> rects;
  if (FirstPass()) {
    int x = s.x;
    for (int id : ids) {
      DlgControlDesc desc;
      desc.id = id;
      desc.kind = DlgControlKind::kButton;
      desc.rect = MakeRect(x, s.y, 0, kRowButtonHeight);
      desc.min_width = kRowButtonMinWidth;
      desc.row_button = true;
      // The first "ok" or "yes" becomes the default button. It becomes the default control too
      // only if no earlier control has taken that place.
      if ((id == 1 || id == 3) && !default_button_) {
        default_button_ = id;
        desc.default_button = true;
        if (!default_control_) default_control_ = id;
      }
      Rect r = s.host->CreateControl(desc);
      rects.push_back(r);
      row_buttons_.push_back(id);
      x += r.w + kControlGap;
    }
  } else {
    // Later passes ask the host for the rectangles, so the widths are those the controls now have.
    for (int id : ids) rects.push_back(s.host->ControlRect(id));
  }
  int sum = 0, height = 0;
  for (const Rect& r : rects) {
    sum += r.w;
    height = std::max<int>(height, r.h);
  }
  const int n = static_cast<int>(rects.size());
  const int row_width = sum + kControlGap * (n - 1);
  if (pass_ == 1) {
    // Spread over the width from x to the right margin, at most 16 apart, centred.
    int available = client_.x - kLeftMargin - s.x;
    // With 280 available and three buttons of 86, the 22 left over give a gap of 11; two buttons
    // would get the limit of 16. Testing n first avoids a division by zero for a single button.
    int gap = n > 1 && available > sum ? std::min(kRowMaxGap, (available - sum) / (n - 1)) : 0;
    int x = s.x + (available - (sum + gap * (n - 1))) / 2;
    for (size_t i = 0; i < rects.size(); ++i) {
      Rect r = rects[i];
      r.x = Clamp16(x);
      s.host->MoveControl(ids[i], r);
      x += r.w + gap;
    }
  }
  // The pen advances by the row with its plain gaps, not by the spread one, so its path is the
  // same in each pass.
  Grow(s, s.x + row_width, height);
  s.x += row_width;
}

void DialogLayout::Control(State& s, DlgControlKind kind, std::string_view rest) {
  // The text (or width) up to the first ",", "}" or "/"; the options after it up to the next
  // "," or "}".
  size_t delim = rest.find_first_of(",}/");
  std::string_view head = rest.substr(0, delim);
  std::string_view opts;
  if (delim != std::string_view::npos) {
    opts = rest.substr(delim + 1);
    opts = opts.substr(0, opts.find_first_of(",}"));
  }
  DlgControlDesc desc;
  desc.kind = kind;
  long width = 0;
  size_t used = 0;
  // Only a positive number with nothing but blanks after it counts as a width. "120" is a width,
  // while "0", "12:30" and "10 items" are texts.
  if (!HasLetters(head) && ReadInt(head, &width, &used) && width > 0 &&
      head.find_first_not_of(" \t", used) == std::string_view::npos) {
    // A width; the text stays empty.
  } else {
    width = 0;
    desc.text = std::string(head).c_str();
  }

  int fixed_id = 0;
  long height = 0;
  VString name;
  // "/"-separated items; "//" inside a value stands for one "/".
  std::vector<std::string> items(1);
  for (size_t i = 0; i < opts.size(); ++i) {
    if (opts[i] == '/') {
      if (i + 1 < opts.size() && opts[i + 1] == '/') {
        items.back() += '/';
        ++i;
      } else {
        items.emplace_back();
      }
    } else {
      items.back() += opts[i];
    }
  }
  for (std::string& item : items) {
    size_t colon = item.find(':');
    std::string key = item.substr(0, colon);
    std::string value = colon == std::string::npos ? std::string() : item.substr(colon + 1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
    // These keys give the control a fixed command id in place of a numbered one; the last one
    // given wins.
    if (EqualsNoCase(key, "ok")) {
      fixed_id = 1;
    } else if (EqualsNoCase(key, "cancel")) {
      fixed_id = 2;
    } else if (EqualsNoCase(key, "about")) {
      fixed_id = 114;
    } else if (EqualsNoCase(key, "limittext")) {
      long n = 0;
      if (ReadInt(value, &n) && n > 0) desc.limit_text = static_cast<int>(n);
    } else if (EqualsNoCase(key, "ini")) {
      desc.has_ini = true;
      desc.ini = value.c_str();
    } else if (EqualsNoCase(key, "sy")) {
      if (!ReadInt(value, &height) || height < 0) height = 0;
    } else if (EqualsNoCase(key, "id")) {
      name = value.c_str();
    }
  }
  // The counter starts afresh with each State, so a control gets the same id in each pass and
  // ControlRect below finds it. Controls with a fixed id use up no number.
  desc.id = fixed_id ? fixed_id : 1000 + s.numbered;
  if (!fixed_id) s.numbered++;

  Rect r;
  if (FirstPass()) {
    desc.rect = MakeRect(s.x, s.y, width, height);
    r = s.host->CreateControl(desc);
    if (!fixed_id) controls_.push_back(desc.id);
    if (kind == DlgControlKind::kCheck) checks_.push_back(desc.id);
    // Names are kept with the control's number, not its id: id 1002 named "x" is stored as "2,x".
    if (!name.IsEmpty()) names_.push_back(Format("%d,%s", desc.id - 1000, name.c_str()));
    if (!default_control_) default_control_ = desc.id;
  } else {
    r = s.host->ControlRect(desc.id);
  }
  s.line_ids.push_back(desc.id);
  Grow(s, s.x + r.w, r.h);
  s.x += r.w;
}

// Centres the controls met since the last line break as one group; texts and icons of the line are
// not moved. In a client width of 300, two controls of 80 take 164 with their gap, so they go to x
// = 68 and 152 and leave 68 on either side.
void DialogLayout::CentreControls(State& s) {
  if (s.line_ids.empty()) return;
  std::vector<Rect> rects;
  int total = 0;
  for (int id : s.line_ids) {
    rects.push_back(s.host->ControlRect(id));
    total += rects.back().w;
  }
  total += kControlGap * static_cast<int>(rects.size() - 1);
  int x = 4 + (client_.x - 8 - total) / 2;
  for (size_t i = 0; i < rects.size(); ++i) {
    rects[i].x = Clamp16(x);
    s.host->MoveControl(s.line_ids[i], rects[i]);
    x += rects[i].w + kControlGap;
  }
}
