#!/usr/bin/env bash
# The aids around the board with real input, on the SDL2 back end under a virtual X server:
# Space shows the floating preview window and hides it again, L shows the loupe where the mouse
# is and Escape closes it, and a piece carried with a click goes into box 1 with the key 1:
# it leaves the board and the box opens with it. Ctrl+B and Ctrl+C open the background chooser
# and the make-a-puzzle window.
# Usage: play_aids.sh QUORVANDIL WM_CLOSE      (QV_E2E_KEEP=DIR keeps the screenshots)
set -u
qv="$1"
wm_close="$2"
shots="${QV_E2E_KEEP:-}"
. "$(dirname "$0")/lib/xsession.bash"

start_display 1280x800
# The sample (copied onto the shelf at the first start) named on the command line opens in the
# load dialog; a blank command line opens the shelf window.
start_program "$QVDL_HOME/ladybird.puz"
xdotool windowfocus "$wid"
wait_dialog
xdotool key Return
wait_sample_game

# The preview window: a captioned window over the board, gone again with the next Space.
# Input reaches the program in the order it is sent, so the scripts wait only for what the
# screen shows.
xdotool mousemove 5 400
wait_still base
xdotool key space
wait_until 10 "Space showed no preview window" shot_differs preview base 5000
xdotool key space
wait_until 10 "the second Space left the preview window" shot_like preview_gone base 2000
wait_still preview_gone

# The loupe over the middle of the board.
xdotool mousemove 640 400
xdotool key l
wait_until 10 "L showed no loupe" shot_differs loupe preview_gone 5000
xdotool key Escape
wait_until 10 "Escape left the loupe" shot_like loupe_gone preview_gone 2000
wait_still loupe_gone

# A piece carried by a click (press and release without moving), then key 1: into box 1.
read -r px py < <(find_piece loupe_gone)
[ -n "${px:-}" ] || fail "no piece found on the board"
xdotool mousemove "$px" "$py" click 1
xdotool mousemove $((px + 3)) $((py + 3))
xdotool key 1
wait_until 10 "key 1 changed nothing" shot_differs boxed loupe_gone 2000

# Ctrl+B opens the background chooser and Ctrl+C the make-a-puzzle window; Escape closes each.
for keys in ctrl+b ctrl+c; do
  xdotool key "$keys"
  wait_dialog
  cp "$work/waiting.png" "$work/dialog_$keys.png"
  [ -n "${shots:-}" ] && cp "$work/dialog_$keys.png" "$shots/"
  xdotool key Escape
  wait_until 10 "Escape left the window of $keys" no_dialog_shown "after_$keys"
done

# The game changed: the close asks whether to save it, and No ends the program.
close_program_asking_no() {
  "$wm_close" "$wid" || fail "could not send the close request"
  wait_dialog
  xdotool key n
  wait_until 30 "the program is still running after the close" program_ended
  wait "$qv_pid"
  local code=$?
  qv_pid=""
  [ "$code" = 0 ] || fail "exit code $code"
}
close_program_asking_no
echo ok
