#!/bin/sh
# Drives the form of standard controls (tests/fixtures/controls_form) in vcshell's
# SDL window under Xvfb as a user would: a list box row, a choice from a drop-down
# list, a check box, a radio button, text typed into an edit box and the OK button,
# each checked in the events the applet writes; then closes the window.
#
#   scripts/controls-window-check.sh [BUILD_DIR]     (default build/release)
#
# Needs Xvfb, xdotool and ImageMagick's import. Screenshots (before, with the list
# dropped, after) stay in $WINDOW_CHECK_OUT (default a temporary folder). Exits 77
# when a tool is missing.
set -eu

build=${1:-build/release}
out=${WINDOW_CHECK_OUT:-$(mktemp -d)}
mkdir -p "$out"
vcshell=$build/host/vcshell
applet=$build/tests/fixtures/controls_form.app
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "controls-window-check: $tool is missing" >&2; exit 77; }
done
[ -x "$vcshell" ] && [ -f "$applet" ] || { echo "controls-window-check: build $vcshell and $applet first" >&2; exit 2; }

name=controls-window-check
. "$(dirname "$0")/xvfb-session.sh"

"$vcshell" --root="$root" --zoom=2 "$applet" >"$out/stdout.txt" 2>"$out/stderr.txt" &
shell_pid=$!
find_window() { win=$(xdotool search --name '^VelmarC' 2>/dev/null | head -n 1); [ -n "$win" ]; }
until_true find_window || { echo "controls-window-check: no window appeared; vcshell wrote:" >&2; cat "$out/stderr.txt" >&2; exit 1; }

# Device pixels (zoom 2) to window pixels; each step waits for the event it makes.
tap() { xdotool mousemove --window "$win" $(($1 * 2)) $(($2 * 2)) click 1; }
shot() { import -window "$win" "$out/$1.png"; }
expect() {
  until_true grep -qx "$1" "$out/stdout.txt" || { echo "controls-window-check: no event \"$1\" after $2 (see $out)" >&2; exit 1; }
}
# The controls are made as the applet starts; the screen shows them once painted.
until_true test -s "$out/stdout.txt" || sleep 1
shot before
tap 30 80;  expect "8 302 1" "a tap on the list's second row (LBN_SELCHANGE)"
tap 170 60; expect "8 303 7" "a tap on the drop-down list (CBN_DROPDOWN)"
shot dropped
tap 170 92; expect "8 303 9" "a tap on its second item (CBN_SELENDOK)"
expect "8 303 1" "the choice (CBN_SELCHANGE)"
tap 130 88; expect "8 301 0" "a tap on the check box (BN_CLICKED)"
tap 130 112; expect "8 305 0" "a tap on the first radio button"
tap 30 160; expect "4 304 0" "a tap on the edit box"
xdotool type --window "$win" "kiwi"
expect "8 304 768" "typing (EN_CHANGE)"
tap 40 190; expect "8 300 0" "a tap on OK"
shot after
xdotool windowclose "$win" 2>/dev/null || kill "$shell_pid"
wait "$shell_pid" || true
shell_pid=
echo "controls-window-check: the form took taps and keys (screenshots in $out)"
