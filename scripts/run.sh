#!/usr/bin/env bash
# Builds the runtime and runs the bundled example applet with vcshell: in a window
# when a display is available (close it to end), headless otherwise; its console
# text goes to standard output. Options for vcshell may be given (e.g. --headless).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)"
exec build/release/host/vcshell "$@" build/release/examples/hello.app
