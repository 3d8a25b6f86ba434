#!/usr/bin/env bash
# Runs one golden case (see cmake/golden.cmake) and compares, or with --update
# rewrites, its .out file.
#   golden-run.sh [--update] <program> <case-path-without-.in>
set -u
update=0
if [ "${1:-}" = "--update" ]; then update=1; shift; fi
prog=$1
base=$2
name=$(basename "$base")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$base.in" "$work/$name.in"
if [ -d "$base.setup" ]; then cp -r "$base.setup/." "$work/"; fi
args=()
if [ -f "$base.args" ]; then
  while IFS= read -r line || [ -n "$line" ]; do
    args+=("${line//@IN@/$name.in}")
  done < "$base.args"
fi

( cd "$work" && "$prog" "${args[@]}" < "$name.in" > "$work/.stdout" 2> "$work/.stderr" )
status=$?
{
  cat "$work/.stdout"
  echo "--- stderr"
  cat "$work/.stderr"
  echo "--- status $status"
  if [ -f "$base.files" ]; then
    while IFS= read -r f || [ -n "$f" ]; do
      [ -n "$f" ] || continue
      echo "--- file $f"
      if [ -f "$work/$f" ]; then cat "$work/$f"; else echo "(missing)"; fi
    done < "$base.files"
  fi
} > "$work/.actual"

if [ $update -eq 1 ]; then
  cp "$work/.actual" "$base.out"
  exit 0
fi
if ! diff -u "$base.out" "$work/.actual"; then
  echo "golden case $name differs (expected $base.out)" >&2
  exit 1
fi
