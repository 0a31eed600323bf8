# Part of bench/run (sourced at its end, in its work folder, with its
# functions and batches): --check --decode against tiffinfo -D (every strip
# and tile read, libtiff's reference) on the writer batch and on a batch of
# larger images of 200 MB in all, made here from ImageMagick's built-in
# plasma by the writers' own compressions (LZW, Deflate, JPEG, PackBits, and
# Deflate with the predictor in tiles). Goal: at most 1.0 x tiffinfo -D.

run_decode() { "$dump" --check --decode "$@"; }
run_tiffinfo_data() { tiffinfo -D "$@"; }

if command -v convert >/dev/null; then
  mkdir -p large
  for compression in LZW Zip JPEG RLE; do
    MAGICK_THREAD_LIMIT=1 convert -size 6000x4000 plasma:fractal -seed 1 -depth 8 -compress "$compression" \
      -define tiff:rows-per-strip=64 "large/$compression.tif"
  done
  MAGICK_THREAD_LIMIT=1 convert -size 6000x4000 plasma:fractal -seed 2 -depth 8 -compress Zip \
    -define tiff:predictor=2 -define tiff:tile-geometry=256x256 large/ZipTiledPredictor.tif
fi
large=(large/*.tif)

echo "== --check --decode against tiffinfo -D (goal: at most 1.0 x)"
printf '%-34s %-5s %11s %11s   %s\n' files output decode tiffinfo "decode/tiffinfo"
if [ ${#writers[@]} -gt 0 ]; then
  paired "writer corpus (${#writers[@]})" null decode tiffinfo_data -- "${writers[@]}"
fi
if [ -e "${large[0]}" ]; then
  paired "larger images (${#large[@]}, $(du -sm large | cut -f1) MB)" null decode tiffinfo_data -- "${large[@]}"
fi
