/*
 * Gathers facts about the machine and its screen and writes them, with byte sums of the program
 * file and the lines of the settings, as one text report. GatherSystemFacts fills a
 * SystemReportFacts, and the caller adds the puzzle's mask depth before SystemReportText turns the
 * record into text. The sums come from a buffer in memory or from ProgramByteSums, and both ways
 * end in the same SystemReportText, so the layout is written once. That writer asks nothing of the
 * machine, so equal inputs give equal text.
 */
#include "options/systemreport.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>

#include "graphics/screenformat.h"
#include "platform/gfx/surface.h"

namespace {

// The order must match the caps array in GatherSystemFacts, since names and values are paired by
// index alone.
const char* const kCapNames[14] = {"Technol",    "HRes:",     "VRes:",   "BitsPix", "Planes",
                                   "Clip",       "NumColors", "Sizepal", "Numres",  "Colorres",
                                   "Rastercaps", "Curve",     "Line",    "Text"};

std::string Hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%x", v);
  return buf;
}

// Whether a settings line "key=value" keeps a secret: its key names a password.
bool SecretKey(const std::string& line) {
  // The part before the first '=' is what counts, in lower case: "MailPwd=x" matches and
  // "Hint=password" does not.
  const size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  std::string key = line.substr(0, eq);
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return key.find("pass") != std::string::npos || key.find("pwd") != std::string::npos;
}

}  // namespace

std::vector<uint32_t> ProgramByteSums(const char* path) {
  std::vector<uint32_t> sums(256, 0);
  std::ifstream in(path, std::ios::binary);
  if (!in) return sums;
  std::vector<char> block(1 << 16);  // a multiple of 256: every block starts at remainder 0
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    // The last read usually comes up short and puts the stream in a failed state, but gcount still
    // tells how many bytes arrived, so the tail of the file is counted before the loop ends.
    const std::streamsize n = in.gcount();
    // The cast matters where char is signed: a byte 0xFF must add 255, not -1. The sums are 32
    // bits wide and wrap on overflow.
    for (std::streamsize i = 0; i < n; i++) sums[i & 0xFF] += static_cast<uint8_t>(block[i]);
  }
  return sums;
}

std::string SystemReportText(const SystemReportFacts& facts, std::span<const uint8_t> program,
                             const std::string& settings_text) {
  // Adds up the same way as ProgramByteSums, so a buffer with the file's contents gives the same
  // report; the byte at position 300 goes to entry 44.
  std::vector<uint32_t> sums(256, 0);
  for (size_t i = 0; i < program.size(); i++) sums[i & 0xFF] += program[i];
  return SystemReportText(facts, sums, settings_text);
}

std::string SystemReportText(const SystemReportFacts& facts, const std::vector<uint32_t>& sums,
                             const std::string& settings_text) {
  const char kEol[] = "\r\n";
  std::string r;
  r += "Pgm:" + facts.version + kEol;
  r += "Kernel:" + facts.kernel + kEol;
  r += "SysInfo-Processor:" + facts.processor + kEol;

  r += kEol;
  r += "BmpWMain: bitspixel=" + std::to_string(facts.bitmap_bpp) +
       " planes=" + std::to_string(facts.bitmap_planes) +
       " widthbytes=" + std::to_string(facts.bitmap_width_bytes);
  if (facts.mask_bpp >= 0) r += " BmpMask=" + std::to_string(facts.mask_bpp);
  r += kEol;

  r += kEol;
  for (int i = 0; i < 14; i++) {
    // Two names carry their colon already.
    std::string name = kCapNames[i];
    if (name.back() != ':') name += ':';
    r += name + Hex(facts.caps[i]) + kEol;
  }

  if (!facts.direct_pixels) {
    r += "No BmpMemX";
    r += kEol;
  } else {
    r += "XMaskScreen:" + Hex(facts.masks[0]) + "," + Hex(facts.masks[1]) + "," +
         Hex(facts.masks[2]) + kEol;
    r += "LShift:" + std::to_string(facts.shifts[0]) + "," + std::to_string(facts.shifts[1]) + "," +
         std::to_string(facts.shifts[2]) + kEol;
  }

  r += "Program dump:" + std::string(20, '-') + kEol;
  for (size_t i = 0; i < 256; i++) {
    char cell[16];
    // Nine columns hold the longest value, eight hex digits, with a space before it, so the cells
    // stay apart. A sums vector that is too short is filled up with zeros. Ten cells make a row,
    // and the last row has six.
    std::snprintf(cell, sizeof cell, "%9x", i < sums.size() ? sums[i] : 0u);
    r += cell;
    if (i % 10 == 9 || i == 255) r += kEol;
  }

  r += std::string(30, '-') + kEol;
  r += "qvdl.ini";
  r += kEol;
  r += kEol;
  size_t start = 0;
  while (start < settings_text.size()) {
    // A last line without a newline runs to the end of the text, and start then lands past the
    // end, which stops the loop. A text that ends in a newline gives no extra empty line.
    size_t end = settings_text.find('\n', start);
    if (end == std::string::npos) end = settings_text.size();
    std::string line = settings_text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The key stays and the value goes: "Password=abc" is written as "Password=*****".
    if (SecretKey(line)) line = line.substr(0, line.find('=') + 1) + "*****";
    r += line + kEol;
    start = end + 1;
  }
  return r;
}

SystemReportFacts GatherSystemFacts(int screen_width, int screen_height) {
  SystemReportFacts f;
  f.version = "410";
  utsname u{};
  // If uname fails, both texts stay empty and the report shows their labels alone.
  if (uname(&u) == 0) {
    f.kernel = u.release;
    f.processor = u.machine;
  }
  const ScreenFormat& screen = Screen();
  // A bitmap made as the main window's are: the screen's depth.
  if (auto probe = gfx::Surface::Create(8, 8, screen.bpp)) {
    // Without a surface the record keeps its defaults, 32 bits per pixel and a width of 0 bytes.
    f.bitmap_bpp = probe->Bpp();
    f.bitmap_width_bytes = static_cast<int>(probe->Stride());
  }
  f.bitmap_planes = 1;
  // Our screen as the platform's drawing layer presents it: a raster display of true colour
  // that blits, stretches and takes device-independent blocks, draws lines, curves (ellipses,
  // rounded rectangles, polygons) and scalable text.
  const uint32_t kRasterDisplay = 1;
  const uint32_t kClipRect = 1;
  const uint32_t kRasterCaps = 0x0001 | 0x0008 | 0x0080 | 0x0200 | 0x0800 | 0x2000;
  const uint32_t kCurveCaps = 0x0001 | 0x0008 | 0x0100;  // circles, ellipses, rounded rectangles
  const uint32_t kLineCaps = 0x0002 | 0x0004 | 0x0008;   // polylines, markers, wide lines
  const uint32_t kTextCaps = 0x0001 | 0x0004 | 0x0800;   // character precision, stroke, scaling
  const uint32_t caps[14] = {kRasterDisplay,
                             static_cast<uint32_t>(screen_width),
                             static_cast<uint32_t>(screen_height),
                             static_cast<uint32_t>(screen.bpp),
                             1,
                             kClipRect,
                             0xFFFFFFFFu,  // more colours than a palette holds
                             0,
                             0,
                             24,
                             kRasterCaps,
                             kCurveCaps,
                             kLineCaps,
                             kTextCaps};
  // A value added to this list also needs a name in kCapNames, a larger caps field and a longer
  // loop in the writer. The values are printed in hex, so a screen 1920 wide shows as 780.
  std::copy(std::begin(caps), std::end(caps), f.caps);
  f.direct_pixels = screen.mode == ScreenFormat::kDirectPixels;
  for (int i = 0; i < 3; i++) {
    f.masks[i] = screen.masks[i];
    f.shifts[i] = screen.shift[i];
  }
  return f;
}
