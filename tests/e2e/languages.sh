#!/usr/bin/env bash
# Languages with real input, on the SDL2 back end under a virtual X server: the program started
# with a German locale shows its load dialog in German (it matches the German picture of the
# dialog, not the English one); with the game open, the board menu's language chooser switches
# to Italian, which the settings keep, the action bar changes its labels at once, and the save
# dialog opened then is the Italian one.
# Usage: languages.sh QUORVANDIL WM_CLOSE      (QV_E2E_KEEP=DIR keeps the screenshots)
set -u
qv="$1"
wm_close="$2"
shots="${QV_E2E_KEEP:-}"
golden="$(cd "$(dirname "$0")/../golden/languages" && pwd)"
. "$(dirname "$0")/lib/xsession.bash"

# The number of pixels in which the dialog in the middle of screenshot NAME differs from the
# golden picture GOLDEN, in the dialog's left WIDTH pixels when given (the save dialog's
# thumbnail shows the game as it lies): game dialogs open centred on the screen.
dialog_differs_from() {
  local size w h cw
  size=$(identify -format '%w %h' "$golden/$2.png")
  read -r w h <<<"$size"
  cw="${3:-$w}"
  convert "$work/$1.png" -crop "${cw}x${h}+$(((1280 - w) / 2))+$(((800 - h) / 2))" +repage \
    "$work/$1.dialog.png"
  convert "$golden/$2.png" -crop "${cw}x${h}+0+0" +repage "$work/$2.golden.png"
  compare -metric AE "$work/$1.dialog.png" "$work/$2.golden.png" null: 2>&1 |
    awk '{ printf "%d", $1 }'
}

# Whether the dialog of screenshot NAME is the one of language CODE rather than of OTHER (in
# its left WIDTH pixels): far closer to the first picture, and nearly the same as it (the text
# caret may blink).
dialog_in() {
  local mine theirs
  mine=$(dialog_differs_from "$1" "$2_$3" "${5:-}")
  theirs=$(dialog_differs_from "$1" "$2_$4" "${5:-}")
  [ "$mine" -lt 400 ] && [ $((mine * 10)) -lt "$theirs" ]
}

start_display 1280x800
LC_ALL=de_DE.UTF-8 start_program "$QVDL_HOME/ladybird.puz"
xdotool windowfocus "$wid"
wait_dialog
wait_still load
dialog_in load wload deu eng ||
  fail "the load dialog is not the German one (differs in $(dialog_differs_from load wload_deu) pixels from it, $(dialog_differs_from load wload_eng) from the English one)"
echo "load dialog: $(dialog_differs_from load wload_deu) pixels from the German picture, $(dialog_differs_from load wload_eng) from the English one"
xdotool key Return
wait_sample_game

# The board menu on bare board, its language chooser ("Spra&che") by its letter, then the
# sixth language of the list (deu, eng, cas, cat, fra, ita).
read -r bx by < <(find_bare_board board)
[ -n "${bx:-}" ] || fail "no bare board found"
xdotool mousemove "$bx" "$by"
wait_still german
xdotool click 3
wait_until 10 "the board menu did not open" shot_differs menu german 2000
xdotool type c
wait_until 10 "the language chooser did not open" shot_differs chooser menu 500
xdotool key Down Down Down Down Down Down Return
wait_until 10 "the language setting is not Italian" grep -q '^lang=ita' "$QVDL_HOME/Qvdl.ini"
xdotool mousemove "$bx" $((by + 40))
wait_still italian
# The action bar along the bottom speaks Italian: its labels changed.
convert "$work/german.png" -crop 1280x30+0+770 +repage "$work/bar_deu.png"
convert "$work/italian.png" -crop 1280x30+0+770 +repage "$work/bar_ita.png"
[ "$(differ bar_deu bar_ita)" -gt 200 ] || fail "the action bar did not change its labels"

# The save dialog opened now is the Italian one.
xdotool key ctrl+a
wait_dialog
wait_still save
dialog_in save wsaveas ita deu 280 ||
  fail "the save dialog is not the Italian one (differs in $(dialog_differs_from save wsaveas_ita 280) pixels from it, $(dialog_differs_from save wsaveas_deu 280) from the German one)"
echo "save dialog: $(dialog_differs_from save wsaveas_ita 280) pixels from the Italian picture, $(dialog_differs_from save wsaveas_deu 280) from the German one"
xdotool key Escape
wait_no_dialog closed
close_program
echo "languages: ok"
