/*
 * Writes score certificates as text, reads them back and checks the key each one carries. Puzzle
 * certificates come in a labelled form and a framed one between "BOC{" and "}EOC"; gift
 * certificates have a labelled form with their own fields. A key is made by rendering the fields
 * as text, folding that to a fixed number of bytes and passing it through EncrBits under a seed
 * taken from the score data. Readers fill the fields first, then render and seal them again and
 * compare the result with the key given. The rendered text is thus part of the format, and a
 * change to it invalidates keys already handed out.
 */
#include "scores/certificate.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "scores/encrbits.h"
#include "scores/scorekeys.h"
#include "scores/scoretext.h"

using namespace scoretext;

namespace {

constexpr char kProduct[] = "Quorvandil";
// Holds the three words NamesTheKind asks for, and the phrase from which both labelled readers
// start looking for values.
constexpr char kHeading[] = "****Quorvandil score certificate****\r\n";
constexpr char kClosing[] = "***************************************\r\n";  // 39

// Gives lines such as "-Moves : 120;". LabelledValues needs the ":" and the ";" to take them apart
// again.
std::string Labelled(const char* label, const std::string& value) {
  return std::string("-") + label + " : " + value + ";\r\n";
}

// ",NoRotable" and ",<style>" as the pieces line carries them.
std::string PiecesOptions(bool no_rotation, int style) {
  std::string out;
  if (no_rotation) out += ",NoRotable";
  const std::string name = StyleLongName(style);
  if (!name.empty()) out += "," + name;
  return out;
}

// Options after the grid or count of a pieces value: "NoRotable" and a style name, in any
// order, separated by "," (or blanks).
void ReadPiecesOptions(const std::string& text, int16_t* options, uint8_t* style) {
  std::string token;
  for (size_t i = 0; i <= text.size(); i++) {
    // A comma is supplied after the last character so that the final token is handled like the
    // others.
    const char c = i < text.size() ? text[i] : ',';
    if (c == ',' || c == ' ') {
      const std::string t = Lower(Trim(token));
      if (t == "norotable") *options |= kRankNoRotation;
      // Unknown words change nothing. Option bits are only added, while a later style name
      // replaces an earlier one.
      const int s = StyleFromLongName(t);
      if (s > 0) *style = static_cast<uint8_t>(s);
      token.clear();
      continue;
    }
    token += c;
  }
}

// Reads values such as "20x15,NoRotable" into 20 columns, 15 rows and the no-rotation bit. Each
// side must be 1 ... 10000, and the options are looked at only once the grid is accepted. On
// false, columns and rows may already have been written.
bool ReadGrid(const std::string& value, int32_t* columns, int32_t* rows, int16_t* options,
              uint8_t* style) {
  const size_t comma = value.find(',');
  const std::string grid = value.substr(0, comma);
  const size_t x = grid.find_first_of("xX");
  if (x == std::string::npos) return false;
  if (!ParseInt(grid.substr(0, x), columns) || !ParseInt(grid.substr(x + 1), rows)) return false;
  if (*columns <= 0 || *rows <= 0 || *columns > 10000 || *rows > 10000) return false;
  if (comma != std::string::npos) ReadPiecesOptions(value.substr(comma + 1), options, style);
  return true;
}

// The labelled values of a text from position from on: label (lower case) to value. A label
// is found after blanks and other non-letters at the start of a line; the value runs from the
// ":" to the next ";" or line end and is trimmed. The first of a label counts.
std::map<std::string, std::string> LabelledValues(const std::string& text, size_t from) {
  std::map<std::string, std::string> out;
  size_t i = from;
  while (i < text.size()) {
    size_t end = text.find_first_of("\r\n", i);
    if (end == std::string::npos) end = text.size();
    size_t a = i;
    while (a < end && !std::isalpha(static_cast<unsigned char>(text[a]))) a++;
    const size_t colon = text.find(':', a);
    // The search for ":" runs on past the line, so a hit beyond end means that this line has no
    // label. Only the first ":" separates, which lets a value contain more of them: "-Time :
    // 12:30;" gives "12:30".
    if (colon != std::string::npos && colon < end) {
      const std::string label = Lower(Trim(text.substr(a, colon - a)));
      size_t v_end = text.find(';', colon + 1);
      if (v_end == std::string::npos || v_end > end) v_end = end;
      if (!label.empty() && out.count(label) == 0) {
        out[label] = Trim(text.substr(colon + 1, v_end - colon - 1));
      }
    }
    i = end + 1;
  }
  return out;
}

// The body of the labelled form, used both for the text shown and for the key made from it.
// Labels, their order and number formats must therefore stay as they are. The key line is left
// out, since it is computed from these.
std::string CertificateLines(const Certificate& c) {
  const RankingEntry& e = c.entry;
  std::string t;
  t += Labelled("Puzzle", c.title.c_str());
  t += Labelled("PuzID", c.id.Empty() ? "0x0" : c.id.Text(true));
  t += Labelled("Pieces", std::to_string(c.columns) + "x" + std::to_string(c.rows) +
                              PiecesOptions(c.NoRotation(), c.style));
  t += Labelled("PackOwner", e.pack_owner.c_str());
  t += Labelled("Player", e.player.c_str());
  t += Labelled("Time", TimeText(e.time));
  t += Labelled("Solved", std::to_string(e.solved));
  t += Labelled("Moves", std::to_string(e.moves));
  t += Labelled("Helps", std::to_string(e.helps));
  t += Labelled("Score", std::to_string(e.score));
  return t;
}

// The seed of a certificate: the key forms of the player and the owner, so that neither case
// nor accents of the names change it, plus score, moves and time.
int32_t CertificateSeed(const RankingEntry& e) {
  return SafeSeed(SignedByteSum(KeyForm(e.player.c_str())) +
                  SignedByteSum(KeyForm(e.pack_owner.c_str())) + e.score + e.moves + e.time);
}

// Runs the block through EncrBits into an output of the same size and returns it as hex, so the
// key's length follows from the byte count the caller folded to.
std::string Seal(std::vector<uint8_t> block, int32_t seed) {
  std::vector<uint8_t> out(block.size(), 0);
  EncrBits(seed, block.data(), block.size(), out.data(), out.size(), false);
  return Hex(out);
}

// Compares the decoded bytes, not the hex text. A given key that cannot be decoded counts as
// different, not as an error.
bool SameKey(const std::string& given, const std::string& made) {
  std::vector<uint8_t> a, b;
  return ParseHex(given, &a) && ParseHex(made, &b) && a == b;
}

// The "puzid" value of a certificate text, or empty.
std::string PuzIdValue(const std::string& text) {
  const size_t at = FindNoCase(text, "puzid");
  if (at == std::string::npos) return std::string();
  const size_t colon = text.find(':', at);
  const size_t end = text.find_first_of(";\r\n", at);
  // A ":" after the end of the value belongs to some later field, so the id is taken as absent.
  // "-PuzID : 0x1A(gift);" gives "0x1A(gift)", with the suffix the two kinds are told apart by.
  if (colon == std::string::npos || (end != std::string::npos && colon > end)) {
    return std::string();
  }
  return Trim(
      text.substr(colon + 1, end == std::string::npos ? std::string::npos : end - colon - 1));
}

bool NamesTheKind(const std::string& text) {
  return FindNoCase(text, kProduct) != std::string::npos &&
         FindNoCase(text, "score") != std::string::npos &&
         FindNoCase(text, "certificate") != std::string::npos;
}

// The content of the framed form from which its key is made. It has a level line, which the
// labelled form lacks, and no dashes or semicolons. The ten values before the id stand in the
// order in which ReadFramed takes them by position.
std::string FramedContent(const Certificate& c) {
  std::string t;
  t += "Puzzle:" + std::string(c.title.c_str()) + "\r\n";
  t += "Level:" + std::to_string(c.level) + "\r\n";
  t += "Pieces:" + std::to_string(c.columns) + "x" + std::to_string(c.rows) +
       PiecesOptions(c.NoRotation(), c.style) + "\r\n";
  const RankingEntry& e = c.entry;
  t += "PackOwner:" + std::string(e.pack_owner.c_str()) + "\r\n";
  t += "Player:" + std::string(e.player.c_str()) + "\r\n";
  t += "Time:" + TimeText(e.time) + "\r\n";
  t += "Solved:" + std::to_string(e.solved) + "\r\n";
  t += "Moves:" + std::to_string(e.moves) + "\r\n";
  t += "Helps:" + std::to_string(e.helps) + "\r\n";
  t += "Score:" + std::to_string(e.score) + "\r\n";
  // The id line is written only for an id of four words whose first is not 0; otherwise the sealed
  // text has no such line at all.
  if (c.id.words.size() == 4 && c.id.words[0] != 0) t += "PuzID:" + c.id.Text(false) + "\r\n";
  return t;
}

// Takes the ten values by position, so apart from "puzid" the wording of the labels does not
// matter. Returns false when a frame, a value or a number is missing or unreadable; c may then be
// partly filled. The key is only stored here, and ReadCertificate checks it.
bool ReadFramed(const std::string& text, Certificate* c) {
  const size_t open = text.find("BOC{");
  const size_t close = text.find("}EOC", open == std::string::npos ? 0 : open);
  if (open == std::string::npos || close == std::string::npos) return false;
  c->framed = true;
  // The values in their order, each after a label up to ":".
  std::vector<std::string> values;
  size_t i = open + 4;
  while (i < close && values.size() < 10) {
    size_t end = text.find_first_of("\r\n", i);
    if (end == std::string::npos || end > close) end = close;
    const size_t colon = text.find(':', i);
    if (colon != std::string::npos && colon < end) {
      const std::string label = Lower(Trim(text.substr(i, colon - i)));
      // The id is passed over so that it does not shift the positions of the ten values; it is
      // read separately below.
      if (label != "puzid") values.push_back(Trim(text.substr(colon + 1, end - colon - 1)));
    }
    i = end + 1;
  }
  if (values.size() < 10) return false;
  c->title = values[0].substr(0, 255).c_str();
  int32_t level = 0, solved = 0, moves = 0, helps = 0;
  if (!ParseInt(values[1], &level) || level < 0 || level > kCustomLevelIndex) return false;
  c->level = level;
  if (!ReadGrid(values[2], &c->columns, &c->rows, &c->options, &c->style)) return false;
  RankingEntry& e = c->entry;
  e.pack_owner = values[3].substr(0, 255).c_str();
  e.player = CleanPlayer(values[4].substr(0, 255)).c_str();
  if (!ParseTime(values[5], &e.time) || !ParseInt(values[6], &solved) ||
      !ParseInt(values[7], &moves) || !ParseInt(values[8], &helps) ||
      !ParseGrouped(values[9], &e.score)) {
    return false;
  }
  e.solved = static_cast<int16_t>(solved);
  e.moves = static_cast<int16_t>(moves);
  e.helps = static_cast<int16_t>(helps);
  // The id is optional: Parse's result is not looked at, so a missing or unreadable one does not
  // reject the certificate here. The 6 is the length of "PuzID:".
  const size_t id_at = text.find("PuzID:", open);
  if (id_at != std::string::npos) {
    const size_t end = text.find_first_of(" \t\r\n}", id_at + 6);
    PuzId::Parse(
        text.substr(id_at + 6, end == std::string::npos ? std::string::npos : end - id_at - 6),
        &c->id);
  }
  // The key stands in a frame of its own, searched for from the content's opening mark onwards,
  // and must be there.
  const size_t k = text.find("BOK{", open);
  const size_t k_end = text.find("}EOK", k == std::string::npos ? 0 : k);
  if (k == std::string::npos || k_end == std::string::npos) return false;
  c->key = text.substr(k + 4, k_end - k - 4);
  return true;
}

}  // namespace

// The frame marks together with the product name are enough for the framed form. The labelled form
// must name the kind and have an id without "(gift)", which leaves gift certificates to
// IsGiftCertificateText. The product name must match in case here, unlike in NamesTheKind.
bool IsCertificateText(const std::string& text) {
  if (text.find(kProduct) == std::string::npos) return false;
  if (text.find("BOC{") != std::string::npos && text.find("}EOC") != std::string::npos) {
    return true;
  }
  if (!NamesTheKind(text)) return false;
  const std::string id = PuzIdValue(text);
  return !id.empty() && FindNoCase(id, "(gift)") == std::string::npos;
}

bool IsGiftCertificateText(const std::string& text) {
  if (!NamesTheKind(text)) return false;
  return FindNoCase(PuzIdValue(text), "(gift)") != std::string::npos;
}

// Reads neither c.key nor c.level, so the key of a certificate just read can be made again from
// its other fields. The lines go through KeyForm before folding, as the names do for the seed.
std::string CertificateKey(const Certificate& c) {
  return Seal(Fold(KeyForm(CertificateLines(c)), scorekeys::kCertKeyBytes),
              CertificateSeed(c.entry));
}

// Unlike CertificateKey, this folds the content as it stands, without KeyForm; only the names in
// the seed go through it.
std::string FramedCertificateKey(const Certificate& c) {
  return Seal(Fold(FramedContent(c), scorekeys::kFramedKeyBytes), CertificateSeed(c.entry));
}

// Also stores the new key in c, so that the record and the returned text agree.
std::string CertificateText(Certificate& c) {
  c.key = CertificateKey(c);
  return kHeading + CertificateLines(c) + Labelled("Key", c.key) + kClosing;
}

// The result tells only whether the text could be read. A certificate with a wrong key still
// returns true, with c->invalid set, so callers must look at both. c is reset first and may be
// partly filled when false is returned.
bool ReadCertificate(const std::string& text, Certificate* c) {
  *c = Certificate();
  if (!IsCertificateText(text)) return false;
  c->entry.key = kKeyReceived;
  // The same test as in IsCertificateText: with frame marks present the framed reader decides
  // alone, and its failure does not fall back to the labelled form.
  if (text.find("BOC{") != std::string::npos && text.find("}EOC") != std::string::npos) {
    if (!ReadFramed(text, c)) return false;
    c->entry.pieces = static_cast<int16_t>(c->columns * c->rows);
    c->invalid = !SameKey(c->key, FramedCertificateKey(*c));
    return true;
  }
  // Anything in front of the heading, such as the lines of a message around it, is left out of the
  // search for labels.
  const size_t from = FindNoCase(text, "Quorvandil score");
  if (from == std::string::npos) return false;
  const auto v = LabelledValues(text, from);
  // A missing label reads as an empty string, so each field below decides by its own check whether
  // that is acceptable.
  auto get = [&](const char* label) {
    auto it = v.find(label);
    return it == v.end() ? std::string() : it->second;
  };
  c->title = get("puzzle").substr(0, 255).c_str();
  if (c->title.IsEmpty()) return false;
  if (!PuzId::Parse(get("puzid"), &c->id)) return false;
  if (!ReadGrid(get("pieces"), &c->columns, &c->rows, &c->options, &c->style)) return false;
  RankingEntry& e = c->entry;
  e.pack_owner = get("packowner").substr(0, 255).c_str();
  e.player = CleanPlayer(get("player").substr(0, 255)).c_str();
  int32_t solved = 0, moves = 0, helps = 0;
  if (!ParseTime(get("time"), &e.time) || !ParseGrouped(get("score"), &e.score) ||
      !ParseInt(get("solved"), &solved) || !ParseInt(get("moves"), &moves) ||
      !ParseInt(get("helps"), &helps)) {
    return false;
  }
  e.solved = static_cast<int16_t>(solved);
  e.moves = static_cast<int16_t>(moves);
  e.helps = static_cast<int16_t>(helps);
  e.pieces = static_cast<int16_t>(c->columns * c->rows);
  c->key = get("key");
  // Must come after all fields are filled, because CertificateKey renders the lines again from
  // them.
  c->invalid = !SameKey(c->key, CertificateKey(*c));
  return true;
}

namespace {

// The gift counterpart of CertificateLines, and likewise both shown and sealed. Pieces is a plain
// count instead of a grid, there is no owner, and the points are written grouped. An id of 26
// becomes "0x1A(gift)".
std::string GiftLines(const GiftScore& s) {
  char id[16];
  std::snprintf(id, sizeof id, "0x%X", s.id);
  std::string t;
  t += Labelled("Puzzle", s.title.c_str());
  t += std::string("-PuzID : ") + id + "(gift);\r\n";
  t += Labelled("Pieces", std::to_string(s.pieces) +
                              PiecesOptions((s.options & kRankNoRotation) != 0, s.style));
  t += Labelled("Player", s.player.c_str());
  t += Labelled("Time", TimeText(s.time));
  t += Labelled("Helps", std::to_string(s.helps));
  t += Labelled("Solved", std::to_string(s.solved));
  t += Labelled("Moves", std::to_string(s.moves));
  t += Labelled("Points", Grouped(s.points));
  return t;
}

}  // namespace

// The seed comes from time and points alone, without the player's name. The division drops the
// remainder: a time of 12345 with 678 points gives 123 + 678 = 801 as the argument of SafeSeed.
// The sum is taken in 64 bits.
std::string GiftCertificateKey(const GiftScore& s) {
  return Seal(Fold(KeyForm(GiftLines(s)), scorekeys::kGiftKeyBytes),
              SafeSeed(int64_t{s.time} / 100 + s.points));
}

std::string GiftCertificateText(GiftScore& s) {
  s.key = GiftCertificateKey(s);
  return kHeading + GiftLines(s) + Labelled("Key", s.key) + kClosing;
}

// Works like ReadCertificate: false means unreadable, while a wrong key still returns true. The
// flag has the opposite sense, though: s->valid is true when the key matches.
bool ReadGiftCertificate(const std::string& text, GiftScore* s) {
  *s = GiftScore();
  if (!IsGiftCertificateText(text)) return false;
  const size_t from = FindNoCase(text, "Quorvandil score");
  if (from == std::string::npos) return false;
  const auto v = LabelledValues(text, from);
  auto get = [&](const char* label) {
    auto it = v.find(label);
    return it == v.end() ? std::string() : it->second;
  };
  s->title = get("puzzle").substr(0, 255).c_str();
  std::string id = get("puzid");
  const size_t gift = FindNoCase(id, "(gift)");
  // The suffix is cut off because only the number before it goes to Parse. A gift id must be
  // exactly one word, whereas puzzle ids may have more.
  if (gift != std::string::npos) id = id.substr(0, gift);
  PuzId pid;
  if (s->title.IsEmpty() || !PuzId::Parse(id, &pid) || pid.words.size() != 1) return false;
  s->id = pid.words[0];
  const std::string pieces = get("pieces");
  const size_t comma = pieces.find(',');
  // Without a comma, substr takes the whole value, so "300" and "300,NoRotable" both give 300.
  if (!ParseInt(pieces.substr(0, comma), &s->pieces)) return false;
  if (comma != std::string::npos)
    ReadPiecesOptions(pieces.substr(comma + 1), &s->options, &s->style);
  s->player = CleanPlayer(get("player").substr(0, 255)).c_str();
  if (!ParseTime(get("time"), &s->time) || !ParseGrouped(get("points"), &s->points) ||
      !ParseInt(get("helps"), &s->helps) || !ParseInt(get("solved"), &s->solved) ||
      !ParseInt(get("moves"), &s->moves)) {
    return false;
  }
  s->key = get("key");
  s->valid = SameKey(s->key, GiftCertificateKey(*s));
  return true;
}
