#!/usr/bin/env bash
# A Letter page of 64 photos of 24 megapixels printed at 600 dpi on the test
# print server's photo printer, from the command to the end of the job (the
# queue's filters have made the raster and its backend has kept it), beside
# the same work done by libvips and the print system's own tools: a small
# libvips program makes the page (vips_thumbnail of each photo, inserted
# into a white page of the printable area at 600 dpi, saved as PNG with the
# fastest compression) and lp sends it at 600 pixels an inch. Wall time and
# peak memory (largest single process) from /usr/bin/time -v. Needs root
# for the print server (see tests/e2e/cups_fixture.sh).
#
#   benchmarks/page_print_600.sh [build-folder]     (default: build)
set -euo pipefail

# shellcheck source=measure.sh
. "$(dirname "$0")/measure.sh"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(build_benchmarks "${1:-}" page_print_bench vips_page_bench)"

work="$(mktemp -d)"
trap '"$root/tests/e2e/cups_fixture.sh" stop "$work/cups" >/dev/null 2>&1; rm -rf "$work"' EXIT
export XDG_CACHE_HOME="$work/cache"
# The filters run as the user lp, who must reach the server's folder.
chmod 755 "$work"
mkdir -p "$work/cups"
eval "$("$root/tests/e2e/cups_fixture.sh" start "$work/cups")"
export CUPS_SERVER

make_page_photos
echo "pictures: 64 of 4240 x 5656 JPEG; queue $PHOTO_PRINTER"
"$build/page_print_bench" --rects >"$work/rects"

# Sends the page libvips made and waits until the queue has kept the job.
cat >"$work/vips_and_lp.sh" <<SCRIPT
#!/usr/bin/env bash
set -euo pipefail
before=\$(ls "$JOBS_FOLDER" | grep -c '\.options$' || true)
"$build/vips_page_bench" "$work" "$work/rects" 4800x6300 "$work/page.png"
lp -d "$PHOTO_PRINTER" -o media=Letter -o Resolution=600dpi -o ppi=600 "$work/page.png" >/dev/null
while [ "\$(ls "$JOBS_FOLDER" | grep -c '\.options$' || true)" = "\$before" ]; do sleep 0.05; done
SCRIPT
chmod +x "$work/vips_and_lp.sh"

printf '%-44s %12s %11s\n' "" "wall" "peak memory"
for run in 1 2; do
  measure "Zolleta print, 600 dpi (run $run)" "$build/page_print_bench" "$work" "$PHOTO_PRINTER" "$JOBS_FOLDER"
  measure "libvips page + lp, 600 dpi (run $run)" "$work/vips_and_lp.sh"
done
# The same page in a printer's colours: each picture converted once more,
# at its printed size, from its profile to the printer's.
printer_profile=/usr/share/color/icc/colord/AdobeRGB1998.icc
if [ -f "$printer_profile" ]; then
  for run in 1 2; do
    measure "Zolleta print, printer profile (run $run)" "$build/page_print_bench" "$work" "$PHOTO_PRINTER" \
      "$JOBS_FOLDER" "$printer_profile"
  done
fi
for job in "$JOBS_FOLDER"/job-*.ras; do
  printf '%s %d bytes of raster, document %d bytes\n' "$(basename "$job")" "$(stat -c %s "$job")" \
    "$(stat -c %s "${job%.ras}.document")"
done
