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

echo "--- a checkpoint: SIGINT while poly reads the torus knot T(5,6) through a FIFO"
rm -f liss.out
mkfifo knot.fifo
"$build/bin/poly" knot.fifo &
pid=$!
exec 3> knot.fifo
kill -INT "$pid"
cat "$here/torus56.poly" >&3
exec 3>&-
wait "$pid" && echo "(status 0)"
ls -l vardex.rst | awk '{print "vardex.rst:", $5, "bytes"}'
echo "--- poly -r"
"$build/bin/poly" -r | tail -4
