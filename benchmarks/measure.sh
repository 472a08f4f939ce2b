# Shared by the benchmark scripts: run a command under /usr/bin/time and print
# its wall time and peak memory on one line, then its own output indented.
# Needs $work, a scratch folder.

measure() {
  local label="$1"
  shift
  /usr/bin/time -v "$@" >"$work/out" 2>"$work/time" || { cat "$work/out" "$work/time"; return 1; }
  local wall rss
  wall="$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time")"
  rss="$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time")"
  printf '%-44s %10s s %8d MB\n' "$label" "$wall" $((rss / 1024))
  sed 's/^/    /' "$work/out"
}
