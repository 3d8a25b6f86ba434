#!/usr/bin/env bash
# Runs cabling on the bundled sample: examples/cabling/demo.sh <build-dir>
set -u
bin=$1/bin
here=$(cd "$(dirname "$0")" && pwd)
echo "cabling [n] reads one signed Gauss code per line and prints the Jones polynomial"
echo "(in A, t = A^-4) of the zero-framed n-strand cable of the knot; n is 2 by default."
for n in 1 2 3; do
  echo
  echo "--- cabling $n"
  "$bin/cabling" $n < "$here/sample.txt" > "$here/.out.$$"
  paste "$here/sample.txt" "$here/.out.$$" | awk -F'\t' '{ printf "in:  %s\nout: %s\n", $1, $2 }'
done
rm -f "$here/.out.$$"
