#!/usr/bin/env bash
# Installs the Debian packages that Zolleta needs, and only those missing;
# apt-get runs through sudo when we are not root.
#
#   scripts/install-deps.sh run    building and running the program (./run.sh)
#   scripts/install-deps.sh test   that, and everything the tests use (./test.sh)
set -euo pipefail

build_packages=(
  build-essential cmake pkg-config ninja-build ccache
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libvips-dev libsane-dev
  # the picture worker shuts itself in with seccomp
  libseccomp-dev
  # layout files are ZIP archives
  libzip-dev
  # printers' drivers and jobs through the CUPS client library; page images
  # in printed PDFs are Flate-compressed
  libcups2-dev zlib1g-dev
  # screen copies are packed by Zstandard
  libzstd-dev
  # GIMP's "Send to Zolleta" menu item is a GIMP plug-in
  libgimp2.0-dev
)
run_packages=(
  # image formats through libvips and Qt, scanning, printing
  libvips-tools libheif1 libjxl0.7 libseccomp2
  libqt6svg6 qt6-image-formats-plugins qt6-qpa-plugins
  # a Wayland session without XWayland runs the program natively
  qt6-wayland
  libsane1 sane-utils
  libzip4 libcups2 libzstd1
  # printers' colour profiles from colord, over D-Bus
  libqt6dbus6
  # Help opens the guide, and the about box the maker's addresses, through xdg-open
  xdg-utils file
)
test_packages=(
  # a real X server, window tools, clipboard, print queue, PDF to pixels
  xvfb xauth xdotool x11-utils xclip openbox
  cups cups-client cups-bsd printer-driver-cups-pdf poppler-utils
  # a real photo printer driver whose borderless printing is an option
  printer-driver-gutenprint
  imagemagick python3 procps
  fonts-dejavu-core
  # the desktop entry's and AppStream metainfo's validators
  desktop-file-utils appstream
  # the host paint program, on a session bus of the test's own
  gimp dbus-daemon libglib2.0-bin
  # the system's colour manager and its test profiles, for the colour
  # managed print queue
  colord colord-data
  # the Debian package's checks
  lintian
  # benchmarks: wall time and peak memory (/usr/bin/time -v)
  time
  # a Wayland compositor without a screen, and its clipboard tools
  weston wl-clipboard
  # a screen reader's view of the program
  at-spi2-core python3-pyatspi
)

case "${1:-test}" in
  run) packages=("${build_packages[@]}" "${run_packages[@]}") ;;
  test) packages=("${build_packages[@]}" "${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
