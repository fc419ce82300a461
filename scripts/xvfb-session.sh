# Sourced by the window checks: a private Xvfb display for one check, a fresh device
# root in $root, and until_true. Expects $name (for messages) and $out (a folder for
# the display number and Xvfb's log); a check that starts vcshell sets $shell_pid, and
# both go when the check exits.

# Polls `$@` up to 60 s, a last guard that only a heavily loaded machine nears.
until_true() {
  i=0
  until "$@"; do
    i=$((i + 1))
    [ $i -lt 600 ] || return 1
    sleep 0.1
  done
}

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
until_true test -s "$out/display" || { echo "$name: Xvfb did not start (see $out/xvfb.log)" >&2; exit 1; }
export DISPLAY=:$(cat "$out/display")
until_true xdotool getdisplaygeometry >/dev/null 2>&1
