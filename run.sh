#!/usr/bin/env bash
# Installs what is missing, builds in Release everything the program uses
# while it runs (the CMake target "runtime") and starts the program,
# with an optional picture file to place on the page.
set -euo pipefail
cd "$(dirname "$0")"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "zolleta: no display (DISPLAY and WAYLAND_DISPLAY are empty); start it from a desktop session." >&2
  exit 1
fi

./scripts/install-deps.sh run
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release --target runtime
exec ./build-release/zolleta "$@"
