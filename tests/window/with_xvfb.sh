#!/bin/bash
# Runs a command on a private Xvfb server with a 1600 x 1200 screen:
#   with_xvfb.sh [--dpi N] [--twm] COMMAND [ARGS...]
# --dpi sets the desktop's text size (Xft.dpi, read by Qt at its start);
# --twm runs the twm window manager, so that the window gets a frame.
# Exits 77 (ctest's skip) when Xvfb, xdotool, xprop, xwininfo or twm is missing.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/await_start.sh"

dpi=
window_manager=
while [[ $# -gt 0 ]]; do
  case $1 in
    --dpi) dpi=$2; shift 2 ;;
    --twm) window_manager=twm; shift ;;
    *) break ;;
  esac
done

tools=(Xvfb xdotool)
[[ -n $dpi ]] && tools+=(xprop xwininfo)
[[ -n $window_manager ]] && tools+=(twm)
for tool in "${tools[@]}"; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (apt-get install xvfb xdotool x11-utils twm)"
    exit 77
  fi
done

work=$(mktemp -d)
manager=
trap '[[ -n $manager ]] && kill "$manager" 2>/dev/null; kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT

# Xvfb picks a free display itself and writes its number once it listens.
# -noreset keeps the root window's resources when a client disconnects.
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1600x1200x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
await_start Xvfb "$xvfb" "$work/xvfb.log" test -s "$work/display"

export DISPLAY=":$(head -n1 "$work/display")"

if [[ -n $dpi ]]; then
  xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t%s' "$dpi")"
fi

# twm marks the root window once it manages the screen.
twm_manages_the_screen() {
  xprop -root _MIT_PRIORITY_COLORS 2>/dev/null | grep -q CARDINAL
}

if [[ -n $window_manager ]]; then
  # The server's built-in font only, so that no font package is needed; the
  # window opens where the program asks, without a placement by hand.
  cat >"$work/twmrc" <<'TWMRC'
TitleFont "fixed"
ResizeFont "fixed"
MenuFont "fixed"
IconFont "fixed"
IconManagerFont "fixed"
UsePPosition "on"
RandomPlacement
TWMRC
  twm -f "$work/twmrc" >"$work/twm.log" 2>&1 &
  manager=$!
  await_start twm "$manager" "$work/twm.log" twm_manages_the_screen
fi

"$@"
