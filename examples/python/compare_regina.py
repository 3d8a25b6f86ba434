#!/usr/bin/env python3
"""One census knot through the knottools module, and the same knot in Regina when Regina's
Python module is there (Debian: regina-normal).

    PYTHONPATH=<build>/python python3 examples/python/compare_regina.py [census name]

The knot comes from data/knots-upto-11.tsv (default 8nh_1, the first non-alternating
eight-crossing knot of the census): its PD code, Gauss code, DT line and, from
knots-upto-11.poly, its crossing list.
"""

import csv
import os
import sys

import knottools

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "..", "data")


def census_row(name):
    with open(os.path.join(DATA, "knots-upto-11.tsv"), newline="") as f:
        for row in csv.DictReader(f, delimiter="\t"):
            if row["name"].startswith(name):
                return row
    sys.exit(f"no census knot named {name}")


def crossing_list(title):
    with open(os.path.join(DATA, "knots-upto-11.poly")) as f:
        for block in f.read().split("\n\n"):
            lines = block.strip().split("\n")
            if lines[0] == title:
                return lines
    sys.exit(f"no crossing list for {title}")


def show(terms, letter):
    return " ".join(f"{c:+d}{letter}^{e}" for e, c in sorted(terms.items()))


def main():
    row = census_row(sys.argv[1] if len(sys.argv) > 1 else "8nh_1 ")
    print(row["name"], "  PD", row["pd"])
    jones = knottools.jones(row["pd"])
    cable = knottools.cable_jones(row["gauss"], 2)
    homfly = knottools.homfly(crossing_list(row["name"]))
    reduced = knottools.reduce_dt(row["dt"])
    print("Jones (A):           ", show(jones, "A"))
    print("2-cable Jones (A):   ", show(cable, "A"))
    print("H-polynomial (l, m): ", " ".join(f"{c:+d}l^{l}m^{m}" for (l, m), c in sorted(homfly.items())))
    print("reduced DT code:     ", reduced["text"])

    try:
        import regina
    except ImportError:
        print("Regina's Python module is not installed: nothing to compare with.")
        return 0
    # Regina reads the census PD code as a list of crossings.
    pd = [[int(x) for x in c.split(",")] for c in row["pd"][len("PD[X["):-2].split("], X[")]
    link = regina.Link.fromPD(pd)
    # The module takes Regina's pdData() as it is.
    same_pd = knottools.jones(link.pdData()) == jones
    # Regina's jones() is in x = t^(1/2) = A^-2: x^k is A^(-2k).
    v = link.jones()
    regina_jones = {-2 * e: v[e] for e in range(v.minExp(), v.maxExp() + 1) if v[e] != 0}
    # Regina's homflyLM() is poly's H-polynomial with x = l, y = m.
    h = regina.Laurent2()
    for (l, m), c in homfly.items():
        h.set(l, m, c)
    checks = [
        ("jones(link.pdData()) == jones(PD text)", same_pd),
        ("Jones == Regina's jones()", jones == regina_jones),
        ("H-polynomial == Regina's homflyLM()", h == link.homflyLM()),
        ("crossings after reduce_dt == Regina's size()", reduced["codes"][0][0] == link.size()),
    ]
    for what, ok in checks:
        print(f"{'agrees' if ok else 'DIFFERS'}: {what}")
    return 0 if all(ok for _, ok in checks) else 1


if __name__ == "__main__":
    sys.exit(main())
