#!/bin/sh
# Drives vcshell's SDL window under Xvfb as a user would: taps File, checks in a
# screenshot that the menu shows, picks Console, opens the menu again, picks Exit,
# and expects the process to end with status 0.
#
#   scripts/window-check.sh [BUILD_DIR]     (default build/release)
#
# Needs Xvfb, xdotool and ImageMagick (import, compare). Screenshots are kept in
# $WINDOW_CHECK_OUT (default a temporary folder) for a look afterwards. Exits 77
# (skipped, for CTest) when a tool is missing.
set -eu

build=${1:-build/release}
out=${WINDOW_CHECK_OUT:-$(mktemp -d)}
mkdir -p "$out"
vcshell=$build/host/vcshell
applet=$build/examples/hello.app
for tool in Xvfb xdotool import compare; do
  command -v "$tool" >/dev/null || { echo "window-check: $tool is missing" >&2; exit 77; }
done
[ -x "$vcshell" ] && [ -f "$applet" ] || { echo "window-check: build $vcshell and $applet first" >&2; exit 2; }

name=window-check
. "$(dirname "$0")/xvfb-session.sh"

"$vcshell" --root="$root" --zoom=2 "$applet" >"$out/stdout.txt" 2>"$out/stderr.txt" &
shell_pid=$!
find_window() { win=$(xdotool search --name '^VelmarC' 2>/dev/null | head -n 1); [ -n "$win" ]; }
until_true find_window || { echo "window-check: no window appeared; vcshell wrote:" >&2; cat "$out/stderr.txt" >&2; exit 1; }

# Device pixels (240 by 320 screen, zoom 2) to window pixels.
tap() { xdotool mousemove --window "$win" $(($1 * 2)) $(($2 * 2)) click 1; }
shot() { import -window "$win" "$out/$1.png"; }
# Pixels that differ between two screenshots in the menu's area (device 0,200-120,294).
menu_change() {
  compare -metric AE -crop 240x188+0+400 "$out/$1.png" "$out/$2.png" null: 2>&1 | cut -d' ' -f1
}
# Whether screenshot $2, taken now, differs from $1 in the menu's area.
changed() {
  shot "$2"
  [ "$(menu_change "$1" "$2")" -gt 500 ]
}

until_true grep -q Goodbye "$out/stdout.txt" || { echo "window-check: the applet did not run" >&2; exit 1; }
shot closed
tap 15 307                                   # File
until_true changed closed menu || { echo "window-check: the File menu did not show (see $out)" >&2; exit 1; }
echo "window-check: the File menu shows ($out/menu.png)"
tap 30 255                                   # Console
until_true changed menu console || { echo "window-check: Console changed nothing (see $out)" >&2; exit 1; }
tap 15 307                                   # File again
until_true changed console menu-again || { echo "window-check: the File menu did not show again (see $out)" >&2; exit 1; }
tap 30 282                                   # Exit
status=0
wait "$shell_pid" || status=$?
shell_pid=
if [ "$status" -ne 0 ]; then
  echo "window-check: vcshell ended with status $status" >&2
  exit 1
fi
echo "window-check: Exit ended vcshell with status 0"
