#!/bin/bash
# The game's sound files, checked with sox: every event has its file, each is short 16-bit PCM,
# its peak stays well below full scale with no run of clipped samples, it carries no DC offset,
# and it starts and ends on silence so that it never clicks. The copies beside the program are
# the same files.
set -u
program="$1"
here="$(cd "$(dirname "$0")" && pwd)"
sounds="$here/../../data/sounds"
beside="$(dirname "$program")/sounds"
command -v sox >/dev/null || { echo "sox is missing (scripts/deps installs it)"; exit 1; }

fail=0
problem() { echo "FAIL $1: $2"; fail=1; }

# name, longest length in seconds
for entry in pick:0.3 drop:0.3 link:0.3 clash:0.3 turn:0.3 zoom:0.3 success:2.0 0:1.2 credits:3.0; do
  name="${entry%%:*}"
  longest="${entry#*:}"
  f="$sounds/$name.wav"
  [ -f "$f" ] || { problem "$name" "missing"; continue; }
  cmp -s "$f" "$beside/$name.wav" || problem "$name" "the copy beside the program differs"
  [ "$(sox --i -e "$f")" = "Signed Integer PCM" ] || problem "$name" "not PCM"
  [ "$(sox --i -b "$f")" = 16 ] || problem "$name" "not 16-bit"
  stats="$(sox "$f" -n stats 2>&1)"
  value() { echo "$stats" | awk -v k="$1" 'index($0, k) == 1 { print $NF }'; }
  length="$(value 'Length s')"
  peak="$(value 'Pk lev dB')"
  flat="$(value 'Flat factor')"
  dc="$(value 'DC offset')"
  awk -v l="$length" -v m="$longest" 'BEGIN { exit !(l > 0.03 && l <= m) }' ||
    problem "$name" "length $length s (at most $longest s)"
  awk -v p="$peak" 'BEGIN { exit !(p <= -3 && p >= -20) }' ||
    problem "$name" "peak $peak dBFS (between -20 and -3)"
  awk -v f="$flat" 'BEGIN { exit !(f == 0) }' || problem "$name" "flat factor $flat (clipping)"
  awk -v d="$dc" 'BEGIN { exit !(d < 0.005 && d > -0.005) }' || problem "$name" "DC offset $dc"
  samples="$(sox "$f" -t dat - | grep -v '^;')"
  first="$(echo "$samples" | head -1 | awk '{ print $2 }')"
  last="$(echo "$samples" | tail -1 | awk '{ print $2 }')"
  awk -v a="$first" -v b="$last" 'BEGIN { exit !(a < 0.001 && a > -0.001 && b < 0.001 && b > -0.001) }' ||
    problem "$name" "does not start and end on silence ($first, $last)"
done
[ $fail = 0 ] && echo "all sound files pass"
exit $fail
