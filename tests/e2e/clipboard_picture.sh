#!/usr/bin/env bash
# A picture copied in another program reaches the game: a helper owns the X clipboard with an
# "image/png" target, as a browser does after "Copy image", and sends it in INCR pieces since
# it is large. The game asks whether to make a puzzle of it; Yes opens the puzzle editor on the
# picture, shown pixel for pixel from the top left corner. An owner that never answers costs
# the game no more than a moment, and gives no picture.
# Usage: clipboard_picture.sh QUORVANDIL WM_CLOSE [SHOT_FOLDER]
set -u
qv="$1"
wm_close="$2"
shots="${3:-}"
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/xsession.bash"
command -v cc >/dev/null || { echo "SKIP: no C compiler for the clipboard helper"; exit 77; }
cc -o "$work/clip_owner" "$here/clip_owner.c" -lX11 2>"$work/cc.log" ||
  { echo "SKIP: the clipboard helper does not build:"; cat "$work/cc.log"; exit 77; }
owner_pid=""
end_owner() {
  [ -n "$owner_pid" ] && kill "$owner_pid" 2>/dev/null && wait "$owner_pid" 2>/dev/null
  owner_pid=""
}
trap 'end_owner; cleanup' EXIT
# Starts the helper on a file and waits until it owns the clipboard.
own_clipboard() {
  "$work/clip_owner" "$@" >"$work/owner.out" 2>"$work/owner.log" &
  owner_pid=$!
  wait_until 10 "the clipboard helper did not take the clipboard" owner_says ready
}
owner_says() { grep -q "$1" "$work/owner.out" "$work/owner.log" 2>/dev/null; }
pixel() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}

start_display 1280x800
# A picture of many colours, large enough to need an INCR transfer.
convert -size 640x400 plasma:fractal -seed 7 -depth 8 "$work/copied.png" 2>/dev/null ||
  fail "could not make the test picture"
# The sample named on the command line opens in the load dialog; the game is played, since a
# picture is offered only when nothing else asks the player something (an empty board brings
# the shelf window).
start_program "$QVDL_HOME/ladybird.puz"
xdotool windowactivate --sync "$wid" 2>/dev/null || true
wait_dialog
xdotool key Return
wait_sample_game

# An owner that takes the clipboard and then never answers: the game gives up on it within
# about a second, offers nothing, and hears of the next copy as soon as it comes.
own_clipboard "$work/copied.png" image/png hang
wait_until 10 "the game did not ask the clipboard's owner" owner_says 'asked for TARGETS'
# Nothing may come of it: no question for two seconds, the game's second to give up and more.
poll_until 2 dialog_shown hung && fail "a hung owner's clipboard was offered as a picture"
end_owner

# A real picture: the question comes, Yes opens the editor on the picture.
t0=$(date +%s%N)
own_clipboard "$work/copied.png" image/png 65536
wait_dialog
t1=$(date +%s%N)
echo "question shown $(((t1 - t0) / 1000000)) ms after the copy"
grep -q 'asked for image/png' "$work/owner.log" || fail "the game did not ask for the PNG"
grep -q 'INCR transfer done' "$work/owner.log" || fail "the picture did not come in pieces"
xdotool key Return
# The game's board has thousands of colours too: the editor is there once its corner is the
# picture's.
corner=$(pixel "$work/copied.png" 0 0)
picture_shown() { shot editor && [ "$(colours editor)" -gt 5000 ] && [ "$(pixel "$work/editor.png" 0 0)" = "$corner" ]; }
poll_until 30 picture_shown || fail "no picture shown: the screen has $(colours editor) colours"
for xy in "0 0" "100 50" "639 399" "320 200"; do
  set -- $xy
  want=$(pixel "$work/copied.png" "$1" "$2")
  got=$(pixel "$work/editor.png" "$1" "$2")
  [ "$want" = "$got" ] || fail "the editor shows $got at $1,$2 where the copied picture has $want"
done
end_owner
echo "PASS"
