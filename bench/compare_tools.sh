#!/usr/bin/env bash
# Times the outside tools on the work bench/codec_bench times in the program: the JPEG library's
# own decoder (djpeg) at full, 1/2 and 1/4 scale, and ImageMagick's reduction to 1600 x 900.
# Each figure is the best of three runs, in milliseconds. A tool that is not installed is
# reported as missing.
# Usage: bench/compare_tools.sh [PICTURE]
set -u
cd "$(dirname "$0")/.."
picture="${1:-../shared/pictures/Elephants_5640x3172.jpg}"
[ -r "$picture" ] || { echo "no picture $picture"; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# best COMMAND...: the shortest wall time of three runs, in ms.
best() {
  local b="" t0 t1 ms
  for _ in 1 2 3; do
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1 || { echo "failed"; return; }
    t1=$(date +%s%N)
    ms=$(((t1 - t0) / 1000000))
    if [ -z "$b" ] || [ "$ms" -lt "$b" ]; then b=$ms; fi
  done
  echo "$b"
}

if command -v djpeg >/dev/null; then
  for d in 1 2 4; do
    printf 'djpeg 1/%s                %6s ms\n' "$d" "$(best djpeg -scale "1/$d" -outfile "$out/d.ppm" "$picture")"
  done
else
  echo "djpeg                     missing (Debian libjpeg-turbo-progs)"
fi
if command -v convert >/dev/null; then
  printf 'convert -resize 1600x900  %6s ms (decoding included)\n' \
    "$(best convert "$picture" -resize 1600x900 "$out/r.ppm")"
  # ImageMagick's reduction alone: the decoded picture read back from a raw file.
  convert "$picture" "$out/full.ppm" 2>/dev/null
  printf 'convert -resize 1600x900  %6s ms (from a decoded PPM)\n' \
    "$(best convert "$out/full.ppm" -resize 1600x900 "$out/r.ppm")"
  printf 'convert read PPM only     %6s ms\n' "$(best convert "$out/full.ppm" "$out/r2.ppm")"
else
  echo "convert                   missing (Debian imagemagick)"
fi
