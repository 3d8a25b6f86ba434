#!/usr/bin/env bash
# Runs knotconv on the bundled sample: examples/knotconv/demo.sh <build-dir>
set -u
bin=$1/bin
here=$(cd "$(dirname "$0")" && pwd)
echo "knotconv converts codes between notations; here one knot in eight spellings"
echo "(records id<TAB>code), each turned into a PD code, and the Jones polynomial of each"
echo "by pdjones: the same eight times (the mirror image would give A^4+A^12-A^16)."
echo
"$bin/knotconv" --to pd --batch "$here/sample.txt"
status=$?
echo
if [ -x "$bin/pdjones" ]; then
  "$bin/knotconv" --to pd --batch "$here/sample.txt" | "$bin/pdjones" --batch -
fi
echo
echo "The same records as redukt's input line and as Regina's oriented Gauss code:"
"$bin/knotconv" --to redukt "$here/sample.txt" | sort -u
"$bin/knotconv" --to oriented "$here/sample.txt" | sort -u
echo "exit status $status"
