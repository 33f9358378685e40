#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// What the system report tells about the machine and the program, gathered apart from its
// writing so that the text can be checked from known values.
struct SystemReportFacts {
  std::string version;    // the program's version text
  std::string kernel;     // the kernel's release (uname)
  std::string processor;  // the processor (uname's machine)
  // A small bitmap made like the main window's.
  int bitmap_bpp = 32, bitmap_planes = 1, bitmap_width_bytes = 0;
  int mask_bpp = -1;  // bits per pixel of the piece mask sheet; -1 without a puzzle
  // The fourteen screen capabilities, in the report's order.
  uint32_t caps[14] = {};
  // The memory bitmap layer: whether its direct-pixel mode is on, its masks and shifts.
  bool direct_pixels = true;
  uint32_t masks[3] = {};
  int shifts[3] = {};
};

// The report as text, lines ended by CR LF: the program and machine, the bitmaps, the screen's
// capabilities, the memory bitmap layer, the sums of the program file's bytes by position
// modulo 256, and the lines of the settings file. Values of settings whose key names a
// password are left out.
std::string SystemReportText(const SystemReportFacts& facts, std::span<const uint8_t> program,
                             const std::string& settings_text);

// The sums of the program file's bytes: entry r adds every byte at a position p with
// p % 256 == r. Reads the file in blocks; an unreadable file gives all zeros.
std::vector<uint32_t> ProgramByteSums(const char* path);
// The same report with the sums already made (the program file is big; it is read in blocks).
std::string SystemReportText(const SystemReportFacts& facts, const std::vector<uint32_t>& sums,
                             const std::string& settings_text);

// The facts of this machine and this run (the puzzle's mask depth is the caller's).
SystemReportFacts GatherSystemFacts(int screen_width, int screen_height);
