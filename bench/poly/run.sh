#!/usr/bin/env bash
# Benchmark of poly against Regina's homflyLM (Debian regina-normal) on the same diagrams:
# the census blocks, torus knots and random braid closures, as crossing-list files.
#   bench/poly/run.sh <release-build-dir> [quick]
# Each diagram gets at most 60 s per program.  Times for poly are seconds of its whole
# work on the file (reading, evaluating, deriving the Jones and Alexander lines) inside
# one process (bench/poly/polytime); for Regina the seconds inside homflyLM with the
# faster of its treewidth and backtracking algorithms.  Peak memory is the maximum
# resident set of the polytime process.  Braid sets: seeds 1 2 3 (SEEDS="..." to change).
set -u
build=$(cd "$1" && pwd)
quick=${2:-}
polytime=$build/bin/polytime
here=$(cd "$(dirname "$0")" && pwd)
data=$(cd "$here/../../data" && pwd)
limit=60
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

peer=1
if ! command -v regina-python > /dev/null; then
  if [ "$(id -u)" = 0 ] && apt-get install -y regina-normal > /dev/null 2>&1; then
    :
  else
    echo "regina-python is not installed (apt-get install regina-normal): the peer is skipped"
    peer=0
  fi
fi

# poly on one knot file, timed inside one process by polytime (the mean of repeated runs
# for short ones, so process start-up does not count, as it does not for the peer):
# prints "<seconds> <peak-KB>", "timeout ?" or "failed(<status>) ?".
run_poly() {
  local dir
  dir=$(mktemp -d "$work/run.XXXX")
  ( cd "$dir" && /usr/bin/time -f "%M" -o time.txt timeout -s KILL $limit "$polytime" "$1" > secs.txt )
  local status=$?
  kb=$(grep -Eo '^[0-9]+$' "$dir/time.txt" 2> /dev/null | tail -1); kb=${kb:-?}
  if [ $status -eq 137 ]; then echo "timeout ?"; elif [ $status -ne 0 ]; then echo "failed($status) ?"; else echo "$(cat "$dir/secs.txt") $kb"; fi
}

# Regina on one PD file (or the census table): the faster algorithm's seconds, or timeout.
run_peer() { # file [crossings]
  [ $peer = 1 ] || { echo "-"; return; }
  local best="" t algs="treewidth backtrack"
  # Backtracking is exponential in the crossings and never the faster one beyond 50.
  [ "${2:-0}" -gt 50 ] && algs=treewidth
  for alg in $algs; do
    t=$(timeout -s KILL $limit regina-python "$here/regina_homfly.py" $alg "$1" 2> /dev/null) || continue
    if [ -z "$best" ] || python3 -c "import sys; sys.exit(0 if $t < $best else 1)"; then best=$t; fi
  done
  echo "${best:-timeout}"
}

ratio() {
  python3 -c "
a, b = '$1', '$2'
try:
    print(f'{float(b) / max(float(a), 1e-6):.2f}')
except ValueError:
    print('-')"
}

printf "%-26s %6s %10s %10s %10s %12s\n" diagram cross poly_s poly_MB regina_s regina/poly
line() { # name crossings poly-result peer-result
  local secs kb mb
  read -r secs kb <<< "$3"
  mb=$([ "$kb" = "?" ] && echo "?" || echo $((kb / 1024)))
  printf "%-26s %6s %10s %10s %10s %12s\n" "$1" "$2" "$secs" "$mb" "$4" "$(ratio "$secs" "$4")"
}

# 1. All census blocks in one run.
line "census (801 knots)" "3-11" "$(run_poly "$data/knots-upto-11.poly")" "$(run_peer "$data/knots-upto-11.tsv")"

# 2. Torus knots, then random braid closures (a set stops growing after a timeout).
one() { # gen.py arguments...
  local name
  name=$(python3 "$here/gen.py" "$work" "$@")
  local cross
  cross=$(($(wc -l < "$work/$name.poly") - 2))
  local p r
  p=$(run_poly "$work/$name.poly")
  r=$(run_peer "$work/$name.pd" "$cross")
  line "$name" "$cross" "$p" "$r"
  case "$p" in timeout* | failed*) return 1 ;; esac
  return 0
}
if [ -n "$quick" ]; then
  torus="3:7 3:10 4:5 5:6"
  sizes="20 30"
else
  torus="3:10 3:16 3:22 3:30 4:7 4:9 4:11 4:13 4:15 5:6 5:8 6:7 7:8"
  sizes="20 40 60 80 100"
fi
seeds=${SEEDS:-"1 2 3"}
for pq in $torus; do one torus "${pq%:*}" "${pq#*:}"; done
for strands in 4 5 6; do
  for n in $sizes; do
    for seed in $seeds; do
      one random "$strands" "$n" "$seed"
    done
  done
done
