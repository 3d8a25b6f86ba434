#!/usr/bin/env bash
# Interrupt and resume: for each diagram, the uninterrupted run of poly, then runs
# interrupted (SIGINT) after t seconds and resumed with "poly -r".  A resume should cost
# about what the rest of the uninterrupted run costs: interrupted + resume ~ plain.
#   bench/poly/resume.sh <release-build-dir>
# Columns: seconds of the plain run; t; seconds from the signal to the end of the
# interrupted run (the checkpoint), the size of vardex.rst, the seconds of the resume
# and its peak memory; "same" when liss.out is byte for byte the plain run's.
set -u
build=$(cd "$1" && pwd)
poly=$build/bin/poly
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
secs() { python3 -c "print(f'{$2 - $1:.3f}')"; }

printf "%-16s %8s %6s %10s %10s %10s %9s %s\n" diagram plain_s t checkpoint rst_bytes resume_s resume_MB output
bench() { # gen.py arguments...
  local name dir
  name=$(python3 "$here/gen.py" "$work" "$@")
  dir=$work/$name.plain
  mkdir "$dir"
  local s e
  s=$(now)
  (cd "$dir" && "$poly" "$work/$name.poly" > /dev/null)
  e=$(now)
  local plain
  plain=$(secs "$s" "$e")
  local k=0
  for t in 0.05 $(python3 -c "print(f'{max(0.1, ($e - $s) / 2):.2f}')"); do
    k=$((k + 1))
    dir=$work/$name.$k
    mkdir "$dir"
    cd "$dir" || exit 1
    "$poly" "$work/$name.poly" > stdout1.txt &
    local pid=$!
    sleep "$t"
    s=$(now)
    kill -INT "$pid" 2> /dev/null
    wait "$pid"
    e=$(now)
    if [ ! -f vardex.rst ]; then
      printf "%-16s %8s %6s %s\n" "$name" "$plain" "$t" "finished before the signal"
      continue
    fi
    local cp size
    cp=$(secs "$s" "$e")
    size=$(stat -c %s vardex.rst)
    /usr/bin/time -f "%e %M" -o time.txt "$poly" -r > stdout2.txt
    local rs kb
    read -r rs kb < time.txt
    local same=DIFFERS
    cmp -s liss.out "$work/$name.plain/liss.out" && same=same
    printf "%-16s %8s %6s %10s %10s %10s %9s %s\n" "$name" "$plain" "$t" "$cp" "$size" "$rs" $((kb / 1024)) "$same"
  done
}
bench torus 7 8
bench torus 8 9
bench random 5 80 3
