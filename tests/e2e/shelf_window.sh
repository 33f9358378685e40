#!/usr/bin/env bash
# The shelf window with real input on the SDL2 back end under a virtual X server: the first
# start shows it with the sample thumbnails; a new shelf is made and the sample dragged onto
# it; a double click opens the load dialog and Enter the game; after a close and a new start the
# shelf window comes back on the puzzle played last.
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
click_at() { xdotool mousemove "$1" "$2" click 1; }

start_display 1280x800
start_program
xdotool windowfocus "$wid"
wait_dialog
sleep 1
shot first
[ "$(colours first)" -gt 1000 ] || fail "no thumbnails on the first shelf: $(colours first) colours"
read -r ox oy < <(client_origin first)
[ -n "${ox:-}" ] || fail "no caption found"
for shelf in Nature Flowers; do
  [ -f "$QVDL_HOME/$shelf/qvshelf.dat" ] || fail "sample shelf $shelf missing"
done

# The new shelf: three shelves are listed (bands 28 high with 3 grid rows, 2 apart), the
# button is under them.
click_at $((ox + 80)) $((oy + 8 + 3 * 30 + 6 + 12))
sleep 1
shot newshelf_dialog
xdotool type --delay 40 "Mine"
xdotool key Return
for _ in $(seq 50); do [ -f "$QVDL_HOME/Mine/qvshelf.dat" ] && break; sleep 0.1; done
[ -f "$QVDL_HOME/Mine/qvshelf.dat" ] || fail "the new shelf was not made"
sleep 0.5
shot newshelf

# The sample's thumbnail (the first cell of the grid, right of the list) dragged onto "Mine",
# the third band of Quorvandil, Flowers, Mine, Nature; the question is answered with Enter.
cx=$((ox + 184 + 74))
cy=$((oy + 8 + 60))
xdotool mousemove "$cx" "$cy"
sleep 0.3
xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10; do
  xdotool mousemove $((cx - step * (cx - ox - 80) / 10)) $((cy + step * (oy + 8 + 2 * 30 + 14 - cy) / 10))
  sleep 0.05
done
xdotool mouseup 1
sleep 1
shot question
xdotool key Return
for _ in $(seq 50); do [ -f "$QVDL_HOME/Mine/ladybird.puz" ] && break; sleep 0.1; done
[ -f "$QVDL_HOME/Mine/ladybird.puz" ] || fail "the puzzle was not moved onto the new shelf"
[ -f "$QVDL_HOME/ladybird.puz" ] && fail "the puzzle is still on the main shelf"
sleep 0.5
shot moved

# Onto the new shelf, then a double click on its puzzle opens the load dialog; Enter plays.
click_at $((ox + 80)) $((oy + 8 + 2 * 30 + 14))
sleep 1
shot mine
xdotool mousemove "$cx" "$cy" click --repeat 2 --delay 80 1
sleep 1
shot load
title=$(xdotool search --name 'Ladybird' 2>/dev/null | head -1)
xdotool key Return
wait_sample_game
grep -q '^Shelf=Mine' "$QVDL_HOME/Qvdl.ini" || fail "the current shelf is not Mine"
close_program

# The next start: the shelf window on the puzzle played last.
start_program
xdotool windowfocus "$wid"
wait_dialog
sleep 1
shot again
grep -q "^Last=$QVDL_HOME/Mine/ladybird.puz" "$QVDL_HOME/Qvdl.ini" || fail "WDir/Last is not the moved puzzle"
[ "$(colours again)" -gt 1000 ] || fail "no thumbnail on the shelf at the second start"
echo ok
