#!/usr/bin/env bash
# Runs every benchmark:  bench/run-all.sh <release-build-dir>
set -u
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
for script in "$here"/*/run.sh; do
  [ -x "$script" ] || continue
  echo "=================== $(basename "$(dirname "$script")")"
  "$script" "$build"
done
