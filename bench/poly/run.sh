#!/usr/bin/env bash
# Benchmark of poly against Regina's homflyLM (Debian regina-normal) on the same diagrams:
# the census blocks, torus knots and random braid closures, as crossing-list files.
#   bench/poly/run.sh <release-build-dir> [quick]
# Each diagram gets at most 60 s per program.  Times for poly are seconds of its whole
# work on the file (reading, evaluating, deriving the Jones and Alexander lines) inside
# one process (bench/poly/polytime); for Regina the seconds inside homflyLM with the
# faster of its treewidth and backtracking algorithms.  Peak memory is the maximum
# resident set of the polytime process.  Braid sets: seeds 1 2 3 (SEEDS="..." to change).
#   bench/poly/run.sh <release-build-dir> braid
# runs the long braid sets instead, the sizes where the braid path is chosen: T(3,n) and
# 3-strand closures up to 300 crossings, T(4,n) up to n = 25, T(5,n) up to n = 12,
# 4-strand closures up to 300 crossings, 5-7-strand closures up to 150 crossings; it ends
# with the worst ratio of each set and the largest diagram finished per strands.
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
seeds=${SEEDS:-"1 2 3"}
# The long braid sets: a set stops growing once poly times out or fails; Regina is not
# run again in a set once it has timed out (it only gets slower).
if [ "$quick" = braid ]; then
  rows=$work/rows.txt
  : > "$rows"
  braid_one() { # set gen.py arguments...
    local set=$1 name cross p r
    shift
    name=$(python3 "$here/gen.py" "$work" "$@")
    cross=$(($(wc -l < "$work/$name.poly") - 2))
    p=$(run_poly "$work/$name.poly")
    if [ "$peer_on" = 1 ]; then r=$(run_peer "$work/$name.pd" "$cross"); else r=timeout; fi
    [ "$r" = timeout ] && peer_on=0
    line "$name" "$cross" "$p" "$r"
    echo "$set $name $cross ${p%% *} $r" >> "$rows"
    case "$p" in timeout* | failed*) return 1 ;; esac
    return 0
  }
  torus_set() { # p q...
    local p=$1 q
    shift
    peer_on=1
    for q in "$@"; do braid_one "T($p,n)" torus "$p" "$q" || break; done
  }
  torus_set 3 25 50 75 100 150
  torus_set 4 15 17 20 25
  torus_set 5 8 10 12
  for lengths in "3:50 100 150 200 300" "4:80 100 150 200 300" "5:60 90 120 150" "6:60 90 120 150" "7:60 90 120 150"; do
    strands=${lengths%%:*}
    for seed in $seeds; do
      peer_on=1
      for n in ${lengths#*:}; do braid_one "$strands-strand" random "$strands" "$n" "$seed" || break; done
    done
  done
  python3 - "$rows" << 'EOF'
import re, sys
sets, best = {}, {}
for line in open(sys.argv[1]):
    s, name, cross, p, r = line.split()
    cross = int(cross)
    try:
        ps = float(p)
    except ValueError:
        ps = None
    try:
        ratio = float(r) / max(ps, 1e-6) if ps is not None else None
    except ValueError:
        ratio = None  # Regina timed out
    sets.setdefault(s, []).append((name, ratio))
    strands = int(re.match(r"(?:T\(|braid-)(\d+)", name).group(1))
    if ps is not None and ps <= 60 and cross > best.get(strands, (0, ""))[0]:
        best[strands] = (cross, name)
print("\nworst regina/poly per set (inputs where both finished):")
for s, items in sets.items():
    rated = [(ratio, name) for name, ratio in items if ratio is not None]
    if rated:
        ratio, name = min(rated)
        print(f"  {s:10} {ratio:10.2f}  {name}")
    else:
        print(f"  {s:10}          -  (none)")
print("largest diagram finished within 60 s, per strands:")
for strands in sorted(best):
    print(f"  {strands}: {best[strands][1]} ({best[strands][0]} crossings)")
EOF
  exit 0
fi

if [ -n "$quick" ]; then
  torus="3:7 3:10 4:5 5:6"
  sizes="20 30"
else
  torus="3:10 3:16 3:22 3:30 4:7 4:9 4:11 4:13 4:15 5:6 5:8 6:7 7:8"
  sizes="20 40 60 80 100"
fi
for pq in $torus; do one torus "${pq%:*}" "${pq#*:}"; done
for strands in 4 5 6; do
  for n in $sizes; do
    for seed in $seeds; do
      one random "$strands" "$n" "$seed"
    done
  done
done
