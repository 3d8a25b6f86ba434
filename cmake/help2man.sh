#!/usr/bin/env bash
# Makes one man page from a program's --help and --version:
#   cmake/help2man.sh <program> <one-line description> <output.1>
# The program's standard input is /dev/null and the run is bounded, so a program
# that reads its input instead of answering --help fails the build at once.
set -eu
program=$1 name=$2 out=$3
mkdir -p "$(dirname "$out")"
timeout 20 help2man --no-info --name="$name" --output="$out.tmp" "$program" </dev/null
mv "$out.tmp" "$out"
