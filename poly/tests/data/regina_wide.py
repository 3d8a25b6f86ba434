#!/usr/bin/env python3
"""Writes the fixture of a long 4-strand braid closure whose H-polynomial has
coefficients past 128 bits, with Regina's homflyLM() (regina-python).  Run on purpose:

    regina-python regina_wide.py regina-wide.tsv

Rows, tab-separated: title, poly's crossing lines (joined by blanks, made from Regina's
PD code as regina_homfly.py makes them), then the terms of homflyLM() as
l,m,coefficient separated by blanks.
"""
import os
import sys

import regina

sys.path.insert(0, os.path.dirname(os.path.abspath(sys.argv[0])))
from regina_homfly import crossing_lines  # noqa: E402


def braid_pd(strands, word):
    """A PD code of the closure of the braid word (generators +-1 .. +-(strands-1)),
    drawn upwards: X[a,b,c,d] starts at the incoming under strand, counterclockwise."""
    first = list(range(1, strands + 1))
    at = list(first)
    fresh = strands + 1
    crossings = []
    for g in word:
        i = abs(g) - 1
        left_in, right_in = at[i], at[i + 1]
        left_out, right_out = fresh, fresh + 1  # left_out leaves at position i + 1
        fresh += 2
        if g > 0:  # the strand from the left passes under
            crossings.append([left_in, right_in, left_out, right_out])
        else:
            crossings.append([right_in, left_out, right_out, left_in])
        at[i], at[i + 1] = right_out, left_out
    closing = {at[p]: first[p] for p in range(strands)}
    closed = [[closing.get(e, e) for e in x] for x in crossings]
    label = {e: k + 1 for k, e in enumerate(sorted({e for x in closed for e in x}))}
    return [[label[e] for e in x] for x in closed]


def terms(text):
    """homflyLM() as printed, back to (l, m, coefficient) triples."""
    out = []
    for piece in text.replace(" - ", " + -").split(" + "):
        sign = 1
        if piece.startswith("-"):
            sign, piece = -1, piece[1:]
        coef, l, m = 1, 0, 0
        for factor in piece.split(" "):
            if factor.startswith("l"):
                l = int(factor[2:]) if "^" in factor else 1
            elif factor.startswith("m"):
                m = int(factor[2:]) if "^" in factor else 1
            else:
                coef = int(factor)
        out.append((l, m, sign * coef))
    return out


def main():
    word = [1, 2, 3, 2, 1, 3, 2, 2, 1, 3] * 24
    link = regina.Link.fromPD(braid_pd(4, word))
    h = link.homflyLM()
    row = ["4-strand braid closure, 240 crossings",
           " ".join(crossing_lines(link.pdData())),
           " ".join(f"{l},{m},{c}" for l, m, c in terms(h.str("l", "m")))]
    with open(sys.argv[1], "w") as f:
        f.write("# Made by regina_wide.py with Regina " + regina.versionString() + "\n")
        f.write("\t".join(row) + "\n")


if __name__ == "__main__":
    main()
