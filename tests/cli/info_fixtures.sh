#!/usr/bin/env bash
# `quorvandil --info [--json] FILE` on good puzzle files: exit code 0 and the fields a person
# and a script look for.
# Usage: info_fixtures.sh QUORVANDIL FIXTURES
set -u
qv="$1"
fixtures="$2/puzzle"
sample="$2/../../data/samples/ladybird.puz"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export QVDL_HOME="$home"
fail() { echo "FAIL: $*"; exit 1; }

# info FILE EXPECTED-LINE...: every expected line appears whole in the text output.
info() {
  local file="$1"
  shift
  local out
  out=$("$qv" --info "$file") || fail "--info $file: exit code $?"
  for line in "$@"; do
    grep -qxF -- "$line" <<<"$out" || fail "--info $file: no line '$line' in:
$out"
  done
}

info "$fixtures/full.puz" \
  "Title             Ladybird/Grass" \
  "Format version    302" \
  "Flags             0x10 (scrambled)" \
  "Level count       5" \
  "  level 0         4 x 6, 24 pieces" \
  "  level 4         16 x 24, 384 pieces" \
  "Cut style         2 (Steps)" \
  "Picture scale     0.75" \
  'Message           opening "Hello", closing "Well done"' \
  "  urlG            http://example.org/lady?2008-05-01" \
  "  Zork            42"
info "$fixtures/plain.puz" "Title             A/B" "Flags             0x00 (none)" \
  "  Rndn            7"
info "$fixtures/v198.puz" "Title             Old puzzle" "Format version    198" \
  "Picture scale     1"
info "$fixtures/options.puz" "Title             Lady-bird" "No custom level   yes" \
  "No preview        yes"
info "$fixtures/gift.puz" "Cut style         3 (Debris)"
info "$fixtures/customonly.puz" "Level count       0" "  MinRes          800x600"
info "$sample" "Title             Ladybird" "  level 4         16 x 24, 384 pieces" \
  "  (c)             2008, Charles Barbin (GPL-2+)"

# Every good file's stored checksum is the one computed afresh.
for f in full plain v198 v259 gift options customonly cached; do
  out=$("$qv" --info "$fixtures/$f.puz") || fail "--info $f.puz: exit code $?"
  grep -q '^Checksum .*stored \(0x[0-9A-F]*\), computed \1$' <<<"$out" ||
    fail "$f.puz: checksum line: $(grep '^Checksum' <<<"$out")"
done

# The JSON form: one object with the documented keys.
out=$("$qv" --info --json "$fixtures/full.puz") || fail "--info --json: exit code $?"
for key in title format_version required_version flags levels custom level_count nocustom \
  nopreview cut_style scale checksum_stored checksum_computed sections message items \
  thumbnail picture picture_length picture_kind cache low_colour rows columns pieces; do
  grep -q "\"$key\":" <<<"$out" || fail "--info --json: no key $key"
done
grep -qF '"title": "Ladybird/Grass"' <<<"$out" || fail "--info --json: title"
grep -qF '"NoRotable": true' <<<"$out" || fail "--info --json: flag item"
[ "$(head -c1 <<<"$out")" = "{" ] || fail "--info --json: not one object"
echo ok
