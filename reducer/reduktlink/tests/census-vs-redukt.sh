#!/usr/bin/env bash
# Every census diagram, called through mlhost and reduktlink, answers exactly
# the result text that redukt writes for it (quoted as the string it is).
#   census-vs-redukt.sh <bin-dir> <census.tsv> [max-crossings]
# Both programs use the class-size table of their own build; rows where the
# tables differ (1 to 10 crossings: 64 in redukt, 150 in the link program)
# could in principle differ in the code found, and are listed if they do.
set -u
bin=$1
table=$2
maxc=${3:-99}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tail -n +2 "$table" | awk -F'\t' -v m="$maxc" '$2 <= m { print $1 "\t" $3 }' > "$work/rows"
cut -f2 "$work/rows" | sed 's/ /, /g; s/^/fReduktML[{/; s/$/}]/' > "$work/calls"
"$bin/mlhost" reduktlink-normal < "$work/calls" > "$work/session" 2>&1
grep '^<- ' "$work/session" | tail -n +4 | sed 's/^<- //' > "$work/link"

rows=0
bad=0
while IFS=$'\t' read -r name dt; do
    rows=$((rows + 1))
    echo "$dt" > "$work/in.txt"
    "$bin/redukt" "$work/in.txt" "$work/out.txt" > /dev/null 2>&1
    expected=$(cat "$work/out.txt")
    [ "$expected" = "unknot" ] && expected="{1}"
    got=$(sed -n "${rows}p" "$work/link")
    if [ "$got" != "\"$expected\"" ]; then
        echo "differs: $name ($dt): redukt \"$expected\", link $got"
        bad=$((bad + 1))
    fi
done < "$work/rows"
if ! grep -q '^reduktlink-normal ended with status 1$' "$work/session"; then
    echo "the session did not end as expected:"
    tail -n 3 "$work/session"
    bad=$((bad + 1))
fi
echo "$rows census rows, $bad differences"
[ "$rows" -gt 0 ] && [ "$bad" -eq 0 ]
