#!/usr/bin/env bash
# Builds and runs every test: the normal build, the address/undefined sanitizer
# build, the thread sanitizer build of the threaded layers and a fuzz smoke run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

jobs=$(nproc)
status=0

build() {  # build DIR [cmake options...]
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DVELMARC_BENCH=OFF "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

run_ctest() {  # run_ctest DIR [ctest options...]
  local dir=$1; shift
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300 "$@") || status=1
}

echo "== normal build"
build build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_ctest build/release

echo "== address and undefined-behaviour sanitizers"
build build/asan -DCMAKE_BUILD_TYPE=Debug -DVELMARC_SANITIZE=asan
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_ctest build/asan -LE nosan

echo "== thread sanitizer (threaded layers)"
build build/tsan -DCMAKE_BUILD_TYPE=Debug -DVELMARC_SANITIZE=tsan
# The exhaustive superinstruction comparison is single-threaded and slow under
# the thread sanitizer; the other two builds run it.
TSAN_OPTIONS=halt_on_error=1 run_ctest build/tsan -L tsan -E 'ChangeNothingVisible'

echo "== fuzz smoke run"
build build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMARC_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
run_ctest build/fuzz -L fuzz

if [ $status -ne 0 ]; then
  echo "SOME TESTS FAILED"
fi
exit $status
