#!/usr/bin/env bash
# Runs pdjones on the bundled sample: examples/pdjones/demo.sh <build-dir>
set -u
bin=$1/bin
here=$(cd "$(dirname "$0")" && pwd)
echo "pdjones reads one PD code per line and prints its Jones polynomial in A (t = A^-4)."
echo
out=$("$bin/pdjones" < "$here/sample.txt")
status=$?
paste -d '\t' "$here/sample.txt" <(printf '%s\n' "$out") | awk -F'\t' '{ printf "in:  %s\nout: %s\n\n", $1, $2 }'
echo "exit status $status (1: the input ran out)"
