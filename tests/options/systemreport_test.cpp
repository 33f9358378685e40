// The system report's text from known facts: the order of its parts, the sums of the program
// file's bytes, the settings file's lines without secrets, and the two forms of the bitmap line.
#include "options/systemreport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/testenv.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
    if (end == std::string::npos) break;
    out.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

SystemReportFacts Facts() {
  SystemReportFacts f;
  f.version = "410";
  f.kernel = "6.1.0-test";
  f.processor = "x86_64";
  f.bitmap_bpp = 32;
  f.bitmap_planes = 1;
  f.bitmap_width_bytes = 32;
  for (int i = 0; i < 14; i++) f.caps[i] = static_cast<uint32_t>(i + 10);
  f.masks[0] = 0xFF0000;
  f.masks[1] = 0xFF00;
  f.masks[2] = 0xFF;
  f.shifts[0] = 16;
  f.shifts[1] = 8;
  f.shifts[2] = 0;
  return f;
}

TEST(SystemReport, PartsInOrder) {
  // 512 bytes of value 1 and one more of 0xFF at position 512: remainder 0 sums 3 + 0xFE.
  std::vector<uint8_t> program(513, 1);
  program[512] = 0xFF;
  SystemReportFacts f = Facts();
  f.mask_bpp = 1;
  const std::string settings = "[Main]\nOptions4=64\r\nMailPassword=hunter2\nLast=x\n";
  const std::vector<std::string> l = Lines(SystemReportText(f, program, settings));
  ASSERT_GE(l.size(), 50u);
  EXPECT_EQ(l[0], "Pgm:410");
  EXPECT_EQ(l[1], "Kernel:6.1.0-test");
  EXPECT_EQ(l[2], "SysInfo-Processor:x86_64");
  EXPECT_EQ(l[3], "");
  EXPECT_EQ(l[4], "BmpWMain: bitspixel=32 planes=1 widthbytes=32 BmpMask=1");
  EXPECT_EQ(l[5], "");
  EXPECT_EQ(l[6], "Technol:a");
  EXPECT_EQ(l[7], "HRes:b");
  EXPECT_EQ(l[19], "Text:17");
  EXPECT_EQ(l[20], "XMaskScreen:ff0000,ff00,ff");
  EXPECT_EQ(l[21], "LShift:16,8,0");
  EXPECT_EQ(l[22], "Program dump:--------------------");
  // 26 lines of sums: ten to a line, each right-aligned in 9 characters.
  EXPECT_EQ(l[23].size(), 90u);
  EXPECT_EQ(l[23].substr(0, 18), "      101        2");
  EXPECT_EQ(l[48].size(), 54u);  // 256 = 25 x 10 + 6
  EXPECT_EQ(l[49], std::string(30, '-'));
  EXPECT_EQ(l[50], "qvdl.ini");
  EXPECT_EQ(l[51], "");
  EXPECT_EQ(l[52], "[Main]");
  EXPECT_EQ(l[53], "Options4=64");
  // A password never leaves the machine in a report.
  EXPECT_EQ(l[54], "MailPassword=*****");
  EXPECT_EQ(l[55], "Last=x");
  EXPECT_EQ(l.size(), 56u);
}

TEST(SystemReport, WithoutDirectPixelsOrPuzzle) {
  SystemReportFacts f = Facts();
  f.direct_pixels = false;
  const std::vector<std::string> l = Lines(SystemReportText(f, std::vector<uint8_t>{}, ""));
  EXPECT_EQ(l[4], "BmpWMain: bitspixel=32 planes=1 widthbytes=32");
  EXPECT_EQ(l[20], "No BmpMemX");
  EXPECT_EQ(l[21], "Program dump:--------------------");
  EXPECT_EQ(l[22].substr(0, 9), "        0");
}

TEST(SystemReport, ProgramSumsFromAFileMatchThoseFromBytes) {
  // A file longer than one read block, so that the blocks' remainders have to line up.
  std::string bytes;
  for (int i = 0; i < 200000; i++) bytes.push_back(static_cast<char>((i * 7 + i / 300) & 0xFF));
  const std::string path = testenv::NewDir("report_sums") + "/program";
  testenv::WriteText(path, bytes);
  const std::vector<uint32_t> from_file = ProgramByteSums(path.c_str());
  std::vector<uint32_t> want(256, 0);
  for (size_t i = 0; i < bytes.size(); i++) want[i % 256] += static_cast<uint8_t>(bytes[i]);
  EXPECT_EQ(from_file, want);
  EXPECT_EQ(ProgramByteSums((path + ".missing").c_str()), std::vector<uint32_t>(256, 0));
}

}  // namespace

namespace {

TEST(SystemReport, FactsOfThisMachine) {
  const SystemReportFacts f = GatherSystemFacts(1024, 768);
  EXPECT_FALSE(f.kernel.empty());
  EXPECT_FALSE(f.processor.empty());
  EXPECT_EQ(f.caps[1], 1024u);
  EXPECT_EQ(f.caps[2], 768u);
  EXPECT_EQ(f.bitmap_width_bytes, 8 * f.bitmap_bpp / 8);
  // The running program's own file is summed: its bytes are not all zero.
  const std::vector<uint32_t> sums = ProgramByteSums("/proc/self/exe");
  uint64_t total = 0;
  for (uint32_t s : sums) total += s;
  EXPECT_GT(total, 0u);
}

}  // namespace
