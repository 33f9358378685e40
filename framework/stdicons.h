#pragma once

#include <string_view>

namespace gfx {
class Dc;
}

// The four standard icons of message boxes, drawn by the program itself, 32 x 32 pixels.
enum class StdIcon { kNone, kExclamation, kQuestion, kStop, kInformation };

constexpr int kStdIconSize = 32;

// The icon a description names after "ICON_" (any case); kNone for an unknown name.
StdIcon StdIconByName(std::string_view name);
// Draws the icon with its top-left corner at x, y; kNone draws nothing. The pixels around the
// shape stay as they are.
void DrawStdIcon(gfx::Dc& dc, int x, int y, StdIcon icon);
