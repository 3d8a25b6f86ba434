#!/usr/bin/env bash
# A SIGINT or SIGTERM during an evaluation, on one thread or on several: poly saves
# "vardex.rst", says how to resume and ends with status 0; "poly -r", on any number of
# threads, then writes exactly what an uninterrupted run on one thread writes.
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
(cd "$work/plain" && "$poly" -j 1 "$knot" > stdout.txt) || fail "uninterrupted run"

# signal, threads of the interrupted run, threads of the resume.  On several threads the
# first part of the evaluation (some milliseconds on one thread) is over by the time
# the signal comes, so the work is shared.
while read -r sig jobs rjobs; do
  case="SIG$sig -j $jobs, resumed with -j $rjobs"
  dir="$work/$sig-$jobs"
  mkdir "$dir"
  cd "$dir" || exit 1
  mkfifo knot.fifo
  "$poly" -j "$jobs" knot.fifo > stdout1.txt &
  pid=$!
  exec 3> knot.fifo
  cat "$knot" >&3 # one block ended by an empty line: no text is read after it
  "$here/fifo_drained.py" knot.fifo || fail "$case: poly did not read the block"
  kill -s "$sig" "$pid"
  exec 3>&-
  wait "$pid"
  status=$?
  [ "$status" -eq 0 ] || fail "$case: status $status"
  grep -qx "evaluation interrupted, state saved in 'vardex.rst'; resume with: poly -r" stdout1.txt ||
    fail "$case: message missing: $(cat stdout1.txt)"
  [ -s vardex.rst ] || fail "$case: no restart file"
  [ ! -s liss.out ] || fail "$case: results written before the resume"
  "$poly" -j "$rjobs" -r > stdout2.txt || fail "$case: resume status $?"
  cmp -s liss.out "$work/plain/liss.out" || fail "$case: liss.out differs after the resume"
  cmp -s stdout2.txt "$work/plain/stdout.txt" || fail "$case: standard output differs after the resume"
done <<'CASES'
INT 1 3
TERM 1 1
INT 4 1
TERM 6 2
CASES
echo "checkpoint and resume on SIGINT and SIGTERM, on one and on several threads: 4 passed, 0 failed"
