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
start_program() {
  "$qv" "$@" >"$work/out" 2>&1 &
  qv_pid=$!
  wid=""
  for _ in $(seq 100); do
    wid=$(xdotool search --name '^Quorvandil' 2>/dev/null | head -1)
    # A window seen during start-up that is gone a moment later is not the main window.
    if [ -n "$wid" ]; then
      sleep 0.3
      xdotool getwindowname "$wid" >/dev/null 2>&1 && break
      wid=""
    fi
    kill -0 "$qv_pid" 2>/dev/null || fail "the program ended before its window opened"
    sleep 0.1
  done
  [ -n "$wid" ] || fail "no window titled Quorvandil"
}

# Waits until the window's title is the given one.
wait_title() {
  local title=""
  for _ in $(seq 150); do
    title=$(xdotool getwindowname "$wid")
    [ "$title" = "$1" ] && return 0
    sleep 0.1
  done
  fail "window title: $title, not $1"
}

# A screenshot in $work, copied into the folder $shots names when it is set.
shot() {
  import -window root "$work/$1.png" 2>/dev/null || fail "no screenshot"
  if [ -n "${shots:-}" ]; then mkdir -p "$shots" && cp "$work/$1.png" "$shots/"; fi
}
colours() { convert "$work/$1.png" -format '%k' info:; }

# Ends the program through the window manager's close button and checks an orderly end.
close_program() {
  "$wm_close" "$wid" || fail "could not send the close request"
  for _ in $(seq 100); do kill -0 "$qv_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$qv_pid" 2>/dev/null; then fail "the program is still running after the close"; fi
  wait "$qv_pid"
  local code=$?
  qv_pid=""
  [ "$code" = 0 ] || fail "exit code $code"
  grep -q '^AbEnd=0' "$QVDL_HOME/Qvdl.ini" || fail "AbEnd is not 0 after the close"
}

# Waits until a dialog is on the screen: its active caption's colour shows (the main window
# fills the screen without a caption of its own).
wait_dialog() {
  for _ in $(seq 100); do
    shot waiting
    convert "$work/waiting.png" -format %c histogram:info: | grep -qi '#0A246A' && return 0
    sleep 0.2
  done
  fail "no dialog came up"
}

# Prints "x y", a screen point inside a piece of the screenshot named: on a quarter-size copy,
# the board's own colour is the commonest one; a point whose 3 x 3 neighbourhood is all far
# from it lies inside a piece.
find_piece() {
  convert "$work/$1.png" -sample 25% "$work/small.png"
  convert "$work/small.png" txt:- | awk -F'[ ,:()]+' '
  NR > 1 { x = $1; y = $2; r = $4; g = $5; b = $6
           key = int(r / 16) "," int(g / 16) "," int(b / 16); n[key]++; R[x "," y] = r; G[x "," y] = g; B[x "," y] = b
           if (x > W) W = x; if (y > H) H = y }
  END { best = 0; for (k in n) if (n[k] > best) { best = n[k]; mode = k }
        split(mode, m, ","); mr = m[1] * 16 + 8; mg = m[2] * 16 + 8; mb = m[3] * 16 + 8
        for (y = 12; y < H - 4; y++) for (x = 4; x < W - 4; x++) {
          ok = 1
          for (dy = -1; dy <= 1 && ok; dy++) for (dx = -1; dx <= 1 && ok; dx++) {
            k = (x + dx) "," (y + dy)
            d = (R[k] - mr) ^ 2 + (G[k] - mg) ^ 2 + (B[k] - mb) ^ 2
            if (d < 90 * 90) ok = 0
          }
          if (ok) { print x * 4 + 2, y * 4 + 2; exit }
        } }'
}

# Waits until the sample game is on the board: the title names it and the pieces bring
# thousands of colours to the screen (a flat board has a handful). The last screenshot is
# $work/board.png.
wait_sample_game() {
  wait_title "Quorvandil:Ladybird"
  local n=0
  for _ in $(seq 50); do
    shot board
    n=$(colours board)
    [ "$n" -gt 1000 ] && return 0
    sleep 0.2
  done
  fail "no pieces shown: the screen has $n colours"
}
