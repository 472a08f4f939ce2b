#!/usr/bin/env bash
# Placing a 24-megapixel photo (6000 x 4000 JPEG): the graphics library's
# conversion plus Qt's load and the 150-pixel screen copy, the program's own
# main window placing it with LoadImageFile (beside the window alone), the
# conversion in the picture worker beside the same code in-process, and
# libvips copying the same file to its own format and ImageMagick converting
# it to BMP. Wall time and peak memory ("Maximum resident set size") of each, from
# /usr/bin/time -v, all measured in this one run. Then placing from command
# to picture shown against vipsthumbnail making the same 1280-pixel copy
# (the best of five runs each), and the picture store's bytes on disk after
# placing the photo 64 times.
#
#   benchmarks/convert_24mp.sh [build-folder]     (default: build)
set -euo pipefail

# shellcheck source=measure.sh
. "$(dirname "$0")/measure.sh"
build="$(build_benchmarks "${1:-}" orvimg_convert_bench place_picture_bench)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

make_photo 6000 4000 "$work/photo.jpg"
echo "picture: 6000 x 4000 JPEG, $(stat -c %s "$work/photo.jpg") bytes"

printf '%-44s %12s %11s\n' "" "wall" "peak memory"
measure "orvimg convert only (picture worker)" "$build/orvimg_convert_bench" "$work/photo.jpg" "$work/zolt.bmp" --convert-only
measure "orvimg convert only, in this process" "$build/orvimg_convert_bench" "$work/photo.jpg" "$work/zolt.bmp" --in-process
measure "orvimg convert + Qt load + 150 px copy" "$build/orvimg_convert_bench" "$work/photo.jpg" "$work/zolt.bmp"
measure "orvimg quarter turn of the bitmap (in place)" "$build/orvimg_convert_bench" "$work/zolt.bmp" "$work/zolt.bmp" --turn
# The window's settings, scratch folder and runtime folder in the work folder.
export TEMP="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p -m 700 "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
measure "program window alone (offscreen)" "$build/place_picture_bench" "$work/photo.jpg" --empty
measure "program window placing the photo" "$build/place_picture_bench" "$work/photo.jpg"
measure "vips copy photo.jpg photo.v" vips copy "$work/photo.jpg" "$work/photo.v"
measure "ImageMagick convert photo.jpg photo.bmp" convert "$work/photo.jpg" "$work/photo.bmp"

# From command to picture shown, against the quickest way libvips knows to
# make the same screen copy.
best_ms() {
  local best=""
  for _ in 1 2 3 4 5; do
    local ms
    ms="$("$@")"
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best="$ms"; fi
  done
  printf '%s\n' "$best"
}
thumbnail_ms() {
  local start end
  start="$(date +%s%N)"
  vipsthumbnail "$work/photo.jpg" --size 1280 -o "$work/thumbnail.jpg" >/dev/null
  end="$(date +%s%N)"
  printf '%s\n' $(((end - start) / 1000000))
}
shown_ms() {
  "$build/place_picture_bench" "$work/photo.jpg" | sed -n 's/^placed and shown \([0-9]*\) ms$/\1/p'
}
placed="$(best_ms shown_ms)"
thumbnail="$(best_ms thumbnail_ms)"
echo "placed and shown: $placed ms; vipsthumbnail to 1280 px: $thumbnail ms;" \
  "ratio $(awk -v a="$placed" -v b="$thumbnail" 'BEGIN { printf "%.2f", a / b }')"

# The picture store's bytes on disk for 64 such photos.
measure "program window placing the photo 64 times" "$build/place_picture_bench" "$work/photo.jpg" --pictures 64
