"""Peer timing with Regina: the Jones polynomials of PD codes, or of their cables.

  regina-python peer.py FILE [CABLES]

Reads one PD code per line of FILE; with CABLES = n > 1 it takes the zero-framed
(Seifert-framed) n-parallel cable of each first.  Prints each polynomial in the plain
form of pdjones (A-exponents; Regina's variable is x = sqrt(t) = A^-2), a tab, and the
seconds spent so far in Regina's parallel() and jones() alone (so that a run cut short
by a timeout still tells how long the finished codes took).  Then it repeats the whole
file until half a second has passed and prints "pass-seconds S", the mean time of one
pass, as jonesbench does for this project's library.
"""
import sys
import time

import regina


def seifert():
    framing = regina.Framing
    return getattr(framing, "Seifert", None) or getattr(framing, "FRAMING_SEIFERT")


def plain(laurent):
    """Regina's Laurent polynomial in x = A^-2, written as pdjones writes one in A."""
    if laurent.isZero():
        return ""
    terms = []
    for e in range(laurent.maxExp(), laurent.minExp() - 1, -1):
        c = int(str(laurent[e]))
        if c == 0:
            continue
        a = -2 * e
        s = "-" if c == -1 else "+" if c == 1 else "%+d" % c
        if a != 0:
            s += "A" + ("" if a == 1 else "^%d" % a)
        elif abs(c) == 1:
            s += "1"
        terms.append(s)
    return "".join(terms)


def main():
    cables = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    framing = seifert()
    spent = 0.0
    with open(sys.argv[1]) as f:
        codes = [line.strip() for line in f if line.strip()]

    # Regina keeps a computed Jones polynomial with its link, so every evaluation starts
    # from a link freshly built from the code (outside the timed part).
    def evaluate(text):
        link = regina.Link.fromPD(text)
        start = time.perf_counter()
        if cables > 1:
            link = link.parallel(cables, framing)
        jones = link.jones()
        return jones, time.perf_counter() - start

    for text in codes:
        jones, seconds = evaluate(text)
        spent += seconds
        print("%s\t%.6f" % (plain(jones), spent), flush=True)
    passes = 1
    while spent < 0.5 and codes:
        for text in codes:
            spent += evaluate(text)[1]
        passes += 1
    print("pass-seconds %.6f" % (spent / passes))


main()
