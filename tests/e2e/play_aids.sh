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
differ() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 | cut -d' ' -f1 | cut -d. -f1; }

# The preview window: a captioned window over the board, gone again with the next Space.
xdotool mousemove 5 400
sleep 1
shot base
xdotool key space
sleep 1
shot preview
[ "$(differ base preview)" -gt 5000 ] || fail "Space showed no preview window"
xdotool key space
sleep 1
shot preview_gone
[ "$(differ base preview_gone)" -lt 2000 ] || fail "the second Space left the preview window"

# The loupe over the middle of the board.
xdotool mousemove 640 400
sleep 0.3
xdotool key l
sleep 1
shot loupe
[ "$(differ preview_gone loupe)" -gt 5000 ] || fail "L showed no loupe"
xdotool key Escape
sleep 1
shot loupe_gone
[ "$(differ preview_gone loupe_gone)" -lt 2000 ] || fail "Escape left the loupe"

# A piece carried by a click (press and release without moving), then key 1: into box 1.
read -r px py < <(find_piece loupe_gone)
[ -n "${px:-}" ] || fail "no piece found on the board"
xdotool mousemove "$px" "$py" click 1
sleep 0.5
xdotool mousemove $((px + 3)) $((py + 3))
sleep 0.3
xdotool key 1
sleep 1.5
shot boxed
[ "$(differ loupe_gone boxed)" -gt 2000 ] || fail "key 1 changed nothing"

# Ctrl+B opens the background chooser and Ctrl+C the make-a-puzzle window; Escape closes each.
no_dialog() {
  shot "$1"
  ! convert "$work/$1.png" -format %c histogram:info: | grep -qi '#0A246A'
}
for keys in ctrl+b ctrl+c; do
  xdotool key "$keys"
  wait_dialog
  cp "$work/waiting.png" "$work/dialog_$keys.png"
  [ -n "${shots:-}" ] && cp "$work/dialog_$keys.png" "$shots/"
  xdotool key Escape
  sleep 1
  no_dialog "after_$keys" || fail "Escape left the window of $keys"
done

# The game changed: the close asks whether to save it, and No ends the program.
close_program_asking_no() {
  "$wm_close" "$wid" || fail "could not send the close request"
  wait_dialog
  xdotool key n
  for _ in $(seq 100); do kill -0 "$qv_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$qv_pid" 2>/dev/null && fail "the program is still running after the close"
  wait "$qv_pid"
  local code=$?
  qv_pid=""
  [ "$code" = 0 ] || fail "exit code $code"
}
close_program_asking_no
echo ok
