#!/usr/bin/env bash
# Installs reduktlink under mlhost, the stand-in for Mathematica, and runs the
# bundled session: the definitions it sends, then each call and its answer.
#   examples/reduktlink/demo.sh <build-dir>
set -eu
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
echo "== mlhost reduktlink < session.txt"
"$build/bin/mlhost" reduktlink < "$here/session.txt"
