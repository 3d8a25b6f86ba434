#!/usr/bin/env bash
# One Slurm array task per chunk of a table, each run through a knottools program in
# batch mode; the chunks' results are concatenated in order at the end.
#
#   split -d -a 6 -l 100000 table chunk.           # chunk.000000, chunk.000001, ...
#   n=$(ls chunk.?????? | wc -l)
#   sbatch --array=0-$((n - 1)) examples/scale-out/slurm-array.sh pdjones
#   # when every task has ended (sacct -j <job> shows each one's exit code):
#   cat chunk.??????.out > results
#
# Bare codes in the table should carry ids first (as run-parallel.sh numbers them) so
# that a chunk's ids are the table's line numbers.  A task's exit status is the
# program's: 0 every record of its chunk succeeded, 1 at least one failed (its errors,
# `line N: ...`, in chunk.NNNNNN.err), 2 the chunk could not be read or written.  A
# task that is killed or fails leaves no chunk.NNNNNN.done; resubmit only those:
#   sbatch --array=$(for i in $(seq 0 $((n - 1))); do f=$(printf 'chunk.%06d' $i);
#                    [ -e $f.done ] || printf '%d,' $i; done | sed 's/,$//') slurm-array.sh pdjones
#
#SBATCH --job-name=knottools
#SBATCH --cpus-per-task=1
#SBATCH --time=01:00:00
#SBATCH --output=slurm-%A_%a.log
set -u
chunk=$(printf 'chunk.%06d' "${SLURM_ARRAY_TASK_ID:?run under sbatch --array}")
"$@" --batch - < "$chunk" > "$chunk.out.tmp" 2> "$chunk.err"
status=$?
mv "$chunk.out.tmp" "$chunk.out"
[ "$status" = 0 ] && touch "$chunk.done"
exit $status
