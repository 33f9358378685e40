#!/usr/bin/env bash
# The board's menus, action bar and pin with real input, on the SDL2 back end under a virtual X
# server: a right click on the board opens its menu with the commands' pictures and shortcuts,
# the pin taken out of a pinned piece follows the mouse, and with the X pointer mapping of a
# left-handed mouse the hand's left button opens the menus (the piece menu naming the swapped
# buttons for its turns).
# Usage: board_menus.sh QUORVANDIL WM_CLOSE      (QV_E2E_KEEP=DIR keeps the screenshots)
set -u
qv="$1"
wm_close="$2"
pointer_map="$(dirname "$wm_close")/qv_pointer_map"
shots="${QV_E2E_KEEP:-}"
. "$(dirname "$0")/lib/xsession.bash"
[ -x "$pointer_map" ] || fail "no $pointer_map"

start_display 1280x800
start_program "$QVDL_HOME/ladybird.puz"
xdotool windowfocus "$wid"
wait_dialog
xdotool key Return
wait_sample_game
xdotool mousemove 640 5
wait_still base

# The board's menu where no piece lies (a right click on a piece opens the piece's menu, which
# is as good a menu to look at).
read -r px py < <(find_piece base)
[ -n "${px:-}" ] || fail "no piece found on the board"
xdotool mousemove "$px" "$py" click 3
wait_until 10 "a right click opened no menu" shot_differs piece_menu base 3000
xdotool key Escape
wait_until 10 "Escape left the menu" shot_like menu_gone base 2000

# Alt+click pins the piece: the pin flies to it and lands there.
xdotool keydown alt mousemove "$px" "$py" click 1 keyup alt
shot pin_flying
wait_until 10 "the pin did not land on the piece" shot_differs pinned base 200
wait_still pinned
# A plain press on the pinned piece takes the pin out; it follows the mouse.
xdotool mousemove "$px" "$py" click 1
xdotool mousemove $((px + 120)) $((py + 60))
wait_until 10 "the pin does not follow the mouse" shot_differs pin_held pinned 200
wait_still pin_held
# Put back in its rest area (bottom left, above the action bar).
xdotool mousemove 18 752 click 1
wait_still pin_back

# A left-handed desktop: the hand's left button is the secondary one and opens the menu.
"$pointer_map" left || fail "could not swap the pointer's buttons"
xdotool mousemove "$px" "$py" click 1
wait_until 10 "the swapped left button opened no menu" shot_differs swapped_menu pin_back 3000
# The piece menu's turning texts follow the hands: the right turn is now the click.
menu_part() { convert "$work/$1.png" -crop "260x130+$px+$py" +repage "$work/$1.menu.png"; }
menu_part piece_menu
menu_part swapped_menu
[ "$(differ piece_menu.menu swapped_menu.menu)" -gt 100 ] ||
  fail "the piece menu's turning texts did not follow the swapped buttons"
xdotool key Escape
wait_until 10 "Escape left the menu" shot_like swapped_gone pin_back 2000
"$pointer_map" right || fail "could not put the pointer's buttons back"

# The game changed (the pin): the close asks whether to save it, and No ends the program.
"$wm_close" "$wid" || fail "could not send the close request"
wait_dialog
xdotool key n
wait_until 30 "the program is still running after the close" program_ended
wait "$qv_pid"
code=$?
qv_pid=""
[ "$code" = 0 ] || fail "exit code $code"
echo ok
