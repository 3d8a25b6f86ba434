#!/usr/bin/env bash
# Speed-up of the skein tree on several threads, on the diagrams where it is the
# evaluator that poly chooses: braid closures on more strands than the braid evaluator
# takes (11 and 12), 100-120 crossings.  (Closures of 5 to 7 strands, T(5,n) and
# 2-cables of 3-strand torus knots, the sets of the README's first table, are now
# evaluated by the braid evaluator.)  Seconds are the wall clock of one run of poly -j N on the
# file (N = 1, 2, 4, 8 and 15; THREADS="..." to change), each at most 120 s; the diagrams
# take 0.3 to 15 s on one thread, so the start of the process hardly counts.  The record
# of every run is compared with the one-thread run's (same = byte for byte).
# The speed-up is the one-thread seconds over the N-thread seconds; the last line is the
# geometric mean per thread count.  The load average of the machine is printed first:
# other work on the machine takes cores from the runs.
#   bench/poly/threads.sh <release-build-dir>
set -u
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
threads=${THREADS:-"1 2 4 8 15"}
limit=120
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), processors: $(nproc)"
sets=(
  "random 11 100 1" "random 11 120 3" "random 12 120 2"
)
printf "%-22s %6s" diagram cross
for n in $threads; do printf " %9s" "j$n"_s; done
for n in $threads; do [ "$n" = 1 ] || printf " %7s" "x$n"; done
printf " %s\n" output

declare -A logsum
for diagram in "${sets[@]}"; do
  # shellcheck disable=SC2086
  name=$(python3 "$here/gen.py" "$work" $diagram)
  cross=$(($(wc -l < "$work/$name.poly") - 2))
  printf "%-22s %6s" "$name" "$cross"
  base=""
  same=same
  speedups=()
  for n in $threads; do
    dir=$(mktemp -d "$work/run.XXXX")
    secs=$( (cd "$dir" && /usr/bin/time -f %e -o time.txt timeout -s KILL $limit \
      "$build/bin/poly" -j "$n" "$work/$name.poly" > /dev/null 2>&1) && cat "$dir/time.txt") || secs=timeout
    if [ -z "$base" ]; then
      base=$secs
      cp "$dir/liss.out" "$work/base.out" 2> /dev/null
    elif ! cmp -s "$dir/liss.out" "$work/base.out"; then
      same=DIFFERS
    fi
    printf " %9s" "$secs"
    [ "$n" = 1 ] && continue
    speedups+=("$(python3 -c "
try:
    print(f'{float(\"$base\") / float(\"$secs\"):.2f}')
except ValueError:
    print('-')")")
  done
  i=0
  for n in $threads; do
    [ "$n" = 1 ] && continue
    s=${speedups[$i]}
    printf " %7s" "$s"
    if [ "$s" != - ]; then
      logsum[$n]="${logsum[$n]:-} $s"
    fi
    i=$((i + 1))
  done
  printf " %s\n" "$same"
done
printf "%-29s" "geometric mean"
for n in $threads; do printf " %9s" ""; done
for n in $threads; do
  [ "$n" = 1 ] && continue
  printf " %7s" "$(python3 -c "
import math
v = [float(x) for x in '${logsum[$n]:-}'.split()]
print(f'{math.exp(sum(map(math.log, v)) / len(v)):.2f}' if v else '-')")"
done
printf "\n"
