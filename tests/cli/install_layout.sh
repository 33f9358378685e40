#!/usr/bin/env bash
# `cmake --install` of this build into a fresh prefix: the program, its data under
# share/quorvandil and the desktop's files land where a Linux desktop looks for them, the
# installed program finds its data from its own place, and the desktop files pass their
# validators (each check is skipped when its tool is missing).
# Usage: install_layout.sh QUORVANDIL FIXTURES
set -u
qv="$1"
build="$(cd "$(dirname "$qv")/.." && pwd)"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
prefix="$tmp/usr"

cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
  fail "cmake --install: $(cat "$tmp/install.log")"
for f in bin/quorvandil bin/quorvandil-thumbnailer \
  share/quorvandil/QV40eng.dix share/quorvandil/qvdleng.hlp share/quorvandil/README.md \
  share/quorvandil/samples/ladybird.puz share/quorvandil/sounds/link.wav share/quorvandil/res/icon.png \
  share/quorvandil/_qvg share/quorvandil/qvgsfx.x \
  share/applications/org.quorvandil.Quorvandil.desktop share/mime/packages/quorvandil.xml \
  share/thumbnailers/quorvandil.thumbnailer share/metainfo/org.quorvandil.Quorvandil.metainfo.xml \
  share/icons/hicolor/16x16/apps/quorvandil.png share/icons/hicolor/256x256/apps/quorvandil.png \
  share/icons/hicolor/scalable/apps/quorvandil.svg share/man/man6/quorvandil.6.gz \
  share/doc/quorvandil/copyright; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
[ -x "$prefix/share/quorvandil/_qvg" ] || fail "the gift player is not executable"
# Nothing of the build's own folder layout or of the sources comes along.
[ -e "$prefix/lib" ] && fail "a lib/ folder was installed"
find "$prefix" -name '*.txt' -path '*lang*' | grep -q . && fail "dictionary sources were installed"

# The installed program, away from the build tree, starts and finds its data in
# share/quorvandil: the first start copies the samples from there.
home="$tmp/home"
QVDL_HOME="$home" "$prefix/bin/quorvandil" >"$tmp/start.log" 2>&1 || fail "start: $(cat "$tmp/start.log")"
[ -f "$home/ladybird.puz" ] || fail "the samples were not found: $(cat "$tmp/start.log")"
grep -q '^AbEnd=0' "$home/Qvdl.ini" || fail "no orderly end"
"$prefix/bin/quorvandil-thumbnailer" "$home/ladybird.puz" "$tmp/t.png" 64 || fail "thumbnailer"
[ -s "$tmp/t.png" ] || fail "no thumbnail"
"$prefix/bin/quorvandil" --thumbnail "$home/ladybird.puz" "$tmp/t2.png" 2>/dev/null
[ $? = 2 ] || fail "--thumbnail without SIZE: not a usage error"
[ -e "$tmp/t2.png" ] && fail "--thumbnail without SIZE wrote a file"

# A puzzle from elsewhere goes onto the shelf beside the sample of the same name.
mkdir "$tmp/Downloads"
cp "$home/ladybird.puz" "$tmp/Downloads/"
out=$(QVDL_HOME="$home" "$prefix/bin/quorvandil" --install-puzzle "$tmp/Downloads/ladybird.puz") ||
  fail "--install-puzzle: exit code $?"
[ "$out" = "$tmp/Downloads/ladybird.puz: $home/ladybird(2).puz" ] || fail "--install-puzzle said: $out"
cmp -s "$tmp/Downloads/ladybird.puz" "$home/ladybird(2).puz" || fail "the copy differs"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/org.quorvandil.Quorvandil.desktop" ||
    fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/org.quorvandil.Quorvandil.metainfo.xml" \
    >"$tmp/as.log" 2>&1 || fail "appstreamcli validate: $(cat "$tmp/as.log")"
fi
if command -v update-mime-database >/dev/null; then
  update-mime-database "$prefix/share/mime" >"$tmp/mime.log" 2>&1 || fail "update-mime-database: $(cat "$tmp/mime.log")"
  [ -f "$prefix/share/mime/application/x-quorvandil-puzzle.xml" ] || fail "no puzzle type in the MIME database"
  [ -f "$prefix/share/mime/application/x-quorvandil-saved-game.xml" ] || fail "no saved-game type"
fi
if command -v man >/dev/null; then
  man -l --warnings "$prefix/share/man/man6/quorvandil.6.gz" 2>"$tmp/man.log" >/dev/null
  [ -s "$tmp/man.log" ] && fail "man page: $(cat "$tmp/man.log")"
fi
echo ok
