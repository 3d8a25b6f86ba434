#!/usr/bin/env python3
"""Writes the table of HOMFLY polynomials computed by Regina (regina-python) for the
tests of poly's polynomials in other variables.  Run on purpose, with regina-python;
check the diff before committing.

    regina-python regina_homfly.py ../../../data/knots-upto-11.tsv regina-homfly.tsv

Rows, tab-separated:
  knot  census name   homflyAZ
  link  crossing list   homflyLM   homflyAZ   jones
The census knots (up to 9 crossings) take their H-polynomial from the census column;
a link comes as poly's crossing lines (joined by blanks), made from Regina's PD code
with the crossing signs of the oriented diagram.  Regina prints homflyLM with the
letters l, m, homflyAZ with a (for alpha), z, and jones() in x = t^(1/2).
"""
import sys

import regina


def crossing_lines(pd):
    """poly's crossing lines of a PD code: X[i,j,k,l] starts at the incoming under
    strand and goes counterclockwise, so c = i, d = j, a = k, b = l; the crossing is
    positive when the over strand runs from l to j."""
    where = {}
    for x, cr in enumerate(pd):
        for p, e in enumerate(cr):
            where.setdefault(e, []).append((x, p))
    # Direction of every edge: walk each component from an under passage (position 0
    # is entered, position 2 left), crossing each crossing straight through.
    heads = {}
    for x, cr in enumerate(pd):
        if cr[0] in heads:
            continue
        e, at = cr[0], (x, 0)
        while e not in heads:
            heads[e] = at  # e enters crossing at[0] at position at[1]
            y, p = at
            nxt = pd[y][(p + 2) % 4]
            two = where[nxt]
            out = (y, (p + 2) % 4)
            at = two[1] if two[0] == out else two[0]
            e = nxt
    letters = "cdab"
    lines = []
    for x, cr in enumerate(pd):
        if cr[3] not in heads or cr[1] not in heads:
            raise ValueError("a component without an under passage")
        positive = heads[cr[3]] == (x, 3)  # the over strand enters at position 3
        line = f"{x + 1}{'+' if positive else '-'}"
        for q in (2, 3, 0, 1):
            two = where[cr[q]]
            other = two[1] if two[0] == (x, q) else two[0]
            line += f"{other[0] + 1}{letters[other[1]]}"
        lines.append(line)
    return lines


def main():
    census, out = sys.argv[1], sys.argv[2]
    rows = []
    with open(census) as f:
        next(f)
        for line in f:
            name, crossings, dt, pd = line.rstrip("\n").split("\t")[:4]
            if int(crossings) > 9:
                continue
            knot = regina.Link.fromPD(eval(pd[2:].replace("X", "")))
            rows.append(("knot", name, knot.homflyAZ().str("a", "z")))
    trefoil = regina.ExampleLink.trefoilRight()
    links = [
        regina.ExampleLink.hopf(),
        regina.ExampleLink.whitehead(),
        regina.ExampleLink.borromean(),
        regina.ExampleLink.torus(2, 4),
        regina.ExampleLink.torus(2, 5),
        regina.ExampleLink.torus(3, 3),
        regina.ExampleLink.torus(4, 4),
        trefoil.parallel(2, regina.Framing.FRAMING_SEIFERT),
        regina.ExampleLink.figureEight().parallel(2, regina.Framing.FRAMING_SEIFERT),
    ]
    for link in links[:4]:
        m = regina.Link(link)
        m.reflect()
        links.append(m)
    for link in links:
        rows.append(("link", " ".join(crossing_lines(link.pdData())),
                     link.homflyLM().str("l", "m"), link.homflyAZ().str("a", "z"),
                     str(link.jones())))
    with open(out, "w") as f:
        f.write("# Made by regina_homfly.py with Regina " + regina.versionString() + "\n")
        for row in rows:
            f.write("\t".join(row) + "\n")


if __name__ == "__main__":
    main()
