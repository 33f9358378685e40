# Shared by the end-to-end scripts: a private virtual X server, a fresh user folder, the
# program started on the SDL2 back end, screenshots and clean-up.
# The caller sets qv (the program) and wm_close (the close helper) first; everything lives in
# $work, and screenshots are also kept in $shots when set.

for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
xvfb_pid=""
qv_pid=""
cleanup() {
  # A program left asking a question (a changed game) does not end on SIGTERM: after a few
  # seconds it is killed.
  if [ -n "$qv_pid" ] && kill "$qv_pid" 2>/dev/null; then
    for _ in $(seq 50); do kill -0 "$qv_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$qv_pid" 2>/dev/null
    wait "$qv_pid" 2>/dev/null
  fi
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$work/out" ] && sed 's/^/  program: /' "$work/out"
  [ -n "${QV_E2E_KEEP:-}" ] && mkdir -p "$QV_E2E_KEEP" && cp "$work"/*.png "$QV_E2E_KEEP"/ 2>/dev/null
  exit 1
}

# A display nobody uses, of the given size (default 1280x800). Xvfb picks a free number itself
# and writes it to the descriptor given by -displayfd, so scripts run side by side never race
# for one display.
start_display() {
  local size="${1:-1280x800}" disp=""
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    disp=$(tr -dc 0-9 <"$work/display")
    [ -n "$disp" ] && [ -e "/tmp/.X11-unix/X$disp" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
  done
  [ -n "$disp" ] && [ -e "/tmp/.X11-unix/X$disp" ] || fail "Xvfb did not start"
  export DISPLAY=":$disp"
  export QVDL_HOME="$work/home"
  export QVDL_BACKEND=sdl
  unset QVDL_SCREEN
  # A sanitised build: the desktop libraries under SDL keep memory until exit, which the leak
  # checker would count against the program (its own leaks are the unit tests' business).
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
}

# Starts the program with the given arguments and waits for its window: sets qv_pid and wid.
# The limits of the waits are generous: a sanitised build on a busy machine starts slowly, and
# a wait that is met ends at once.
start_program() {
  "$qv" "$@" >"$work/out" 2>&1 &
  qv_pid=$!
  wid=""
  poll_until 120 window_shown || {
    # A program alive without its window: its threads' stacks say where it waits.
    command -v gdb >/dev/null &&
      gdb -p "$qv_pid" -batch -ex "thread apply all bt" 2>/dev/null | grep -E '^(#|Thread)' | head -60
    fail "no window titled Quorvandil; the windows: $(xdotool search --name . getwindowname %@ 2>&1 | tr '\n' '|')"
  }
}
window_shown() {
  kill -0 "$qv_pid" 2>/dev/null || fail "the program ended before its window opened"
  wid=$(xdotool search --name '^Quorvandil' 2>/dev/null | head -1)
  [ -n "$wid" ] || return 1
  # A window seen during start-up that is gone a moment later is not the main window.
  sleep 0.3
  xdotool getwindowname "$wid" >/dev/null 2>&1 || { wid=""; return 1; }
}

# Waits until the window's title is the given one.
wait_title() {
  poll_until 30 title_is "$1" || fail "window title: $(xdotool getwindowname "$wid"), not $1"
}
title_is() { [ "$(xdotool getwindowname "$wid")" = "$1" ]; }

# A screenshot in $work, copied into the folder $shots names when it is set.
shot() {
  import -window root "$work/$1.png" 2>/dev/null || fail "no screenshot"
  if [ -n "${shots:-}" ]; then mkdir -p "$shots" && cp "$work/$1.png" "$shots/"; fi
}
colours() { convert "$work/$1.png" -format '%k' info:; }

# The scripts wait for what they expect to see, never for a fixed time: poll_until runs a check
# every 0.1 s until it passes and answers false once the limit (in seconds) is over;
# wait_until fails the test with the message then.
now_ms() { echo $(($(date +%s%N) / 1000000)); }
poll_until() {
  local limit="$1"
  shift
  local end=$(($(now_ms) + limit * 1000))
  until "$@"; do
    [ "$(now_ms)" -ge "$end" ] && return 1
    sleep 0.1
  done
}
wait_until() {
  local limit="$1" what="$2"
  shift 2
  poll_until "$limit" "$@" || fail "$what (waited $limit s)"
}
# The number of pixels in which two screenshots differ (compare may print it as 1.2e+06).
differ() {
  compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 | awk '{ printf "%d", $1 }'
}
# A fresh screenshot NAME that differs from the screenshot REF in more than N pixels, or in
# fewer than N.
shot_differs() { shot "$1" && [ "$(differ "$2" "$1")" -gt "$3" ]; }
shot_like() { shot "$1" && [ "$(differ "$2" "$1")" -lt "$3" ]; }
# A screenshot NAME of a screen that holds still: two shots in a row alike but for a text
# caret's blinking.
shot_still() {
  [ -f "$work/$1.png" ] && mv "$work/$1.png" "$work/$1.before.png"
  shot "$1"
  [ -f "$work/$1.before.png" ] && [ "$(differ "$1.before" "$1")" -lt 64 ]
}
wait_still() {
  rm -f "$work/$1.png" "$work/$1.before.png"
  wait_until "${2:-10}" "the screen did not settle for $1" shot_still "$1"
}
# Whether a dialog is on the screen (in a fresh screenshot NAME): its active caption's colour
# shows, since the main window fills the screen without a caption of its own.
dialog_shown() {
  shot "$1" && convert "$work/$1.png" -format %c histogram:info: | grep -qi '#0A246A'
}
no_dialog_shown() { ! dialog_shown "$1"; }

program_ended() { ! kill -0 "$qv_pid" 2>/dev/null; }

# Ends the program through the window manager's close button and checks an orderly end.
close_program() {
  "$wm_close" "$wid" || fail "could not send the close request"
  wait_until 30 "the program is still running after the close" program_ended
  wait "$qv_pid"
  local code=$?
  qv_pid=""
  [ "$code" = 0 ] || fail "exit code $code"
  grep -q '^AbEnd=0' "$QVDL_HOME/Qvdl.ini" || fail "AbEnd is not 0 after the close"
}

# Waits until a dialog is on the screen; the last screenshot is $work/waiting.png.
wait_dialog() {
  wait_until 20 "no dialog came up" dialog_shown waiting
}
# Waits until no dialog is on the screen; the last screenshot is $work/NAME.png.
wait_no_dialog() {
  wait_until 10 "a dialog is still on the screen" no_dialog_shown "$1"
}

# Prints "x y", the first screen point of the screenshot named whose neighbourhood of the given
# radius (in quarter-size pixels) is all "far" from the board's own colour (more than dist
# away) or all "near" it (within dist), searched from top and sides inside the given margins.
# On a quarter-size copy the board's own colour is the commonest one.
find_by_board_colour() {
  local image="$1" radius="$2" top="$3" side="$4" bottom="$5" want="$6" dist="$7"
  convert "$work/$image.png" -sample 25% "$work/small.png"
  convert "$work/small.png" txt:- | awk -F'[ ,:()]+' -v rad="$radius" -v top="$top" \
    -v side="$side" -v bottom="$bottom" -v want="$want" -v dist="$dist" '
  NR > 1 { x = $1; y = $2; r = $4; g = $5; b = $6
           key = int(r / 16) "," int(g / 16) "," int(b / 16); n[key]++; R[x "," y] = r; G[x "," y] = g; B[x "," y] = b
           if (x > W) W = x; if (y > H) H = y }
  END { best = 0; for (k in n) if (n[k] > best) { best = n[k]; mode = k }
        split(mode, m, ","); mr = m[1] * 16 + 8; mg = m[2] * 16 + 8; mb = m[3] * 16 + 8
        for (y = top; y < H - bottom; y++) for (x = side; x < W - side; x++) {
          ok = 1
          for (dy = -rad; dy <= rad && ok; dy++) for (dx = -rad; dx <= rad && ok; dx++) {
            k = (x + dx) "," (y + dy)
            d = (R[k] - mr) ^ 2 + (G[k] - mg) ^ 2 + (B[k] - mb) ^ 2
            if (want == "far" ? d < dist * dist : d > dist * dist) ok = 0
          }
          if (ok) { print x * 4 + 2, y * 4 + 2; exit }
        } }'
}

# Prints "x y", a screen point inside a piece of the screenshot named: a point whose 3 x 3
# neighbourhood is all far from the board's colour.
find_piece() { find_by_board_colour "$1" 1 12 4 4 far 90; }

# Waits until the sample game is on the board: the title names it and the pieces bring
# thousands of colours to the screen (a flat board has a handful). The last screenshot is
# $work/board.png.
wait_sample_game() {
  wait_title "Quorvandil:Ladybird"
  poll_until 30 pieces_shown || fail "no pieces shown: the screen has $(colours board) colours"
}
pieces_shown() { shot board && [ "$(colours board)" -gt 1000 ]; }

# Prints "x y", a screen point of bare board: a point whose 9 x 9 neighbourhood is all near the
# board's colour, away from the edges and the action bar.
find_bare_board() { find_by_board_colour "$1" 4 20 10 20 near 50; }
