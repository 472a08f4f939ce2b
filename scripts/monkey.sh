#!/usr/bin/env bash
# Drives the real program under Xvfb with random but valid user actions.
#
#   scripts/monkey.sh [seconds] [seed]      (default 60 s, a random seed)
#
# The seed is printed first; give it again to replay a failure. Needs the
# program built in build/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
seed_option=()
if [ $# -ge 2 ]; then seed_option=(--seed "$2"); fi
exec python3 "$root/tests/e2e/monkey.py" --program "$root/build/zolleta" --seconds "$seconds" "${seed_option[@]}"
