#!/bin/bash
# Installs the build into a fresh prefix and checks that every file lands in
# its place: install_test.sh CMAKE BUILD_DIR APP_ID ICON_SIZE...
set -u
cmake=$1
build=$2
id=$3
shift 3
icon_sizes=("$@")

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

if ! "$cmake" --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
  echo "FAIL: cmake --install failed"
  cat "$prefix.log"
  rm -f "$prefix.log"
  exit 1
fi
rm -f "$prefix.log"

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

for program in tagskop tagskop-dump; do
  [[ -f $prefix/bin/$program && -x $prefix/bin/$program ]] || fail "bin/$program is missing or not executable"
done

for file in "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
  share/man/man1/tagskop.1 share/man/man1/tagskop-dump.1; do
  [[ -f $prefix/$file ]] || fail "$file is missing"
done

# The width and height of a PNG stand at bytes 16 to 23 of its header.
png_size() {
  local bytes
  bytes=$(od -An -tu1 -j16 -N8 "$1" | tr -s ' \n' ' ')
  read -r w1 w2 w3 w4 h1 h2 h3 h4 <<<"$bytes"
  echo "$(((w1 << 24) | (w2 << 16) | (w3 << 8) | w4))x$(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4))"
}

for size in "${icon_sizes[@]}"; do
  icon=share/icons/hicolor/${size}x${size}/apps/$id.png
  if [[ ! -f $prefix/$icon ]]; then
    fail "$icon is missing"
  elif [[ $(png_size "$prefix/$icon") != "${size}x${size}" ]]; then
    fail "$icon is $(png_size "$prefix/$icon") pixels"
  fi
done

# Nothing else: no stray files a packager would have to pick out.
unexpected=$(cd "$prefix" && find . -type f | sed 's|^\./||' | grep -v \
  -e '^bin/tagskop$' -e '^bin/tagskop-dump$' \
  -e "^share/applications/$id\.desktop$" -e "^share/metainfo/$id\.metainfo\.xml$" \
  -e '^share/man/man1/tagskop\.1$' -e '^share/man/man1/tagskop-dump\.1$' \
  -e "^share/icons/hicolor/[0-9]*x[0-9]*/apps/$id\.png$")
[[ -z $unexpected ]] || fail "unexpected files installed: $unexpected"

# The metainfo's launchable and icon must name what was installed beside it.
if command -v appstreamcli >/dev/null; then
  if ! appstreamcli validate-tree --no-net "$prefix" >"$prefix.tree" 2>&1; then
    fail "appstreamcli validate-tree rejects the installed tree"
    cat "$prefix.tree"
  fi
  rm -f "$prefix.tree"
else
  echo "NOTE: appstreamcli is not installed; the installed tree is not validated"
fi

[[ $failed -eq 0 ]] || exit 1
echo "PASS: cmake --install puts every file in place"
