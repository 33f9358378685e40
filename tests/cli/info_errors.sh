#!/usr/bin/env bash
# `quorvandil --info [--json] FILE` on broken and missing files: the status text (or the JSON
# error object) and a non-zero exit code, never a crash.
# Usage: info_errors.sh QUORVANDIL FIXTURES
set -u
qv="$1"
fixtures="$2/puzzle"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export QVDL_HOME="$home"
fail() { echo "FAIL: $*"; exit 1; }

# check FILE CODE [json]: the text form, and with json also the JSON form.
check() {
  local file="$1" code="$2" out rc
  out=$("$qv" --info "$file" 2>&1)
  rc=$?
  [ $rc -ne 0 ] || fail "--info $file: exit code 0 on a broken file"
  [ $rc -lt 128 ] || fail "--info $file: died with signal $((rc - 128))"
  # The status text names the file, or for a newer version the version it needs.
  [ -n "$out" ] || fail "--info $file: nothing printed"
  grep -qF -e "$(basename "$file")" -e "4.2" -e "$code" <<<"$out" ||
    fail "--info $file: the error does not name the file: $out"
  [ "${3:-}" = json ] || return 0
  out=$("$qv" --info --json "$file" 2>&1)
  rc=$?
  [ $rc -ne 0 ] && [ $rc -lt 128 ] || fail "--info --json $file: exit code $rc"
  grep -q "\"error\": $code" <<<"$out" || fail "--info --json $file: no error $code in: $out"
  grep -q '"text": ' <<<"$out" || fail "--info --json $file: no text in: $out"
}

for f in "$fixtures"/trunc-*.puz "$fixtures"/bad-level-count.puz \
  "$fixtures"/title-too-long.puz "$fixtures"/headertext-too-long.puz \
  "$fixtures"/bad-*-offset.puz "$fixtures"/bad-picture-length.puz \
  "$fixtures"/short-palette-header.puz; do
  check "$f" 26
done
check "$fixtures/trunc-directory.puz" 26 json
check "$fixtures/bad-signature.puz" 20 json
check "$fixtures/newer-420.puz" 1000 json
check "$home/no such file.puz" 3 json
: >"$home/empty.puz"
check "$home/empty.puz" 26 json
echo ok
