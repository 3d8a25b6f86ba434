#!/usr/bin/env bash
# Every census diagram, called through mlhost and reduktlink (normal and
# diagnostic build), answers exactly the result text that redukt writes for it
# (quoted as the string it is; "{1}" where redukt writes "unknot").
#   census-vs-redukt.sh <bin-dir> <census.tsv> [max-crossings]
# Each program uses the class-size table of its own build; rows where the
# tables differ (1 to 10 crossings: 64 in redukt, 150 in the normal and 50 in
# the diagnostic link build) could in principle differ in the code found, and
# are listed if they do.
set -u
bin=$1
table=$2
maxc=${3:-99}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tail -n +2 "$table" | awk -F'\t' -v m="$maxc" '$2 <= m { print $1 "\t" $3 }' > "$work/rows"
cut -f2 "$work/rows" | sed 's/ /, /g; s/^/fReduktML[{/; s/$/}]/' > "$work/calls"
for build in normal diagnostic; do
    "$bin/mlhost" reduktlink-$build < "$work/calls" > "$work/session-$build" 2>&1
    grep '^<- ' "$work/session-$build" | tail -n +4 | sed 's/^<- //' > "$work/link-$build"
done
mapfile -t normal < "$work/link-normal"
mapfile -t diagnostic < "$work/link-diagnostic"

rows=0
bad=0
while IFS=$'\t' read -r name dt; do
    rows=$((rows + 1))
    echo "$dt" > "$work/in.txt"
    "$bin/redukt" "$work/in.txt" "$work/out.txt" > /dev/null 2>&1
    expected=$(cat "$work/out.txt")
    [ "$expected" = "unknot" ] && expected="{1}"
    for build in normal diagnostic; do
        if [ $build = normal ]; then got=${normal[rows - 1]:-}; else got=${diagnostic[rows - 1]:-}; fi
        if [ "$got" != "\"$expected\"" ]; then
            echo "differs: $name ($dt): redukt \"$expected\", $build link $got"
            bad=$((bad + 1))
        fi
    done
done < "$work/rows"
for build in normal diagnostic; do
    if ! grep -q "^reduktlink-$build ended with status 1\$" "$work/session-$build"; then
        echo "the $build session did not end as expected:"
        tail -n 3 "$work/session-$build"
        bad=$((bad + 1))
    fi
done
echo "$rows census rows, $bad differences"
[ "$rows" -gt 0 ] && [ "$bad" -eq 0 ]
