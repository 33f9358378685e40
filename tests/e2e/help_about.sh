#!/usr/bin/env bash
# The help and the about box with real input, on the SDL2 back end under a virtual X server:
# F1 over the empty board opens the help window at the board's page, Escape closes it; the
# board's menu (F10) opens the about box, whose credits move from one moment to the next, and
# Escape closes it.
# Usage: help_about.sh QUORVANDIL WM_CLOSE      (QV_E2E_KEEP=DIR keeps the screenshots)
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

# The number of pixels of a colour in a screenshot (or a part of it: a -crop geometry).
count_colour() {
  local crop="${3:-}"
  convert "$work/$1.png" ${crop:+-crop "$crop"} -format %c histogram:info: |
    awk -v c="$2" 'toupper($0) ~ toupper(c) { gsub(":", "", $1); n += $1 } END { print n + 0 }'
}

read -r bx by < <(find_bare_board board)
[ -n "${bx:-}" ] || fail "no bare board found"
xdotool mousemove "$bx" "$by"
wait_still before

# F1: the help window with its page paper (#FFFFFA) and the board page's title, in the help's
# title ink (#143C78).
xdotool key F1
for _ in $(seq 50); do
  shot help
  [ "$(count_colour help '#FFFFFA')" -gt 100000 ] && break
  sleep 0.2
done
[ "$(count_colour help '#FFFFFA')" -gt 100000 ] || fail "F1 opened no help window"
[ "$(count_colour help '#143C78')" -gt 50 ] || fail "the help page has no title"
# The board's page is short: the lower part of the page is bare paper (the contents, or any
# longer page, would fill it with text).
[ "$(count_colour help '#FFFFFA' 480x140+720+470)" -gt 66000 ] || fail "the help is not at the board's short page"
xdotool key Escape
for _ in $(seq 50); do
  shot help_gone
  [ "$(count_colour help_gone '#FFFFFA')" -lt 1000 ] && break
  sleep 0.2
done
[ "$(count_colour help_gone '#FFFFFA')" -lt 1000 ] || fail "Escape left the help window open"

# The about box: the last item of the board's menu. Its black background fills the middle of
# the screen, and its content changes as the credits come in.
shot no_menu
xdotool key F10
wait_until 10 "F10 opened no menu" shot_differs menu no_menu 200
xdotool key Up Return
middle=300x160+490+320
for _ in $(seq 50); do
  shot about1
  [ "$(count_colour about1 '#000000' $middle)" -gt 30000 ] && break
  sleep 0.2
done
[ "$(count_colour about1 '#000000' $middle)" -gt 30000 ] || fail "the about box did not open"
poll_until 10 shot_differs about2 about1 200 ||
  fail "the about box does not move ($(differ about1 about2) pixels changed)"
xdotool key Escape
for _ in $(seq 50); do
  shot about_gone
  [ "$(count_colour about_gone '#000000' $middle)" -lt 1000 ] && break
  sleep 0.2
done
[ "$(count_colour about_gone '#000000' $middle)" -lt 1000 ] || fail "Escape left the about box open"
kill -0 "$qv_pid" 2>/dev/null || fail "the program ended"

close_program
echo ok
