#!/usr/bin/env bash
# A puzzle opened from outside the puzzle root, as a file manager opens it: the program asks
# whether to put a copy onto the current shelf; Yes copies it beside the sample of the same
# name under the next free name, leaves the file where it was, and shows it on the shelf; No
# on a second start plays it where it lies.
# Usage: shelf_offer.sh QUORVANDIL WM_CLOSE      (QV_E2E_KEEP=DIR keeps the screenshots)
set -u
qv="$1"
wm_close="$2"
shots="${QV_E2E_KEEP:-}"
. "$(dirname "$0")/lib/xsession.bash"

thumbnails_shown() { shot "$1" && [ "$(colours "$1")" -gt 1000 ]; }

mkdir -p "$work/Downloads"
cp "$(dirname "$qv")/samples/ladybird.puz" "$work/Downloads/ladybird.puz"
start_display 1280x800
start_program "$work/Downloads/ladybird.puz"
xdotool windowfocus "$wid"
wait_dialog
wait_still question
# The first start put the sample on the shelf: the copy gets the next free name.
xdotool key Return
wait_until 10 "the puzzle was not copied onto the shelf" [ -f "$QVDL_HOME/ladybird(2).puz" ]
[ -f "$work/Downloads/ladybird.puz" ] || fail "the puzzle opened was taken away"
cmp -s "$work/Downloads/ladybird.puz" "$QVDL_HOME/ladybird(2).puz" || fail "the copy differs"
poll_until 20 thumbnails_shown shelf || fail "no shelf window with thumbnails after the copy"
close_program

# No (the second button): the puzzle is played where it lies, nothing more is copied.
start_program "$work/Downloads/ladybird.puz"
xdotool windowfocus "$wid"
wait_dialog
wait_still question2
xdotool key Tab Return
wait_until 20 "no load dialog after No" shot_differs load question2 200
wait_still load
xdotool key Return
wait_sample_game
[ -f "$QVDL_HOME/ladybird(3).puz" ] && fail "No copied the puzzle"
close_program
echo ok
