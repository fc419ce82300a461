#!/usr/bin/env bash
# Builds what it runs (vcshell and the example applets, not the tests) and runs the
# bundled example applet with vcshell: in a window when a display is available
# (close it to end), headless otherwise; its console text goes to standard output.
# The build is quiet; when it fails, its log is shown. Options for vcshell may be
# given (e.g. --headless).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
mkdir -p build/release
log=build/release/run-build.log
if ! { cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build build/release -j "$(nproc)" --target vcshell vcshellv2 vchelp velmarc_examples; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "scripts/run.sh: the build failed (log above, also in $log)" >&2
  exit 1
fi
exec build/release/host/vcshell "$@" build/release/examples/hello.app
