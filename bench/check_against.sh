# Part of bench/run (sourced in its work folder, with its functions and
# batches) where TAGSKOP_BENCH_AGAINST names a git revision: --check of this
# tree side by side with --check of that revision, built alike in the work
# folder, on the same batches and on the whole corpus. Goal: at most 1.2 x.

if [ -n "${TAGSKOP_BENCH_AGAINST:-}" ]; then
  against_source=$work/against-source
  mkdir -p "$against_source"
  git -C "$root" archive "$TAGSKOP_BENCH_AGAINST" | tar -x -C "$against_source"
  cmake -S "$against_source" -B "$work/against-build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAGSKOP_TESTS=OFF \
    -DTAGSKOP_WINDOW=OFF >/dev/null
  cmake --build "$work/against-build" --target tagskop-dump -j 2 >/dev/null
  against=$work/against-build/cli/tagskop-dump
  run_check_this() { "$dump" --check "$@"; }
  run_check_against() { "$against" --check "$@"; }
  corpus=()
  if [ -d "$root/../shared/corpus" ]; then
    corpus=("$root"/../shared/corpus/wellformed/* "$root"/../shared/corpus/malformed/*)
  fi

  echo "== --check against --check of $TAGSKOP_BENCH_AGAINST (goal: at most 1.2 x)"
  printf '%-34s %-5s %11s %11s   %s\n' files output this "$TAGSKOP_BENCH_AGAINST" "this/that"
  paired "--check: small TIFFs (${#small[@]} files)" file check_this check_against -- "${small[@]}"
  if [ ${#wellformed[@]} -gt 0 ]; then
    paired "--check: well-formed corpus (${#wellformed[@]})" file check_this check_against -- "${wellformed[@]}"
  fi
  if [ ${#corpus[@]} -gt 0 ]; then
    paired "--check: whole corpus (${#corpus[@]})" file check_this check_against -- "${corpus[@]}"
  fi
  if [ ${#writers[@]} -gt 0 ]; then
    paired "--check: writer corpus (${#writers[@]})" file check_this check_against -- "${writers[@]}"
  fi
fi
