#!/usr/bin/env bash
# Benchmarks of pdjones and cabling, next to Regina's jones() on the same inputs:
#   bench/jones/run.sh <release-build-dir>
# Environment: PEER_TIMEOUT (seconds per set for the peer, default 60), PEER_MEM_GB
# (address-space cap for the peer, default 8), QUICK=1 (skip the two largest torus knots),
# ONLY=<extended regex> (run only the sets whose names match).
#
# Columns: prog_s and peak_MB are the wall time and peak memory of one run of the program
# (pdjones or cabling) on the set; core_s is the mean time of one pass over the set inside
# the library calls (jonesbench), peer_s the same inside Regina's parallel() and jones()
# (peer.py), and ratio = peer_s / core_s.  Where the peer does not finish a set in time,
# the ratio is taken over the codes it did finish, and the row says so.
set -u
build=$(cd "$1" && pwd)
bin=$build/bin
here=$(cd "$(dirname "$0")" && pwd)
data=$here/../../data/knots-upto-11.tsv
timeout_s=${PEER_TIMEOUT:-60}
mem_gb=${PEER_MEM_GB:-8}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for p in pdjones cabling jonesbench cablefront pdfront; do
  [ -x "$bin/$p" ] || { echo "missing $bin/$p: build the release first"; exit 1; }
done

peer=1
if ! command -v regina-python > /dev/null; then
  if [ "$(id -u)" = 0 ]; then apt-get install -y regina-normal > /dev/null; fi
fi
if ! command -v regina-python > /dev/null; then
  echo "regina-python not found (apt-get install regina-normal): timing without the peer"
  peer=0
fi

now() { date +%s.%N; }
secs() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }

# wall <out> <input> <program> [args...]: one run of a program; sets wall_s and wall_kb.
wall() {
  local out=$1 in=$2; shift 2
  local t0 t1
  t0=$(now)
  /usr/bin/time -f %M -o "$work/mem" "$@" < "$in" > "$out"
  t1=$(now)
  wall_s=$(secs "$t0" "$t1")
  wall_kb=$(tail -1 "$work/mem")
}

# core <file> <k>: seconds of the first k codes (k = all: the mean pass) of a timing file
# written by jonesbench or peer.py.
core() {
  if [ "$2" = all ]; then grep '^pass-seconds' "$1" | cut -d' ' -f2
  else grep -v '^pass-seconds' "$1" | sed -n "${2}p" | cut -f2; fi
}

printf '%-36s %5s %8s %8s | %10s %10s %10s %9s  %s\n' set codes prog_s peak_MB core_s codes/s peer_s ratio agreement
# row <name> <input> <peer-input> <cables: 0 for PD codes> <program> [args...]
row() {
  local name=$1 in=$2 pin=$3 cables=$4; shift 4
  if [ -n "${ONLY:-}" ] && ! [[ $name =~ $ONLY ]]; then return; fi
  local n
  n=$(grep -c . "$in")
  wall "$work/prog.txt" "$in" "$@"
  if [ "$cables" = 0 ]; then "$bin/jonesbench" "$in" > "$work/ours.txt"
  else "$bin/jonesbench" "$in" "$cables" > "$work/ours.txt"; fi
  local ours_s peer_s="-" ratio="-" agree=""
  ours_s=$(core "$work/ours.txt" all)
  # The program and the timing driver must print the same polynomials.
  grep -v '^pass-seconds' "$work/ours.txt" | cut -f1 | cmp -s - "$work/prog.txt" || agree="PROGRAM AND DRIVER DIFFER; "
  local errors
  errors=$(grep -c '^error' "$work/prog.txt")
  [ "$errors" -gt 0 ] && agree="$agree$errors error lines ($(grep -m1 '^error' "$work/prog.txt" | cut -c1-60)...); "
  if [ $peer = 1 ]; then
    ( ulimit -v $((mem_gb * 1024 * 1024)); timeout "$timeout_s" regina-python "$here/peer.py" "$pin" "$((cables > 1 ? cables : 1))" ) \
      > "$work/peer.txt" 2> /dev/null
    local done
    done=$(grep -vc '^pass-seconds' "$work/peer.txt")
    if grep -q '^pass-seconds' "$work/peer.txt"; then
      peer_s=$(core "$work/peer.txt" all)
      ratio=$(awk -v p="$peer_s" -v o="$ours_s" 'BEGIN { printf "%.1fx", (o > 0) ? p / o : 0 }')
    elif [ "$done" -gt 0 ]; then
      peer_s=$(core "$work/peer.txt" "$done")
      local part
      part=$(core "$work/ours.txt" "$done")
      ratio=$(awk -v p="$peer_s" -v o="$part" 'BEGIN { printf "%.1fx", (o > 0) ? p / o : 0 }')
      agree="${agree}peer finished $done of $n in ${timeout_s}s, ratio on those; "
    else
      peer_s=">$timeout_s"
      ratio=$(awk -v p="$timeout_s" -v o="$(core "$work/ours.txt" 1)" 'BEGIN { printf ">%.0fx", (o > 0) ? p / o : 0 }')
      agree="${agree}peer finished none in ${timeout_s}s (cap ${mem_gb} GiB); "
    fi
    local same
    same=$(grep -v '^pass-seconds' "$work/peer.txt" | cut -f1 | paste -d '\t' "$work/prog.txt" - |
           head -n "$done" | awk -F'\t' '$1 == $2' | wc -l)
    agree="$agree$same/$done equal"
  fi
  local rate
  rate=$(awk -v n="$n" -v s="$ours_s" 'BEGIN { printf "%.1f", (s > 0) ? n / s : 0 }')
  printf '%-36s %5s %8s %8.1f | %10.6f %10s %10s %9s  %s\n' "$name" "$n" "$wall_s" \
    "$(awk -v k="$wall_kb" 'BEGIN { print k / 1024 }')" "$ours_s" "$rate" "$peer_s" "$ratio" "$agree"
}

# (a) The census: 801 PD codes of 3 to 11 crossings.
tail -n +2 "$data" | cut -f4 > "$work/census-pd.txt"
row "census PD (3-11 crossings)" "$work/census-pd.txt" "$work/census-pd.txt" 0 "$bin/pdjones"

# (b) Torus knots T(p,p+1) as braid closures, (p-1)(p+1) crossings.
for p in 3 4 5 6 7 8 9 10; do
  [ "${QUICK:-0}" = 1 ] && [ $p -gt 8 ] && continue
  python3 "$here/braidpd.py" torus $p $((p + 1)) > "$work/torus.txt"
  row "torus T($p,$((p + 1))), $(((p - 1) * (p + 1))) crossings" "$work/torus.txt" "$work/torus.txt" 0 "$bin/pdjones"
done

# (c) Random braid closures (seeded), two of each size.
for s in 4 6 8; do
  for c in 50 150 300; do
    python3 "$here/braidpd.py" random $s $c 2 $((s * 1000 + c)) > "$work/braid.txt"
    row "random braid $s strands, $c cr." "$work/braid.txt" "$work/braid.txt" 0 "$bin/pdjones"
  done
done

# (d) Cables: all knots of up to 8 crossings, and every 40th knot of 9 to 11 crossings
# (the 4-cables of that sample in two rows, of 9-10 and of 11 crossings).
tail -n +2 "$data" | awk -F'\t' '$2 <= 8' > "$work/small.tsv"
tail -n +2 "$data" | awk -F'\t' '$2 > 8 && NR % 40 == 0' > "$work/large.tsv"
awk -F'\t' '$2 <= 10' "$work/large.tsv" > "$work/large4.tsv"
awk -F'\t' '$2 == 11' "$work/large.tsv" > "$work/large11.tsv"
tail -n +2 "$data" > "$work/census.tsv"
for set in small large large4 large11 census; do
  cut -f5 "$work/$set.tsv" > "$work/$set-gauss.txt"
  cut -f4 "$work/$set.tsv" > "$work/$set-pd.txt"
done
for n in 2 3 4; do
  row "$n-cables, knots <= 8 cr." "$work/small-gauss.txt" "$work/small-pd.txt" $n "$bin/cabling" $n
done
for n in 2 3; do
  row "$n-cables, sample of 9-11 cr." "$work/large-gauss.txt" "$work/large-pd.txt" $n "$bin/cabling" $n
done
row "4-cables, sample of 9-10 cr." "$work/large4-gauss.txt" "$work/large4-pd.txt" 4 "$bin/cabling" 4
row "4-cables, sample of 11 cr." "$work/large11-gauss.txt" "$work/large11-pd.txt" 4 "$bin/cabling" 4

# (e) 4-cables of the 10-crossing knots of writhe +-6: 232 crossings each.
tail -n +2 "$data" | awk -F'\t' '$2 == 10 { w = 0; s = $5; while (match(s, /O[0-9]+[+-]/)) { w += substr(s, RSTART + RLENGTH - 1, 1) == "+" ? 1 : -1; s = substr(s, RSTART + RLENGTH) } if (w == 6 || w == -6) print }' \
  > "$work/w6.tsv"
cut -f5 "$work/w6.tsv" > "$work/w6-gauss.txt"
cut -f4 "$work/w6.tsv" > "$work/w6-pd.txt"
row "4-cables, 10 cr. writhe 6 (232 cr.)" "$work/w6-gauss.txt" "$work/w6-pd.txt" 4 "$bin/cabling" 4
grep -F '(DT: 10a_96)' "$work/w6.tsv" > "$work/w96.tsv"
cut -f5 "$work/w96.tsv" > "$work/w96-gauss.txt"
cut -f4 "$work/w96.tsv" > "$work/w96-pd.txt"
row "4-cable of 10a_96 (232 cr.)" "$work/w96-gauss.txt" "$work/w96-pd.txt" 4 "$bin/cabling" 4

# (f) The front of the state sum on cables (no sums run): the most edge-ends open at once
# in the greedy order, and the bound Catalan(open/2) on the states summed over the
# crossings, in the cable's own crossing numbering and in the numbering that cabling
# sums; renum_ms is the time spent renumbering.
echo
printf '%-36s %8s %14s %8s %14s %9s\n' "front of the state sum" own_open own_states new_open new_states renum_ms
front() {
  local name=$1 in=$2 n=$3
  if [ -n "${ONLY:-}" ] && ! [[ $name =~ $ONLY ]]; then return; fi
  "$bin/cablefront" "$in" "$n" | awk -v name="$name" '$1 == "set" { printf "%-36s %8d %14.4g %8d %14.4g %9.1f\n", name, $2, $3, $4, $5, $6 }'
}
front "4-cable of 10a_96" "$work/w96-gauss.txt" 4
front "4-cables, 10 cr. writhe 6 (232 cr.)" "$work/w6-gauss.txt" 4
for n in 2 3 4; do
  front "$n-cables, knots <= 8 cr." "$work/small-gauss.txt" $n
  front "$n-cables, all 801 census knots" "$work/census-gauss.txt" $n
done

# (g) PD codes this project did not number: Regina's pd() of the 2-, 3- and 4-cables of
# 10a_75 and of a sample of census knots, the census and braid sets with their crossings
# shuffled, random plane diagrams that are not braid closures (shadows of random walks
# and of random polygons in a cube, in Regina's numbering), and random braid closures on
# 3 to 10 strands up to 2000 crossings.  Then the
# front of each set in the code's own greedy order and in the order the library chooses.
if [ $peer = 1 ]; then
  grep -F '(DT: 10a_75)' "$data" | cut -f4 > "$work/k75-pd.txt"
  tail -n +2 "$data" | awk -F'\t' '$2 >= 9 && NR % 80 == 0' | cut -f4 > "$work/sample-pd.txt"
  for n in 2 3 4; do
    regina-python "$here/reginapd.py" "$work/k75-pd.txt" $n > "$work/r75-$n.txt"
    regina-python "$here/reginapd.py" "$work/sample-pd.txt" $n > "$work/rs-$n.txt"
  done
  regina-python "$here/reginapd.py" "$work/census-pd.txt" > "$work/rcensus.txt"
  # Random plane diagrams (planarpd.py), three of each kind and size, 48 to 429 crossings.
  for k in "walk 100" "walk 250" "walk 350" "cube 30" "cube 40" "cube 50"; do
    set -- $k
    python3 "$here/planarpd.py" $1 $2 3 $(($2 * 13)) > "$work/plane.txt"
    regina-python "$here/reginapd.py" "$work/plane.txt" > "$work/rp-$1-$2.txt"
  done
fi
python3 "$here/shuffle.py" "$work/census-pd.txt" 1 > "$work/shuffled-census.txt"
python3 "$here/braidpd.py" random 8 300 2 8300 > "$work/b8.txt"
python3 "$here/shuffle.py" "$work/b8.txt" 2 > "$work/shuffled-b8.txt"
for s in 3 4 6 8 10; do
  for c in 81 227 452 1000 2000; do
    python3 "$here/braidpd.py" random $s $c 1 $((s * 7919 + c)) > "$work/rb-$s-$c.txt"
  done
done
gsets=()
if [ $peer = 1 ]; then
  for n in 2 3 4; do
    row "Regina: $n-cable of 10a_75" "$work/r75-$n.txt" "$work/r75-$n.txt" 0 "$bin/pdjones"; gsets+=("Regina: $n-cable of 10a_75|$work/r75-$n.txt")
    row "Regina: $n-cables, census sample" "$work/rs-$n.txt" "$work/rs-$n.txt" 0 "$bin/pdjones"; gsets+=("Regina: $n-cables, census sample|$work/rs-$n.txt")
  done
  row "Regina: census PD" "$work/rcensus.txt" "$work/rcensus.txt" 0 "$bin/pdjones"; gsets+=("Regina: census PD|$work/rcensus.txt")
  for k in "walk 100" "walk 250" "walk 350" "cube 30" "cube 40" "cube 50"; do
    set -- $k
    name="Regina: plane, $1 $2 ($(awk '{ print gsub(/X\[/, "") }' "$work/rp-$1-$2.txt" | sort -n | sed -n '1p;$p' | paste -sd-) cr.)"
    row "$name" "$work/rp-$1-$2.txt" "$work/rp-$1-$2.txt" 0 "$bin/pdjones"; gsets+=("$name|$work/rp-$1-$2.txt")
  done
fi
row "census PD, crossings shuffled" "$work/shuffled-census.txt" "$work/shuffled-census.txt" 0 "$bin/pdjones"
gsets+=("census PD, crossings shuffled|$work/shuffled-census.txt")
row "random braid 8x300, shuffled" "$work/shuffled-b8.txt" "$work/shuffled-b8.txt" 0 "$bin/pdjones"
gsets+=("random braid 8x300, shuffled|$work/shuffled-b8.txt")
for s in 3 4 6 8 10; do
  for c in 81 227 452 1000 2000; do
    # The 10-strand closure of 2000 crossings alone takes over three minutes (193 s, 1.5 GB).
    [ $s = 10 ] && [ $c = 2000 ] && continue
    row "random closure $s strands, $c cr." "$work/rb-$s-$c.txt" "$work/rb-$s-$c.txt" 0 "$bin/pdjones"
    gsets+=("random closure $s strands, $c cr.|$work/rb-$s-$c.txt")
  done
done
echo
printf '%-36s %9s %12s %9s %12s %9s\n' "front of the state sum (PD codes)" own_open own_weight new_open new_weight order_ms
for g in "${gsets[@]}"; do
  name=${g%%|*}; file=${g#*|}
  if [ -n "${ONLY:-}" ] && ! [[ $name =~ $ONLY ]]; then continue; fi
  [ -x "$bin/pdfront" ] && "$bin/pdfront" "$file" | awk -v name="$name" '$1 == "set" { printf "%-36s %9d %12.4g %9d %12.4g %9.1f\n", name, $2, $3, $4, $5, $6 }'
done
