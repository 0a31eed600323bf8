#!/bin/bash
# On a display: the running tagskop as the desktop sees it. Its WM_CLASS
# carries the desktop entry's StartupWMClass, so that a dock links the window
# to its launcher, and its _NET_WM_ICON holds every installed icon size.
#   desktop_match.sh PROGRAM DESKTOP_ENTRY ICON_SIZE...
set -u
program=$1
entry=$2
shift 2
if ! command -v xprop >/dev/null; then
  echo "SKIP: xprop is not installed (apt-get install x11-utils)"
  exit 77
fi
installed_sizes=$(printf '%s\n' "$@" | sort -n | tr '\n' ' ')

work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/home"
XDG_CONFIG_HOME="$work/config" HOME="$work/home" QT_QPA_PLATFORM=xcb "$program" &
pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tagskop$' | head -n1)
if [[ -z $window ]]; then
  echo "FAIL: no window named Tagskop appeared"
  exit 1
fi

status=0
wm_class=$(grep -m1 '^StartupWMClass=' "$entry" | cut -d= -f2-)
# WM_CLASS(STRING) = "instance", "class"
classes=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = //p')
if [[ -z $wm_class ]]; then
  echo "FAIL: the desktop entry has no StartupWMClass"
  status=1
elif [[ $classes != *"\"$wm_class\""* ]]; then
  echo "FAIL: StartupWMClass=$wm_class, but the window's WM_CLASS is $classes"
  status=1
fi

# The property is a run of pictures: width, height, then width x height
# pixels. Read whole (xprop shortens its own rendering of large icons).
sizes=$(xprop -id "$window" -len 100000000 -notype -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON |
  sed 's/^_NET_WM_ICON=//' | tr -d ' ' | tr ',' '\n' |
  awk 'skip > 0 { skip--; next }
       width == "" { width = $1; next }
       { if (width != $1) bad = 1; print width; skip = width * $1; width = "" }
       END { if (bad) print "not square" }' | sort -n | tr '\n' ' ')
if [[ $sizes != "$installed_sizes" ]]; then
  echo "FAIL: _NET_WM_ICON holds the sizes '$sizes', the installed ones are '$installed_sizes'"
  status=1
fi
[[ $status -eq 0 ]] && echo "PASS: WM_CLASS $classes, icons of $sizes pixels"
exit $status
