#!/usr/bin/env bash
# Formats the tracked C and C++ sources with the root .clang-format.
#   tools/format.sh           rewrites every file clang-format would change
#   tools/format.sh --check   changes nothing: names each file clang-format would
#                             change and fails if there is one
# CLANG_FORMAT names the binary (default clang-format; the house style is pinned on
# clang-format 14, the Debian 12 version: other versions may break lines differently).
set -eu
cd "$(dirname "$0")/.."
fmt=${CLANG_FORMAT:-clang-format}
check=0
[ "${1:-}" = --check ] && check=1

# The C and C++ files git tracks (inputs under fuzz/ carry no such suffix).
list_sources() {
  git ls-files -z -- '*.cpp' '*.cc' '*.h' '*.hpp' '*.c'
}

if [ "$check" = 0 ]; then
  list_sources | xargs -0 -r -n 16 -P "${JOBS:-4}" "$fmt" -i
  exit 0
fi

# One line per file that differs from its formatted form.
bad=$(list_sources | xargs -0 -r -n 1 -P "${JOBS:-4}" sh -c \
  '"$0" --style=file "$1" | cmp -s - "$1" || echo "$1"' "$fmt" | sort)
if [ -n "$bad" ]; then
  echo "not formatted ($("$fmt" --version | head -1)); run 'make format':"
  echo "$bad" | sed 's/^/  /'
  exit 1
fi
echo "format: every tracked C/C++ file is formatted"
