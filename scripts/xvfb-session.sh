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

# A display of its own. Xvfb's own pick (-displayfd) let two checks started at once
# end up on one display number, so each check takes a number from its process id
# and the server's lock file, which only one server can hold, tells whether the
# number was free; a taken number makes Xvfb exit, and the next is tried.
display=$((200 + $$ % 800))
tries=0
while :; do
  Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
  xvfb=$!
  ours() { [ "$({ tr -d ' \n' <"/tmp/.X$display-lock"; } 2>/dev/null)" = "$xvfb" ]; }
  gone() { ! kill -0 "$xvfb" 2>/dev/null; }
  i=0
  until ours || gone; do
    i=$((i + 1)); [ $i -lt 600 ] || break
    sleep 0.1
  done
  ours && break
  kill "$xvfb" 2>/dev/null || true
  tries=$((tries + 1))
  [ $tries -lt 20 ] || { echo "$name: Xvfb did not start (see $out/xvfb.log)" >&2; exit 1; }
  display=$((display + 1))
done
echo "$display" >"$out/display"
root=$(mktemp -d)
cleanup() {
  [ -n "${shell_pid:-}" ] && kill "$shell_pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT
export DISPLAY=:$(cat "$out/display")
until_true xdotool getdisplaygeometry >/dev/null 2>&1
