#!/usr/bin/env bash
# Runs a line-by-line program under a virtual-memory limit on <case>.in and compares its
# standard output, standard error and status with <case>.out.  The first line of each
# input needs far more memory than the limit allows; the program must give that line
# an error line and answer the lines after it as usual.
#   run.sh <program> <case-path-without-.in> [arguments...]
# Not for sanitizer builds: their shadow memory alone is beyond any useful limit.
#
# Inputs, made with Regina 7.3: cabling.in holds the torus knot T(3,101) (202 crossings,
# from ExampleLink.torus(3, 101), written passage by passage in the O/U form), whose
# 4-cable opens 24 edge-ends for 5656 crossings, then the right trefoil; pdjones.in holds
# the PD code of T(12,13) (143 crossings, ExampleLink.torus(12, 13).pd()), about 80 MB of
# states, then the left trefoil.  The answers after the error lines are Regina's.
set -u
prog=$1
base=$2
shift 2
limit_kb=60000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

( ulimit -v "$limit_kb" && exec "$prog" "$@" ) < "$base.in" > "$work/stdout" 2> "$work/stderr"
status=$?
{
  cat "$work/stdout"
  echo "--- stderr"
  cat "$work/stderr"
  echo "--- status $status"
} > "$work/actual"
if ! diff -u "$base.out" "$work/actual"; then
  echo "out-of-memory case $(basename "$base") differs (expected $base.out)" >&2
  exit 1
fi
