#!/usr/bin/env bash
# The picture road, measured side by side in one run:
# - placing a 24-megapixel JPEG (6000 x 4000) in the window beside libvips
#   copying the same file;
# - 64 such photos placed: the program's peak memory;
# - the page bitmap at the largest size factor (12800 x 16960) of those 64;
# - the longest pause of the window's event loop while a 100-megapixel
#   picture is placed, turned and brought to the front.
#
#   benchmarks/picture_road.sh [build-folder]     (default: build)
set -euo pipefail

# shellcheck source=measure.sh
. "$(dirname "$0")/measure.sh"
build="$(build_benchmarks "${1:-}" place_picture_bench picture_road_bench)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME="$work/cache"

make_photo 6000 4000 "$work/24mp.jpg"
make_photo 10000 10000 "$work/100mp.jpg"
echo "pictures: 6000 x 4000 JPEG $(stat -c %s "$work/24mp.jpg") bytes, 10000 x 10000 JPEG $(stat -c %s "$work/100mp.jpg") bytes"

for run in 1 2 3; do
  measure "vips copy 24 MP JPEG (run $run)" vips copy "$work/24mp.jpg" "$work/copy.v"
  rm -f "$work/copy.v"
  measure "window placing 24 MP JPEG (run $run)" "$build/place_picture_bench" "$work/24mp.jpg"
done
measure "64 x 24 MP placed" "$build/picture_road_bench" place64 "$work/24mp.jpg"
measure "64 x 24 MP, page bitmap factor 100" "$build/picture_road_bench" page "$work/24mp.jpg"
measure "100 MP placed, turned, brought to front" "$build/picture_road_bench" pauses "$work/100mp.jpg"
