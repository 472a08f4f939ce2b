#!/usr/bin/env bash
# Builds the unit tests with AddressSanitizer and UndefinedBehaviorSanitizer
# in a build folder of their own and runs them; any report fails the run.
#
#   scripts/sanitizer-tests.sh [ctest options]   (e.g. -R numedit)
#
# -O1 keeps the build and the run quick enough for CI on two cores while the
# reports still name the right lines. Leak reports are off: Qt, fontconfig
# and libvips keep caches for the life of the process on purpose, and those
# would drown a real leak.
set -euo pipefail
cd "$(dirname "$0")/.."

folder=build-sanitize
# GCC's "undefined" leaves out a real number too large for the int it is
# converted to; frame sizes are computed that way, so it is asked for too.
sanitizers="address,undefined,float-cast-overflow"
flags="-O1 -g -fno-omit-frame-pointer -fsanitize=$sanitizers -fno-sanitize-recover=all"
cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=$sanitizers" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=$sanitizers" >/dev/null

# Only the unit tests (and what they link): the program, the end-to-end
# tests and the packaging checks run in the ordinary build.
mapfile -t targets < <(ls tests/unit/*_test.cpp | xargs -n1 basename | sed 's/\.cpp$//')
cmake --build "$folder" --target "${targets[@]}"

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=0:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
ctest --test-dir "$folder" --output-on-failure --timeout 600 -j2 -LE "e2e|packaging" "$@"
