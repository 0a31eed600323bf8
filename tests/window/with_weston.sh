#!/bin/bash
# Runs a command as a client of a private headless Weston compositor, on Qt's
# Wayland platform:
#   with_weston.sh [--scale N] COMMAND [ARGS...]
# --scale sets the output's scale (Qt then uses it as the device pixel ratio).
# Exits 77 (ctest's skip) when weston or Qt's Wayland platform is missing.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/await_start.sh"

scale=1
if [[ ${1-} == --scale ]]; then
  scale=$2
  shift 2
fi

if ! command -v weston >/dev/null; then
  echo "SKIP: weston is not installed (apt-get install weston)"
  exit 77
fi
plugins=$(qtpaths6 --plugin-dir 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
if ! compgen -G "$plugins/platforms/libqwayland-*.so" >/dev/null; then
  echo "SKIP: Qt's Wayland platform is not installed (apt-get install qt6-wayland)"
  exit 77
fi

# The compositor's socket and the client's runtime files live in a private
# folder that only this user may enter, as Wayland asks.
runtime=$(mktemp -d)
chmod 700 "$runtime"
weston_pid=
trap '[[ -n $weston_pid ]] && kill "$weston_pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime
socket=wl-tagskop

weston --backend=headless-backend.so --use-pixman --width=1600 --height=1200 --scale="$scale" \
  --socket="$socket" --idle-time=0 >"$runtime/weston.log" 2>&1 &
weston_pid=$!
await_start weston "$weston_pid" "$runtime/weston.log" test -S "$runtime/$socket"

# Widgets draw into shared memory: without the OpenGL buffer integration the
# graphics driver is never loaded (it leaks once unloaded, which the
# sanitizer reports). A headless compositor has no seat, and without one no
# clipboard: the tests that need one skip.
WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none \
  TAGSKOP_NO_CLIPBOARD=1 "$@"
