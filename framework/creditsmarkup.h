#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/gfxtypes.h"

// The markup of the credits window, read into fonts, blocks and settings. Directives start with
// a backslash: "\fnt<N>:<face>,<points>[,BOLD]" appends a font (numbered from 1 in the order
// given; N is not read), "\snd:<file>" the sound, "\timerres:<ms>" the step time,
// "\bkclr:<r>,<g>,<b>" the background. Blocks are in braces: "{RGB=r,g,b fnt=n text}" (the text
// after the space that ends the font number, line breaks kept), "{@icon:<handle>}",
// "{@icon2:<handle>}" and "{@bmp:<number>}". A directive's name ends at "=", ":" or ","; its
// values at ",", "\", "{" or a space (a font's face may hold spaces and ends at ","). Unknown
// directives and text outside blocks are skipped.
struct CreditsMarkup {
  struct Font {
    std::string face;
    int points = 8;
    bool bold = false;
  };
  struct Block {
    enum Kind { kText, kIcon, kPicture };
    Kind kind = kText;
    std::string text;  // Windows-1252
    gfx::Colour colour = gfx::Rgb(255, 255, 255);
    int font = 0;        // 1-based into fonts; 0 or one not defined: the default font
    long reference = 0;  // an icon's handle or a picture's number
  };

  static constexpr int kDefaultStepMs = 40;

  std::vector<Font> fonts;
  std::vector<Block> blocks;
  std::string sound;
  int step_ms = kDefaultStepMs;
  gfx::Colour background = gfx::Rgb(0, 0, 0);

  static CreditsMarkup Parse(std::string_view markup);
};
