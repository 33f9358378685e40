#!/usr/bin/env bash
# The real program started from a shell: version and help, the settings file it writes, the
# abnormal-end marker, the first start's sample puzzles, and files it cannot open.
# Usage: startup.sh QUORVANDIL FIXTURES
set -u
qv="$1"
home=$(mktemp -d)
trap 'chmod -R u+w "$home"; rm -rf "$home"' EXIT
export QVDL_HOME="$home/user"
fail() { echo "FAIL: $*"; exit 1; }

out=$("$qv" --version) || fail "--version exit code"
[ "$out" = "Quorvandil 4.1" ] || fail "--version printed '$out'"
"$qv" --help | grep -q -- '--info' || fail "--help does not mention --info"
# It names the files the program opens, the pictures of every format it reads among them.
help=$("$qv" --help)
for ext in .QvdlPuzzle .puz .QvdlSave .sav .jpg .png .bmp .gif .tif; do
  case "$help" in *"$ext"[,\)]*) ;; *) fail "--help does not name $ext" ;; esac
done

# A first start creates the user folder, the settings file with AbEnd back at 0, and puts the
# bundled sample puzzles on the first shelf.
"$qv" >"$home/out1" 2>&1 || fail "plain start exit code $?"
[ -f "$QVDL_HOME/Qvdl.ini" ] || fail "no Qvdl.ini in the user folder"
grep -qi '^\[Main\]' "$QVDL_HOME/Qvdl.ini" || fail "no [Main] section"
grep -q '^AbEnd=0' "$QVDL_HOME/Qvdl.ini" || fail "AbEnd not 0 after an orderly end"
grep -q '^WelcomeDone300=Yes' "$QVDL_HOME/Qvdl.ini" || fail "first run not recorded"
ls "$QVDL_HOME"/*.puz >/dev/null 2>&1 || fail "sample puzzles not copied onto the first shelf"

# A missing file named on the command line is reported, and the program still ends cleanly.
"$qv" "$home/no such file.puz" >"$home/out2" 2>&1 || fail "missing file: exit code $?"
grep -q "no such file.puz" "$home/out2" || fail "missing file not named: $(cat "$home/out2")"

# An unknown kind of file is refused as such.
echo hello >"$home/notes.txt"
"$qv" "$home/notes.txt" >"$home/out3" 2>&1 || fail "unknown kind: exit code"
grep -q "notes.txt" "$home/out3" || fail "unknown kind not reported: $(cat "$home/out3")"

# A read-only user folder: settings cannot be written, the program still starts and ends.
chmod -R a-w "$QVDL_HOME"
"$qv" >"$home/out4" 2>&1 || fail "read-only user folder: exit code $?"
chmod -R u+w "$QVDL_HOME"

# Without its dictionaries beside it the program says which one it missed and ends at once,
# before any window.
mkdir "$home/bare"
cp "$qv" "$home/bare/quorvandil"
"$home/bare/quorvandil" >"$home/out5" 2>&1 && fail "no dictionaries: exit code 0"
grep -q "QV40eng.dix" "$home/out5" || fail "missing dictionary not named: $(cat "$home/out5")"
grep -q "not built yet" "$home/out5" && fail "no dictionaries: went on starting: $(cat "$home/out5")"
echo ok
