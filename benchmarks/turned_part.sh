#!/usr/bin/env bash
# The printed part of a 24-megapixel photo (6000 x 4000 JPEG) cut to a
# 2000 x 2000 frame out of the picture made at 12000 x 8000, made by the
# picture worker turned a quarter and not turned: wall time, and the most
# the worker's temporary folder held (sampled every 5 ms).
#
#   benchmarks/turned_part.sh [build-folder]     (default: build)
set -euo pipefail

# shellcheck source=measure.sh
. "$(dirname "$0")/measure.sh"
build="$(build_benchmarks "${1:-}" orvimg_worker)"
worker="$(find "$build" -name orvimg_worker -type f -perm -u+x | head -1)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
make_photo 6000 4000 "$work/photo.jpg"

for turns in 0 1; do
  mkdir -p "$work/tmp"
  start=$(date +%s.%N)
  TMPDIR="$work/tmp" "$worker" --render "$work/photo.jpg" "$turns" 12000 8000 5000 3000 2000 2000 0 300 \
    3>"$work/part.bmp" &
  pid=$!
  most=0
  while kill -0 "$pid" 2>/dev/null; do
    used=$(du -sb "$work/tmp" 2>/dev/null | cut -f1)
    [ "$used" -gt "$most" ] && most=$used
    sleep 0.005
  done
  wait "$pid"
  end=$(date +%s.%N)
  printf 'turns %d: %.2f s, temporary folder at most %d KB, part %d bytes\n' "$turns" \
    "$(echo "$end - $start" | bc)" $((most / 1024)) "$(stat -c %s "$work/part.bmp")"
  rm -rf "$work/tmp"
done
