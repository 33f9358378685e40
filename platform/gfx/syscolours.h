#pragma once

#include "platform/gfx/gfxtypes.h"

// The desktop's colours: one palette for window frames, captions, controls and dialogs, so
// everything the window system and the controls draw has the same 3-D look.
namespace gfx::sys {

constexpr Colour kDesktop = Rgb(0, 96, 96);
constexpr Colour kFace = Rgb(212, 208, 200);  // button face, dialog and frame background
constexpr Colour kLight = Rgb(255, 255, 255);
constexpr Colour kShadow = Rgb(128, 128, 128);
constexpr Colour kDarkShadow = Rgb(64, 64, 64);
constexpr Colour kWindow = Rgb(255, 255, 255);
constexpr Colour kWindowFrame = Rgb(0, 0, 0);  // the outline of windows and caption buttons
constexpr Colour kText = Rgb(0, 0, 0);
constexpr Colour kGreyText = Rgb(128, 128, 128);
constexpr Colour kHighlight = Rgb(10, 36, 106);
constexpr Colour kHighlightText = Rgb(255, 255, 255);
constexpr Colour kCaptionActive = Rgb(10, 36, 106);
constexpr Colour kCaptionInactive = Rgb(128, 128, 128);
constexpr Colour kCaptionText = Rgb(255, 255, 255);
constexpr Colour kCaptionInactiveText = Rgb(212, 208, 200);

}  // namespace gfx::sys
