#!/usr/bin/env bash
# Rewrites the .out files of golden cases from a build:
#   tools/golden-regen.sh <program> <golden-dir> [case ...]
# Review the resulting diff against the documented behaviour before committing it.
set -eu
prog=$1; dir=$2; shift 2
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -eq 0 ]; then set -- "$dir"/*.in; fi
for c in "$@"; do
  c=${c%.in}; [ -e "$c.in" ] || c="$dir/$(basename "$c")"
  "$here/golden-run.sh" --update "$prog" "$c"
  echo "updated $c.out"
done
