#!/usr/bin/env bash
# The shelf window with real input on the SDL2 back end under a virtual X server: the first
# start shows it with the sample thumbnails; a drag onto the sample's own shelf is refused with
# a message; a new shelf is made and the sample dragged onto it; a double click opens the load
# dialog and Enter the game; after a close and a new start the shelf window comes back on the
# puzzle played last, stays through Escape, and its close box ends the program.
# Usage: shelf_window.sh QUORVANDIL WM_CLOSE      (QV_E2E_KEEP=DIR keeps the screenshots)
set -u
qv="$1"
wm_close="$2"
shots="${QV_E2E_KEEP:-}"
. "$(dirname "$0")/lib/xsession.bash"

# The client area's top left corner on the screen: just under the active caption's colour.
client_origin() {
  local geo
  geo=$(convert "$work/$1.png" -fill black +opaque '#0A246A' -trim -format '%w %h %X %Y' info:)
  set -- $geo
  echo "$(($3 - 2)) $(($4 + $2 + 2))"
}
click_at() { xdotool mousemove --sync "$1" "$2" click 1; }
# A fresh screenshot NAME with the thumbnails drawn: thousands of colours.
thumbnails_shown() { shot "$1" && [ "$(colours "$1")" -gt 1000 ]; }
# Waits until the screen changed from the screenshot REF by more than a few caret blinks and
# then holds still; the screenshot is NAME.
wait_change() {
  wait_until 10 "$3" shot_differs "$1" "$2" 200
  wait_still "$1"
}

start_display 1280x800
start_program
xdotool windowfocus "$wid"
wait_dialog
poll_until 20 thumbnails_shown first || fail "no thumbnails on the first shelf: $(colours first) colours"
wait_still first
read -r ox oy < <(client_origin first)
[ -n "${ox:-}" ] || fail "no caption found"
for shelf in Nature Flowers; do
  [ -f "$QVDL_HOME/$shelf/qvshelf.dat" ] || fail "sample shelf $shelf missing"
done

# A thumbnail dragged back onto its own shelf (the first band): the player is told so, nothing
# moves, and Enter takes the message away.
drag_to() {
  xdotool mousemove --sync "$1" "$2"
  xdotool mousedown 1
  # Each step waits until the pointer is there, so that the window sees a drag.
  for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove --sync $(($1 + step * ($3 - $1) / 10)) $(($2 + step * ($4 - $2) / 10))
  done
  xdotool mouseup 1
}
drag_to $((ox + 184 + 74)) $((oy + 8 + 60)) $((ox + 80)) $((oy + 8 + 14))
wait_change same_shelf first "no message after a drag onto the puzzle's own shelf"
xdotool key Return
wait_change same_shelf_gone same_shelf "the message did not go"
[ "$(differ first same_shelf_gone)" -lt 2000 ] || fail "the shelf changed after a drag onto its own shelf"
# The message was the shelf's: the shelf is the active window again (its caption's colour).
dialog_shown same_shelf_active || fail "the shelf window is not active after the message"
[ -f "$QVDL_HOME/ladybird.puz" ] || fail "the puzzle left its shelf"

# The new shelf: three shelves are listed (bands 28 high with 3 grid rows, 2 apart), the
# button is under them.
click_at $((ox + 80)) $((oy + 8 + 3 * 30 + 6 + 12))
wait_change newshelf_dialog first "the new-shelf dialog did not come up"
xdotool type --delay 40 "Mine"
xdotool key Return
wait_until 5 "the new shelf was not made" [ -f "$QVDL_HOME/Mine/qvshelf.dat" ]
wait_change newshelf newshelf_dialog "the new shelf's dialog did not go"

# The sample's thumbnail (the first cell of the grid, right of the list) dragged onto "Mine",
# the third band of Quorvandil, Flowers, Mine, Nature; the question is answered with Enter.
cx=$((ox + 184 + 74))
cy=$((oy + 8 + 60))
drag_to "$cx" "$cy" $((ox + 80)) $((oy + 8 + 2 * 30 + 14))
wait_change question newshelf "no question came up after the drag"
xdotool key Return
wait_until 5 "the puzzle was not moved onto the new shelf" [ -f "$QVDL_HOME/Mine/ladybird.puz" ]
# The source goes once the copy is checked, a moment after the copy is there.
wait_until 5 "the puzzle is still on the main shelf" [ ! -f "$QVDL_HOME/ladybird.puz" ]
# The moved cell's flight ends and the grid holds still.
wait_change moved question "the question did not go"

# Onto the new shelf, then a double click on its puzzle opens the load dialog; Enter plays.
click_at $((ox + 80)) $((oy + 8 + 2 * 30 + 14))
wait_change mine moved "the shelf Mine did not show"
xdotool mousemove --sync "$cx" "$cy" click --repeat 2 --delay 80 1
wait_change load mine "the load dialog did not come up"
title=$(xdotool search --name 'Ladybird' 2>/dev/null | head -1)
xdotool key Return
wait_sample_game
grep -q '^Shelf=Mine' "$QVDL_HOME/Qvdl.ini" || fail "the current shelf is not Mine"
close_program

# The next start: the shelf window on the puzzle played last.
start_program
xdotool windowfocus "$wid"
wait_dialog
poll_until 20 thumbnails_shown again || fail "no thumbnail on the shelf at the second start"
grep -q "^Last=$QVDL_HOME/Mine/ladybird.puz" "$QVDL_HOME/Qvdl.ini" || fail "WDir/Last is not the moved puzzle"

# The shelf is no dialog to get rid of: Escape leaves it up. Its own close box ends the program
# in order, as the main window's does.
wait_still before_escape
xdotool key Escape
wait_still after_escape
dialog_shown after_escape || fail "Escape took the shelf window away"
[ "$(differ before_escape after_escape)" -lt 200 ] || fail "Escape changed the shelf window"
# The close box sits at the right end of the shelf's caption (the active caption's colour).
read -r cw ch cx cy < <(convert "$work/after_escape.png" -fill black +opaque '#0A246A' -trim \
  -format '%w %h %X %Y' info:)
[ -n "${cy:-}" ] || fail "no caption found on the shelf window"
click_at $((${cx#+} + cw - 11)) $((${cy#+} + ch / 2))
wait_until 30 "the program is still running after the shelf was closed" program_ended
wait "$qv_pid"
code=$?
qv_pid=""
[ "$code" = 0 ] || fail "exit code $code after the shelf was closed"
grep -q '^AbEnd=0' "$QVDL_HOME/Qvdl.ini" || fail "AbEnd is not 0 after the shelf was closed"
echo ok
