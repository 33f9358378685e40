#!/usr/bin/env bash
# A game in competition, as a player plays it on the real SDL2 back end: the sample is solved
# with the join help, the score window shows over the board, the ranking file is written, and
# the certificate command puts the certificate on the X clipboard. A second copy of the
# program, with a user folder of its own and the same puzzle on its shelf, sees that text
# arrive on the clipboard and ranks it; the same text with one digit of the score changed is
# refused.
# Usage: scores.sh QUORVANDIL WM_CLOSE [SHOT_FOLDER]
set -u
qv="$1"
wm_close="$2"
shots="${3:-}"
. "$(dirname "$0")/lib/xsession.bash"
command -v xclip >/dev/null || { echo "SKIP: xclip is not installed"; exit 77; }
xclip_pid=""
trap '[ -n "$xclip_pid" ] && kill "$xclip_pid" 2>/dev/null; cleanup' EXIT

start_display 1280x800
# New games play in competition (option bit 0x20); the player has a name.
mkdir -p "$QVDL_HOME"
printf '[Main]\r\nOptions4=32\r\nPlayer=Eve\r\n' >"$QVDL_HOME/Qvdl.ini"
start_program "$QVDL_HOME/ladybird.puz"
xdotool windowactivate --sync "$wid" 2>/dev/null || true
# The load dialog, then at once the save dialog: a game in competition needs its name.
wait_dialog
xdotool key Return
wait_dialog
xdotool key ctrl+a
xdotool type --delay 30 "race"
xdotool key Return
wait_no_dialog after_save
wait_sample_game

# The score window: a dark strip at the top of the board with cyan score digits in it.
strip() {
  shot board
  convert "$work/board.png" -crop 400x40+440+0 +repage "$work/strip.png"
  convert "$work/strip.png" -format %c histogram:info: | grep -qi '#101830' &&
    convert "$work/strip.png" -format %c histogram:info: | grep -qiE '#00E0FF'
}
wait_until 20 "no score window at the top of the board" strip
cp "$work/strip.png" "$work/miniscore.png"
[ -n "$shots" ] && mkdir -p "$shots" && cp "$work/strip.png" "$shots/miniscore.png"

# Solved with the join help.
xdotool mousemove 5 400
for _ in $(seq 30); do xdotool key F5; done
wait_still solved 60
# Saved as it stands (Ctrl+S keeps its name): the ranking file holds the final score.
xdotool key ctrl+s
ranking_written() { ranking=$(find "$QVDL_HOME" -path '*/scores/*' -type f | head -1); [ -n "$ranking" ]; }
wait_until 20 "no ranking file under $QVDL_HOME" ranking_written
wait_still saved 30
ranking=$(find "$QVDL_HOME" -path '*/scores/*' -type f | head -1)
[ -n "$ranking" ] || fail "no ranking file under $QVDL_HOME"
"$qv" --info --json "$ranking" >"$work/ranking.json" 2>&1 || fail "--info on the ranking: $(cat "$work/ranking.json")"
grep -q '"key": "race' "$work/ranking.json" || fail "the game is not in its ranking: $(cat "$work/ranking.json")"

# The ranking window (F4), then the certificate from the board's menu (its 13th item).
xdotool key F4
wait_dialog
shot ranking_window
xdotool key Return
wait_no_dialog after_ranking
xdotool mousemove 5 400
xdotool key F10
sleep 0.3 # the menu opens on the next frame; the keys below wait in its queue anyway
for _ in $(seq 13); do xdotool key Down; done
xdotool key Return
wait_dialog
shot own_certificate
got_certificate() {
  xclip -o -selection clipboard >"$work/cert.txt" 2>/dev/null && grep -q 'score certificate' "$work/cert.txt"
}
wait_until 10 "no certificate on the clipboard" got_certificate
grep -q -- '-Player : Eve;' "$work/cert.txt" || fail "the certificate names no player: $(cat "$work/cert.txt")"
xdotool key Return
wait_no_dialog after_certificate
close_program

# The second copy: its own user folder, the same sample on its shelf.
export QVDL_HOME="$work/home2"
mkdir -p "$QVDL_HOME"
printf '[Main]\r\nPlayer=Max\r\n' >"$QVDL_HOME/Qvdl.ini"
start_program "$QVDL_HOME/ladybird.puz"
xdotool windowactivate --sync "$wid" 2>/dev/null || true
wait_dialog
xdotool key Return
wait_sample_game

# The certificate copied by another program: shown as received; Enter adds it, the ranking
# shows it, and the ranking file holds it.
xclip -selection clipboard -i <"$work/cert.txt" &
xclip_pid=$!
wait_dialog
shot received_certificate
xdotool key Return
wait_until 20 "no ranking shown after adding" dialog_shown result
shot result_ranking
xdotool key Return
wait_no_dialog after_result
received=$(find "$QVDL_HOME" -path '*/scores/*' -type f | head -1)
[ -n "$received" ] || fail "the second copy wrote no ranking"
"$qv" --info --json "$received" >"$work/received.json" 2>&1
grep -q '"key": "\*R\*"' "$work/received.json" || fail "no received entry: $(cat "$work/received.json")"
grep -q '"player": "Eve"' "$work/received.json" || fail "Eve's game is not ranked: $(cat "$work/received.json")"

# One digit of the score changed: the key fails, a message says so and nothing is added.
score=$(sed -n 's/^-Score : \([0-9-]*\);.*/\1/p' "$work/cert.txt" | tr -d '\r')
[ -n "$score" ] || fail "no score in the certificate"
last=${score: -1}
sed "s/^-Score : $score;/-Score : ${score%?}$(((last + 1) % 10));/" "$work/cert.txt" >"$work/changed.txt"
cmp -s "$work/cert.txt" "$work/changed.txt" && fail "the score was not changed"
xclip -selection clipboard -i <"$work/changed.txt" &
xclip_pid=$!
wait_dialog
shot wrong_key
xdotool key Return
wait_no_dialog after_refusal
"$qv" --info --json "$received" >"$work/after.json" 2>&1
[ "$(grep -c '"key"' "$work/after.json")" = "$(grep -c '"key"' "$work/received.json")" ] ||
  fail "the changed certificate was added"
[ -n "$shots" ] && cp "$work"/*.png "$shots"/ 2>/dev/null
# Nothing of this game was played: it closes without a question.
close_program
echo "first copy's ranking: $ranking; second copy's: $received"
