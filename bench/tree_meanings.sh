# Part of bench/run (sourced after the --tree timings, in its work folder,
# with its functions and batches): --tree, which prints each entry's meaning
# and position, against the --tree of a revision before them, built alike
# from the same repository, side by side in wall time and processor time
# (goal: at most 1.05), and in instructions (valgrind's callgrind), which
# the load of a shared machine does not disturb at all. The revision is
# TAGSKOP_TREE_BASE, by default the last one before the meanings; where the
# repository lacks it the part is left out.
tree_base=${TAGSKOP_TREE_BASE:-5b73adcbc8fbe247424660f6ceb87aedcbe18dc3}
if git -C "$root" cat-file -e "$tree_base^{commit}" 2>/dev/null; then
  mkdir -p "$work/tree-base"
  git -C "$root" archive "$tree_base" | tar -x -C "$work/tree-base"
  cmake -S "$work/tree-base" -B "$work/tree-base/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAGSKOP_TESTS=OFF \
    -DTAGSKOP_WINDOW=OFF >/dev/null
  cmake --build "$work/tree-base/build" -j 2 --target tagskop-dump >/dev/null
  base_dump=$work/tree-base/build/cli/tagskop-dump
  run_tree_base() { "$base_dump" --tree "$@"; }
  run_tree_json_base() { "$base_dump" --tree --json "$@"; }

  echo "== --tree with meanings against the --tree of ${tree_base:0:12}, without them (goal: at most 1.05)"
  printf '%-34s %-5s %11s %11s   %s\n' files output meanings before "meanings/before"
  for form in tree tree_json; do
    paired "$form: small TIFFs (${#small[@]} files)" file "$form" "${form}_base" -- "${small[@]}"
    if [ ${#wellformed[@]} -gt 0 ]; then
      paired "$form: well-formed corpus (${#wellformed[@]})" file "$form" "${form}_base" -- "${wellformed[@]}"
    fi
    if [ ${#writers[@]} -gt 0 ]; then
      paired "$form: writer corpus (${#writers[@]})" file "$form" "${form}_base" -- "${writers[@]}"
    fi
  done
  printf '%-34s %-5s %11s %11s   %s\n' files time meanings before "meanings/before"
  cpu_paired "tree: small TIFFs (${#small[@]} files)" "$dump" "$base_dump" -- --tree "${small[@]}"
  if [ ${#wellformed[@]} -gt 0 ]; then
    cpu_paired "tree: well-formed corpus (${#wellformed[@]})" "$dump" "$base_dump" -- --tree "${wellformed[@]}"
  fi
  if command -v valgrind >/dev/null; then
    echo "== instructions of --tree with meanings against the --tree before them (valgrind --tool=callgrind)"
    tree_instructions() {
      valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null | awk '/Collected/ { print $NF }'
    }
    for form in --tree "--tree --json"; do
      for batch in small wellformed writers; do
        declare -n files=$batch
        [ ${#files[@]} -gt 0 ] || continue
        # shellcheck disable=SC2086
        ours=$(tree_instructions "$dump" $form "${files[@]}")
        # shellcheck disable=SC2086
        theirs=$(tree_instructions "$base_dump" $form "${files[@]}")
        printf '  %-14s %-11s %5s files %12s against %12s   %.3f\n' "$form" "$batch" "${#files[@]}" "$ours" \
          "$theirs" "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { print a / b }')"
        unset -n files
      done
    done
  fi
else
  echo "(no revision $tree_base in this repository: --tree against the tree before its meanings is left out)"
fi
