#pragma once

#include <array>
#include <cstdint>

#include "foundation/inifile.h"
#include "platform/gfx/gfxtypes.h"

class Window;

// The 16 custom colours of the colour dialog.
using CustomColours = std::array<uint32_t, 16>;

// The program's own starting custom colours: eight colours and eight empty places.
inline constexpr char kDefaultCustomColours[] =
    "6831809,4629945,11909956,11032448,6790243,10179390,12894372,6513611,2155905152,2155905152,"
    "2155905152,2155905152,2155905152,2155905152,2155905152,2155905152";
// An empty place among the custom colours.
inline constexpr uint32_t kNoCustomColour = 0x80808080;
// The settings key, in the settings store's current section.
inline constexpr char kCustomColoursKey[] = "custcolors";

// Numbers separated by ","; places the list does not fill stay empty.
CustomColours ParseColourList(const char* list);
// The custom colours of the settings' current section; when the key is blank, the default list,
// or all empty without one.
CustomColours ReadCustomColours(const IniFile& settings, const char* default_list);
void WriteCustomColours(IniFile& settings, const CustomColours& colours);

// The colour dialog (colour preset, help button, custom colours; full opens the custom part
// expanded). It comes from the window system; true when the user chose, with the colour and the
// custom colours as the user left them.
using ColourDialog = bool (*)(Window* owner, gfx::Colour* colour, CustomColours* custom, bool full);
// Installs the dialog; returns the previous one. Without a dialog ChooseColour cancels.
ColourDialog SetColourDialog(ColourDialog dialog);

// Lets the user choose a colour, starting from *colour. With a settings store the custom colours
// are read from it before and written back after the dialog, so they persist. False when the
// user cancels (the colour is then unchanged).
bool ChooseColour(gfx::Colour* colour, Window* owner, IniFile* settings, bool full,
                  const char* default_list);
