#!/usr/bin/env bash
# The options window with real input, on the SDL2 back end under a virtual X server: F2 over a
# game opens it, Space ticks its first box (new games in competition mode), Enter is OK, and
# "Options4" in the settings file holds the bit at once, while the program still runs. A second
# visit ticks "Hide the action bar", and the bar goes from the board at once.
# Usage: options_window.sh QUORVANDIL WM_CLOSE      (QV_E2E_KEEP=DIR keeps the screenshots)
set -u
qv="$1"
wm_close="$2"
shots="${QV_E2E_KEEP:-}"
. "$(dirname "$0")/lib/xsession.bash"

start_display 1280x800
start_program "$QVDL_HOME/ladybird.puz"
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

# The running game takes the word at once: "Hide the action bar", ten boxes down, removes the
# bar from the bottom of the board when OK is pressed.
xdotool key F2
wait_dialog
xdotool key Tab Tab Tab Tab Tab Tab Tab Tab Tab space Return
for _ in $(seq 50); do
  [ $(( ($(sed -n 's/^Options4=\([0-9]*\).*/\1/p' "$QVDL_HOME/Qvdl.ini" | head -1) >> 19) & 1 )) = 1 ] && break
  sleep 0.1
done
[ $(( ($(sed -n 's/^Options4=\([0-9]*\).*/\1/p' "$QVDL_HOME/Qvdl.ini" | head -1) >> 19) & 1 )) = 1 ] ||
  fail "OK did not store the action bar's box"
gone=0
for _ in $(seq 50); do
  shot no_bar
  if [ "$(compare -metric AE -extract 1280x24+0+776 "$work/after_ok.png" "$work/no_bar.png" null: 2>&1 | cut -d' ' -f1 | cut -d. -f1)" -gt 3000 ] &&
    ! convert "$work/no_bar.png" -format %c histogram:info: | grep -qi '#0A246A'; then
    gone=1
    break
  fi
  sleep 0.1
done
[ "$gone" = 1 ] || fail "the action bar stayed after OK"
[ -n "${shots:-}" ] && cp "$work/no_bar.png" "$shots/"

close_program
echo ok
