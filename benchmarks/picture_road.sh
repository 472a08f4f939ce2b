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

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target place_picture_bench picture_road_bench >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME="$work/cache"

# Photo-like pictures: smooth colour shapes with fine grain.
photo() {
  local width="$1" height="$2" out="$3"
  for seed in 1 2 3; do
    vips perlin "$work/band$seed.v" "$width" "$height" --cell-size 96 --uchar --seed "$seed"
  done
  vips bandjoin "$work/band1.v $work/band2.v $work/band3.v" "$work/joined.v"
  vips gaussnoise "$work/grain.v" "$width" "$height" --sigma 10 --mean 0
  vips add "$work/joined.v" "$work/grain.v" "$work/grainy.v"
  vips cast "$work/grainy.v" "$work/cast.v" uchar
  vips copy "$work/cast.v" "$work/photo.v" --interpretation srgb
  vips jpegsave "$work/photo.v" "$out" --Q 90
  rm -f "$work"/*.v
}
photo 6000 4000 "$work/24mp.jpg"
photo 10000 10000 "$work/100mp.jpg"
echo "pictures: 6000 x 4000 JPEG $(stat -c %s "$work/24mp.jpg") bytes, 10000 x 10000 JPEG $(stat -c %s "$work/100mp.jpg") bytes"

# shellcheck source=measure.sh
. "$(dirname "$0")/measure.sh"

for run in 1 2 3; do
  measure "vips copy 24 MP JPEG (run $run)" vips copy "$work/24mp.jpg" "$work/copy.v"
  rm -f "$work/copy.v"
  measure "window placing 24 MP JPEG (run $run)" "$build/place_picture_bench" "$work/24mp.jpg"
done
measure "64 x 24 MP placed" "$build/picture_road_bench" place64 "$work/24mp.jpg"
measure "64 x 24 MP, page bitmap factor 100" "$build/picture_road_bench" page "$work/24mp.jpg"
measure "100 MP placed, turned, brought to front" "$build/picture_road_bench" pauses "$work/100mp.jpg"
