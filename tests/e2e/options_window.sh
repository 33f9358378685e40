#!/usr/bin/env bash
# The options window with real input, on the SDL2 back end under a virtual X server: F2 over a
# game opens it, Space ticks its first box (new games in competition mode), Enter is OK, and
# "Options4" in the settings file holds the bit at once, while the program still runs.
# Usage: options_window.sh QUORVANDIL WM_CLOSE      (QV_E2E_KEEP=DIR keeps the screenshots)
set -u
qv="$1"
wm_close="$2"
shots="${QV_E2E_KEEP:-}"
. "$(dirname "$0")/lib/xsession.bash"

start_display 1280x800
start_program
xdotool windowfocus "$wid"
wait_dialog
xdotool key Return
wait_sample_game
shot game

# The word's competition bit, 0 or 1, as the settings file holds it now.
competition_bit() {
  local v
  v=$(sed -n 's/^Options4=\([0-9]*\).*/\1/p' "$QVDL_HOME/Qvdl.ini" 2>/dev/null | head -1)
  echo $(( (${v:-0} >> 5) & 1 ))
}
[ "$(competition_bit)" = 0 ] || fail "competition was on before the window"

xdotool key F2
wait_dialog
# The window's face in the middle of the screen shows dark text once its rows are painted.
for _ in $(seq 50); do
  shot options
  dark=$(convert "$work/options.png" -crop 300x300+490+150 -colorspace Gray -threshold 25% \
    -format '%[fx:mean<0.99]' info:)
  [ "$dark" = 1 ] && break
  sleep 0.1
done
[ "$dark" = 1 ] || fail "the options window showed no rows"
[ -n "${shots:-}" ] && cp "$work/options.png" "$shots/"
xdotool key space
xdotool key Return
for _ in $(seq 50); do
  [ "$(competition_bit)" = 1 ] && break
  sleep 0.1
done
[ "$(competition_bit)" = 1 ] || fail "OK did not store the ticked box in Options4"
kill -0 "$qv_pid" 2>/dev/null || fail "the program ended"
shot after_ok
[ -n "${shots:-}" ] && cp "$work/after_ok.png" "$shots/"

close_program
echo ok
