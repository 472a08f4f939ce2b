#!/usr/bin/env bash
# Picture jobs beside the window, measured:
# - the real program under Xvfb started with 64 photos (24 MP JPEGs,
#   6000 x 4000) on its command line: time from start to its main window on
#   the screen, and to the 64th picture on the page (its number in the
#   title), against `xargs -P <cores> vipsthumbnail --size 1280` over the
#   same files; the peak proportional set size of the program and its
#   workers together (pss_peak.py); the bytes of the picture store, screen
#   copies included, against the photos' own bytes;
#   the longest pause of the window's event loop (offscreen) while the 64
#   arrive. All of it with every core of the machine, then pinned to two
#   (taskset -c 0,1);
# - the longest pause while a 100-megapixel picture is turned, and while a
#   layout of 64 pictures opens.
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
mkdir -p "$XDG_RUNTIME_DIR" "$TEMP" "$HOME" "$work/thumbnails" && chmod 700 "$XDG_RUNTIME_DIR"

make_photo 6000 4000 "$work/24mp.jpg"
make_photo 10000 10000 "$work/100mp.jpg"
photos=()
for n in $(seq -w 1 64); do
  cp "$work/24mp.jpg" "$work/photo-$n.jpg"
  photos+=("$work/photo-$n.jpg")
done

photo_bytes=$(($(stat -c %s "$work/24mp.jpg") * 64))
echo "photos: 64 x 6000 x 4000 JPEG, $((photo_bytes / 1000000)) MB"

# The window on a real X server.
Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=":$(head -1 "$work/display")"

run_with() {
  local label="$1" cores="$2"
  shift 2
  local pin=("$@")
  echo "== $label ($cores cores)"
  for run in 1 2 3; do
    rm -rf "$work/thumbnails"/*
    start=$(date +%s%N)
    printf '%s\n' "${photos[@]}" | "${pin[@]}" xargs -P "$cores" -n 1 \
      vipsthumbnail --size 1280 -o "$work/thumbnails/%s.jpg"
    floor=$(($(date +%s%N) - start))

    rm -rf "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_CONFIG_HOME"
    start=$(date +%s%N)
    DISPLAY="$display" QT_QPA_PLATFORM=xcb "${pin[@]}" "$(dirname "$0")/pss_peak.py" "$build/zolleta" \
      "${photos[@]}" >/dev/null 2>"$work/pss" &
    program=$!
    window="$(DISPLAY="$display" xdotool search --sync --onlyvisible --name '^\.Zolleta' | head -1)"
    shown=$(($(date +%s%N) - start))
    until DISPLAY="$display" xdotool getwindowname "$window" 2>/dev/null | grep -q '^\.Zolleta Image 64:'; do
      sleep 0.01
    done
    arrived=$(($(date +%s%N) - start))
    store_bytes=$(find "$XDG_CACHE_HOME/zolleta/pictures" -type f -printf '%s\n' | awk '{s += $1} END {print s}')
    kill -TERM "$program"; wait "$program" || true
    pss="$(tail -1 "$work/pss" | awk '{ print $4 }')"
    printf 'run %d: window %4d ms, 64th picture %5d ms, vipsthumbnail %5d ms (%.2fx); ' \
      "$run" $((shown / 1000000)) $((arrived / 1000000)) $((floor / 1000000)) "$(echo "$arrived / $floor" | bc -l)"
    printf 'peak Pss %4d MB; store %.2fx the photos\n' "$pss" "$(echo "$store_bytes / $photo_bytes" | bc -l)"
  done
  "${pin[@]}" "$build/picture_road_bench" arrive64 "$work/24mp.jpg" | sed 's/^/offscreen: /'
}

run_with "every core" "$(nproc)"
run_with "pinned with taskset -c 0,1" 2 taskset -c 0,1

measure "100 MP placed, turned, brought to front" "$build/picture_road_bench" pauses "$work/100mp.jpg"
measure "layout of 64 x 24 MP opened" "$build/picture_road_bench" layout64 "$work/24mp.jpg"
