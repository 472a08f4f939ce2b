#!/usr/bin/env bash
# A page of 64 pictures (600 x 800 each) rendered into the page bitmap at the
# largest size factor of a Letter page, 12800 x 16960 pixels (650 MB as a
# 24-bit bitmap), beside ImageMagick compositing the same pictures at the
# same rectangles onto a canvas of the same size and writing a 24-bit BMP.
# Wall time and peak memory ("Maximum resident set size") from /usr/bin/time
# -v, all measured in this one run; the two bitmaps are compared at the end.
#
#   benchmarks/page_bitmap_100.sh [build-folder]     (default: build)
set -euo pipefail

# shellcheck source=measure.sh
. "$(dirname "$0")/measure.sh"
build="$(build_benchmarks "${1:-}" page_bitmap_bench)"
bench="$build/page_bitmap_bench"
magick=/usr/bin/convert

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Photo-like pictures: smooth colour shapes, different for each.
for index in $(seq 0 63); do
  name=$(printf 'picture_%02d' "$index")
  for band in 1 2 3; do
    vips perlin "$work/$band.v" 600 800 --cell-size 64 --uchar --seed $((index * 3 + band))
  done
  vips bandjoin "$work/1.v $work/2.v $work/3.v" "$work/joined.v"
  vips copy "$work/joined.v" "$work/$name.png" --interpretation srgb
done
rm -f "$work"/*.v
echo "pictures: 64 of 600 x 800, PNG"

# Debian's ImageMagick policy allows no picture over 16384 pixels high; for
# the comparison it is given room for a canvas of this size.
mkdir -p "$work/magick"
cat > "$work/magick/policy.xml" <<POLICY
<policymap>
  <policy domain="resource" name="memory" value="16GiB"/>
  <policy domain="resource" name="map" value="32GiB"/>
  <policy domain="resource" name="width" value="64KP"/>
  <policy domain="resource" name="height" value="64KP"/>
  <policy domain="resource" name="area" value="4GP"/>
  <policy domain="resource" name="disk" value="64GiB"/>
</policymap>
POLICY

size=$("$bench" --rects >/dev/null && echo 12800x16960)
arguments=(-size "$size" xc:white)
index=0
while read -r rect; do
  geometry=${rect%%+*}
  offset=${rect#"$geometry"}
  arguments+=("(" "$work/$(printf 'picture_%02d' "$index").png" -resize "$geometry!" ")"
              -geometry "$offset" -composite)
  index=$((index + 1))
done < <("$bench" --rects)
arguments+=(-type TrueColor "BMP3:$work/magick.bmp")


printf '%-44s %12s %11s\n' "" "wall" "peak memory"
measure "Zolleta page bitmap, factor 100" "$bench" "$work" "$work/zolleta.bmp"
measure "ImageMagick convert, 64 x -resize -composite" \
  env MAGICK_CONFIGURE_PATH="$work/magick" "$magick" "${arguments[@]}"
ls -l "$work/zolleta.bmp" "$work/magick.bmp" | awk '{ printf "%s %d bytes\n", $NF, $5 }' | sed "s|$work/||"

# How far apart the two pages are: mean absolute difference per channel.
difference=$(MAGICK_CONFIGURE_PATH="$work/magick" "$magick" "$work/zolleta.bmp" "$work/magick.bmp" \
  -compose difference -composite -colorspace gray -format '%[fx:mean*255]' info: 2>/dev/null || echo "?")
echo "mean difference between the two bitmaps: $difference of 255"
