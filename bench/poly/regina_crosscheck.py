#!/usr/bin/env python3
"""Cross-check of poly against Regina's homflyLM on random braid closures (run by hand).

    regina-python bench/poly/regina_crosscheck.py <poly-binary> [count] [max-crossings] [strands]

With `strands` every closure has that many strands and at least half of max-crossings
crossings (Regina's treewidth algorithm makes these large ones quick).

Writes every diagram as a knot file, runs poly on it in a scratch directory, reads the
rows of H back and compares them with Regina's homflyLM of the same PD code.  Prints
the first disagreement and exits 1, else a summary line.
"""
import os
import random
import subprocess
import sys
import tempfile

import regina

HERE = os.path.dirname(os.path.abspath(sys.argv[0])) if os.path.exists(sys.argv[0]) else os.getcwd()
sys.path.insert(0, HERE)
from gen import braid_pd, crossing_lines  # noqa: E402


def parse_rows(text, mbase):
    """The rows of H: row i holds m^(mbase + i); the m^0 row is bracketed as a whole."""
    rows = []
    for line in text.split("\n")[1:]:
        if line.strip() == "":
            break
        rows.append(line.strip())
    poly = {}
    for i, r in enumerate(rows):
        if r.count("[") == 2:
            assert mbase + i == 0, "the bracketed row is not m^0"
            r = r[1:-1]
        toks = r.split()
        centre = next(k for k, t in enumerate(toks) if t.startswith("["))
        for k, t in enumerate(toks):
            v = int(t.strip("[]"))
            if v:
                poly[(k - centre, mbase + i)] = v
    return poly


def main():
    poly_bin = os.path.abspath(sys.argv[1])
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    maxc = int(sys.argv[3]) if len(sys.argv) > 3 else 60
    fixed = int(sys.argv[4]) if len(sys.argv) > 4 else 0
    rng = random.Random(7)
    work = tempfile.mkdtemp()
    for case in range(count):
        strands = fixed or rng.randint(2, 6)
        length = rng.randint(maxc // 2, maxc) if fixed else rng.randint(4, maxc)
        word = [rng.choice([1, -1, 1]) * rng.randint(1, strands - 1) for _ in range(length)]
        if not all(any(abs(g) == k for g in word) for k in range(1, strands)):
            continue
        pd, signs = braid_pd(strands, word)
        path = os.path.join(work, "k.poly")
        with open(path, "w") as f:
            f.write("x\n" + "\n".join(crossing_lines(pd, signs)) + "\n\n")
        if os.path.exists(os.path.join(work, "liss.out")):
            os.remove(os.path.join(work, "liss.out"))
        out = subprocess.run([poly_bin, path], cwd=work, capture_output=True, text=True, timeout=600).stdout
        link = regina.Link.fromPD(pd)
        ours = parse_rows(out, 1 - link.countComponents())
        h = link.homflyLM(regina.ALG_TREEWIDTH) if fixed else link.homflyLM()
        theirs = {}
        for lm, c in _terms(h):
            theirs[lm] = theirs.get(lm, 0) + c
        if ours != theirs:
            print("DISAGREE", strands, word)
            print(" ours  ", sorted(ours.items()))
            print(" regina", sorted(theirs.items()))
            sys.exit(1)
    print(f"{count} braid closures agree")


def _terms(h):
    # Regina's Laurent2 prints l as x and m as y, e.g. "x^-2 y^2 - 2 x^-2 - x^-4".
    s = h.str() if hasattr(h, "str") else str(h)
    s = s.replace(" - ", " + -").replace("- ", "-")
    for term in s.split(" + "):
        term = term.strip()
        if not term or term == "0":
            continue
        coef, l, m = 1, 0, 0
        parts = term.split()
        rest = []
        for p in parts:
            if p.startswith("x"):
                l = int(p[2:]) if "^" in p else 1
            elif p.startswith("-x"):
                coef = -coef
                l = int(p[3:]) if "^" in p else 1
            elif p.startswith("y"):
                m = int(p[2:]) if "^" in p else 1
            elif p.startswith("-y"):
                coef = -coef
                m = int(p[3:]) if "^" in p else 1
            else:
                rest.append(p)
        for p in rest:
            coef *= int(p)
        yield (l, m), coef


main()
