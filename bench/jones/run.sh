#!/usr/bin/env bash
# Benchmarks of pdjones and cabling, next to Regina's jones() on the same inputs:
#   bench/jones/run.sh <release-build-dir>
# Environment: PEER_TIMEOUT (seconds per set for the peer, default 60), PEER_MEM_GB
# (address-space cap for the peer, default 8), QUICK=1 (skip the slowest peer sets).
#
# Our figure is the wall time of the whole program (start, parsing, output); the peer's is
# the time inside Regina's parallel() and jones() calls only, measured by peer.py.  Where
# the peer does not finish a set in time, the comparison is made on the codes it did
# finish (our program is timed again on exactly those), and the row says so.
set -u
build=$(cd "$1" && pwd)
bin=$build/bin
here=$(cd "$(dirname "$0")" && pwd)
data=$here/../../data/knots-upto-11.tsv
timeout_s=${PEER_TIMEOUT:-60}
mem_gb=${PEER_MEM_GB:-8}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for p in pdjones cabling; do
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

# ours <out> <input> <program> [args...]: times one run; sets ours_s and ours_kb.
ours() {
  local out=$1 in=$2; shift 2
  local t0 t1
  t0=$(now)
  /usr/bin/time -f %M -o "$work/mem" "$@" < "$in" > "$out"
  t1=$(now)
  ours_s=$(secs "$t0" "$t1")
  ours_kb=$(tail -1 "$work/mem")
}

printf '%-34s %6s %9s %10s %8s | %10s %8s %s\n' set codes ours_s codes/s peak_MB peer_s ratio agreement
# row <name> <program-input> <peer-input> <cables> <program> [args...]
row() {
  local name=$1 in=$2 pin=$3 cables=$4; shift 4
  local n
  n=$(grep -c . "$in")
  ours "$work/ours.txt" "$in" "$@"
  local rate
  rate=$(awk -v n="$n" -v s="$ours_s" 'BEGIN { printf "%.1f", s > 0 ? n / s : 0 }')
  local peer_s="-" ratio="-" agree=""
  if [ $peer = 1 ]; then
    ( ulimit -v $((mem_gb * 1024 * 1024)); timeout "$timeout_s" regina-python "$here/peer.py" "$pin" "$cables" ) \
      > "$work/peer.txt" 2> /dev/null
    local done
    done=$(grep -c . "$work/peer.txt")
    if [ "$done" -gt 0 ]; then
      peer_s=$(tail -1 "$work/peer.txt" | cut -f2)
      cut -f1 "$work/peer.txt" > "$work/peerpoly.txt"
      local base_s=$ours_s
      if [ "$done" -lt "$n" ]; then
        head -n "$done" "$in" > "$work/part.txt"
        ours "$work/ourspart.txt" "$work/part.txt" "$@"
        base_s=$ours_s
        head -n "$done" "$work/ours.txt" > "$work/ourscmp.txt"
        agree="peer finished $done of $n in ${timeout_s}s; "
      else
        cp "$work/ours.txt" "$work/ourscmp.txt"
      fi
      ratio=$(awk -v p="$peer_s" -v o="$base_s" 'BEGIN { printf "%.1fx", o > 0 ? p / o : 0 }')
      local same
      same=$(paste -d '\t' "$work/ourscmp.txt" "$work/peerpoly.txt" | awk -F'\t' '$1 == $2' | wc -l)
      agree="$agree$same/$done equal"
    else
      peer_s=">$timeout_s"
      agree="peer finished none in ${timeout_s}s (cap ${mem_gb} GiB)"
    fi
  fi
  printf '%-34s %6s %9s %10s %8.1f | %10s %8s %s\n' "$name" "$n" "$ours_s" "$rate" \
    "$(awk -v k="$ours_kb" 'BEGIN { print k / 1024 }')" "$peer_s" "$ratio" "$agree"
}

# (a) The census: 801 PD codes of 3 to 11 crossings.
tail -n +2 "$data" | cut -f4 > "$work/census-pd.txt"
row "census PD (3-11 crossings)" "$work/census-pd.txt" "$work/census-pd.txt" 1 "$bin/pdjones"

# (b) Torus knots T(p,p+1) as braid closures, (p-1)(p+1) crossings.
for p in 3 4 5 6 7 8 9 10; do
  [ "${QUICK:-0}" = 1 ] && [ $p -gt 8 ] && continue
  python3 "$here/braidpd.py" torus $p $((p + 1)) > "$work/torus.txt"
  row "torus T($p,$((p + 1))), $(((p - 1) * (p + 1))) crossings" "$work/torus.txt" "$work/torus.txt" 1 "$bin/pdjones"
done

# (c) Random braid closures (seeded), two of each size.
for s in 4 6 8; do
  for c in 50 150 300; do
    python3 "$here/braidpd.py" random $s $c 2 $((s * 1000 + c)) > "$work/braid.txt"
    row "random braid $s strands, $c cr." "$work/braid.txt" "$work/braid.txt" 1 "$bin/pdjones"
  done
done

# (d) Cables: all knots of up to 8 crossings, and every 40th knot of 9 to 11 crossings.
tail -n +2 "$data" | awk -F'\t' '$2 <= 8' > "$work/small.tsv"
tail -n +2 "$data" | awk -F'\t' '$2 > 8 && NR % 40 == 0' > "$work/large.tsv"
for set in small large; do
  cut -f5 "$work/$set.tsv" > "$work/$set-gauss.txt"
  cut -f4 "$work/$set.tsv" > "$work/$set-pd.txt"
  label=$([ $set = small ] && echo "knots <= 8 cr." || echo "sample of 9-11 cr.")
  for n in 2 3 4; do
    row "$n-cables, $label" "$work/$set-gauss.txt" "$work/$set-pd.txt" $n "$bin/cabling" $n
  done
done

# (e) 4-cables of the 10-crossing knots of writhe +-6: 232 crossings each.
tail -n +2 "$data" | awk -F'\t' '$2 == 10 { w = 0; s = $5; while (match(s, /O[0-9]+[+-]/)) { w += substr(s, RSTART + RLENGTH - 1, 1) == "+" ? 1 : -1; s = substr(s, RSTART + RLENGTH) } if (w == 6 || w == -6) print }' \
  > "$work/w6.tsv"
cut -f5 "$work/w6.tsv" > "$work/w6-gauss.txt"
cut -f4 "$work/w6.tsv" > "$work/w6-pd.txt"
row "4-cables, 10 cr. writhe 6 (232 cr.)" "$work/w6-gauss.txt" "$work/w6-pd.txt" 4 "$bin/cabling" 4
