#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing Tagskop need, when
# they are missing, and the regional settings that the tests use.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev fonts-liberation
  libgtest-dev
  locales tzdata
  xvfb xauth xdotool
  libtiff-tools imagemagick
  clang libclang-rt-14-dev
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  as_root apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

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
