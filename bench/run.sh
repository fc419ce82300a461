#!/usr/bin/env bash
# Builds the release tree and runs the benchmarks against lua5.4 in the same run:
# the machine in this process (velmarc-bench), then whole vcshell processes
# (velmarc-process-bench).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMARC_BENCH=ON >/dev/null
cmake --build build/release -j "$(nproc)" --target velmarc-bench velmarc-process-bench
echo "In-process machine:"
build/release/bench/velmarc-bench
echo
echo "Whole processes:"
exec build/release/bench/velmarc-process-bench
