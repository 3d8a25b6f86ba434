#!/usr/bin/env bash
# redukt at the edges of its files and streams:
#  - the result file named by a hard link or a symbolic link to the input: refused,
#    status 1, the input intact;
#  - standard output on a full device or closed: the reason on standard error, the
#    status of the run kept (a run that would end with 0 ends with 2), the result file
#    not written into;
#  - an endless word of digits: refused at once as too long, in bounded memory.
#   redukt_files.sh <redukt>
set -u
prog=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
pass() { passed=$((passed + 1)); }
fresh() { rm -rf "$work/run"; mkdir "$work/run"; cd "$work/run" || exit 1; echo "3 0 4 6 2" > in.txt; }

for kind in hard symbolic; do
  fresh
  if [ $kind = hard ]; then ln in.txt other.txt; else ln -s in.txt other.txt; fi
  "$prog" in.txt other.txt > out.txt
  status=$?
  if [ $status -eq 1 ] && [ "$(cat in.txt)" = "3 0 4 6 2" ] &&
     [ "$(cat out.txt)" = "redukt: the result file other.txt is the input file in.txt" ]; then
    pass
  else
    fail "$kind link as result file: status $status, input now $(cat in.txt), $(cat out.txt)"
  fi
done

# A bad input has a message for standard output; a good one has none, so a full
# standard output costs it nothing.
for target in full closed; do
  reason="No space left on device"
  [ $target = closed ] && reason="Bad file descriptor"
  fresh
  echo "3 0 3 6 2" > bad.txt
  if [ $target = full ]; then "$prog" bad.txt result.txt > /dev/full 2> err.txt; else "$prog" bad.txt result.txt >&- 2> err.txt; fi
  status=$?
  if [ $status -eq 3 ] && [ "$(cat err.txt)" = "redukt: cannot write standard output: $reason" ] && [ ! -s result.txt ]; then
    pass
  else
    fail "standard output $target, bad input: status $status, $(cat err.txt), result $(head -c 100 result.txt)"
  fi
  if [ $target = full ]; then "$prog" in.txt result.txt > /dev/full 2> err.txt; else "$prog" in.txt result.txt >&- 2> err.txt; fi
  status=$?
  if [ $status -eq 0 ] && [ ! -s err.txt ] && [ "$(cat result.txt)" = "{ 3     4   6   2}" ]; then
    pass
  else
    fail "standard output $target, good input: status $status, $(cat err.txt), result $(head -c 100 result.txt)"
  fi
done

# Leading zeros without end.  A sanitizer build starts at about 30 MB.
fresh
tr '\0' '0' < /dev/zero | /usr/bin/time -f %M -o rss.txt timeout -s KILL 20 "$prog" /dev/stdin result.txt > out.txt
status=${PIPESTATUS[1]}
rss=$(tail -1 rss.txt)
if [ "$status" -eq 2 ] && [ "$rss" -lt 200000 ] &&
   [ "$(cat out.txt)" = "redukt: cannot read input file /dev/stdin: the crossing count is longer than 4096 bytes" ]; then
  pass
else
  fail "endless digits: status $status, peak ${rss} KB, $(head -c 200 out.txt)"
fi

echo "files and streams: $passed passed, $failed failed"
[ $failed -eq 0 ]
