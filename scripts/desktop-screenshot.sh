#!/usr/bin/env bash
# Makes the screenshot that software centres show for the program
# (desktop/screenshots/main-window.png): the real program, built in build/,
# in a private X server with three pictures laid out on its page.
#
#   scripts/desktop-screenshot.sh [picture [picture [picture]]]
#
# Without pictures, three simple ones are drawn with ImageMagick. The first
# picture is named on the program's command line; the others arrive through
# the clipboard and Ctrl+V, the way a user pastes from another program. Each
# is then moved and sized with the keys. ZOLLETA names another program to
# run, SCREENSHOT another file to write.
set -euo pipefail
repository=$(cd "$(dirname "$0")/.." && pwd)

program=$(realpath "${ZOLLETA:-$repository/build/zolleta}")
output=$(realpath -m "${SCREENSHOT:-$repository/desktop/screenshots/main-window.png}")
[ -x "$program" ] || { echo "No program at $program: build it first" >&2; exit 1; }
for tool in Xvfb openbox xdotool xclip xprop convert import; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done

root=$(mktemp -d "${TMPDIR:-/tmp}/zolleta-screenshot-XXXXXX")
started=()
finish() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$root"
}
trap finish EXIT

# Polls a command until it succeeds; gives up after about ten seconds.
wait_for() {
  local what=$1; shift
  for _ in $(seq 200); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.05
  done
  echo "Timed out waiting for $what" >&2
  exit 1
}

# ---- pictures ---------------------------------------------------------------

draw_pictures() {
  convert -size 900x600 gradient:'#6fb7e9'-'#e3f3fd' \
    -fill '#ffd54f' -draw 'circle 690,150 745,150' \
    -fill '#7cb342' -draw 'polygon 0,600 0,410 220,300 430,420 640,320 900,430 900,600' \
    -fill '#558b2f' -draw 'polygon 0,600 0,500 300,430 600,520 900,470 900,600' \
    "$root/landscape.png"
  convert -size 600x800 radial-gradient:'#fff8e1'-'#ffcc80' \
    -fill '#2e7d32' -draw 'rectangle 292,430 308,800' \
    -fill '#e53935' -draw 'circle 300,330 300,440' \
    -fill '#ffb300' -draw 'circle 300,330 300,370' \
    "$root/flower.png"
  convert -size 800x600 gradient:'#ff8a65'-'#ffe0b2' \
    -fill '#fff176' -draw 'circle 400,380 400,300' \
    -fill '#0277bd' -draw 'rectangle 0,380 800,600' \
    -fill '#4fc3f7' -draw 'rectangle 0,380 800,392' \
    "$root/sunset.png"
}

if [ $# -gt 0 ]; then
  pictures=("$@")
else
  draw_pictures
  pictures=("$root/landscape.png" "$root/flower.png" "$root/sunset.png")
fi
[ ${#pictures[@]} -le 3 ] || { echo "At most three pictures" >&2; exit 1; }

# ---- a private desktop --------------------------------------------------------

mkdir -m 700 "$root/home" "$root/config" "$root/runtime" "$root/temp"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$root/display" \
  >/dev/null 2>&1 &
started+=($!)
wait_for "the X server" grep -q . "$root/display"

unset WAYLAND_DISPLAY TMP TMPDIR SESSION_MANAGER
export DISPLAY=":$(head -n1 "$root/display")" HOME="$root/home" XDG_CONFIG_HOME="$root/config" \
  XDG_RUNTIME_DIR="$root/runtime" TEMP="$root/temp" QT_QPA_PLATFORM=xcb \
  LC_ALL=C.UTF-8 LANG=C.UTF-8

openbox --sm-disable >/dev/null 2>&1 &
started+=($!)
wait_for "the window manager" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

# ---- the program ----------------------------------------------------------------

title_of() { xdotool getwindowname "$window"; }
title_says() { title_of | grep -qE "$1"; }

# Types keys into the program's window, each repeated count times.
press() {
  local count=$1; shift
  [ "$count" -gt 0 ] || return 0
  xdotool windowactivate --sync "$window" key --clearmodifiers --repeat "$count" --delay 1 "$@"
}

# Moves and sizes the current picture. The title reports its width and place
# in inches or millimetres ("Image 2: 3.750 x 2.800  (x=0.950  y=0.950)
# Inches"); a preview pixel is 0.025 inch or 0.5 mm.
place_current() {
  local width=$1 x=$2 y=$3 now
  now=$(title_of \
    | sed -nE 's/.*Image [0-9]+: ([0-9.]+) x [0-9.]+  \(x=([0-9.]+)  y=([0-9.]+)\) (Inches|mm).*/\1 \2 \3 \4/p' \
    | awk '{ p = ($4 == "mm") ? 0.5 : 0.025; printf "%d %d %d", $1 / p + 0.5, $2 / p + 0.5, $3 / p + 0.5 }')
  read -r now_width now_x now_y <<<"$now"
  step $((width - now_width)) minus equal
  step $((x - now_x)) Left Right
  step $((y - now_y)) Up Down
}

# Presses the first key for a negative change, the second for a positive one.
step() {
  local change=$1 less=$2 more=$3
  if [ "$change" -lt 0 ]; then press $((-change)) "$less"; else press "$change" "$more"; fi
}

"$program" "${pictures[0]}" >"$root/program.log" 2>&1 &
started+=($!)
wait_for "the program's window" sh -c 'xdotool search --onlyvisible --name "^\.Zolleta Image 1: "'
window=$(xdotool search --onlyvisible --name '^\.Zolleta Image 1: ' | head -n1)

# Width and place of each picture in preview pixels (40 to the inch): a wide
# one across the top of the page, two smaller ones side by side below.
layout=("260 40 30" "120 40 225" "130 170 225")

for index in "${!pictures[@]}"; do
  number=$((index + 1))
  if [ "$index" -gt 0 ]; then
    convert "${pictures[$index]}" "$root/offer.png"
    xclip -quiet -selection clipboard -t image/png -i "$root/offer.png" >/dev/null 2>&1 &
    started+=($!)
    wait_for "the clipboard" sh -c 'xclip -o -selection clipboard -t TARGETS | grep -qx image/png'
    xdotool windowactivate --sync "$window" key --clearmodifiers ctrl+v
    wait_for "picture $number" title_says "Image $number: "
  fi
  place_current ${layout[$index]}
done

xdotool windowactivate --sync "$window"
sleep 0.5
mkdir -p "$(dirname "$output")"
import -window "$window" "$output"
echo "Wrote $output ($(identify -format '%wx%h' "$output"))"
