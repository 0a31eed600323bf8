# Part of bench/run (sourced at its end, in its work folder, with its
# functions and batches): --check --profile=cog against GDAL's validator of
# cloud-optimised GeoTIFFs on the same files, side by side: the files of the
# comparison test (GDAL's COG and GTiff drivers, ImageMagick, tiffcp, COGs
# broken in place; tests/cli/cog_against_gdal.py makes them), one COG, and
# the well-formed corpus. The validator takes one file a run, so it runs once
# per file; it runs with its full check of the blocks, as it does by default
# on local files. Fewer rounds than elsewhere: the validator takes a quarter
# of a second a file.

cog_validator=
for candidate in /usr/lib/python3/dist-packages/osgeo_utils/samples/validate_cloud_optimized_geotiff.py \
  /usr/share/doc/python3-gdal/examples/validate_cloud_optimized_geotiff.py; do
  [ -f "$candidate" ] && { cog_validator=$candidate; break; }
done
cog_python=
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c 'from osgeo import gdal' 2>/dev/null; then cog_python=$candidate; break; fi
done

if [ -n "$cog_validator" ] && [ -n "$cog_python" ] && command -v gdal_translate >/dev/null; then
  run_cog() { "$dump" --check --profile=cog "$@"; }
  run_gdal_cog() { local file; for file in "$@"; do "$cog_python" "$cog_validator" -q "$file"; done; }
  mkdir -p cog
  "$cog_python" -c "import sys; sys.path.insert(0, '$root/tests/cli'); import cog_against_gdal as c; c.make_files('cog')" \
    >/dev/null 2>&1
  cog_files=(cog/cog*.tif cog/gtiff_*.tif cog/magick*.tif cog/tiffcp*.tif cog/broken_*.tif)
  cog_rounds=$(( rounds < 5 ? rounds : 5 ))
  echo "== --check --profile=cog against GDAL's validate_cloud_optimized_geotiff.py, $cog_rounds rounds (goal: at most 0.05 x)"
  printf '%-34s %-5s %11s %11s   %s\n' files output cog gdal "cog/gdal"
  rounds=$cog_rounds paired "cog comparison files (${#cog_files[@]})" file cog gdal_cog -- "${cog_files[@]}"
  rounds=$cog_rounds paired "one COG" file cog gdal_cog -- cog/cog.tif
  if [ ${#wellformed[@]} -gt 0 ]; then
    rounds=$cog_rounds paired "well-formed corpus (${#wellformed[@]})" file cog gdal_cog -- "${wellformed[@]}"
  fi
else
  echo "(no GDAL validator: apt-get install gdal-bin python3-gdal; the comparison of --profile=cog is left out)"
fi
