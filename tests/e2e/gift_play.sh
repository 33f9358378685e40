#!/usr/bin/env bash
# A gift from its making to its ranking: the giver makes it in the puzzle editor from a
# photograph, with two messages, a text on the picture and a link, and saves the gift file; it
# is started from a folder of the recipient's, who has a home of their own and no game. The gift's
# window comes up, the sender's first message and the one puzzle open, the join help (F5)
# solves it, the second message and the gift certificate for the giver follow, and the giver's
# own program, finding the certificate on the clipboard, adds it to the gift's ranking.
# Usage: gift_play.sh QUORVANDIL WM_CLOSE      (QV_E2E_KEEP=DIR keeps the screenshots)
set -u
game="$1"
wm_close="$2"
qv="$game"
. "$(dirname "$0")/lib/xsession.bash"
command -v xclip >/dev/null || { echo "SKIP: xclip is not installed"; exit 77; }
# The gift of the issue's story: the photograph of two wings, made into a gift puzzle.
picture="$(cd "$(dirname "$0")/../../.." && pwd)/shared/pictures/TwoWings.jpg"
[ -f "$picture" ] || { echo "SKIP: the shared pictures are not beside the repository"; exit 77; }

start_display 1280x800
# The giver's side: the game started on the photograph opens the puzzle editor with its making
# panel; a level and a title are typed, "Make a gift..." switches to the gift panel, the two
# messages, a text on the picture and a link are typed, and Enter (Save to a file) builds and
# tests the gift and asks where to save it.
qv="$game"
giver_home="$QVDL_HOME"
mkdir -p "$work/giver"
start_program "$picture"
editor_shown() { shot editor && [ "$(colours editor)" -gt 5000 ]; }
wait_until 30 "no puzzle editor" editor_shown
xdotool windowactivate --sync "$wid" 2>/dev/null || true
# The first level field has the focus; the title follows the other levels and three options,
# and "Make a gift..." the zoom, the shelf button, "Hide the frames", Background and Messages.
xdotool type --delay 40 "6x8"
for _ in $(seq 8); do xdotool key Tab; done
xdotool type --delay 40 "For you"
for _ in $(seq 6); do xdotool key Tab; done
wait_still making
xdotool key space
wait_still gift_panel
# The gift panel has the title's focus; Messages follows the level, the cut styles, four options
# and Background.
for _ in $(seq 8); do xdotool key Tab; done
xdotool key space
wait_dialog
xdotool type --delay 30 "Happy birthday, Ana!"
xdotool key Tab Tab
xdotool type --delay 30 "Well done!"
wait_still messages
xdotool key Tab Tab space
wait_still after_messages
xdotool key Tab
xdotool type --delay 30 "For Ana, with love"
xdotool key Tab Tab Tab
xdotool type --delay 30 "example.org/ana"
wait_still gift_filled
started=$(now_ms)
xdotool key Return
# The save dialog comes after the gift's test run: its active caption at the right of the
# screen, level with the middle of the gift panel.
save_dialog_shown() {
  shot save_dialog &&
    convert "$work/save_dialog.png" -crop 300x16+930+338 +repage -format %c histogram:info: |
    grep -qi '#0A246A'
}
wait_until 180 "no save dialog after the gift's test run" save_dialog_shown
echo "the gift built and tested in $(($(now_ms) - started)) ms"
gift="$work/giver/For you.run"
xdotool key ctrl+a
xdotool type --delay 20 "$gift"
xdotool key Return
wait_until 30 "no gift file saved as $gift" test -x "$gift"
# Made: the editor closes and the shelf window opens.
wait_still after_save 20
close_program
[ -e "$giver_home/##qvgift.puz" ] && fail "the gift puzzle stays in the puzzles folder"

# The recipient's side: a home without the game, the gift saved in Downloads.
export HOME="$work/recipient"
unset QVDL_HOME
mkdir -p "$HOME/Downloads"
cp "$gift" "$HOME/Downloads/"
qv="$HOME/Downloads/$(basename "$gift")"
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"
started=$(now_ms)
start_program
echo "the gift's window after $(($(now_ms) - started)) ms"
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
ls "$TMPDIR" | grep -q '^sfx' || fail "the gift was not unpacked into the temporary folder"

# Whatever asks first (the sender's message, the load dialog) is answered with Enter until the
# board holds the game and no dialog.
wait_dialog
shot gift_first
answered=0
for _ in $(seq 4); do
  dialog_shown asking || break
  answered=$((answered + 1))
  xdotool key Return
  poll_until 10 no_dialog_shown asking
  sleep 1 # a box that follows the one just answered comes within this time
done
no_dialog_shown asking || fail "a dialog stays on the screen"
# The sender's first message and the level's dialog.
[ "$answered" -ge 2 ] || fail "only $answered window(s) before the board: no sender's message"
poll_until 30 pieces_shown || fail "no pieces shown: the screen has $(colours board) colours"
shot gift_board

xdotool mousemove 5 400
for _ in $(seq 60); do xdotool key F5; done
# Once the puzzle is solved the sender's second message and the certificate's box come, one
# after the other (in either order).
clip=""
boxes=0
for _ in $(seq 3); do
  wait_until 90 "no box after solving" dialog_shown solved
  boxes=$((boxes + 1))
  clip=$(xclip -o -selection clipboard 2>/dev/null)
  echo "$clip" | grep -q "Quorvandil" && break
  shot gift_second_message
  xdotool key Return
  wait_no_dialog after_message
done
shot gift_certificate
echo "$clip" | grep -q "Quorvandil" || fail "no gift certificate on the clipboard: $clip"
echo "$clip" >"$work/gift_cert.txt"
xdotool key Return
echo "certificate: $(echo "$clip" | head -3 | tr '\n' '|')"
if [ "$boxes" -lt 2 ]; then
  wait_until 20 "no second message after the certificate" dialog_shown gift_second_message
  xdotool key Return
fi
# Closing the gift ends its player and the self-extractor, which takes the unpacked gift away.
wait_no_dialog closing
"$wm_close" "$wid" || fail "could not send the close request"
for _ in $(seq 3); do
  poll_until 5 program_ended && break
  dialog_shown asking && xdotool key n  # "save the game?": no
done
wait_until 30 "the gift is still running after the close" program_ended
wait "$qv_pid"
code=$?
qv_pid=""
[ "$code" = 0 ] || fail "exit code $code"
ls "$TMPDIR" | grep -q "^sfx" && fail "the unpacked gift stays: $(ls -A "$TMPDIR")"

# The giver's program again, on its sample. The certificate the recipient copied arrives on the
# clipboard; Enter adds it, and the gift's ranking is shown and written in the giver's folder.
qv="$game"
export QVDL_HOME="$giver_home"
start_program "$QVDL_HOME/ladybird.puz"
xdotool windowactivate --sync "$wid" 2>/dev/null || true
wait_dialog
xdotool key Return
wait_sample_game
xclip -selection clipboard -i <"$work/gift_cert.txt" &
wait_dialog
shot giver_certificate
xdotool key Return
wait_until 20 "no gift ranking shown after adding" dialog_shown giver_ranking
shot giver_ranking
xdotool key Return
wait_no_dialog after_ranking
ranking=$(find "$QVDL_HOME" -maxdepth 1 -name '0x*' -type f | head -1)
[ -n "$ranking" ] || fail "the giver wrote no gift ranking: $(ls -A "$QVDL_HOME")"
close_program
echo "the giver's gift ranking: $(basename "$ranking")"
exit 0
