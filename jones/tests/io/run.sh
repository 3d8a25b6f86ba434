#!/usr/bin/env bash
# The programs on failing and unbounded standard streams, as a user meets them:
#   run.sh <pdjones> <cabling>
#  1. standard output on a full device: status 4 and the reason on standard error, both
#     for an answer that only the final flush writes and for output beyond one buffer;
#  2. a directory as standard input: status 4 and the reason, not a quiet end of input;
#  3. three codes whose middle line is 70 MiB: three output lines, the middle one the
#     error line, and the status of a normal end;
#  4. an endless line of NULs: its error line arrives while the line goes on, memory
#     stays bounded after 512 MiB of it, and SIGTERM (pdjones) and SIGINT (cabling)
#     still end the program.
# Case 4 uses FIFOs, so that each step waits for the program instead of for a time.
set -u
pdjones=$1
cabling=$2
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
fails=0
check() { # name expected actual
  if [ "$2" != "$3" ]; then
    echo "FAIL $1"
    echo "  expected: $2"
    echo "  actual:   $3"
    fails=$((fails + 1))
  fi
}

trefoil_pd='PD[X[1,5,2,4], X[3,1,4,6], X[5,3,6,2]]'
trefoil_gauss='O1+U2+O3+U1+O2+U3+'
# Published Jones polynomial of the right trefoil in A, and its 2-cable (as in the
# golden cases).
jones_pd='-A^-16+A^-12+A^-4'
jones_cable='-A^-46+A^-42+A^-34-A^-18-A^-10-A^-2'

# 1. A full device.
for prog in pdjones cabling; do
  bin=${!prog}
  [ $prog = pdjones ] && code=$trefoil_pd || code=$trefoil_gauss
  for lines in 1 5000; do
    for ((i = 0; i < lines; i++)); do echo "$code"; done > "$work/in"
    "$bin" < "$work/in" > /dev/full 2> "$work/err"
    check "$prog, $lines lines to /dev/full: status" 4 "$?"
    check "$prog, $lines lines to /dev/full: message" "$prog: cannot write standard output: No space left on device" "$(cat "$work/err")"
  done
done

# 2. A directory as standard input.
for prog in pdjones cabling; do
  "${!prog}" < "$work" > "$work/out" 2> "$work/err"
  check "$prog, a directory as input: status" 4 "$?"
  check "$prog, a directory as input: message" "$prog: cannot read standard input: Is a directory" "$(cat "$work/err")"
  check "$prog, a directory as input: output" "" "$(cat "$work/out")"
done

# 3. A 70 MiB line between two codes.
toolong='error: readline: the line is longer than 67108864 bytes'
for prog in pdjones cabling; do
  [ $prog = pdjones ] && code=$trefoil_pd answer=$jones_pd || code=$trefoil_gauss answer=$jones_cable
  { echo "$code"; head -c 70M /dev/zero | tr '\0' ' '; echo "$code"; echo "$code"; } > "$work/in"
  "${!prog}" < "$work/in" > "$work/out" 2> "$work/err"
  check "$prog, a 70 MiB line: status" 1 "$?"
  check "$prog, a 70 MiB line: output" "$(printf '%s\n%s\n%s' "$answer" "$toolong" "$answer")" "$(cat "$work/out")"
  check "$prog, a 70 MiB line: standard error" "" "$(cat "$work/err")"
done

# 4. An endless line.  The feeder writes 512 MiB of NULs into the program's input, says so
# on `fed`, and then only holds the input open (sleep is no timing here: it never ends
# by itself and is killed at the end).  The program's first output line is read from
# `out` as soon as it is written.
for run in "pdjones TERM" "cabling INT"; do
  read -r prog sig <<< "$run"
  rm -f "$work/in" "$work/out" "$work/fed"
  mkfifo "$work/in" "$work/out" "$work/fed"
  # Background jobs of a script ignore SIGINT; the program gets the default back.
  env --default-signal=INT "${!prog}" < "$work/in" > "$work/out" 2>/dev/null &
  pid=$!
  pids+=("$pid")
  { head -c 512M /dev/zero; echo fed > "$work/fed"; exec sleep infinity; } > "$work/in" &
  pids+=("$!")
  exec 4< "$work/out"
  read -r first <&4
  check "$prog, endless line: its error line comes first" "$toolong" "$first"
  read -r _ < "$work/fed"
  # All but a pipe's buffer of the 512 MiB is read by now; holding the line would take
  # more than that, the bound takes 64 MiB (230 MB in all under AddressSanitizer).
  peak=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
  if [ "${peak:-0}" -gt 393216 ]; then
    echo "FAIL $prog, endless line: peak memory ${peak} kB after 512 MiB (bound 384 MiB)"
    fails=$((fails + 1))
  fi
  kill -s "$sig" "$pid"
  wait "$pid"
  status=$?
  [ $sig = TERM ] && want=143 || want=130
  check "$prog, endless line: SIG$sig ends it" "$want" "$status"
  exec 4<&-
done

if [ $fails -ne 0 ]; then
  echo "$fails checks failed"
  exit 1
fi
echo "all checks passed"
