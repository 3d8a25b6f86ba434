#!/usr/bin/env bash
# genuscalc at the edges of its files and streams:
#  - the matrix file named by a hard link or a symbolic link to the input: refused,
#    status 1, the input intact;
#  - standard error on a full device or closed: status 1, the matrix file still written
#    and holding nothing but the matrix;
#  - an endless input (/dev/zero): refused at once, in bounded memory.
#   files_and_streams.sh <genuscalc>
set -u
prog=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
pass() { passed=$((passed + 1)); }
fresh() { rm -rf "$work/run"; mkdir "$work/run"; cd "$work/run" || exit 1; echo "1 1 1" > in.txt; }

for kind in hard symbolic; do
  fresh
  if [ $kind = hard ]; then ln in.txt other.txt; else ln -s in.txt other.txt; fi
  "$prog" in.txt other.txt 2> err.txt
  status=$?
  if [ $status -eq 1 ] && [ "$(cat in.txt)" = "1 1 1" ] &&
     [ "$(head -1 err.txt)" = 'The matrix file "other.txt" is the input file "in.txt".' ]; then
    pass
  else
    fail "$kind link as matrix file: status $status, input now $(cat in.txt), $(head -1 err.txt)"
  fi
done

for target in full closed; do
  fresh
  if [ $target = full ]; then
    "$prog" in.txt matrix.txt 2> /dev/full
  else
    "$prog" in.txt matrix.txt 2>&-
  fi
  status=$?
  if [ $status -eq 1 ] && [ "$(cat matrix.txt)" = "[[-1, 0][1, -1]]" ]; then
    pass
  else
    fail "standard error $target: status $status, matrix file: $(head -c 200 matrix.txt)"
  fi
done

# A sanitizer build starts at about 30 MB; reading all of /dev/zero took gigabytes.
fresh
/usr/bin/time -f %M -o rss.txt timeout -s KILL 20 "$prog" /dev/zero 2> err.txt
status=$?
rss=$(tail -1 rss.txt)
if [ $status -eq 1 ] && [ "$rss" -lt 200000 ] &&
   [ "$(head -1 err.txt)" = "The first line of your input is longer than 65536 bytes, the most genuscalc reads." ]; then
  pass
else
  fail "/dev/zero: status $status, peak ${rss} KB, $(head -c 200 err.txt)"
fi

echo "files and streams: $passed passed, $failed failed"
[ $failed -eq 0 ]
