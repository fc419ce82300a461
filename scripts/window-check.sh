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

# Xvfb picks a free display itself and writes its number, so runs side by side
# never race for one.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$out/display" >"$out/xvfb.log" 2>&1 &
xvfb=$!
root=$(mktemp -d)
cleanup() {
  [ -n "${shell_pid:-}" ] && kill "$shell_pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT
i=0
until [ -s "$out/display" ]; do
  i=$((i + 1)); [ $i -lt 600 ] || { echo "window-check: Xvfb did not start (see $out/xvfb.log)" >&2; exit 1; }
  sleep 0.1
done
export DISPLAY=:$(cat "$out/display")

# Polls `$@` up to 60 s, a last guard that only a heavily loaded machine nears.
until_true() {
  i=0
  until "$@"; do
    i=$((i + 1))
    [ $i -lt 600 ] || return 1
    sleep 0.1
  done
}
until_true xdpyinfo >/dev/null 2>&1 || until_true xdotool getdisplaygeometry >/dev/null 2>&1

"$vcshell" --root="$root" --zoom=2 "$applet" >"$out/stdout.txt" 2>"$out/stderr.txt" &
shell_pid=$!
find_window() { win=$(xdotool search --name '^VelmarC' 2>/dev/null | head -n 1); [ -n "$win" ]; }
until_true find_window || { echo "window-check: no window appeared" >&2; exit 1; }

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
