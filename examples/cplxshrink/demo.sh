#!/usr/bin/env bash
# Demo of cplxshrink: loads the plug-in into gp and reduces the bundled complexes.
#   examples/cplxshrink/demo.sh <build-dir>
set -eu
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
echo "gp script $here/sample.gp:"
cat "$here/sample.gp"
echo
echo "gp answers:"
sed "s|@LIBDIR@|$build/lib|g" "$here/sample.gp" | gp -q -f --test
