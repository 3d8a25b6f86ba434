#!/usr/bin/env bash
# make install into a staging folder (DESTDIR), moved to its prefix as a package manager
# would; then the installed programs, man pages, the gp loaders, the Python module and the
# Jones library (CMake package and pkg-config) are used from there.
#   cmake/tests/install/run.sh <build-dir> <gp>
# CXX names the compiler for the programs built against the library; KNOT_GP_PRELOAD
# what gp must preload to load the plug-ins of a sanitizer build.
set -u
build=$1 gp=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
prefix=$work/prefix

DESTDIR=$work/stage cmake --install "$build" --prefix "$prefix" > "$work/install.log" ||
  fail "cmake --install: $(tail -3 "$work/install.log")"
[ ! -e "$prefix" ] || fail "DESTDIR ignored: files written under the prefix itself"
mv "$work/stage$prefix" "$prefix"

# Exactly the user programs, each answering --help and --version at once.
programs="cabling genuscalc knotconv mlhost pdjones poly redukt reduktlink"
[ "$(ls "$prefix/bin" | tr '\n' ' ')" = "$programs " ] ||
  fail "bin/ holds: $(ls "$prefix/bin" | tr '\n' ' ')"
for p in $programs; do
  out=$(timeout 10 "$prefix/bin/$p" --help < <(sleep 20)) || fail "$p --help"
  echo "$out" | head -1 | grep -Eq "^[Uu]sage: +$p( |\$)" || fail "$p --help: $(echo "$out" | head -1)"
  [ "$(timeout 10 "$prefix/bin/$p" --version < /dev/null)" = "$p (knottools) 1.0.0" ] ||
    fail "$p --version"
  page=$prefix/share/man/man1/$p.1
  grep -q '^\.TH .*"knottools 1\.0\.0"' "$page" && grep -q "^$p \\\\- " "$page" &&
    grep -q '\\-\\-help' "$page" || fail "man page of $p"
done
[ -e "$prefix/share/doc/knottools/README.md" ] && [ -e "$prefix/share/doc/knottools/jones/README.md" ] ||
  fail "READMEs"

# The installed pdjones, from the PATH.
out=$(printf 'PD[X[1,5,2,4], X[3,1,4,6], X[5,3,6,2]]\n' | PATH=$prefix/bin:$PATH pdjones)
[ "$out" = "-A^-16+A^-12+A^-4" ] || fail "installed pdjones: $out"

# gp with the installed loaders, which name the libraries at their installed place.
libdir=$(dirname "$(find "$prefix" -name cplxshrink.gp)")
grep -q "$prefix/" "$libdir/cplxshrink.gp" || fail "cplxshrink.gp does not name the installed library"
out=$(printf '%s\n' "read(\"$libdir/cplxshrink.gp\");" "read(\"$libdir/prettygrid.gp\");" \
  'print(reduce_s_complex(2, [2, 1], [Vecsmall([1, 1, 1, -2])], [2], 1));' \
  'prettygrid([1, 22; 333, 4]);' |
  LD_PRELOAD=${KNOT_GP_PRELOAD:-} ASAN_OPTIONS=detect_leaks=0 "$gp" -q -f 2>&1)
expected=$(printf '%s\n' '[[1, 0], [0]]' '' '[  1  22]' '[       ]' '[333   4]' '')
[ "$out" = "$expected" ] || fail "gp with the installed loaders: $out"

# The Python module from its installed folder (KNOT_PYTHON: the python3 it is built for,
# empty when the build has no module).
if [ -n "${KNOT_PYTHON:-}" ]; then
  pydir=$(dirname "$(find "$prefix" -name 'knottools.*.so')")
  out=$(PYTHONPATH=$pydir LD_PRELOAD=${KNOT_GP_PRELOAD:-} ASAN_OPTIONS=detect_leaks=0 "$KNOT_PYTHON" -c \
    'import knottools as k; print(k.jones([[1, 5, 2, 4], [3, 1, 4, 6], [5, 3, 6, 2]]), k.reduce_chain_complex([2, 1], [[[1, -1]]], 1))' 2>&1)
  [ "$out" = "{-16: -1, -12: 1, -4: 1} {'counts': [1, 0], 'maps': [[]]}" ] ||
    fail "python3 with the installed module in $pydir: $out"
fi

# A C++ program of another project on the installed library: CMake package, pkg-config.
trefoil='PD[X[1,5,2,4], X[3,1,4,6], X[5,3,6,2]]'
cmake -S "$here/consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_COMPILER="${CXX:-c++}" > "$work/consumer.log" 2>&1 &&
  cmake --build "$work/consumer" >> "$work/consumer.log" 2>&1 ||
  fail "find_package build: $(tail -5 "$work/consumer.log")"
[ "$("$work/consumer/consumer" "$trefoil")" = "-A^-16+A^-12+A^-4" ] || fail "find_package program"
pc=$(dirname "$(find "$prefix" -name knottools-jones.pc)")
flags=$(PKG_CONFIG_PATH=$pc pkg-config --cflags --libs knottools-jones) || fail "pkg-config"
# shellcheck disable=SC2086
"${CXX:-c++}" -o "$work/pcconsumer" "$here/consumer/main.cpp" $flags || fail "pkg-config build"
[ "$("$work/pcconsumer" "$trefoil")" = "-A^-16+A^-12+A^-4" ] || fail "pkg-config program"
echo "install: programs, man pages, loaders and the Jones package work from $prefix"
