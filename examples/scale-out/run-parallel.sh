#!/usr/bin/env bash
# Runs a table of codes through a knottools program in batch mode over all cores and,
# with -S, over several hosts, with GNU parallel.  Output lines are in input order.
#
#   run-parallel.sh [options] PROGRAM [ARG...] < table > results
#
# The table is the batch form: `id<TAB>code` or a bare code per line; blank and `#` lines
# are skipped.  A bare code gets its line number in the whole table as its id (numbered
# here, before the table is cut into blocks), so every id means the same as in one
# `PROGRAM ARG... --batch -` over the whole table.
#
# Options:
#   -j N             jobs per host (default: one per core of each host)
#   -S LOGINS        GNU parallel --sshlogin list, e.g. ':,8/node1,8/node2' (':' is this
#                    host); PROGRAM must be on the PATH there (make install)
#   --block SIZE     bytes per block (default 1M, whole lines)
#   --joblog FILE    one line per block: its number, host, run time and exit status
#   --chunks DIR     resumable form: the table is cut into DIR/chunk.NNNNNN once, each
#                    chunk's result kept in DIR/chunk.NNNNNN.out, the job log in
#                    DIR/joblog; run the same command again after a broken run and only
#                    the chunks that did not finish with status 0 run again (--resume-failed)
#   --lines N        lines per chunk with --chunks (default 100000)
#
# Exit status: 0 when every block (every record) succeeded; otherwise non-zero: GNU
# parallel's count of failed blocks (1-100, 101 for more), which the job log lists.
# The records' own errors (`line N: ...`, N counted within its block) go to standard
# error.  2 for bad arguments.
set -u -o pipefail

jobs=100% logins="" block=1M joblog="" chunks="" lines=100000
usage() { sed -n '2,/^set -u/p' "$0" | sed -e '/^set -u/d' -e 's/^# \{0,1\}//' >&2; exit 2; }
while [ $# -gt 0 ]; do
  case $1 in
    -j) jobs=${2:?}; shift 2 ;;
    -S) logins=${2:?}; shift 2 ;;
    --block) block=${2:?}; shift 2 ;;
    --joblog) joblog=${2:?}; shift 2 ;;
    --chunks) chunks=${2:?}; shift 2 ;;
    --lines) lines=${2:?}; shift 2 ;;
    -h | --help) usage ;;
    --) shift; break ;;
    -*) echo "run-parallel.sh: unknown option $1" >&2; usage ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || usage
command -v parallel > /dev/null || { echo "run-parallel.sh: GNU parallel is not installed" >&2; exit 2; }

# The program and its arguments, quoted once for the shell GNU parallel starts.
prog=$(printf '%q ' "$@")
remote=()
[ -n "$logins" ] && remote=(--sshlogin "$logins")

# Bare codes get their line number in the whole table as id.
number() { awk -F'\t' 'NF > 1 || /^#/ || /^[ \t\r]*$/ { print; next } { print NR "\t" $0 }'; }

if [ -z "$chunks" ]; then
  log=()
  [ -n "$joblog" ] && log=(--joblog "$joblog")
  number | parallel --pipe --keep-order --block "$block" -j "$jobs" "${remote[@]}" "${log[@]}" \
    "$prog --batch -"
  exit $?
fi

mkdir -p "$chunks" || exit 2
if [ ! -e "$chunks/.split" ]; then
  number | split -d -a 6 -l "$lines" - "$chunks/chunk." || exit 2
  touch "$chunks/.split"
fi
status=0
( cd "$chunks" && ls chunk.?????? | parallel -j "$jobs" "${remote[@]}" --joblog joblog --resume-failed \
    --transferfile {} --return {}.out --cleanup "$prog --batch - < {} > {}.out" ) || status=$?
for f in "$chunks"/chunk.??????; do
  cat "$f.out" 2> /dev/null || { [ "$status" = 0 ] && status=1; }
done
exit $status
