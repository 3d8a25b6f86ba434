#!/usr/bin/env bash
# A SIGINT or SIGTERM during an evaluation: poly saves "vardex.rst", says how to resume
# and ends with status 0; "poly -r" then writes exactly what an uninterrupted run writes.
# The knot file is read through a FIFO, so the signal is known to arrive after the
# handlers are installed and before the evaluation starts: no timing is involved.
#   checkpoint_signal.sh <poly> <knot-file>
set -u
poly=$1
knot=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir "$work/plain"
(cd "$work/plain" && "$poly" "$knot" > stdout.txt) || fail "uninterrupted run"

for sig in INT TERM; do
  dir="$work/$sig"
  mkdir "$dir"
  cd "$dir" || exit 1
  mkfifo knot.fifo
  "$poly" knot.fifo > stdout1.txt &
  pid=$!
  exec 3> knot.fifo
  kill -s "$sig" "$pid"
  cat "$knot" >&3
  exec 3>&-
  wait "$pid"
  status=$?
  [ "$status" -eq 0 ] || fail "SIG$sig: status $status"
  grep -qx "evaluation interrupted, state saved in 'vardex.rst'; resume with: poly -r" stdout1.txt ||
    fail "SIG$sig: message missing: $(cat stdout1.txt)"
  [ -s vardex.rst ] || fail "SIG$sig: no restart file"
  [ ! -s liss.out ] || fail "SIG$sig: results written before the resume"
  "$poly" -r > stdout2.txt || fail "SIG$sig: resume status $?"
  cmp -s liss.out "$work/plain/liss.out" || fail "SIG$sig: liss.out differs after the resume"
  cmp -s stdout2.txt "$work/plain/stdout.txt" || fail "SIG$sig: standard output differs after the resume"
done
echo "checkpoint and resume on SIGINT and SIGTERM: 2 passed, 0 failed"
