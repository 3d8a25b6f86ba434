#!/usr/bin/env bash
# Runs genuscalc on the bundled samples:  examples/genuscalc/demo.sh <build-dir>
set -eu
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for sample in trefoil figure-eight pretzel two-trefoils large-twists; do
  echo "--- $sample.txt: $(head -n 1 "$here/$sample.txt")"
  status=0
  "$build/bin/genuscalc" "$here/$sample.txt" "$work/matrix.txt" 2>&1 || status=$?
  echo "(exit status $status; matrix file: $(cat "$work/matrix.txt"))"
done
