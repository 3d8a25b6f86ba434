#!/usr/bin/env bash
# A SIGINT or SIGTERM during an evaluation: poly saves "vardex.rst", says how to resume
# and ends with status 0; "poly -r" then writes exactly what an uninterrupted run writes.
# The knot file is read through a FIFO, so the signal is known to arrive after the
# handlers are installed; it is sent once poly has taken the whole block from the FIFO,
# so it arrives during the evaluation (a signal while poly still waits for text ends the
# reading instead: reading_signals.sh).  The diagram takes about 0.6 s in a release build,
# so the evaluation is far from over when the signal comes.
#   checkpoint_signal.sh <poly> <knot-file>
set -u
poly=$1
knot=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
here=$(cd "$(dirname "$0")" && pwd)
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
  cat "$knot" >&3 # one block ended by an empty line: no text is read after it
  "$here/fifo_drained.py" knot.fifo || fail "SIG$sig: poly did not read the block"
  kill -s "$sig" "$pid"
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
