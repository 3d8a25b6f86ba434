#!/usr/bin/env bash
# Two runs with -o into different results files in one folder, at the same time: each
# file gets exactly the records a run alone writes into "liss.out", and no "liss.out"
# appears.  Then both interrupted at once (SIGINT and SIGTERM): each keeps its
# checkpoint in its own FILE.rst, says how to resume it, and ends with 128 + the
# signal's number; both resumed at once, each file again holds exactly the lone run's
# records.  The knot files are read through FIFOs, so that the signals arrive during the
# evaluations (see checkpoint_signal.sh).
#   output_option.sh <poly> <knot-file-a> <knot-file-b>
set -u
poly=$1
abs() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
knots=("$(abs "$2")" "$(abs "$3")")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

for i in 0 1; do
  mkdir "$work/alone$i"
  (cd "$work/alone$i" && "$poly" "${knots[$i]}" > stdout.txt) || fail "lone run $i"
done

mkdir "$work/shared"
cd "$work/shared" || exit 1
"$poly" -o a.out "${knots[0]}" > stdout0.txt & pid0=$!
"$poly" --output b.out "${knots[1]}" > stdout1.txt & pid1=$!
wait "$pid0" || fail "concurrent run a: status $?"
wait "$pid1" || fail "concurrent run b: status $?"
cmp -s a.out "$work/alone0/liss.out" || fail "a.out differs from the lone run"
cmp -s b.out "$work/alone1/liss.out" || fail "b.out differs from the lone run"
cmp -s stdout0.txt "$work/alone0/stdout.txt" || fail "standard output of a differs"
[ ! -e liss.out ] || fail "liss.out written under -o"

mkdir "$work/interrupted"
cd "$work/interrupted" || exit 1
names=(a.out b.out)
sigs=(INT TERM)
statuses=(130 143)
pids=()
for i in 0 1; do
  mkfifo "knot$i.fifo"
  "$poly" -o "${names[$i]}" "knot$i.fifo" > "stdout$i.txt" &
  pids[i]=$!
  exec {fd}> "knot$i.fifo"
  cat "${knots[$i]}" >&"$fd"
  "$here/fifo_drained.py" "knot$i.fifo" || fail "run $i did not read its block"
  fds[i]=$fd
done
for i in 0 1; do kill -s "${sigs[$i]}" "${pids[$i]}"; done
for i in 0 1; do
  exec {fds[i]}>&-
  wait "${pids[$i]}"
  status=$?
  [ "$status" -eq "${statuses[$i]}" ] || fail "SIG${sigs[$i]}: status $status, expected ${statuses[$i]}"
  grep -qx "evaluation interrupted, state saved in '${names[$i]}.rst'; resume with: poly -o ${names[$i]} -r" \
    "stdout$i.txt" || fail "SIG${sigs[$i]}: message missing: $(cat "stdout$i.txt")"
  [ -s "${names[$i]}.rst" ] || fail "SIG${sigs[$i]}: no ${names[$i]}.rst"
done
[ ! -e vardex.rst ] || fail "vardex.rst written under -o"
"$poly" -o a.out -r > resumed0.txt & pid0=$!
"$poly" -o b.out -r > resumed1.txt & pid1=$!
wait "$pid0" || fail "resume of a: status $?"
wait "$pid1" || fail "resume of b: status $?"
cmp -s a.out "$work/alone0/liss.out" || fail "a.out differs after the resume"
cmp -s b.out "$work/alone1/liss.out" || fail "b.out differs after the resume"
[ ! -e a.out.rst ] && [ ! -e b.out.rst ] || fail "a restart file left after its resume"
echo "two runs with -o in one folder, uninterrupted and interrupted: passed"
