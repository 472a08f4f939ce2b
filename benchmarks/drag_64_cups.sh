#!/usr/bin/env bash
# Drag steps with 64 pictures on the page while a private CUPS server holds
# ten print queues: the median and the slowest step (a smooth drag needs a
# median of 8 ms or less). Needs root for the print server (see
# tests/e2e/cups_fixture.sh) and the benchmarks built in build/.
#
#   benchmarks/drag_64_cups.sh [steps]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bench="$root/build/drag_step_bench"
work="$(mktemp -d)"
trap '"$root/tests/e2e/cups_fixture.sh" stop "$work/cups" >/dev/null 2>&1; rm -rf "$work"' EXIT

mkdir -p "$work/cups"
eval "$("$root/tests/e2e/cups_fixture.sh" start "$work/cups")"
export CUPS_SERVER PATH="$PATH:/usr/sbin:/sbin"
device="$(lpstat -v "$PRINTER" | sed 's/^device for [^:]*: //')"
for queue in $(seq 2 10); do
  # lpadmin warns that printer drivers are deprecated; the queues work.
  lpadmin -p "Queue$queue" -v "$device" -E -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null
done
# The default queue paused, so that the status line has its state to show.
cupsdisable "$PRINTER"
echo "print queues: $(lpstat -p | grep -c '^printer')"

per_call="$(python3 - <<'PY'
import subprocess, time
start = time.perf_counter()
for _ in range(10):
    subprocess.run(["lpstat", "-e"], capture_output=True, check=True)
print(f"{(time.perf_counter() - start) * 100:.1f}")
PY
)"
echo "lpstat -e, for scale: $per_call ms a call"
mkdir -m 700 "$work/runtime"
QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" TEMP="$work" \
  "$bench" "${1:-300}"
