#!/usr/bin/env bash
# Placing a 24-megapixel photo (6000 x 4000 JPEG): the graphics library's
# conversion plus Qt's load and the 150-pixel screen copy, the program's own
# main window placing it with LoadImageFile (beside the window alone), the
# conversion in the picture worker beside the same code in-process, and
# libvips copying the same file to its own format and ImageMagick converting
# it to BMP. Wall time and peak memory ("Maximum resident set size") of each, from
# /usr/bin/time -v, all measured in this one run.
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
