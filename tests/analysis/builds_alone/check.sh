#!/usr/bin/env bash
# Builds and runs the core from a tree that holds nothing but analysis/.
# Usage: check.sh SOURCE_ROOT WORK_FOLDER
set -euo pipefail
source_root=$1
work=$2
rm -rf "$work"
mkdir -p "$work/root"
ln -s "$source_root/analysis" "$work/root/analysis"
cmake -S "$source_root/tests/analysis/builds_alone" -B "$work/build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug -DTAGSKOP_ROOT="$work/root" >/dev/null
cmake --build "$work/build"
"$work/build/analysis_alone"
