#!/usr/bin/env bash
# The real program on the SDL2 back end under a virtual X server, started on a picture: the
# puzzle editor opens over the whole screen with its making panel; a crop frame is drawn with
# the mouse, a level and a title are typed, OK is pressed, and the new puzzle file lands on the
# shelf with that title and level. Screenshots of the editor are kept when a folder is given.
# Usage: make_puzzle.sh QUORVANDIL WM_CLOSE [SHOT_FOLDER]
set -u
qv="$1"
wm_close="$2"
shots="${3:-}"
here=$(cd "$(dirname "$0")" && pwd)
picture="$here/../../../shared/pictures/TwoWings.jpg"
. "$here/lib/xsession.bash"
[ -f "$picture" ] || { echo "SKIP: the shared pictures are not beside the repository"; exit 77; }
picture=$(cd "$(dirname "$picture")" && pwd)/$(basename "$picture")
# The colour of a screen pixel as "r,g,b".
pixel() {
  convert "$work/$1.png" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}

start_display 1280x800
start_program "$picture"

# The editor: the picture from the top left corner over the whole screen, with the panel in
# the lower right corner.
editor_shown() {
  case "$(xdotool getwindowname "$wid")" in
    Quorvandil:*) fail "the command line opened a game, not the puzzle editor" ;;
  esac
  shot editor
  colours=$(convert "$work/editor.png" -format '%k' info:)
  [ "$colours" -gt 5000 ]
}
poll_until 30 editor_shown || true
[ "$colours" -gt 5000 ] || fail "no picture shown: the screen has $colours colours"
geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')
sw=${geometry%x*}
sh=${geometry#*x}
xdotool windowactivate --sync "$wid" 2>/dev/null || true

# A crop frame over the picture's upper left part.
xdotool mousemove --window "$wid" 60 50 mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --window "$wid" $((60 + step * 60)) $((50 + step * 40))
  sleep 0.05 # the pace of a hand, not a wait
done
xdotool mouseup 1
# The frame's white inner line at its left edge, mid-height.
framed() { shot cropped && [ "$(pixel cropped 60 200)" = "255,255,255" ]; }
poll_until 10 framed || fail "no crop frame drawn at 60,200 (the pixel is $(pixel cropped 60 200))"

# The first level field has the focus when the editor opens; the title follows it after the
# other four levels and the three options.
xdotool type --delay 40 "12x16"
for _ in 1 2 3 4 5 6 7 8; do xdotool key Tab; done
xdotool type --delay 40 "Two wings"
wait_still typed
xdotool key Return
made="$QVDL_HOME/Two wings.QvdlPuzzle"
poll_until 30 test -f "$made" || true
[ -f "$made" ] || fail "no puzzle file $made (shelf holds: $(ls "$QVDL_HOME"))"
wait_still after

# The header, read back by the program's own --info.
info=$(QVDL_BACKEND=headless "$qv" --info "$made" 2>&1) || fail "--info failed: $info"
echo "$info" | grep -q 'Two wings' || fail "title not in --info: $info"
echo "$info" | grep -Eq '12 *(x|×) *16' || fail "level 12 x 16 not in --info: $info"

"$wm_close" "$wid" >/dev/null 2>&1 || true
poll_until 30 program_ended || true
echo "ok (screen ${sw}x${sh})"
