#!/usr/bin/env bash
# Runs every libFuzzer harness of a fuzz build for a set time:
#   tools/fuzz-run.sh <fuzz-build-dir> <seconds-per-harness> [harness ...]
# FUZZ_JOBS (default 4) harnesses run at the same time.
# The working corpus of harness NAME grows in <build>/corpus/NAME (seeded from
# fuzz/corpus/NAME); crashing inputs land in <build>/artifacts/NAME/.  Copy each one
# into fuzz/regressions/NAME/ once its fault is fixed: ctest replays them forever.
set -u
build=$(cd "$1" && pwd); secs=$2; shift 2
src=$(cd "$(dirname "$0")/.." && pwd)/fuzz
jobs=${FUZZ_JOBS:-4}
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for b in "$build"/bin/fuzz_*; do [ -x "$b" ] && names+=("$(basename "$b" | sed 's/^fuzz_//')"); done
fi

run_one() {
  local n=$1 corpus="$build/corpus/$1" art="$build/artifacts/$1" log="$build/fuzz-$1.log"
  mkdir -p "$corpus" "$art" "$src/regressions/$n"
  [ -d "$src/corpus/$n" ] && cp -n "$src/corpus/$n"/* "$corpus"/ 2>/dev/null
  "$build/bin/fuzz_$n" -max_total_time="$secs" -timeout=10 -rss_limit_mb=4096 \
      -artifact_prefix="$art/" -print_final_stats=1 "$corpus" "$src/regressions/$n" > "$log" 2>&1
  echo $? > "$build/fuzz-$n.rc"
}

running=0
for n in "${names[@]}"; do
  run_one "$n" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
done
wait

status=0
printf '%-16s %12s %8s %8s %s\n' harness execs cov ft result
for n in "${names[@]}"; do
  log="$build/fuzz-$n.log"; rc=$(cat "$build/fuzz-$n.rc" 2>/dev/null || echo 1)
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*')
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*')
  if [ "$rc" -eq 0 ]; then res=ok; else res="FAILED (see $log, $build/artifacts/$n)"; status=1; fi
  printf '%-16s %12s %8s %8s %s\n' "$n" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$res"
done
exit $status
