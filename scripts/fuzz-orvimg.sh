#!/usr/bin/env bash
# Builds the graphics library's conversion fuzzer with clang's libFuzzer and
# AddressSanitizer, and runs it for a bounded time.
#
#   scripts/fuzz-orvimg.sh [seconds]      (default 60)
#
# Needs clang-14 and libclang-rt-14-dev (installed when missing). Work files
# go to build-fuzz/: the fuzzer, the seed pictures, the growing corpus, and
# crash-* files for any input that breaks it (rerun one with
# build-fuzz/convert_fuzzer build-fuzz/artifacts/crash-...).
# Not part of CI.
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$root/build-fuzz"
mkdir -p "$work/seeds" "$work/corpus" "$work/artifacts" "$work/tmp"

need=()
command -v clang++-14 >/dev/null || need+=(clang-14)
dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q "install ok installed" || need+=(libclang-rt-14-dev)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

# Only the fuzzer's target is built, with clang, in a build folder of its own.
cmake -S "$root" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DORVIMG_FUZZ=ON >/dev/null
cmake --build "$work/build" --target convert_fuzzer >/dev/null
cp "$work/build/convert_fuzzer" "$work/convert_fuzzer"

# Small seeds in the formats the library reads, so that the fuzzer starts
# inside the decoders rather than at their signatures.
seeds="$work/seeds"
if [ -z "$(ls -A "$seeds")" ]; then
  convert -size 12x8 gradient:red-blue "$seeds/seed.png"
  convert -size 12x8 gradient:red-blue -alpha set -channel A -evaluate set 50% "$seeds/alpha.png"
  for ext in jpg gif tif webp ppm bmp tga pcx heic avif jxl jp2; do
    vips copy "$seeds/seed.png" "$seeds/seed.$ext" 2>/dev/null \
      || convert "$seeds/seed.png" "$seeds/seed.$ext" 2>/dev/null || true
  done
  convert "$seeds/seed.png" -type truecolor BMP3:"$seeds/plain24.bmp"
  printf '<svg xmlns="http://www.w3.org/2000/svg" width="12" height="8"><rect width="6" height="8" fill="red"/></svg>' \
    > "$seeds/seed.svg"
fi

cd "$work"
# libvips keeps per-thread buffers for the process's life: leak reports
# would be noise. One worker thread keeps runs repeatable.
export ASAN_OPTIONS="detect_leaks=0:allocator_may_return_null=1"
export VIPS_CONCURRENCY=1
# The fuzzer's scratch files and libvips' own temporary files stay here.
export TMPDIR="$work/tmp"
trap 'rm -rf "$work/tmp"/*' EXIT
./convert_fuzzer -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -max_len=65536 \
  -artifact_prefix="$work/artifacts/" "$work/corpus" "$seeds"
