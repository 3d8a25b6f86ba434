#!/usr/bin/env bash
# poly --pd on the census's PD codes gives what poly gives on the census's crossing-list
# file: the same results file and the same standard output, record by record.
#   poly_pd.sh <poly> <data-dir>
set -u
poly=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "poly_pd: $*" >&2; exit 1; }

# Records "name<TAB>PD code": the name becomes the block's title, as in the .poly file.
tail -n +2 "$data/knots-upto-11.tsv" | cut -f1,4 > "$work/census-pd.txt"
cd "$work" || exit 1
"$poly" -o lists.out "$data/knots-upto-11.poly" > lists.stdout || fail "poly on the crossing lists: status $?"
"$poly" --pd -o pd.out census-pd.txt > pd.stdout || fail "poly --pd: status $?"
[ -s lists.out ] || fail "no results from the crossing lists"
cmp -s lists.out pd.out || fail "results differ: $(diff lists.out pd.out | head -5)"
cmp -s lists.stdout pd.stdout || fail "standard output differs: $(diff lists.stdout pd.stdout | head -5)"

# A line that is no PD code is named and left out; the others are evaluated.
printf 'trefoil\tPD[X[1,5,2,4], X[3,1,4,6], X[5,3,6,2]]\nbad\tPD[X[1,5,2,4]]\n' > two.txt
out=$("$poly" --pd -o two.out two.txt)
status=$?
echo "$out" | grep -q '^poly: two.txt: line 2: ' || fail "no message for the bad line: $out"
[ "$(grep -c '^trefoil$' two.out)" = 1 ] || fail "the trefoil was not evaluated: $(cat two.out)"
[ "$status" = 1 ] || fail "status $status for a refused line (1 under -o)"
exit 0
