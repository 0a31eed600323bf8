#!/bin/bash
# Runs a validator: validate.sh PACKAGE TOOL [ARGS...]. Passes when the tool
# accepts the file without a warning; exits 77 (ctest's skip) when the tool is
# missing.
set -u
package=$1
tool=$2
shift 2
if ! command -v "$tool" >/dev/null; then
  echo "SKIP: $tool is not installed (apt-get install $package)"
  exit 77
fi
output=$("$tool" "$@" 2>&1)
status=$?
echo "$output"
if [[ $status -ne 0 ]] || grep -qi -e 'warning:' -e 'error:' <<<"$output"; then
  echo "FAIL: $tool rejects the file or warns"
  exit 1
fi
echo "PASS: $tool accepts the file"
