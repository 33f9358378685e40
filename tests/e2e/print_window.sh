#!/usr/bin/env bash
# Printing with real input, on the SDL2 back end under a virtual X server: Ctrl+P opens the
# print window over the game with its preview, the mode is changed to sheets of pieces, a typed
# zoom spreads them over several pages which are stepped through, and Print saves the PDF file
# chosen in the file dialog.
# Usage: print_window.sh QUORVANDIL WM_CLOSE      (QV_E2E_KEEP=DIR keeps the screenshots)
set -u
qv="$1"
wm_close="$2"
shots="${QV_E2E_KEEP:-}"
. "$(dirname "$0")/lib/xsession.bash"
command -v pdfinfo >/dev/null || { echo "SKIP: pdfinfo is not installed"; exit 77; }

start_display 1280x800
start_program "$QVDL_HOME/ladybird.puz"
xdotool windowfocus "$wid"
wait_dialog
xdotool key Return
wait_sample_game
differ() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 | cut -d' ' -f1 | cut -d. -f1; }
# The preview: the part of the screen right of the window's controls.
preview_colours() { convert "$work/$1.png" -crop 900x700+300+60 -format '%k' info:; }
crop() { convert "$work/$1.png" -crop 900x700+300+60 +repage "$work/$1.crop.png"; }
cdiffer() { compare -metric AE "$work/$1.crop.png" "$work/$2.crop.png" null: 2>&1 | cut -d' ' -f1 | cut -d. -f1; }
# Waits until the preview differs from the one of the screenshot named, with pieces on it, and
# has stopped changing (two screenshots in a row alike).
wait_preview_change() {
  crop "$1"
  local last=""
  for i in $(seq 60); do
    shot "$2"
    crop "$2"
    if [ "$(cdiffer "$1" "$2")" -gt 500 ] && [ "$(preview_colours "$2")" -gt 300 ]; then
      [ -n "$last" ] && [ "$(cdiffer "$last" "$2")" = 0 ] && return 0
      cp "$work/$2.crop.png" "$work/last.crop.png"
      last=last
    fi
    sleep 0.25
  done
  fail "the preview did not change after $1"
}

# Ctrl+P: the print window fills the screen and its preview shows the page with pieces.
xdotool key ctrl+p
wait_dialog
for _ in $(seq 50); do
  shot print
  [ "$(preview_colours print)" -gt 300 ] && break
  sleep 0.2
done
[ "$(preview_colours print)" -gt 300 ] || fail "no preview in the print window"

# The mode: the board as it lies (the unfinished puzzle opened on sheets of pieces).
xdotool mousemove 40 142 click 1
wait_preview_change print board_mode
# Back to sheets, and a zoom typed into the field: the pieces need several pages.
xdotool mousemove 40 164 click 1
wait_preview_change board_mode sheets_mode
xdotool mousemove 98 335 click --repeat 2 1
xdotool key ctrl+a BackSpace BackSpace BackSpace BackSpace
xdotool type 250
wait_preview_change sheets_mode zoomed
xdotool mousemove 184 393 click 1
wait_preview_change zoomed page2
xdotool mousemove 184 393 click 1
wait_preview_change page2 page3

# Print: the PDF printer asks where the file goes; the file dialog takes a whole path.
pdf="$work/printed.pdf"
xdotool mousemove 51 770 click 1
for _ in $(seq 50); do
  shot file_dialog
  [ "$(differ page3 file_dialog)" -gt 5000 ] && break
  sleep 0.2
done
# The name field of the file dialog, in the middle of the screen.
xdotool mousemove 640 474 click --repeat 3 1
xdotool key ctrl+a
xdotool type "$pdf"
xdotool key Return
for _ in $(seq 100); do [ -s "$pdf" ] && break; sleep 0.2; done
[ -s "$pdf" ] || fail "no PDF file was written"
pages=$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')
[ "${pages:-0}" -ge 3 ] || fail "the PDF has ${pages:-no} pages, not 3 or more"
wait_still after_print
echo "printed $pages pages"
close_program
echo "PASS"
