#pragma once

#include <gtest/gtest.h>

#include "platform/gfx/surface.h"

namespace testgolden {

// Compares a surface with tests/golden/<folder>/<name>.png. On a mismatch it names the first
// differing pixel and writes <name>.actual.png, <name>.expected.png and <name>.diff.png (the
// differing pixels in red over a faded copy) into golden-out/ under the working folder, which
// is the build folder under ctest. With QV_REBASELINE=1 in the environment the golden is
// rewritten from the surface instead (scripts/rebaseline).
testing::AssertionResult MatchesGolden(const gfx::Surface& s, const char* folder, const char* name);

}  // namespace testgolden
