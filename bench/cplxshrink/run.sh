#!/usr/bin/env bash
# Times reduce_s_complex in gp on cellular chain complexes of cubical tori, and the
# dense route (matsnf on every boundary map) where it finishes in time.
#   bench/cplxshrink/run.sh <release-build-dir> [dense-time-limit-seconds]
set -eu
build=$(cd "$1" && pwd)
limit=${2:-300}
here=$(cd "$(dirname "$0")" && pwd)
lib="$build/lib/cplxshrink.gp"
[ -f "$lib" ] || { echo "no $lib: build the plug-ins first" >&2; exit 1; }
command -v gp > /dev/null || { echo "gp is not installed" >&2; exit 1; }
echo "No peer: the dense route (GP's own matsnf) is the comparison."
gp -q -f --default parisize=1000000000 --default parisizemax=4000000000 <<GP
read("$lib");
read("$here/complexes.gp");
bench_sparse([4, 8, 12, 16, 20, 24, 28, 32, 35]);
print();
bench_dense([8, 16, 23, 32, 45], $limit);
GP
