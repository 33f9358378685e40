#!/usr/bin/env bash
# A gift played by its recipient: a gift file is made from a gift puzzle (as the gift panel
# makes it once the puzzle is written) and started from a folder of the recipient's, who has a
# home of their own and no game. The gift's window comes up, its one puzzle opens, the join help
# (F5) solves it, and the gift certificate for the giver is on the clipboard.
# Usage: gift_play.sh QUORVANDIL WM_CLOSE      (QV_E2E_KEEP=DIR keeps the screenshots)
set -u
game="$1"
wm_close="$2"
qv="$game"
. "$(dirname "$0")/lib/xsession.bash"
command -v xclip >/dev/null || { echo "SKIP: xclip is not installed"; exit 77; }
makegift="$(dirname "$game")/makegift"
[ -x "$makegift" ] || fail "no makegift beside the program"
# The gift of the issue's story: the photograph of two wings, made into a gift puzzle.
picture="$(cd "$(dirname "$0")/../../.." && pwd)/shared/pictures/TwoWings.jpg"
[ -f "$picture" ] || { echo "SKIP: the shared pictures are not beside the repository"; exit 77; }

start_display 1280x800
# The giver's side: the gift file.
mkdir -p "$work/giver"
made=$(ASAN_OPTIONS=detect_leaks=0 "$makegift" "$picture" "For you" "$work/giver") ||
  fail "makegift: $made"
gift=$(echo "$made" | tail -1)
[ -x "$gift" ] || fail "no gift file: $made"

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
for _ in $(seq 4); do
  dialog_shown asking || break
  xdotool key Return
  poll_until 10 no_dialog_shown asking
  sleep 1 # a box that follows the one just answered comes within this time
done
no_dialog_shown asking || fail "a dialog stays on the screen"
poll_until 30 pieces_shown || fail "no pieces shown: the screen has $(colours board) colours"
shot gift_board

xdotool mousemove 5 400
for _ in $(seq 60); do xdotool key F5; done
# The certificate's box comes once the puzzle is solved.
wait_until 90 "no box after solving" dialog_shown solved
shot gift_certificate
clip=$(xclip -o -selection clipboard 2>/dev/null)
echo "$clip" | grep -q "Quorvandil" || fail "no gift certificate on the clipboard: $clip"
xdotool key Return
echo "certificate: $(echo "$clip" | head -3 | tr '\n' '|')"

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
exit 0
