#!/usr/bin/env bash
# Times the Gauss-code operations of the Jones library:  bench/gauss/run.sh <release-build-dir>
# (jonespoly vs jonespoly2 and det vs detperm on the census knots, det on T(2,k),
# gencodes under each option).  No peer: these operations have no counterpart in Regina.
set -eu
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
"$build/bin/gaussbench" "$here/../../data/knots-upto-11.tsv" 11
