#pragma once

#include <vector>

#include "platform/wm/windowsystem.h"

// Keyboard navigation among the controls of a dialog window: Tab and Shift+Tab over the tab
// stops (a group of radio buttons is one stop, at its checked button), the arrows within a
// radio group, Enter for the focused push button or else the default button, Escape for
// cancel.
namespace ctl {

// Command ids that Enter and Escape give when nothing else applies.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// The tab stops of a dialog, in order (its children, depth first).
std::vector<wm::WinId> TabStops(wm::WindowSystem& ws, wm::WinId dialog);
// Moves the focus to the next (direction > 0) or previous tab stop after the focused window;
// the focus lands on an edit with its whole text selected. Returns the window or kNoWindow.
wm::WinId FocusNextTabStop(wm::WindowSystem& ws, wm::WinId dialog, int direction);
// The id of the dialog's default push button, or 0.
int DefaultButtonId(wm::WindowSystem& ws, wm::WinId dialog);
// Handles a key-down message for a dialog. True when the key was used; *command is then the
// command the dialog is to carry out (0 for none).
bool DialogKeyDown(wm::WindowSystem& ws, wm::WinId dialog, const wm::Msg& m, int* command);

}  // namespace ctl
