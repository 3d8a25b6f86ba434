#!/usr/bin/env python3
"""Writes regina-jones.tsv: Jones polynomials computed by Regina
(regina-python, Link.jones(), whose variable x is the square root of t) for the t-form
tests.  Run on purpose, with regina-python; check the diff before committing.

Rows are "kind<TAB>code<TAB>Regina's jones()":
  pd      a PD code as pdjones reads it; the polynomial of that diagram
  cable2  a signed Gauss code as cabling reads it; the polynomial of the knot's
          zero-framed 2-strand cable (Regina's parallel(2, Framing.Seifert))

    regina-python regina_jones.py ../../../data/knots-upto-11.tsv regina-jones.tsv
"""
import sys

import regina


def pd_text(pd):
    return "PD[" + ", ".join("X[" + ",".join(str(e) for e in x) + "]" for x in pd) + "]"


def main():
    census = sys.argv[1]
    rows = []
    with open(census) as f:
        next(f)
        for line in f:
            name, crossings, dt, pd, gauss = line.rstrip("\n").split("\t")[:5]
            crossings = int(crossings)
            if crossings > 9:
                continue
            knot = regina.Link.fromPD(eval(pd[2:].replace("X", "")))
            rows.append(("pd", pd, str(knot.jones())))
            if crossings <= 7:
                cable = knot.parallel(2, regina.Framing.FRAMING_SEIFERT)
                rows.append(("cable2", gauss, str(cable.jones())))
    # Links: even and odd numbers of components, both chiralities, and a cable given
    # to pdjones as a PD code.
    links = [
        regina.ExampleLink.hopf(),
        regina.ExampleLink.whitehead(),
        regina.ExampleLink.borromean(),
        regina.ExampleLink.torus(2, 4),
        regina.ExampleLink.torus(3, 3),
        regina.ExampleLink.torus(4, 4),
        regina.ExampleLink.trefoilRight().parallel(2, regina.Framing.FRAMING_SEIFERT),
        regina.ExampleLink.figureEight().parallel(3, regina.Framing.FRAMING_SEIFERT),
    ]
    mirrored = []
    for link in links[:4]:
        m = regina.Link(link)
        m.reflect()
        mirrored.append(m)
    for link in links + mirrored:
        rows.append(("pd", pd_text(link.pdData()), str(link.jones())))
    out = sys.argv[2]
    with open(out, "w") as f:
        f.write("# Made by regina_jones.py with Regina " + regina.versionString() + "\n")
        for row in rows:
            f.write("\t".join(row) + "\n")


if __name__ == "__main__":
    main()
