#pragma once

#include <gtest/gtest.h>

#include "platform/gfx/surface.h"

namespace graphicstest {

// Compares a surface with tests/golden/graphics/<name>.png. A mismatch names the first
// differing pixel and leaves <name>.actual.png and <name>.expected.png in golden-out/ under the
// working folder; QV_REBASELINE=1 rewrites the golden instead.
testing::AssertionResult MatchesGolden(const gfx::Surface& s, const char* name);

}  // namespace graphicstest
