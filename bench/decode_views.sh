#!/usr/bin/env bash
# Times `tagskop-dump --check --decode` against `tiffinfo -D` on the writer
# batch (bench/make_writer_corpus) and on a batch of larger images of 100 MB
# or more in all, made from ImageMagick's built-in images by the writers' own
# compressions (LZW, Deflate, JPEG, PackBits), the median of ROUNDS runs each.
# Usage: bench/decode_views.sh DUMP [ROUNDS]   (goal: at most 1.0 x tiffinfo -D)
set -euo pipefail
dump=$1
rounds=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bench=$(cd "$(dirname "$0")" && pwd)
"$bench/make_writer_corpus" "$work/writers" >/dev/null 2>&1
mkdir -p "$work/large"
for compression in lzw zip jpeg packbits; do
  convert -size 4096x3072 plasma:fractal -seed 1 -depth 8 -compress "$compression" \
    -define tiff:rows-per-strip=64 "$work/large/$compression.tif"
done

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
time_ours() { local s=${EPOCHREALTIME/./}; "$dump" --check --decode "$@" >/dev/null || true; echo $((${EPOCHREALTIME/./} - s)); }
time_theirs() { local s=${EPOCHREALTIME/./}; for f in "$@"; do tiffinfo -D "$f" >/dev/null 2>&1 || true; done; echo $((${EPOCHREALTIME/./} - s)); }

for batch in writers large; do
  files=("$work/$batch"/*.tif)
  ratios=()
  for _ in $(seq "$rounds"); do
    ours=$(time_ours "${files[@]}"); theirs=$(time_theirs "${files[@]}")
    ratios+=("$(awk -v a="$ours" -v b="$theirs" 'BEGIN {printf "%.3f", a / b}')")
  done
  size=$(du -sm "$work/$batch" | cut -f1)
  printf 'decode %-8s %4d files %5d MB: --check --decode / tiffinfo -D = %s\n' "$batch" "${#files[@]}" "$size" \
    "$(printf '%s\n' "${ratios[@]}" | median)"
done
