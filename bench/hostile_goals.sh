# Part of bench/run (sourced in its work folder, with $dump, $rusage and the
# hostile files that bench/make_hostile.cpp wrote to hostile/): every view
# on every hostile file, one run each, against the goals that hold on any
# input: output at most 64 x the file's size + 1 MiB, peak memory at most
# 64 MiB, time at most 0.5 s per MiB of file (0.5 s at least). The time is
# processor time (user + system), which the load of other processes disturbs
# less than wall time. The output is counted (wc -c), not kept; a run is
# stopped after 8 x its time goal of wall time (10 s at least) and its
# address space held to 2 GiB, so that a runaway view fails without taking
# the machine. A run fails too where it ends other
# than with exit status 0 or 1. Sets goals_failed to the number of runs
# that missed a goal.

hostile_views=("" "--json" "--tree" "--tree --json" "--map" "--map --json" "--check" "--check --json" "--map --svg")
hostile_items=(subifds-at-every-second-byte.tif 4000-entries-one-area.tif 65535-entries-one-area.tif
  65535-entries-own-areas.tif 65535-entries-staggered-areas.tif links-from-one-array.tif million-ifds.tif
  huge-count.tif past-the-end.tif declared-strips.tif overlapping-strips.tif chains-of-5000-images)

echo "== the goals on hostile files: output <= 64 x size + 1 MiB, peak <= 64 MiB, processor time <= 0.5 s per MiB (0.5 s at least)"
printf '%-34s %-15s %13s %13s %9s %8s  %s\n' file view "bytes out" limit "peak MiB" "cpu s" result
goals_failed=0
for item in "${hostile_items[@]}"; do
  if [ -d "hostile/$item" ]; then files=(hostile/"$item"/*); else files=("hostile/$item"); fi
  size=$(stat -c %s "${files[@]}" | awk '{ s += $1 } END { print s }')
  limit=$((64 * size + 1048576))
  goal=$(awk -v s="$size" 'BEGIN { t = 0.5 * s / 1048576; print (t > 0.5) ? t : 0.5 }')
  stop=$(awk -v g="$goal" 'BEGIN { print (8 * g > 10) ? 8 * g : 10 }')
  label=$item
  [ ${#files[@]} -gt 1 ] && label="$item (${#files[@]} files)"
  for view in "${hostile_views[@]}"; do
    # shellcheck disable=SC2086
    bytes=$("$rusage" --keep-output --seconds="$stop" --megabytes=2048 "$dump" $view -- "${files[@]}" \
      2>"$work/figures" | wc -c)
    read -r _ rss cpu _ outcome <"$work/figures"
    seconds=$(awk -v c="$cpu" 'BEGIN { printf "%.2f", c / 1e6 }')
    missed=()
    [ "$bytes" -le "$limit" ] || missed+=(output)
    [ "$rss" -le 65536 ] || missed+=(memory)
    awk -v s="$seconds" -v g="$goal" 'BEGIN { exit !(s <= g) }' || missed+=(time)
    case $outcome in
    "exit 0" | "exit 1") ;;
    *) missed+=("$outcome") ;;
    esac
    if [ ${#missed[@]} -eq 0 ]; then
      result=PASS
    else
      result="FAIL (${missed[*]})"
      goals_failed=$((goals_failed + 1))
    fi
    [ "$outcome" = stopped ] && bytes=">=$bytes"
    printf '%-34s %-15s %13s %13s %9.1f %8s  %s\n' "$label" "${view:-table}" "$bytes" "$limit" \
      "$(awk -v r="$rss" 'BEGIN { print r / 1024 }')" "$seconds" "$result"
  done
done
echo "  $goals_failed runs missed a goal"
