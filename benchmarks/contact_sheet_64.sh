#!/usr/bin/env bash
# A contact sheet of 64 photos from the command line to a print job: the
# real program under Xvfb started with 64 photos (24 MP JPEGs) and
# --package "Contact sheet 8 x 8", printed to the private print server's
# photo printer (600 dpi, Letter) as soon as its window shows; the time
# from the command to the job's document reaching the printer's backend.
# Beside it the same 64 photos placed without a package (the grid that
# pictures given together get), printed the same way. And the floor:
# thumbnails of the same photos made side by side, one a core
# (xargs -P $(nproc) vipsthumbnail --size 1280), joined into one 8 x 8
# page by libvips (arrayjoin). The program's peak memory is the Pss of it
# and its workers summed (pss_peak.py). Needs root for the print server
# (see tests/e2e/cups_fixture.sh).
#
#   benchmarks/contact_sheet_64.sh [build-folder] [runs]     (default: build, 3)
set -euo pipefail

# shellcheck source=measure.sh
. "$(dirname "$0")/measure.sh"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(build_benchmarks "${1:-}" runtime)"
runs="${2:-3}"

work="$(mktemp -d)"
xvfb=""
window_manager=""
cleanup() {
  [ -n "$window_manager" ] && kill "$window_manager" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  "$root/tests/e2e/cups_fixture.sh" stop "$work/cups" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# The print server's filters and backend run as the user lp, and keep
# their jobs in here.
chmod 755 "$work"
mkdir -p "$work/cups"
eval "$("$root/tests/e2e/cups_fixture.sh" start "$work/cups")"
export CUPS_SERVER
make_page_photos
photos=("$work"/photo_*.jpg)

Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")" QT_QPA_PLATFORM=xcb
# A window manager, so that the keys go to the window that is activated.
openbox >/dev/null 2>&1 &
window_manager=$!
sleep 1

# The first visible window whose name matches, looked for every 20 ms
# (xdotool's own --sync looks only twice a second, which would add up to
# half a second to each wait here).
visible_window() {
  local found=""
  until [ -n "$found" ]; do
    found="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)" || true
    [ -n "$found" ] || sleep 0.02
  done
  echo "$found"
}

# Milliseconds from the command to the next job's document at the
# backend, for the program started with the arguments given.
time_to_job() {
  export XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
  export XDG_RUNTIME_DIR="$work/runtime" TEMP="$work/temp" HOME="$work/home"
  rm -rf "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
  mkdir -p "$XDG_RUNTIME_DIR" "$TEMP" "$HOME" "$XDG_CONFIG_HOME" && chmod 700 "$XDG_RUNTIME_DIR"
  printf '[ZolletaBrush]\nPrinterName=%s\n' "$PHOTO_PRINTER" >"$XDG_CONFIG_HOME/Orvane.ini"
  local before start window dialog program
  before="$(ls "$JOBS_FOLDER" | grep -c '\.document$' || true)"
  start=$(date +%s%N)
  "$root/benchmarks/pss_peak.py" "$build/zolleta" "$@" >/dev/null 2>"$work/pss" &
  program=$!
  window="$(visible_window '^\.Zolleta Image ')"
  # Asked for once the first picture shows, printing waits for the
  # pictures (and the package) asked for before it.
  xdotool windowactivate --sync "$window" key p
  dialog="$(visible_window '^Print$')"
  xdotool windowactivate --sync "$dialog" key Return
  until [ "$(ls "$JOBS_FOLDER" | grep -c '\.document$' || true)" -gt "$before" ]; do sleep 0.02; done
  local arrived=$(date +%s%N)
  kill -TERM "$program"; wait "$program" || true
  echo "$(((arrived - start) / 1000000)) $(tail -1 "$work/pss" | awk '{ print $4 }')"
}

# Milliseconds for the floor: thumbnails side by side, then joined.
floor() {
  rm -rf "$work/thumbs" && mkdir -p "$work/thumbs"
  local start=$(date +%s%N)
  printf '%s\n' "${photos[@]}" | xargs -P "$(nproc)" -I{} vipsthumbnail {} --size 1280 -o "$work/thumbs/%s.v"
  vips arrayjoin "$(ls "$work"/thumbs/*.v | tr '\n' ' ')" "$work/thumbs/sheet.v" --across 8
  echo $((($(date +%s%N) - start) / 1000000))
}

echo "64 photos of 24 MP, printed at 600 dpi on Letter, $(nproc) cores: milliseconds from the command to the job"
for run in $(seq "$runs"); do
  read -r sheet sheetPss < <(time_to_job --package "Contact sheet 8 x 8" "${photos[@]}")
  read -r plain plainPss < <(time_to_job "${photos[@]}")
  least="$(floor)"
  printf 'run %d: contact sheet %6d ms (Pss %s MB), placed without a package %6d ms (Pss %s MB), floor %6d ms, sheet / floor %s\n' \
    "$run" "$sheet" "$sheetPss" "$plain" "$plainPss" "$least" "$(python3 -c "print(f'{$sheet / $least:.2f}')")"
done
