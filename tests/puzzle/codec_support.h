/*
 * Lets codec tests find a shared picture, read a file into bytes and measure how far two bitmaps
 * differ. The checks inside are non-fatal expectations, so a failure is reported and the helper
 * still returns a value.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/bmpmem.h"
#include "support/testenv.h"

// Helpers shared by the picture codec tests.
namespace codectest {

using Bytes = std::vector<uint8_t>;

inline std::string Shared(const char* name) {
  return testenv::SharedPicture(name);
}

inline Bytes Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields an empty vector after the report.
  EXPECT_TRUE(in) << path;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Mean absolute difference per channel between two bitmaps of the same size.
inline double MeanDifference(const BmpMem& a, const BmpMem& b) {
  EXPECT_EQ(a.Width(), b.Width());
  EXPECT_EQ(a.Height(), b.Height());
  double sum = 0;
  for (int y = 0; y < a.Height(); y++) {
    for (int x = 0; x < a.Width(); x++) {
      gfx::Pixel p = a.Row32(y)[x], q = b.Row32(y)[x];
      sum += std::abs(gfx::RedOf(p) - gfx::RedOf(q)) + std::abs(gfx::GreenOf(p) - gfx::GreenOf(q)) +
             std::abs(gfx::BlueOf(p) - gfx::BlueOf(q));
    }
  }
  // Three channels per pixel: a difference of 3 in red alone everywhere gives 1.0.
  return sum / (3.0 * a.Width() * a.Height());
}

}  // namespace codectest
