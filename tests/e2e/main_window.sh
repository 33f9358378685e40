#!/usr/bin/env bash
# The real program on the SDL2 back end under a virtual X server: the main window opens, the
# load dialog offers the sample puzzle, Enter opens it and the window is titled "Quorvandil:"
# and the sample's title, showing its pieces on the board; a close from the window manager
# ends the program with the abnormal-end marker back at 0, and nothing is left running. The
# frames go through the window's own surface: no graphics library is loaded for them.
# Usage: main_window.sh QUORVANDIL WM_CLOSE [SCREENSHOT]
set -u
qv="$1"
wm_close="$2"
keep_shot="${3:-}"
. "$(dirname "$0")/lib/xsession.bash"

start_display 1280x800
# The sample (copied onto the shelf at the first start) named on the command line opens in the
# load dialog; a blank command line opens the shelf window.
start_program "$QVDL_HOME/ladybird.puz"
grep -q '^AbEnd=1' "$QVDL_HOME/Qvdl.ini" 2>/dev/null || echo "note: AbEnd=1 not on disk while running"
xdotool windowfocus "$wid"
wait_dialog
xdotool key Return
wait_sample_game
[ -n "$keep_shot" ] && cp "$work/board.png" "$keep_shot"
corner=$(convert "$work/board.png" -format '%[pixel:p{2,2}]' info:)
case "$corner" in
  "srgb(0,0,0)" | "rgb(0,0,0)" | "black") fail "the main window does not fill the screen: a corner is black" ;;
esac
gl=$(grep -oE '[^/ ]*(libGL|libEGL|libLLVM|_dri)[^/ ]*\.so[^ ]*' "/proc/$qv_pid/maps" | sort -u | tr '\n' ' ')
[ -z "$gl" ] || fail "a graphics library is loaded: $gl"

close_program
echo ok
