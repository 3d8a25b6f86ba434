#!/usr/bin/env bash
# Demo of poly:  examples/poly/demo.sh <build-dir>
# Evaluates the sample knot file, then interrupts an evaluation with SIGINT and resumes it.
set -eu
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

echo "--- knot file sample.poly"
cat "$here/sample.poly"
echo "--- poly sample.poly (standard output)"
"$build/bin/poly" "$here/sample.poly"
echo "--- liss.out"
cat liss.out

echo "--- a checkpoint: SIGINT during the evaluation of the torus knot T(8,9)"
rm -f liss.out
"$build/bin/poly" "$here/torus89.poly" > /dev/null &
pid=$!
sleep 0.3
kill -INT "$pid" 2> /dev/null || true
wait "$pid" && echo "(status 0)"
if [ -f vardex.rst ]; then
    ls -l vardex.rst | awk '{print "vardex.rst:", $5, "bytes"}'
    echo "--- poly -r"
    "$build/bin/poly" -r | tail -4
else
    echo "(the evaluation finished before the signal; nothing to resume)"
    tail -4 liss.out
fi
