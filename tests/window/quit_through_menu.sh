#!/bin/bash
# On a display: starts tagskop (with any ARGS given), clicks "Datei" and then
# "Beenden", and expects the program to end with status 0 having written no
# settings: quit_through_menu.sh PROGRAM [ARGS...].
set -u
program=$1
shift

work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/home"

XDG_CONFIG_HOME="$work/config" HOME="$work/home" QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-xcb} "$program" "$@" &
pid=$!

window=$(timeout 20 xdotool search --sync --name '^Tagskop$' | head -n1)
if [[ -z $window ]]; then
  echo "FAIL: no window named Tagskop appeared"
  exit 1
fi

# "Datei" is the first item of the menu bar, at the window's top left; the
# menu opens as a window of its own, and "Beenden" is the lower of its items.
# A click that reaches the menu before it takes input only closes it, so the
# menu is opened and clicked again until the program ends.
open_menu() {
  xdotool mousemove --window "$window" 20 8 click 1
  for _ in $(seq 100); do
    menu=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$window" | head -n1)
    [[ -n $menu ]] && return 0
    sleep 0.1
  done
  return 1
}
ended() {
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}
menu=
for attempt in 1 2 3 4 5; do
  if ! open_menu; then
    echo "attempt $attempt: the menu Datei did not open"
    continue
  fi
  eval "$(xdotool getwindowgeometry --shell "$menu")"
  xdotool mousemove --window "$menu" $((WIDTH / 2)) $((HEIGHT * 3 / 4)) click 1
  ended && break
  echo "attempt $attempt: tagskop still runs after Beenden"
done
if kill -0 "$pid" 2>/dev/null; then
  echo "FAIL: tagskop still runs after Beenden"
  exit 1
fi
wait "$pid"
status=$?
if [[ $status -ne 0 ]]; then
  echo "FAIL: tagskop ended with status $status"
  exit 1
fi

written=$(find "$work/config" -mindepth 1)
if [[ -n $written ]]; then
  echo "FAIL: tagskop wrote settings: $written"
  exit 1
fi
echo "PASS: Beenden ended tagskop with status 0"
