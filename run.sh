#!/usr/bin/env bash
# Installs what is missing, builds in Release everything the program uses
# while it runs (the CMake target "runtime") and starts the program,
# with the options and picture files it is given (see ./run.sh --help).
set -euo pipefail
cd "$(dirname "$0")"

# Said before the build, in the program's own words; --help and --version
# need no display.
case "${1:-}" in
  -h|--help|-v|--version) ;;
  *)
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "zolleta: cannot open the display (DISPLAY and WAYLAND_DISPLAY are empty): Zolleta needs a desktop session (X11 or Wayland)." >&2
      exit 1
    fi
    ;;
esac

./scripts/install-deps.sh run
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release --target runtime
exec ./build-release/zolleta "$@"
