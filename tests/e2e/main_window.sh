#!/usr/bin/env bash
# The real program on the SDL2 back end under a virtual X server: the main window opens, titled
# "Quorvandil:" and the sample puzzle's title and showing its pieces on the board; a close from the window manager ends the program
# with the abnormal-end marker back at 0, and nothing is left running.
# Usage: main_window.sh QUORVANDIL WM_CLOSE [SCREENSHOT]
set -u
qv="$1"
wm_close="$2"
keep_shot="${3:-}"
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
xvfb_pid=""
qv_pid=""
cleanup() {
  [ -n "$qv_pid" ] && kill "$qv_pid" 2>/dev/null && wait "$qv_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/out" ] && sed 's/^/  program: /' "$work/out"; exit 1; }

# A display nobody uses.
disp=""
for n in $(seq 80 199); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then disp=$n; break; fi
done
[ -n "$disp" ] || fail "no free display number"
Xvfb ":$disp" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$disp" ] && break; sleep 0.1; done
[ -e "/tmp/.X11-unix/X$disp" ] || fail "Xvfb did not start"
export DISPLAY=":$disp"
export QVDL_HOME="$work/home"
export QVDL_BACKEND=sdl
unset QVDL_SCREEN
# A sanitised build: the desktop libraries under SDL keep memory until exit, which the leak
# checker would count against the program (its own leaks are the unit tests' business).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

"$qv" >"$work/out" 2>&1 &
qv_pid=$!
wid=""
for _ in $(seq 100); do
  wid=$(xdotool search --name '^Quorvandil' 2>/dev/null | head -1)
  [ -n "$wid" ] && break
  kill -0 "$qv_pid" 2>/dev/null || fail "the program ended before its window opened"
  sleep 0.1
done
[ -n "$wid" ] || fail "no window titled Quorvandil"
# The title follows the game once the sample is open.
title=""
for _ in $(seq 100); do
  title=$(xdotool getwindowname "$wid")
  [ "$title" = "Quorvandil:Ladybird" ] && break
  sleep 0.1
done
[ "$title" = "Quorvandil:Ladybird" ] || fail "window title: $title"
grep -q '^AbEnd=1' "$QVDL_HOME/Qvdl.ini" 2>/dev/null || echo "note: AbEnd=1 not on disk while running"

# What a player sees: the sample's pieces scattered over the board (the first frame may take a
# moment). A flat board has a handful of colours; the pieces bring thousands.
colours=0
for _ in $(seq 50); do
  import -window root "$work/shot.png" 2>/dev/null || fail "no screenshot"
  colours=$(convert "$work/shot.png" -format '%k' info:)
  [ "$colours" -gt 1000 ] && break
  sleep 0.2
done
[ -n "$keep_shot" ] && cp "$work/shot.png" "$keep_shot"
[ "$colours" -gt 1000 ] || fail "no pieces shown: the screen has $colours colours"
corner=$(convert "$work/shot.png" -format '%[pixel:p{2,2}]' info:)
case "$corner" in
  "srgb(0,0,0)" | "rgb(0,0,0)" | "black") fail "the main window does not fill the screen: a corner is black" ;;
esac

# The window manager's close button.
"$wm_close" "$wid" || fail "could not send the close request"
for _ in $(seq 100); do kill -0 "$qv_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$qv_pid" 2>/dev/null; then fail "the program is still running after the close"; fi
wait "$qv_pid"
code=$?
qv_pid=""
[ "$code" = 0 ] || fail "exit code $code"
grep -q '^AbEnd=0' "$QVDL_HOME/Qvdl.ini" || fail "AbEnd is not 0 after the close"
echo ok
