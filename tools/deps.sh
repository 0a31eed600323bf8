#!/usr/bin/env bash
# Installs the Debian 12 packages that Tagskop needs, when they are missing.
# Usage: tools/deps.sh SET...   with the sets
#   build  what building and running tagskop and tagskop-dump need (with Qt's
#          translations, so that its dialogs speak the user's language, the
#          fonts that stand in for the window's design fonts, and Qt's
#          Wayland platform, so that it runs natively on a Wayland desktop)
#   tests  what the tests add: GoogleTest, the regional settings and time
#          zones they use, an X server and its query tools (xprop, xwininfo)
#          for the real-window tests, libtiff's tools and ImageMagick for
#          the differential test, the validators of the desktop entry and
#          the metainfo, python3 and jq to parse the dump's JSON, the manual
#          pages' linter (mandoc), a headless Wayland compositor (weston) and
#          rsvg-convert (librsvg2-bin) to render the dump's SVG picture, GDAL
#          (gdal-bin) to make GeoTIFF files and listgeo (geotiff-bin) to read
#          their keys, GDAL's validator of cloud-optimised GeoTIFFs
#          (python3-gdal) for the cog profile's comparison, strace, which
#          shows the files the dump opens, and Pillow for the check of real
#          writers' files
#   fuzz   what the fuzzer adds: clang with its libFuzzer runtime
set -euo pipefail

declare -A sets=(
  [build]="cmake ninja-build g++ pkg-config libtiff-dev qt6-base-dev libgl-dev fonts-liberation fonts-dejavu-core qt6-translations-l10n qt6-wayland"
  [tests]="libgtest-dev locales tzdata xvfb xauth xdotool x11-utils libtiff-tools imagemagick coreutils desktop-file-utils appstream weston mandoc python3 jq librsvg2-bin gdal-bin geotiff-bin python3-gdal strace python3-pil"
  [fuzz]="clang libclang-rt-14-dev"
)

if [ $# -eq 0 ]; then
  echo "usage: tools/deps.sh SET... (sets: ${!sets[*]})" >&2
  exit 2
fi

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

packages=()
for set in "$@"; do
  [ -n "${sets[$set]+x}" ] || { echo "tools/deps.sh: no set '$set'" >&2; exit 2; }
  read -r -a members <<<"${sets[$set]}"
  packages+=("${members[@]}")
done

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  as_root apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The tests run under German and American regional settings.
case " $* " in
*" tests "*)
  needed_locales=()
  for wanted in de_DE en_US; do
    locale -a 2>/dev/null | grep -qi "^${wanted}\.utf-\?8$" || needed_locales+=("$wanted")
  done
  if [ ${#needed_locales[@]} -gt 0 ]; then
    for wanted in "${needed_locales[@]}"; do
      as_root sed -i "s/^# *\(${wanted}\.UTF-8 UTF-8\)/\1/" /etc/locale.gen
      grep -q "^${wanted}\.UTF-8 UTF-8" /etc/locale.gen || echo "${wanted}.UTF-8 UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
    done
    as_root locale-gen
  fi
  ;;
esac
