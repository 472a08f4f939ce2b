#!/usr/bin/env bash
# A page of 64 photos of 24 megapixels (4240 x 5656 JPEG) rendered into the
# page bitmap at the largest size factor of a Letter page, 12800 x 16960
# pixels (650 MB as a 24-bit bitmap), beside a small libvips program doing
# the same work from the same files: each photo made at its rectangle's
# size by vips_thumbnail (shrink-on-load, then Lanczos3), inserted into a
# white page, written as a binary PPM. Wall time and peak memory ("Maximum
# resident set size" from /usr/bin/time -v: the largest single process, so
# for the program either itself or one of its picture workers), all
# measured in this one run; the two pages are compared at the end.
#
# With a factor (10 is the dialog's default) the page is that much smaller.
# Peak memory is also given as the Pss of the program and its workers
# summed (pss_peak.py).
#
#   benchmarks/page_bitmap_100.sh [build-folder] [factor]  (default: build, 100)
set -euo pipefail

# shellcheck source=measure.sh
. "$(dirname "$0")/measure.sh"
build="$(build_benchmarks "${1:-}" page_bitmap_bench vips_page_bench)"
factor="${2:-100}"
here="$(cd "$(dirname "$0")" && pwd)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME="$work/cache"

make_page_photos
echo "pictures: 64 of 4240 x 5656 JPEG, $(stat -c %s "$work/source_0.jpg") bytes each"
"$build/page_bitmap_bench" --rects "$factor" >"$work/rects"
size="$("$build/page_bitmap_bench" --size "$factor")"

printf '%-44s %12s %11s\n' "" "wall" "peak memory"
for run in 1 2; do
  measure "Zolleta page bitmap, factor $factor (run $run)" "$build/page_bitmap_bench" "$work" "$work/zolleta.bmp" "$factor"
  "$here/pss_peak.py" "$build/page_bitmap_bench" "$work" "$work/zolleta.bmp" "$factor" 2>&1 >/dev/null | tail -1 | sed 's/^/    Zolleta, summed Pss: /'
  measure "libvips thumbnail + insert (run $run)" "$build/vips_page_bench" "$work" "$work/rects" "$size" "$work/vips.ppm"
  "$here/pss_peak.py" "$build/vips_page_bench" "$work" "$work/rects" "$size" "$work/vips.ppm" 2>&1 >/dev/null | tail -1 | sed 's/^/    libvips, summed Pss: /'
done
ls -l "$work/zolleta.bmp" "$work/vips.ppm" | awk '{ printf "%s %d bytes\n", $NF, $5 }' | sed "s|$work/||"

# How far apart the two pages are: mean absolute difference per channel and
# the largest one.
python3 - "$work/zolleta.bmp" "$work/vips.ppm" "$size" <<'PY'
import sys, mmap
bmp = open(sys.argv[1], "rb"); b = mmap.mmap(bmp.fileno(), 0, access=mmap.ACCESS_READ)
ppm = open(sys.argv[2], "rb"); p = mmap.mmap(ppm.fileno(), 0, access=mmap.ACCESS_READ)
width, height = (int(n) for n in sys.argv[3].split("x"))
offset = int.from_bytes(b[10:14], "little")
# "P6", "W H", "255", each on a line; libvips writes a comment line too.
header_end = 0
fields = 0
while fields < 3:
    line_end = p.find(b"\n", header_end) + 1
    if not p[header_end:line_end].startswith(b"#"):
        fields += 1
    header_end = line_end
total = largest = 0
step = 97  # every 97th row is plenty for a mean
rows = 0
for y in range(0, height, step):
    row_b = b[offset + (height - 1 - y) * width * 3: offset + (height - y) * width * 3]
    row_p = p[header_end + y * width * 3: header_end + (y + 1) * width * 3]
    for x in range(0, width * 3, 3):
        for c in range(3):
            d = abs(row_b[x + 2 - c] - row_p[x + c])
            total += d
            largest = max(largest, d)
    rows += 1
print(f"difference between the two pages: mean {total / (rows * width * 3):.3f} of 255, largest {largest}")
PY
