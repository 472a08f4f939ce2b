# Shared by the benchmark scripts: run a command under /usr/bin/time and print
# its wall time and peak memory on one line, then its own output indented.
# measure and make_photo need $work, a scratch folder.

# Builds the benchmark targets given after the build folder (default: the
# project's build folder), configuring it first when it is new; prints the
# folder.
build_benchmarks() {
  local root build
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  build="${1:-$root/build}"
  shift
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$build" --target "$@" >/dev/null
  printf '%s\n' "$build"
}

# Writes a photo-like JPEG of width x height to out: smooth colour shapes
# with fine grain, which compresses about as a real photograph does (some
# 10 MB for 24 megapixels at quality 90) rather than like a flat test card.
make_photo() {
  local width="$1" height="$2" out="$3"
  for seed in 1 2 3; do
    vips perlin "$work/band$seed.v" "$width" "$height" --cell-size 96 --uchar --seed "$seed"
  done
  vips bandjoin "$work/band1.v $work/band2.v $work/band3.v" "$work/joined.v"
  vips gaussnoise "$work/grain.v" "$width" "$height" --sigma 10 --mean 0
  vips add "$work/joined.v" "$work/grain.v" "$work/grainy.v"
  vips cast "$work/grainy.v" "$work/cast.v" uchar
  vips copy "$work/cast.v" "$work/photo.v" --interpretation srgb
  vips jpegsave "$work/photo.v" "$out" --Q 90
  rm -f "$work"/*.v
}

# Writes $work/photo_00.jpg .. photo_63.jpg, photos of 24 megapixels
# (4240 x 5656): four different ones, each placed sixteen times, since
# decoding costs the same whatever the picture shows.
make_page_photos() {
  for seed in 0 1 2 3; do
    make_photo 4240 5656 "$work/source_$seed.jpg"
  done
  for index in $(seq 0 63); do
    ln "$work/source_$((index % 4)).jpg" "$work/$(printf 'photo_%02d' "$index").jpg"
  done
}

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
