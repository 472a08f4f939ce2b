#!/usr/bin/env bash
# Picture jobs beside the window, measured:
# - the real program under Xvfb started with 64 photos (24 MP JPEGs) on its
#   command line: time from start to its main window on the screen, and to
#   the 64th picture on the page;
# - the longest pause of the window's event loop (offscreen) while 64 photos
#   arrive, while a 100-megapixel picture is turned, and while a layout of 64
#   pictures opens.
#
#   benchmarks/picture_jobs.sh [build-folder]     (default: build)
set -euo pipefail

# shellcheck source=measure.sh
. "$(dirname "$0")/measure.sh"
build="$(build_benchmarks "${1:-}" zolleta picture_road_bench)"

work="$(mktemp -d)"
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
export XDG_RUNTIME_DIR="$work/runtime" TEMP="$work/temp" HOME="$work/home"
mkdir -p "$XDG_RUNTIME_DIR" "$TEMP" "$HOME" && chmod 700 "$XDG_RUNTIME_DIR"

make_photo 6000 4000 "$work/24mp.jpg"
make_photo 10000 10000 "$work/100mp.jpg"
photos=()
for n in $(seq -w 1 64); do
  cp "$work/24mp.jpg" "$work/photo-$n.jpg"
  photos+=("$work/photo-$n.jpg")
done

# The window on a real X server: from the start to the window, then to the
# 64th picture (its number in the title).
Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")" QT_QPA_PLATFORM=xcb
for run in 1 2 3; do
  rm -rf "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_CONFIG_HOME"
  start=$(date +%s%N)
  "$build/zolleta" "${photos[@]}" >/dev/null 2>&1 &
  program=$!
  window="$(xdotool search --sync --onlyvisible --name '^\.Zolleta' | head -1)"
  shown=$(date +%s%N)
  until xdotool getwindowname "$window" 2>/dev/null | grep -q '^\.Zolleta Image 64:'; do sleep 0.05; done
  arrived=$(date +%s%N)
  kill -TERM "$program"; wait "$program" || true
  printf 'run %d: start to main window %5d ms, to the 64th picture %6d ms\n' "$run" \
    $(((shown - start) / 1000000)) $(((arrived - start) / 1000000))
done
unset DISPLAY QT_QPA_PLATFORM

measure "64 x 24 MP arriving" "$build/picture_road_bench" arrive64 "$work/24mp.jpg"
measure "100 MP placed, turned, brought to front" "$build/picture_road_bench" pauses "$work/100mp.jpg"
measure "layout of 64 x 24 MP opened" "$build/picture_road_bench" layout64 "$work/24mp.jpg"
