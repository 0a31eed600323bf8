# Part of bench/run (sourced at its end, in its work folder, with its
# functions and batches): archive batches. --check with -j 2 against -j 1 on
# 10,000 small files (goal: at least 1.7 x on two cores), and with --decode on
# the writer batch where the dump has it (goal: 1.8 x), each beside the
# machine's own ceiling (two runs of -j 1 at once against one); --summary against
# --check alone (goal: at most 1.03); the peak memory of --check -j 2 over
# 100,000 files (goal: 32 MiB); files per second of --check on 100,000 small
# files, for bench/README.md beside JHOVE's and ExifTool's published figures.
# The batches are hard links to the 1,000 small files, named by a list, as an
# archive's run names them. Sets batch_goals_failed to the goals missed.

batch_goals_failed=0
mkdir -p batch10k batch100k
for i in $(seq 0 99); do
  cp -al small "batch100k/$i"
  [ "$i" -lt 10 ] && cp -al small "batch10k/$i"
done
find batch10k -name '*.tif' -print0 | sort -z >names10k
find batch100k -name '*.tif' -print0 | sort -z >names100k

run_check_j1() { "$dump" --check -j 1 "$@"; }
run_check_j2() { "$dump" --check -j 2 "$@"; }
run_check_summary() { "$dump" --check --summary "$@"; }
run_decode_j1() { "$dump" --check --decode -j 1 "$@"; }
run_decode_j2() { "$dump" --check --decode -j 2 "$@"; }
# Two runs of one worker at once, the second's output thrown away: against
# one run alone, what two processors of this machine give two independent
# processes, the most two workers can gain here (processors that share a
# core or a cache, or a host that others load, give less than 2).
run_two_check_j1() { local other; "$dump" --check -j 1 "$@" >/dev/null 2>&1 & other=$!; "$dump" --check -j 1 "$@"; wait "$other"; }
run_two_decode_j1() { local other; "$dump" --check --decode -j 1 "$@" >/dev/null 2>&1 & other=$!; "$dump" --check --decode -j 1 "$@"; wait "$other"; }

# ceiling LABEL TWO ONE ARGS...: the machine's speed-up for two processes,
# 2 over the paired ratio of two runs at once to one.
ceiling() {
  local label=$1 two=$2 one=$3; shift 3
  local line ratio
  line=$(paired "$label" file "$two" "$one" -- "$@")
  ratio=$(awk '{ print $(NF - 1) }' <<<"$line")
  echo "$line"
  printf "  the machine's ceiling for two workers: %s x\n" "$(awk -v r="$ratio" 'BEGIN { printf "%.2f", 2 / r }')"
}

# batch_goal LABEL GOAL at-least|at-most LINE: the median ratio of a paired
# line (its last figure before the range) against GOAL.
batch_goal() {
  local label=$1 goal=$2 sense=$3 line=$4 ratio met
  ratio=$(awk '{ print $(NF - 1) }' <<<"$line")
  if [ "$sense" = at-least ]; then
    met=$(awk -v r="$ratio" -v g="$goal" 'BEGIN { print (r >= g) ? "met" : "MISSED" }')
  else
    met=$(awk -v r="$ratio" -v g="$goal" 'BEGIN { print (r <= g) ? "met" : "MISSED" }')
  fi
  echo "$line"
  printf '  %s: %s, goal %s %s: %s\n' "$label" "$ratio" "$sense" "$goal" "$met"
  [ "$met" = met ] || batch_goals_failed=$((batch_goals_failed + 1))
}

echo "== archive batches: --check -j 2 against -j 1, side by side (processors online: $(nproc))"
printf '%-34s %-5s %11s %11s   %s\n' files output "-j 1" "-j 2" "j1/j2"
batch_goal "-j 2 speed-up" 1.7 at-least \
  "$(paired "--check: 10,000 small files" file check_j1 check_j2 -- --files0-from=names10k)"
ceiling "two at once / one: 10,000 small" two_check_j1 check_j1 --files0-from=names10k
if "$dump" --help | grep -q -- '--decode'; then
  if [ ${#writers[@]} -gt 0 ]; then
    batch_goal "-j 2 speed-up with --decode" 1.8 at-least \
      "$(paired "--check --decode: writer corpus (${#writers[@]})" file decode_j1 decode_j2 -- "${writers[@]}")"
    ceiling "two at once / one: writer corpus" two_decode_j1 decode_j1 "${writers[@]}"
  else
    echo "  (no writer corpus: --check --decode left out)"
  fi
else
  echo "  (this tagskop-dump has no --decode: its figure is left out)"
fi

echo "== --summary against --check alone, 10,000 small files (goal: at most 1.03)"
printf '%-34s %-5s %11s %11s   %s\n' files output "--summary" "--check" "summary/check"
batch_goal "--summary's cost" 1.03 at-most \
  "$(paired "--check: 10,000 small files" file check_summary check_j1 -- --files0-from=names10k)"

echo "== --check over 100,000 small files: peak resident memory (goal: -j 2 at most 32 MiB) and files per second"
for jobs in 1 2; do
  start=${EPOCHREALTIME/./}
  read -r _ rss _ < <("$rusage" "$dump" --check -j "$jobs" --files0-from=names100k)
  end=${EPOCHREALTIME/./}
  per_second=$(awk -v us=$((end - start)) 'BEGIN { printf "%.0f", 100000 / (us / 1e6) }')
  met=met
  if [ "$jobs" = 2 ] && [ "$rss" -gt 32768 ]; then met=MISSED; batch_goals_failed=$((batch_goals_failed + 1)); fi
  printf '  -j %s: %6s KiB peak%s, %8s files/s\n' "$jobs" "$rss" \
    "$([ "$jobs" = 2 ] && echo " (goal 32768 KiB: $met)")" "$per_second"
done
