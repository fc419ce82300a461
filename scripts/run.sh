#!/usr/bin/env bash
# Builds the runtime and runs the bundled example applet; its console text goes to
# standard output.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)"
exec build/release/tools/vcrun build/release/examples/hello.app
