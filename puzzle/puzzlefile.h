#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/status.h"
#include "foundation/vstring.h"

// Flags byte of a puzzle file.
enum PuzzleFileFlags : uint8_t {
  kPuzScrambled = 0x10,       // everything after the flags byte is scrambled under kPuzzleKey
  kPuzCutStyleSealed = 0x40,  // the default cut style takes part in the identity checksum (gifts)
};

// Picture kinds of the section directory.
enum PictureKind : uint8_t {
  kPictureBmp = 0,          // a BMP file at the picture offset
  kPictureJpeg = 1,         // a JPEG stream at the picture offset
  kPicturePaletteJpeg = 2,  // a palette header of kPaletteHeaderSize bytes, then a JPEG stream
};

// The level table: levels 0-4, then the custom level.
constexpr int kFileLevels = 5;
constexpr int kCustomLevel = 5;
constexpr int kLevelSlots = 6;

// Bytes in front of the JPEG stream of a kPicturePaletteJpeg picture, and palette entries a
// reader takes at most.
constexpr uint32_t kPaletteHeaderSize = 942;
constexpr int kMaxPaletteEntries = 235;

// The newest file this program reads: a file that asks for a higher program version is refused.
constexpr int kProgramVersion = 410;

// The section directory: where the pictures are. Offsets count from the start of the file.
struct PuzzleSections {
  uint32_t thumbnail = 0;  // a BMP file; 0 = none
  uint32_t picture = 0;
  uint32_t picture_length = 0;
  uint8_t picture_kind = kPicturePaletteJpeg;
  uint32_t cache = 0;       // the decoded picture appended by the opener; 0 = none
  uint32_t low_colour = 0;  // picture for screens of 16 colours or fewer; 0 = none
};

// Bytes of the directory and of the parameter and reserved blocks in front of it.
constexpr int kSectionDirectorySize = 21;
constexpr int kParameterBlockSize = 32;
constexpr int kReservedBlockSize = 32;

// What the header reader gives: the file's fixed fields and the items of its header text that
// the shelf and the load dialog need. The full header text stays in header_text for the opener.
struct PuzzleHeader {
  int format_version = 0;
  int required_version = 0;
  VString title;  // the "Tit:" item when present, else the title string of the file
  int level_count = 0;
  uint8_t flags = 0;
  VString header_text;  // as stored, unscrambled
  VString message;      // empty, or a kind digit and the sender's message(s)
  // Rows (first) and columns (second) of levels 0-4 from the "Med" items, and the custom level,
  // which files leave at 0. An undefined level is 0 x 0.
  int16_t first[kLevelSlots] = {};
  int16_t second[kLevelSlots] = {};
  bool nocustom = false;
  bool no_preview = false;
  int cut_style = 0;
  double scale = 1.0;
  uint32_t checksum = 0;  // as stored; 0 means "compute it"
  uint8_t reserved[kReservedBlockSize] = {};
  uint32_t scramble_start = 0;  // position right after the flags byte
  uint32_t directory = 0;       // position of the section directory
  PuzzleSections sections;
  uint32_t file_size = 0;

  // The levels defined: counted from level 0 up to the first one without rows, at most 5.
  int DefinedLevels() const;
};

// Reads a puzzle file's header from the whole file's bytes. name is only used in the status
// details. dash_separates reads the header text as the shelf does (a "-" ends the title).
// Every length and offset is checked against the bytes given: a file cut short or pointing past
// its end is kErrBadFile, a missing "PUZZ" kErrNotRecognised, a file for a newer program
// kErrNewerVersion with the version it asks for.
[[nodiscard]] Status ParsePuzzleHeader(const uint8_t* data, size_t size, const char* name,
                                       PuzzleHeader& header, bool dash_separates = false);

// The same from a file. Only the header is read; the pictures are not touched.
[[nodiscard]] Status ReadPuzzleHeader(const char* path, PuzzleHeader& header,
                                      bool dash_separates = false);

// The identity checksum: CRC-32 of the picture section's bytes, the twelve bytes of the six
// first numbers, the twelve of the second numbers (each 16-bit little-endian) and, when
// with_cut_style, the default cut style byte.
uint32_t PuzzleChecksum(const uint8_t* picture, size_t length, const int16_t first[kLevelSlots],
                        const int16_t second[kLevelSlots], bool with_cut_style, uint8_t cut_style);

// The identity checksum of a file whose header was read from data (the same bytes), computed
// afresh from its picture section, unscrambling it as it goes.
[[nodiscard]] Status ComputePuzzleChecksum(const uint8_t* data, size_t size,
                                           const PuzzleHeader& header, uint32_t& checksum);

// The bytes [at, at + n) of a puzzle file's data as they were before scrambling. The caller has
// checked that they lie inside the data.
std::vector<uint8_t> PlainBytes(const uint8_t* data, size_t at, size_t n,
                                const PuzzleHeader& header);

// "classic", "Starry", "Steps", "Debris", "Mosaic", "Squares"; "?" for any other number.
const char* CutStyleName(int style);

// A program version as people read it: 410 is "4.1", 425 "4.25".
VString VersionText(int version);
