#!/bin/bash
# On a display: tagskop started with Qt's -platform option and file names.
# Qt takes its option (the window appears on X although the environment asks
# for the offscreen platform) and the files are analysed once the window
# shows: a good TIFF named after "--", its name beginning with "-", leaves
# "Beenden" working (were "--" taken as a file, its error box would stand in
# the way), a folder named like a TIFF brings up the error box.
# named_files_on_start.sh PROGRAM QUIT_SCRIPT.
set -u
program=$1
quit_through_menu=$2

work=$(mktemp -d)
pid=
trap '[[ -n $pid ]] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

# A little-endian header and one empty directory.
printf 'II*\000\010\000\000\000\000\000\000\000\000\000' >"$work/-gut.tif"
mkdir "$work/ordner.tif"

if ! (cd "$work" && QT_QPA_PLATFORM=offscreen bash "$quit_through_menu" "$program" -platform xcb -- -gut.tif); then
  echo "FAIL: with a good TIFF named, Beenden did not end tagskop"
  exit 1
fi

mkdir -p "$work/config" "$work/home"
XDG_CONFIG_HOME="$work/config" HOME="$work/home" QT_QPA_PLATFORM=offscreen \
  "$program" -platform xcb "$work/ordner.tif" &
pid=$!

# The main window and the error box both carry the caption "Tagskop".
shown=0
for _ in $(seq 200); do
  shown=$(xdotool search --onlyvisible --pid "$pid" --name '^Tagskop$' 2>/dev/null | wc -l)
  [[ $shown -ge 2 ]] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [[ $shown -lt 2 ]]; then
  echo "FAIL: no error box for a folder named like a TIFF ($shown window(s) shown)"
  exit 1
fi
echo "PASS: Qt's option taken, named files analysed once the window shows"
