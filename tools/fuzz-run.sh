#!/usr/bin/env bash
# Runs every libFuzzer harness of a fuzz build for a set time:
#   tools/fuzz-run.sh <fuzz-build-dir> <seconds-per-harness> [harness ...]
# The working corpus of harness NAME grows in <build>/corpus/NAME (seeded from
# fuzz/corpus/NAME); crashing inputs land in <build>/artifacts/NAME/.  Copy each one
# into fuzz/regressions/NAME/ once its fault is fixed: ctest replays them forever.
set -u
build=$(cd "$1" && pwd); secs=$2; shift 2
src=$(cd "$(dirname "$0")/.." && pwd)/fuzz
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for b in "$build"/bin/fuzz_*; do [ -x "$b" ] && names+=("$(basename "$b" | sed 's/^fuzz_//')"); done
fi
status=0
printf '%-24s %12s %8s %8s %s\n' harness execs cov ft result
for n in "${names[@]}"; do
  corpus="$build/corpus/$n"; art="$build/artifacts/$n"
  mkdir -p "$corpus" "$art"
  [ -d "$src/corpus/$n" ] && cp -n "$src/corpus/$n"/* "$corpus"/ 2>/dev/null
  log="$build/fuzz-$n.log"
  "$build/bin/fuzz_$n" -max_total_time="$secs" -timeout=10 -rss_limit_mb=4096 \
      -artifact_prefix="$art/" -print_final_stats=1 "$corpus" "$src/regressions/$n" > "$log" 2>&1
  rc=$?
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*')
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*')
  if [ $rc -eq 0 ]; then res=ok; else res="FAILED (see $log, $art)"; status=1; fi
  printf '%-24s %12s %8s %8s %s\n' "$n" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$res"
done
exit $status
