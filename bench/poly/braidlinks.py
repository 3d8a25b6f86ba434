#!/usr/bin/env python3
"""Writes the table of Regina link diagrams in poly/tests/braid_test.cpp: diagrams in
Regina's own numbering (its pd()), most of them not closed braids, with Regina's
homflyLM.  Run on purpose with regina-python and check the diff:

    regina-python bench/poly/braidlinks.py > /tmp/rows.txt

Each row: name, poly's crossing lines joined by blanks, homflyLM as Regina prints it.
The diagrams: Regina's example links, braid closures of 2-8 strands given to Regina as
PD codes and read back from it, and connected sums of pairs of them (composeWith).
"""
import os
import random
import sys

import regina

sys.path.insert(0, os.path.dirname(os.path.abspath(sys.argv[0])))
from gen import braid_pd, crossing_lines  # noqa: E402


def lines_of(link):
    """The crossing lines of Regina's pd(): its edges are numbered along each component
    in the direction of the orientation, so the over strand of X[i,j,k,l] runs from j to
    l when l follows j, and the crossing is positive when it runs from l to j."""
    pd = [list(x) for x in link.pdData()]
    parent = {}

    def find(e):
        while parent.setdefault(e, e) != e:
            e = parent[e]
        return e

    for i, j, k, l in pd:
        parent[find(i)] = find(k)
        parent[find(j)] = find(l)
    top = {}
    for x in pd:
        for e in x:
            r = find(e)
            top[r] = max(top.get(r, e), e)
    low = {}
    for x in pd:
        for e in x:
            r = find(e)
            low[r] = min(low.get(r, e), e)

    def succ(e):
        r = find(e)
        return low[r] if e == top[r] else e + 1

    if any(top[r] - low[r] < 2 for r in top):
        return None  # a component of two edges: its direction is not in the labels
    signs = [1 if succ(l) == j else -1 for i, j, k, l in pd]
    return " ".join(crossing_lines(pd, signs))


def main():
    rng = random.Random(21)
    links = []
    for name in ["whitehead", "borromean", "conway", "kinoshitaTerasaka", "monster", "figureEight"]:
        links.append((name, getattr(regina.ExampleLink, name)()))
    links.append(("torus(3,4)", regina.ExampleLink.torus(3, 4)))
    braids = []
    for strands in range(2, 9):
        for _ in range(2):
            length = strands + 3 + rng.randrange(6)
            while True:
                word = [rng.choice([1, -1]) * rng.randint(1, strands - 1) for _ in range(length)]
                if all(any(abs(g) == k for g in word) for k in range(1, strands)):
                    break
            pd, _ = braid_pd(strands, word)
            link = regina.Link.fromPD(pd)
            name = f"braid {' '.join(map(str, word))}"
            braids.append((name, link))
    links += braids
    for i in range(0, len(braids) - 1, 3):
        a = regina.Link(braids[i][1])
        a.composeWith(braids[i + 1][1])
        links.append((f"sum of {braids[i][0]} and {braids[i + 1][0]}", a))
    for name, link in links:
        lines = lines_of(link) if link.size() <= 40 else None
        if lines is not None:
            print(f'{{"{name}", "{lines}", "{link.homflyLM()}"}},')


if __name__ == "__main__":
    main()
