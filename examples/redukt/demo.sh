#!/usr/bin/env bash
# Runs redukt on the bundled sample codes and shows what it reads and answers.
#   examples/redukt/demo.sh <build-dir>
set -eu
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for f in "$here"/*.txt; do
    echo "== $(basename "$f")"
    echo "reads:   $(cat "$f")"
    status=0
    (cd "$work" && "$build/bin/redukt" "$f" result.txt) || status=$?
    echo "answers: $(cat "$work/result.txt")"
    echo "status:  $status"
done
