#!/usr/bin/env bash
# poly at the edges of its input and output:
#  - a directory as a knot file is named as such and skipped;
#  - an endless input (/dev/zero) is refused at its first line, quickly and in bounded
#    memory, and the files after it are still read;
#  - standard output on a full device or closed: the reason on standard error, status 1,
#    the results file still written;
#  - SIGINT or SIGTERM while poly waits for the text of a FIFO: it stops reading at once,
#    status 0, the existing vardex.rst untouched, the earlier results kept.
#   reading_and_writing.sh <poly>
set -u
poly=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
pass() { passed=$((passed + 1)); }

trefoil='trefoil
1+3b2a2d3c
2+1b3a3d1c
3+2b1a1d2c
'
record='trefoil
[-1 0 -2 0 [0]]
[0]
1 0 [0]

Jones    : -1 1 0 1 [0]
Alexander: 1 [-1] 1
vals:      -6   -3   -1   0   -1   -2   
'
fresh() { rm -rf "$work/run"; mkdir "$work/run"; cd "$work/run" || exit 1; printf '%s\n' "$trefoil" > trefoil.poly; }
expect_results() { # what
  [ "$(cat liss.out; echo x)" = "$record
x" ] || fail "$1: liss.out is not the trefoil's record: $(cat liss.out)"
}

# (Exactly two arguments would make the second a number: the runs below name three.)
# A directory, then a knot file, then a missing file.
fresh
mkdir knots
"$poly" knots trefoil.poly missing.poly > out.txt 2> err.txt
status=$?
if [ $status -eq 0 ] && [ "$(head -1 out.txt)" = "cannot open knots: Is a directory, skipping" ] &&
   [ "$(tail -1 out.txt)" = "cannot open missing.poly, skipping" ] && [ ! -s err.txt ]; then
  pass
else
  fail "directory: status $status, output $(head -1 out.txt)"
fi
expect_results directory

# An endless file of zero bytes: one line without end.  The message must come at once;
# memory stays near the start-up size (a sanitizer build starts at about 30 MB).
fresh
/usr/bin/time -f %M -o rss.txt timeout -s KILL 5 "$poly" /dev/zero trefoil.poly missing.poly > out.txt 2> err.txt
status=$?
rss=$(tail -1 rss.txt)
if [ $status -eq 1 ] && [ "$(head -1 out.txt)" = "line 1 of /dev/zero is longer than 65536 characters, skipping file" ] &&
   [ "$rss" -lt 200000 ]; then
  pass
else
  fail "/dev/zero: status $status, peak ${rss} KB, output $(head -c 200 out.txt)"
fi
expect_results /dev/zero

# Standard output on a full device, and closed.
for target in full closed; do
  fresh
  if [ $target = full ]; then
    "$poly" trefoil.poly missing.poly other.poly > /dev/full 2> err.txt
    status=$?
    reason="No space left on device"
  else
    "$poly" trefoil.poly missing.poly other.poly >&- 2> err.txt
    status=$?
    reason="Bad file descriptor"
  fi
  if [ $status -eq 1 ] && [ "$(cat err.txt)" = "poly: cannot write standard output: $reason" ]; then
    pass
  else
    fail "standard output $target: status $status, standard error: $(cat err.txt)"
  fi
  expect_results "standard output $target"
done

# A signal while poly waits for the rest of a block from a FIFO (after a finished file).
for sig in INT TERM; do
  fresh
  echo "old state" > vardex.rst
  mkfifo knot.fifo
  : > empty.poly
  "$poly" trefoil.poly empty.poly knot.fifo > out.txt &
  pid=$!
  exec 3> knot.fifo
  printf 'half a block\n1+3b2a2d3c\n' >&3
  "$here/fifo_drained.py" knot.fifo
  kill -s "$sig" "$pid"
  for _ in $(seq 100); do kill -0 "$pid" 2> /dev/null || break; sleep 0.05; done
  if kill -0 "$pid" 2> /dev/null; then
    fail "SIG$sig while reading: poly still runs 5 s after the signal"
    kill -KILL "$pid"
  fi
  wait "$pid"
  status=$?
  exec 3>&-
  if [ $status -eq 0 ] &&
     [ "$(tail -1 out.txt)" = "interrupted while reading knot.fifo; no evaluation was in progress, 'vardex.rst' left as it was" ] &&
     [ "$(cat vardex.rst)" = "old state" ]; then
    pass
  else
    fail "SIG$sig while reading: status $status, output $(tail -1 out.txt)"
  fi
  expect_results "SIG$sig while reading"
done

echo "reading and writing at the edges: $passed passed, $failed failed"
[ $failed -eq 0 ]
