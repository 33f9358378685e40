/*
 * Describes one file on an output stream, either as aligned text lines or as one JSON object.
 * RunPuzzleInfo decides what the file is: a saved game or a gift ranking by its path, a ranking by
 * its unmasked first bytes, and otherwise a puzzle. Each branch reads and parses the file before
 * it prints its report, so a file that fails there yields just the error from PrintError. Stored
 * texts pass through Utf8 on their way out, and the JSON and text printers work from the same
 * parsed structures. The result is an exit code: 0 when the report was written, 1 on an error.
 */
#include "app/info.h"

#include <strings.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "foundation/file.h"
#include "platform/sys/codepage.h"
#include "puzzle/headertext.h"
#include "puzzle/puzzlefile.h"
#include "puzzle/savedgame.h"
#include "scores/giftranking.h"
#include "scores/ranking.h"
#include "scores/scoretext.h"

namespace {

using Json = nlohmann::ordered_json;

// Our texts are Windows-1252; terminals and JSON readers expect UTF-8 (file names come out
// byte for byte).
std::string Utf8(const char* text) {
  return plat::NativePath(text);
}

// The value of an item as a person reads it. "urlG:" keeps the slashes of its address as byte 3
// and puts byte 4 before the date; they are shown as "/" and "?".
std::string ItemValue(const HeaderText::Item& item) {
  // Works on a copy, so the item keeps its stored bytes. The swap comes before the conversion to
  // UTF-8: a stored value of a, byte 3, b, byte 4, c is shown as "a/b?c".
  std::string value = item.value.c_str();
  if (EqualsNoCase(item.key, "urlG")) {
    for (char& c : value) {
      if (c == '\x03') c = '/';
      if (c == '\x04') c = '?';
    }
  }
  return Utf8(value.c_str());
}

// The header text's items: a count, then one line each, labels padded to width.
void PrintItems(FILE* out, const char* header_text, int width) {
  // The callers pass the label width of their own lines, 18 for a puzzle and 22 for a saved game,
  // so that the columns meet. The width is a minimum counted in bytes; a longer key is printed
  // whole.
  std::vector<HeaderText::Item> items = HeaderText::List(header_text);
  std::fprintf(out, "%-*s%zu %s\n", width, "Header text", items.size(),
               items.size() == 1 ? "item" : "items");
  for (const HeaderText::Item& item : items) {
    std::string key = "  " + Utf8(item.key);
    std::fprintf(out, "%-*s%s\n", width, key.c_str(),
                 item.flag ? "(flag)" : ItemValue(item).c_str());
  }
}

// The same as one JSON object: a flag item is true, the others their values.
Json ItemsJson(const char* header_text) {
  // Starts as an empty object so that a header text without items gives {} and not null. When a
  // key occurs twice the later value replaces the earlier one, while PrintItems lists both.
  Json items = Json::object();
  for (const HeaderText::Item& item : HeaderText::List(header_text)) {
    if (item.flag) {
      items[Utf8(item.key)] = true;
    } else {
      items[Utf8(item.key)] = ItemValue(item);
    }
  }
  return items;
}

std::string FlagNames(uint8_t flags) {
  // Joins the names of the set bits with commas. Bits outside the two known ones are gathered
  // under "other bits", so an unfamiliar flag still shows; with no bit set the answer is "none".
  std::string names;
  auto add = [&](const char* name) {
    if (!names.empty()) names += ", ";
    names += name;
  };
  if (flags & kPuzScrambled) add("scrambled");
  if (flags & kPuzCutStyleSealed) add("gift: cut style in the checksum");
  if (flags & ~(kPuzScrambled | kPuzCutStyleSealed)) add("other bits");
  return names.empty() ? "none" : names;
}

const char* KindName(int kind) {
  switch (kind) {
    case kPictureBmp:
      return "BMP";
    case kPictureJpeg:
      return "JPEG";
    case kPicturePaletteJpeg:
      return "JPEG behind a palette header";
    // Kinds come from the file, so a number outside the known ones must still get a name.
    default:
      return "unknown";
  }
}

// The sender's messages: a kind digit, then the opening or the closing message, or both
// separated by byte 1.
std::string MessageText(const VString& message) {
  if (message.IsEmpty()) return "none";
  // Skips the kind digit; the empty message has already returned, so there is a first byte to
  // skip.
  std::string text = Utf8(message.c_str() + 1);
  // Built with append: chains of + on temporaries trip a false -Wrestrict in GCC 12 at -O3.
  std::string out;
  auto quoted = [&out](const char* label, const std::string& value) {
    out.append(label).append(" \"").append(value).append("\"");
  };
  switch (message.At(0)) {
    case '0':
      quoted("opening", text);
      break;
    case '1':
      quoted("closing", text);
      break;
    case '2': {
      // Example: "2Hi", byte 1, "Bye" gives opening "Hi", closing "Bye". Without a byte 1 find
      // returns npos, substr then takes the whole text as the opening, and no closing part is
      // added.
      size_t cut = text.find('\x01');
      quoted("opening", text.substr(0, cut));
      if (cut != std::string::npos) {
        out.append(", ");
        quoted("closing", text.substr(cut + 1));
      }
      break;
    }
    default:
      // With any other first byte the message is quoted whole, that byte included, so nothing of
      // it is lost from the report.
      out.append("\"").append(Utf8(message.c_str())).append("\"");
  }
  return out;
}

std::string Offset(uint32_t offset) {
  // Offset 0 stands for a section the puzzle does not have.
  return offset ? "at " + std::to_string(offset) : std::string("none");
}

void PrintText(FILE* out, const char* path, const PuzzleHeader& h, uint32_t computed) {
  // Pads the label to 18 columns, the same width handed to PrintItems at the end. The value is
  // written out at once, which lets the lines below reuse buf.
  auto line = [out](const char* label, const std::string& value) {
    std::fprintf(out, "%-18s%s\n", label, value.c_str());
  };
  char buf[128];
  line("Puzzle file", Utf8(path));
  line("Title", Utf8(h.title));
  line("Format version", std::to_string(h.format_version));
  // A required version of 0 means that any version will do, so it is not passed to VersionText.
  line("Required version", h.required_version ? std::to_string(h.required_version) + " (" +
                                                    VersionText(h.required_version).c_str() + ")"
                                              : std::string("0 (any)"));
  std::snprintf(buf, sizeof buf, "0x%02X (%s)", h.flags, FlagNames(h.flags).c_str());
  line("Flags", buf);
  line("Level count", std::to_string(h.level_count));
  for (int i = 0; i < h.DefinedLevels(); i++) {
    // The cast comes before the multiplication so that the product is worked out as a long. A
    // level of 20 by 30 prints "20 x 30, 600 pieces".
    std::snprintf(buf, sizeof buf, "%d x %d, %ld pieces", h.first[i], h.second[i],
                  static_cast<long>(h.first[i]) * h.second[i]);
    line(("  level " + std::to_string(i)).c_str(), buf);
  }
  // The custom level's size sits in the same two arrays as the fixed levels, at index
  // kCustomLevel.
  std::snprintf(buf, sizeof buf, "%d x %d", h.first[kCustomLevel], h.second[kCustomLevel]);
  line("  custom", buf);
  line("No custom level", h.nocustom ? "yes" : "no");
  line("No preview", h.no_preview ? "yes" : "no");
  std::snprintf(buf, sizeof buf, "%d (%s)", h.cut_style, CutStyleName(h.cut_style));
  line("Cut style", buf);
  std::snprintf(buf, sizeof buf, "%g", h.scale);
  line("Picture scale", buf);
  // Both sums are shown, with a remark when they are unequal. A mismatch is a finding of the
  // report and not an error: the exit code stays as it is.
  std::snprintf(buf, sizeof buf, "stored 0x%08X, computed 0x%08X%s", h.checksum, computed,
                h.checksum == computed ? "" : " (they differ)");
  line("Checksum", buf);
  line("Sections", "file of " + std::to_string(h.file_size) + " bytes, directory at " +
                       std::to_string(h.directory));
  line("  thumbnail", Offset(h.sections.thumbnail));
  std::snprintf(buf, sizeof buf, "at %u, %u bytes, kind %d (%s)", h.sections.picture,
                h.sections.picture_length, h.sections.picture_kind,
                KindName(h.sections.picture_kind));
  line("  picture", buf);
  line("  cache", Offset(h.sections.cache));
  line("  low colour", Offset(h.sections.low_colour));
  line("Message", MessageText(h.message));
  PrintItems(out, h.header_text, 18);
}

void PrintJson(FILE* out, const PuzzleHeader& h, uint32_t computed) {
  // An array from the start, so that a puzzle with no defined levels gives [] and not null. A
  // level's index is its position in the list.
  Json levels = Json::array();
  for (int i = 0; i < h.DefinedLevels(); i++) {
    levels.push_back({{"rows", h.first[i]},
                      {"columns", h.second[i]},
                      {"pieces", static_cast<long>(h.first[i]) * h.second[i]}});
  }
  Json items = ItemsJson(h.header_text);
  // Json is the ordered kind, so the fields come out in the order written here. The message goes
  // in as stored, with its kind digit and separator, unlike the text report, which takes it apart
  // through MessageText.
  Json j = {
      {"title", Utf8(h.title)},
      {"format_version", h.format_version},
      {"required_version", h.required_version},
      {"flags", h.flags},
      {"levels", levels},
      {"custom", {{"rows", h.first[kCustomLevel]}, {"columns", h.second[kCustomLevel]}}},
      {"level_count", h.level_count},
      {"nocustom", h.nocustom},
      {"nopreview", h.no_preview},
      {"cut_style", h.cut_style},
      {"scale", h.scale},
      {"checksum_stored", h.checksum},
      {"checksum_computed", computed},
      {"sections",
       {{"thumbnail", h.sections.thumbnail},
        {"picture", h.sections.picture},
        {"picture_length", h.sections.picture_length},
        {"picture_kind", h.sections.picture_kind},
        {"cache", h.sections.cache},
        {"low_colour", h.sections.low_colour}}},
      {"message", Utf8(h.message)},
      {"items", items},
  };
  // File names pass through byte for byte and may not be valid UTF-8. With the replace handler
  // dump puts a replacement character for such bytes; the default handler would throw.
  std::fprintf(out, "%s\n", j.dump(2, ' ', false, Json::error_handler_t::replace).c_str());
}

// Reports a failure in the form the caller asked for, on the same stream as a normal report, so a
// JSON reader gets JSON here too. Its return value is the exit code, which callers pass straight
// on.
int PrintError(FILE* out, bool json, const Status& status) {
  // The text is fetched before Take is called on the status.
  std::string text = Utf8(status.Text());
  int code = status.Take();
  if (json) {
    Json j = {{"error", code}, {"text", text}};
    std::fprintf(out, "%s\n", j.dump(2, ' ', false, Json::error_handler_t::replace).c_str());
  } else {
    std::fprintf(out, "%s\n", text.c_str());
  }
  return 1;
}

// Writes into the caller's buffer and returns it, so the result lasts only until that buffer is
// used again. A custom level shows its rows and columns, since it has no level number to print.
const char* LevelName(const SavedGame& g, char* buf, size_t size) {
  if (g.level == kSavedCustomLevel) {
    std::snprintf(buf, size, "custom, %d x %d", g.custom_rows, g.custom_columns);
  } else {
    std::snprintf(buf, size, "%d", g.level);
  }
  return buf;
}

// Whether a game has a password, never the check value itself.
const char* PasswordKind(const SavedGame& g) {
  // Judged by length alone: 0 is no password, 1 to 12 the old plain form, 13 and more the other
  // one.
  if (g.password.Length() == 0) return "none";
  return g.password.Length() <= 12 ? "yes (old plain form)" : "yes";
}

// A saved game's fields. The header text's items are listed as they stand, the password only
// as present or not.
void PrintSavedText(FILE* out, const char* path, const SavedGame& g) {
  auto line = [out](const char* label, const std::string& value) {
    std::fprintf(out, "%-22s%s\n", label, value.c_str());
  };
  char buf[128];
  line("Saved game", Utf8(path));
  line("Format version", std::to_string(g.version));
  line("Game name", Utf8(g.name));
  line("Player", Utf8(g.player));
  line("Password", PasswordKind(g));
  line("Puzzle", Utf8(g.puzzle_path));
  line("Level", LevelName(g, buf, sizeof buf));
  std::snprintf(buf, sizeof buf, "%d (%s)", g.cut_style, CutStyleName(g.cut_style));
  line("Cut style", buf);
  line("Seed", std::to_string(g.seed));
  line("Join points", std::to_string(g.join_points));
  // Whole hours, then minutes and seconds cut to 0 to 59. Example: 3725000 ms gives 1 hour, 62 %
  // 60 = 2 minutes and 3725 % 60 = 5 seconds, shown as 1:02:05.
  std::snprintf(buf, sizeof buf, "%u ms (%u:%02u:%02u)", g.elapsed, g.elapsed / 3600000,
                g.elapsed / 60000 % 60, g.elapsed / 1000 % 60);
  line("Time played", buf);
  line("Moves", std::to_string(g.moves));
  line("Helps",
       std::to_string(g.helps) + ", " + std::to_string(g.help_join_points) + " help join points");
  line("Preview join points", std::to_string(g.preview_join_points));
  line("Edges mode used", g.edges_mode_used ? "yes" : "no");
  line("Boxes", std::to_string(g.boxes.size()));
  PrintItems(out, g.header_text, 22);
}

void PrintSavedJson(FILE* out, const SavedGame& g) {
  Json items = ItemsJson(g.header_text);
  // The "custom" field tells a reader which fields follow: rows and columns for a custom level, an
  // index for a fixed one. Lists made up of name and value pairs become JSON objects.
  Json level = g.level == kSavedCustomLevel
                   ? Json{{"custom", true}, {"rows", g.custom_rows}, {"columns", g.custom_columns}}
                   : Json{{"custom", false}, {"index", g.level}};
  Json j = {
      {"saved_game", true},
      {"format_version", g.version},
      {"name", Utf8(g.name)},
      {"player", Utf8(g.player)},
      {"password", g.password.Length() > 0},
      {"puzzle", Utf8(g.puzzle_path)},
      {"level", level},
      {"cut_style", g.cut_style},
      {"seed", g.seed},
      {"join_points", g.join_points},
      {"elapsed_ms", g.elapsed},
      {"moves", g.moves},
      {"helps", g.helps},
      {"help_join_points", g.help_join_points},
      {"preview_join_points", g.preview_join_points},
      {"edges_mode_used", g.edges_mode_used != 0},
      {"boxes", g.boxes.size()},
      {"items", items},
  };
  std::fprintf(out, "%s\n", j.dump(2, ' ', false, Json::error_handler_t::replace).c_str());
}

int RunSavedGameInfo(const char* path, bool json, FILE* out) {
  SavedGame game;
  Status st = ReadSavedGame(path, game);
  // Reading fails before anything is printed, so the output holds either the error or the report.
  if (st.Failed()) return PrintError(out, json, st);
  if (json) {
    PrintSavedJson(out, game);
  } else {
    PrintSavedText(out, path, game);
  }
  // Flushing brings out write errors still held back by buffering, such as a full disk; they turn
  // the exit code into 1.
  return std::fflush(out) == 0 ? 0 : 1;
}

// A ranking file's identity comes from its name: the puzzle's file name, the level digit, "R"
// without rotation and the cut style's letter.
Json RankingIdentity(const std::string& path) {
  // stem drops the last extension only. "Cats.2R" gives the puzzle file "Cats", level 2 and no
  // rotation.
  const std::string name = std::filesystem::path(path).stem().string();
  const std::string ext = std::filesystem::path(path).extension().string();
  Json id = {{"puzzle_file", Utf8(name.c_str())}};
  // Without a digit from 0 to 5 right after the dot the name follows another pattern, and the
  // identity holds the puzzle file alone.
  if (ext.size() >= 2 && ext[1] >= '0' && ext[1] <= '5') {
    id["level"] = ext[1] - '0';
    // The search starts at index 2, behind the dot and the level digit.
    id["no_rotation"] = ext.find('R', 2) != std::string::npos;
    // Style 0 stays when none of the letters for styles 1 to 5 is found; should several match, the
    // highest style wins.
    int style = 0;
    for (int s = 1; s < 6; s++) {
      if (ext.find(scoretext::StyleLetter(s), 2) != std::string::npos) style = s;
    }
    id["cut_style"] = style;
  }
  return id;
}

// The callers build the JSON value in either mode; the text callback runs only when text is
// wanted. The callbacks capture by reference, which works because they are called before this
// function returns.
int PrintJsonOrText(FILE* out, bool json, const Json& j, const std::function<void()>& text) {
  if (json) {
    std::fprintf(out, "%s\n", j.dump(2, ' ', false, Json::error_handler_t::replace).c_str());
  } else {
    text();
  }
  return std::fflush(out) == 0 ? 0 : 1;
}

int RunRankingInfo(const char* path, const std::vector<RankingEntry>& entries, bool json,
                   FILE* out) {
  // Entries keep the order in which they were parsed; nothing is sorted here, and the numbers in
  // the text report simply count them from 1.
  Json list = Json::array();
  for (const RankingEntry& e : entries) {
    list.push_back({{"key", Utf8(e.key)},
                    {"player", Utf8(e.player)},
                    {"pack_owner", Utf8(e.pack_owner)},
                    {"score", e.score},
                    {"time_ms", e.time},
                    {"helps", e.helps},
                    {"moves", e.moves},
                    {"solved", e.solved},
                    {"pieces", e.pieces},
                    {"extra", Utf8(e.extra)}});
  }
  const Json id = RankingIdentity(path);
  Json j = {{"ranking", true}, {"identity", id}, {"entries", list}};
  return PrintJsonOrText(out, json, j, [&] {
    std::fprintf(out, "%-22s%s\n", "Ranking file", Utf8(path).c_str());
    std::fprintf(out, "%-22s%s\n", "Identity", id.dump().c_str());
    int n = 1;
    for (const RankingEntry& e : entries) {
      std::fprintf(out, "%2d. %s (%s) owner %s: score %d, time %s, helps %d, moves %d, solved %d",
                   n++, Utf8(e.player).c_str(), Utf8(e.key).c_str(), Utf8(e.pack_owner).c_str(),
                   e.score, scoretext::TimeText(e.time).c_str(), e.helps, e.moves, e.solved);
      // A piece count of 0 is left out of the text line, while the JSON form carries it as 0.
      if (e.pieces) std::fprintf(out, ", pieces %d", e.pieces);
      std::fprintf(out, "\n");
    }
  });
}

int RunGiftRankingInfo(const char* path, bool json, FILE* out) {
  std::vector<uint8_t> bytes;
  Status st = ReadWholeFile(path, bytes);
  if (st.Failed()) return PrintError(out, json, st);
  // The file is masked on disk. The mask is taken off in place and over the whole buffer, and has
  // to be off before the text is parsed.
  MaskRankingBytes(bytes.data(), bytes.size());
  GiftRanking r;
  if (!ParseGiftRankingText(std::string(bytes.begin(), bytes.end()), &r)) {
    return PrintError(out, json, Status(kErrNotRecognised, path));
  }
  Json list = Json::array();
  for (const GiftEntry& e : r.entries) {
    list.push_back({{"player", Utf8(e.player)},
                    {"points", e.points},
                    {"time_ms", e.time},
                    {"helps", e.helps},
                    {"solved", e.solved},
                    {"moves", e.moves}});
  }
  char id[16];
  // The id is kept as hexadecimal text so that both forms of the report show it alike; in JSON it
  // is therefore a string and not a number.
  std::snprintf(id, sizeof id, "0x%X", r.id);
  Json j = {{"gift_ranking", true},
            {"identity",
             {{"title", Utf8(r.title)},
              {"puzzle_id", id},
              {"pieces", r.pieces},
              {"no_rotation", (r.options & kRankNoRotation) != 0},
              {"cut_style", r.style}}},
            {"entries", list}};
  return PrintJsonOrText(out, json, j, [&] {
    std::fprintf(out, "%-22s%s\n", "Gift ranking", Utf8(path).c_str());
    std::fprintf(out, "%-22s%s\n", "Title", Utf8(r.title).c_str());
    std::fprintf(out, "%-22s%s\n", "Puzzle id", id);
    std::fprintf(out, "%-22s%d\n", "Pieces", r.pieces);
    int n = 1;
    for (const GiftEntry& e : r.entries) {
      std::fprintf(out, "%2d. %s: points %d, time %s, helps %d, solved %d, moves %d\n", n++,
                   Utf8(e.player).c_str(), e.points, scoretext::TimeText(e.time).c_str(), e.helps,
                   e.solved, e.moves);
    }
  });
}

}  // namespace

int RunPuzzleInfo(const char* path, bool json, FILE* out) {
  // The order of the tests matters: the two told by path come first, then the ranking's marker,
  // and whatever is left is parsed as a puzzle.
  if (IsSavedGamePath(path)) return RunSavedGameInfo(path, json, out);
  const std::string p(path);
  // ".GiftRanking" is 12 characters long; asking for more than 12 demands a name before it and
  // keeps the pointer inside the string. Upper and lower case count the same.
  if (p.size() > 12 && strcasecmp(p.c_str() + p.size() - 12, ".GiftRanking") == 0) {
    return RunGiftRankingInfo(path, json, out);
  }
  {
    // A ranking file is told by its masked begin marker.
    std::vector<uint8_t> bytes;
    Status rst = ReadWholeFile(path, bytes);
    // Fewer than 7 bytes cannot hold the marker, and the comparison would read past the end of the
    // buffer.
    if (rst.Ok() && bytes.size() >= 7) {
      MaskRankingBytes(bytes.data(), bytes.size());
      if (std::memcmp(bytes.data(), "QVRRBOF", 7) == 0) {
        std::vector<RankingEntry> entries;
        if (!ParseRankingBytes(bytes.data(), bytes.size(), &entries)) {
          // Once the marker has matched, the file is a ranking for good: a parse failure is
          // reported as a bad file and not tried as a puzzle.
          return PrintError(out, json, Status(kErrBadFile, path));
        }
        return RunRankingInfo(path, entries, json, out);
      }
    } else {
      // A failure of this first read is not reported here; the second read below reports its own.
      rst.Take();
    }
  }
  std::vector<uint8_t> bytes;
  // Read afresh, because the test for a ranking changed its buffer in place and the puzzle parser
  // needs the bytes as they are in the file.
  Status st = ReadWholeFile(path, bytes);
  if (st.Failed()) return PrintError(out, json, st);
  PuzzleHeader header;
  st = ParsePuzzleHeader(bytes.data(), bytes.size(), path, header);
  if (st.Failed()) return PrintError(out, json, st);
  uint32_t computed = 0;
  // The sum is taken over the same bytes with the parsed header, so it can only follow a
  // successful parse.
  st = ComputePuzzleChecksum(bytes.data(), bytes.size(), header, computed);
  if (st.Failed()) return PrintError(out, json, st);
  if (json) {
    PrintJson(out, header, computed);
  } else {
    PrintText(out, path, header, computed);
  }
  return std::fflush(out) == 0 ? 0 : 1;
}
