#!/usr/bin/env bash
# A new player's course through a game, on the real SDL2 back end under a virtual X server:
# a cancelled load dialog brings the shelf window, which ends the program in order when closed;
# the sample opened at 1,000 pieces lies spread over the whole board (not piled at its sides)
# with the pin and loupe buttons in sight; then a small game solved with the join help ends in
# the celebration (frames taken while it runs show the sparkles come and go), the "success"
# sound and the result in the action bar; the changed game asks before the program ends.
# Usage: play_course.sh QUORVANDIL WM_CLOSE      (QV_E2E_KEEP=DIR keeps the screenshots)
set -u
qv="$1"
wm_close="$2"
. "$(dirname "$0")/lib/xsession.bash"

start_display 1280x800
export QVDL_SOUNDLOG="$work/sounds.log"

# The share of piece pixels (far from the board's own colour, the commonest one) in the left,
# middle and right thirds of a screenshot, above the action bar, in percent.
thirds() {
  convert "$work/$1.png" -crop 1280x760+0+0 -sample 25% "$work/thirds.png"
  convert "$work/thirds.png" txt:- | awk -F'[ ,:()]+' '
  NR > 1 { x = $1; r = $4; g = $5; b = $6; X[NR] = x; R[NR] = r; G[NR] = g; B[NR] = b
           key = int(r / 16) "," int(g / 16) "," int(b / 16); n[key]++; if (x > W) W = x }
  END { best = 0; for (k in n) if (n[k] > best) { best = n[k]; mode = k }
        split(mode, m, ","); mr = m[1] * 16 + 8; mg = m[2] * 16 + 8; mb = m[3] * 16 + 8
        for (i in X) { t = int(X[i] * 3 / (W + 1)); all[t]++
          d = (R[i] - mr) ^ 2 + (G[i] - mg) ^ 2 + (B[i] - mb) ^ 2; if (d >= 60 * 60) on[t]++ }
        printf "%d %d %d\n", on[0] * 100 / all[0], on[1] * 100 / all[1], on[2] * 100 / all[2] }'
}
at() { convert "$work/$1.png" -format "%[pixel:p{$2,$3}]" info:; }

# --- Cancelling the first load dialog is no dead end: the shelf window comes up over the empty
# board, and closing it ends the program in order.
start_program "$QVDL_HOME/ladybird.puz"
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
wait_dialog
shot load_dialog
xdotool key Escape
shelf_shown() { dialog_shown shelf && [ "$(differ load_dialog shelf)" -gt 10000 ]; }
wait_until 20 "no shelf window after the load dialog was cancelled" shelf_shown
close_program

# --- The sample at 1,000 pieces: the load dialog's custom size, typed after the levels.
start_program "$QVDL_HOME/ladybird.puz"
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
wait_dialog
xdotool key Tab
xdotool type --delay 40 "1000"
wait_still dialog_1000
xdotool key Return
wait_sample_game
wait_still spread 20
read -r left middle right < <(thirds spread)
echo "pieces cover left $left %, middle $middle %, right $right % of the board"
[ "$middle" -ge 30 ] || fail "the middle of the board is empty ($middle %): pieces piled at the sides"
[ "$left" -ge 30 ] && [ "$right" -ge 30 ] || fail "pieces not spread: $left / $middle / $right %"
# The pin waits in its rest area above the bar, its red head not covered by pieces.
pin=$(at spread 22 747)
case "$pin" in
  srgb\(2[0-9][0-9],[0-9],[0-9]*\) | srgb\(2[0-9][0-9],[0-9][0-9],[0-9]*\) | srgb\(1[5-9][0-9],*) ;;
  *) fail "the pin's rest shows $pin, not its red head" ;;
esac
# Unchanged, the game ends without a question.
close_program

# --- A small game solved with the join help: the first level of the sample.
sed -i 's/^level=.*/level=0/' "$QVDL_HOME/Qvdl.ini"
start_program "$QVDL_HOME/ladybird.puz"
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
wait_dialog
xdotool key Return
wait_sample_game
xdotool mousemove 5 300
# The result's green text appears beside the pin and loupe buttons when the last join is made.
solved=""
for i in $(seq 40); do
  xdotool key F5
  sleep 0.3
  import -window root -crop 640x40+0+730 "$work/bar.png" 2>/dev/null
  if convert "$work/bar.png" -format %c histogram:info: | grep -qi '#006000'; then
    solved=$i
    break
  fi
done
[ -n "$solved" ] || { shot unsolved; fail "no result shown after 40 helps"; }
# Frames while the celebration runs: sparkles appear and vanish, so the frames differ from
# each other inside the finished picture.
for f in 1 2 3 4 5 6; do
  shot "celebration_$f"
  sleep 0.15
done
changes=0
for f in 2 3 4 5 6; do
  n=$(compare -metric AE "$work/celebration_$((f - 1)).png" "$work/celebration_$f.png" null: 2>&1 | cut -d' ' -f1)
  echo "frames $((f - 1))-$f: ${n%.*} pixels changed"
  [ "${n%.*}" -gt 20 ] && changes=$((changes + 1))
done
[ "$changes" -ge 2 ] || fail "no sparkles seen during the celebration"
success_heard() { grep -q 'success.wav' "$work/sounds.log"; }
poll_until 10 success_heard || fail "\"success\" was not played: $(sort "$work/sounds.log" | uniq -c)"
# The celebration ends and the finished picture holds still.
wait_still finished 20
grep -q 'link.wav' "$work/sounds.log" || fail "no join was heard"

# Progress made with the join help is progress: closing asks to save it. The question is
# answered No with its button's underlined letter.
"$wm_close" "$wid" || fail "could not send the close request"
wait_dialog
shot question
xdotool key n
for _ in $(seq 100); do kill -0 "$qv_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$qv_pid" 2>/dev/null; then shot not_ended; fail "the program is still running after No"; fi
wait "$qv_pid"
code=$?
qv_pid=""
[ "$code" = 0 ] || fail "exit code $code"
[ -n "${QV_E2E_KEEP:-}" ] && mkdir -p "$QV_E2E_KEEP" && cp "$work"/*.png "$QV_E2E_KEEP"/
echo ok
