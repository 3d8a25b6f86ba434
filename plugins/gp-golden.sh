#!/usr/bin/env bash
# Runs one GP test script in batch mode and compares, or with --update rewrites,
# its expected output <case>.out (standard output and errors as GP prints them).
#   gp-golden.sh [--update] <gp> <library-dir> <case.gp>
# In the script, @LIBDIR@ stands for the folder holding the built plug-ins and
# their .gp files.  Sanitizer builds pass LD_PRELOAD and ASAN_OPTIONS in the
# environment so that gp can load an instrumented library.
set -u
update=0
if [ "${1:-}" = "--update" ]; then update=1; shift; fi
gp=$1 libdir=$2 script=$3
expected=${script%.gp}.out
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed "s|@LIBDIR@|$libdir|g" "$script" > "$work/case.gp"
( cd "$work" && "$gp" -q -f --test < case.gp > out 2>&1 )
echo "--- status $?" >> "$work/out"
if [ $update -eq 1 ]; then
  cp "$work/out" "$expected"
  exit 0
fi
if ! diff -u "$expected" "$work/out"; then
  echo "gp case $(basename "$script") differs (expected $expected)" >&2
  exit 1
fi
