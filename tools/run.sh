#!/usr/bin/env bash
# Builds Tagskop and starts its window.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAGSKOP_STATIC=ON
cmake --build build --target tagskop tagskop-dump
exec build/app/tagskop "$@"
