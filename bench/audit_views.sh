# Part of bench/run (sourced at its end, in its work folder, with its
# functions and batches): --map and --check against the table view and
# against ExifTool's -htmlDump and -validate -warning on the same batches,
# side by side, and their peak memory on every corpus file and on a hostile
# file that declares 2^30 strips (bench/make_hostile.cpp).

run_map() { "$dump" --map "$@"; }
run_check() { "$dump" --check "$@"; }
run_exif_html() { exiftool -htmlDump "$@"; }
run_exif_validate() { exiftool -validate -warning "$@"; }

echo "== --map and --check against the table view (goal: at most 1.5 x)"
printf '%-34s %-5s %11s %11s   %s\n' files output view table "view/table"
for view in map check; do
  paired "--$view: small TIFFs (${#small[@]} files)" file "$view" dump -- "${small[@]}"
  if [ ${#wellformed[@]} -gt 0 ]; then
    paired "--$view: well-formed corpus (${#wellformed[@]})" file "$view" dump -- "${wellformed[@]}"
  fi
  if [ ${#writers[@]} -gt 0 ]; then
    paired "--$view: writer corpus (${#writers[@]})" file "$view" dump -- "${writers[@]}"
  fi
done

if command -v exiftool >/dev/null; then
  echo "== --map against exiftool -htmlDump, --check against exiftool -validate -warning (goal: at most 0.02 x)"
  printf '%-34s %-5s %11s %11s   %s\n' files output view exiftool "view/exiftool"
  paired "--map: small TIFFs (${#small[@]} files)" file map exif_html -- "${small[@]}"
  paired "--check: small TIFFs (${#small[@]} files)" file check exif_validate -- "${small[@]}"
  if [ ${#wellformed[@]} -gt 0 ]; then
    paired "--map: well-formed corpus (${#wellformed[@]})" file map exif_html -- "${wellformed[@]}"
    paired "--check: well-formed corpus (${#wellformed[@]})" file check exif_validate -- "${wellformed[@]}"
    goal "--check, well-formed corpus / exiftool -validate" "${paired_ratios[0]}" 0.02
    cpu_paired "--check: well-formed corpus (${#wellformed[@]})" "$dump --check" "exiftool -validate -warning" \
      -- "${wellformed[@]}"
    goal "--check, well-formed corpus / exiftool -validate, processor time" "${paired_ratios[0]}" 0.02
  fi
  if [ ${#writers[@]} -gt 0 ]; then
    paired "--map: writer corpus (${#writers[@]})" file map exif_html -- "${writers[@]}"
    paired "--check: writer corpus (${#writers[@]})" file check exif_validate -- "${writers[@]}"
  fi
else
  echo "(no exiftool: apt-get install libimage-exiftool-perl; the comparison with ExifTool is left out)"
fi

echo "== peak resident memory of --map and --check (goal: at most 16 MiB = 16384 KiB)"
for view in map check; do
  worst=0 worst_file=
  for file in "${wellformed[@]}" "$root"/../shared/corpus/malformed/*; do
    [ -f "$file" ] || continue
    read -r _ rss _ < <("$rusage" "$dump" --"$view" "$file")
    if [ "$rss" -gt "$worst" ]; then worst=$rss worst_file=$file; fi
  done
  read -r _ hostile _ < <("$rusage" "$dump" --"$view" hostile/declared-strips.tif)
  printf '  --%-6s worst corpus file %6s KiB (%s), 2^30 declared strips %6s KiB\n' "$view" "$worst" \
    "$(basename "$worst_file")" "$hostile"
done
