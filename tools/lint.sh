#!/usr/bin/env bash
# Runs clang-tidy, with the checks of the root .clang-tidy, over every C and C++
# source file of the build (programs, libraries, tests, fuzz harnesses, benchmarks).
#   tools/lint.sh <build-dir> [file ...]
# The build folder is configured here, not built: clang-tidy needs only its
# compile_commands.json (CMAKE_EXPORT_COMPILE_COMMANDS, on in every build).
# Every finding is an error.  The distinct findings are listed once each (a header's
# finding is seen by every file that includes it), and the status is 1 if there is
# one, 2 if clang-tidy itself failed.  JOBS (default 4) files are checked at a time;
# CLANG_TIDY names the binary (default clang-tidy; version 14 on Debian 12).
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
build=$1; shift
tidy=${CLANG_TIDY:-clang-tidy}
jobs=${JOBS:-4}

# Configured every time (a few seconds), so that files added since are in the database.
if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" > /dev/null
else
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug > /dev/null
fi

# The files to check: those named, or every source file of the compilation database
# that lies in the source tree (each once, though some are compiled into two targets).
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(grep -o '"file": *"[^"]*"' "$build/compile_commands.json" |
    sed 's/^"file": *"//; s/"$//' | xargs -r realpath -m --relative-base="$root" |
    grep -v -e '^/' -e '^build/' | sort -u)
fi

command -v "$tidy" > /dev/null || { echo "lint: $tidy not found (make lint installs it)"; exit 2; }

# One output file per checked file, joined afterwards, so that parallel runs never
# interleave their lines.  Headers of the tree are checked through the files that
# include them; headers outside it are not.
out="$build/lint"
rm -rf "$out"; mkdir -p "$out"
status=0
printf '%s\0' "${files[@]}" | xargs -0 -r -n 1 -P "$jobs" sh -c \
  '"$0" -p "$1" --quiet --header-filter="^$2/" --warnings-as-errors="*" "$4" \
     > "$3/$(echo "$4" | tr / _).log" 2>&1' "$tidy" "$build" "$root" "$out" || status=$?
log="$build/lint.log"
cat "$out"/*.log > "$log" 2>/dev/null || true

findings=$(grep -E '^[^ ].*:[0-9]+:[0-9]+: (warning|error):' "$log" | sed -e "s|^$root/||" -e "s|,-warnings-as-errors\]$|]|" | sort -u || true)
if [ -n "$findings" ]; then
  echo "$findings"
  echo "lint: $(echo "$findings" | wc -l) finding(s) in ${#files[@]} files (full output: $log)"
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "lint: clang-tidy failed (status $status) without a finding; see $log"
  exit 2
fi
echo "lint: no findings in ${#files[@]} files"
