#!/usr/bin/env bash
# A game played as a player plays it, on the real SDL2 back end under a virtual X server: the
# program starts on the sample puzzle's load dialog, the smallest level is chosen with the
# keyboard, a piece is dragged with the mouse and seen to move, the join help's key (F5) is
# pressed until the puzzle is solved, the game is saved with Ctrl+S and the saved game holds
# every join point of the puzzle. Then the window manager's close ends the program cleanly.
# Usage: play_solve.sh QUORVANDIL WM_CLOSE      (QV_E2E_KEEP=DIR keeps the screenshots)
set -u
qv="$1"
wm_close="$2"
. "$(dirname "$0")/lib/xsession.bash"

start_display 1280x800
export QVDL_FRAMELOG="$work/frames.log"
started=$(date +%s%3N)
# The sample (copied onto the shelf at the first start) named on the command line opens in the
# load dialog; a blank command line opens the shelf window.
start_program "$QVDL_HOME/ladybird.puz"
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"

# The load dialog opens on the sample with the focus on the checked level, the first one on a
# fresh start. Down and Up again walk the level buttons; Enter opens the game.
wait_dialog
shot dialog
xdotool key Down
xdotool key Up
xdotool key Return
wait_sample_game

read -r px py < <(find_piece board)
[ -n "${px:-}" ] || fail "no piece found on the board"

# Drag it 160 pixels right and 120 down, in steps as a hand would.
xdotool mousemove "$px" "$py"
xdotool mousedown 1
for i in $(seq 1 16); do
  xdotool mousemove $((px + i * 10)) $((py + i * 15 / 2))
  sleep 0.03 # the pace of a hand, not a wait
done
xdotool mouseup 1
at() { convert "$work/$1.png" -format "%[pixel:p{$2,$3}]" info:; }
# Where it went shows something else now (the place it left may show a piece that lay under it).
arrived() {
  shot dragged && [ "$(at board $((px + 160)) $((py + 120)))" != "$(at dragged $((px + 160)) $((py + 120)))" ]
}
wait_until 10 "nothing arrived at $((px + 160)),$((py + 120))" arrived
wait_still dragged
changed=$(compare -metric AE "$work/board.png" "$work/dragged.png" null: 2>&1 | cut -d' ' -f1)
[ "${changed%.*}" -gt 500 ] || fail "dragging changed only $changed pixels"

# The join help until the puzzle is solved: 24 pieces need 23 joins at most, and F5 on a solved
# puzzle does nothing. The keys wait in the program's queue while it moves the pieces; once
# the screen holds still, it has answered them all.
xdotool mousemove 5 400
for _ in $(seq 30); do xdotool key F5; done
wait_still solved 60

# The assembled picture is one group of 24 pieces: dragged as a player would for about 2 seconds,
# the frames presented meanwhile give the frame rate of a group drag (reported, not judged:
# a sanitised build on a busy machine is slower than a player's).
xdotool mousemove 640 400
xdotool mousedown 1
drag_from=$(($(date +%s%3N) - started))
# One xdotool run for the whole path: a move every 16 ms, as fast as a display refreshes.
path=()
for i in $(seq 1 120); do path+=(mousemove $((640 - i)) $((400 - i / 2)) sleep 0.016); done
xdotool "${path[@]}"
drag_to=$(($(date +%s%3N) - started))
xdotool mouseup 1

# Saved with Ctrl+S: the save dialog asks a name; the saved game has all 76 join points of a
# 4 x 6 puzzle (2 for each of its 38 inner sides).
xdotool key ctrl+s
wait_dialog
xdotool key ctrl+a
xdotool type --delay 30 "solved by e2e"
xdotool key Return
saved=""
saved_found() {
  saved=$(find "$QVDL_HOME" -name '*.QvdlSave' | head -1)
  [ -n "$saved" ]
}
poll_until 30 saved_found || true
[ -n "$saved" ] || { shot save_failed; fail "no saved game written"; }
QVDL_BACKEND=headless "$qv" --info "$saved" >"$work/info.txt" 2>&1 || fail "--info: $(cat "$work/info.txt")"
grep -q '^Join points *76$' "$work/info.txt" || fail "not solved: $(grep -i 'join points' "$work/info.txt")"

close_program
if [ -s "$work/frames.log" ]; then
  frames=$(awk -v a=$((drag_from + 200)) -v b=$((drag_to - 200)) '$1 >= a && $1 <= b { n++ } END { print n + 0 }' "$work/frames.log")
  echo "group drag: $frames frames in $((drag_to - drag_from - 400)) ms"
fi
[ -n "${QV_E2E_KEEP:-}" ] && mkdir -p "$QV_E2E_KEEP" && cp "$work"/*.png "$QV_E2E_KEEP"/
echo ok
