#!/usr/bin/env bash
# The scale-out script against one process: the census PD codes (with a comment, a blank
# line, a bare code and a bad record among them) through run-parallel.sh with several
# local jobs and small blocks, streamed and in resumable chunks, must give the output of
# one `pdjones --batch -`, line for line, and the same truthful exit status.
#   tests/run.sh <census_codes> <pdjones>
set -u
codes=$1 pdjones=$2
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$codes" > "$work/clean" || fail "census_codes"
{ sed -n '1,300p' "$work/clean"
  printf '# a comment\n\nPD[X[1,5,2,4], X[3,1,4,6], X[5,3,6,2]]\nbad\tPD[X[1,2,3]]\n'
  sed -n '301,$p' "$work/clean"; } > "$work/mixed"

for table in clean mixed; do
  "$pdjones" --batch - < "$work/$table" > "$work/$table.one" 2> /dev/null
  want=$?
  records=$(grep -c -v -e '^#' -e '^$' "$work/$table")
  case $table in
    clean) [ "$want" = 0 ] || fail "one process on the clean table: status $want" ;
           [ "$(wc -l < "$work/$table.one")" = "$records" ] || fail "one process: not one line per record" ;;
    mixed) [ "$want" = 1 ] || fail "one process on the mixed table: status $want" ;
           [ "$(wc -l < "$work/$table.one")" = $((records - 1)) ] || fail "one process: lines" ;;
  esac

  "$here/run-parallel.sh" -j 4 --block 4k --joblog "$work/$table.log" "$pdjones" \
    < "$work/$table" > "$work/$table.par" 2> "$work/$table.err"
  got=$?
  cmp "$work/$table.one" "$work/$table.par" || fail "$table: streamed output differs"
  [ "$(wc -l < "$work/$table.log")" -gt 4 ] || fail "$table: fewer than four blocks ran"
  failed=$(awk -F'\t' 'NR > 1 && $7 != 0' "$work/$table.log" | wc -l)
  if [ "$want" = 0 ]; then
    [ "$got" = 0 ] && [ "$failed" = 0 ] || fail "$table: streamed status $got, $failed failed blocks"
  else
    [ "$got" != 0 ] && [ "$failed" = 1 ] || fail "$table: streamed status $got, $failed failed blocks"
    grep -q '^line [0-9]*: ' "$work/$table.err" || fail "$table: no record error on stderr"
  fi

  "$here/run-parallel.sh" -j 4 --chunks "$work/$table.chunks" --lines 100 "$pdjones" \
    < "$work/$table" > "$work/$table.chunked" 2> /dev/null
  got=$?
  cmp "$work/$table.one" "$work/$table.chunked" || fail "$table: chunked output differs"
  [ "$want" = 0 ] && [ "$got" != 0 ] && fail "$table: chunked status $got"
  [ "$want" != 0 ] && [ "$got" = 0 ] && fail "$table: chunked run reports success"
  # A second run resumes: the chunks that succeeded are not run again.
  "$here/run-parallel.sh" -j 4 --chunks "$work/$table.chunks" --lines 100 "$pdjones" \
    < /dev/null > "$work/$table.resumed" 2> /dev/null
  cmp "$work/$table.one" "$work/$table.resumed" || fail "$table: resumed output differs"
done
ran=$(($(wc -l < "$work/mixed.chunks/joblog") - 1))
chunks=$(ls "$work/mixed.chunks"/chunk.?????? | wc -l)
[ "$ran" = $((chunks + 1)) ] || fail "resume ran $ran jobs over $chunks chunks, expected only the failed one again"
echo "scale-out: census through $chunks chunks and streamed blocks equals one process"
