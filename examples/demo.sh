#!/usr/bin/env bash
# Runs every finished tool on its bundled sample:  examples/demo.sh <build-dir>
# Each tool has a script examples/<tool>/demo.sh that is given the build directory.
set -u
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
status=0
for tool in pdjones cabling genuscalc redukt reduktlink poly knotconv cplxshrink prettygrid; do
  script="$here/$tool/demo.sh"
  [ -x "$script" ] || continue
  echo "=================== $tool"
  "$script" "$build" || { echo "demo of $tool failed"; status=1; }
  echo
done
exit $status
