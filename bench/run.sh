#!/usr/bin/env bash
# Builds the release tree and runs the benchmarks: our machine against lua5.4.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMARC_BENCH=ON >/dev/null
cmake --build build/release -j "$(nproc)" --target velmarc-bench
exec build/release/bench/velmarc-bench
