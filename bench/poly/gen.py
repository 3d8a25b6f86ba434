#!/usr/bin/env python3
"""Writes benchmark diagrams for poly: braid closures as crossing-list knot files
(<name>.poly) and as PD codes for the peer (<name>.pd, one Python list).

    gen.py <dir> torus <p> <q>
    gen.py <dir> random <strands> <crossings> <seed>
    gen.py <dir> cable <p> <q>        the zero-framed 2-cable of T(p,q), on 2p strands

Strands run downwards; at generator +-g the strands at positions g and g+1 cross.
A positive generator passes the strand from position g to g+1 under the other one.
PD X[i,j,k,l] starts at the incoming under strand and goes counterclockwise; in
crossing-list terms c = i, d = j, a = k, b = l.
"""
import os
import random
import sys


def braid_pd(strands, word):
    edge = list(range(1, strands + 1))
    nxt = strands + 1
    pd, signs = [], []
    for g in word:
        p = abs(g) - 1
        tl, tr = edge[p], edge[p + 1]
        bl, br = nxt, nxt + 1
        nxt += 2
        pd.append([tl, bl, br, tr] if g > 0 else [tr, tl, bl, br])
        signs.append(1 if g > 0 else -1)
        edge[p], edge[p + 1] = bl, br
    rename = {edge[s]: s + 1 for s in range(strands)}
    pd = [[rename.get(e, e) for e in x] for x in pd]
    labels = {e: i + 1 for i, e in enumerate(sorted({e for x in pd for e in x}))}
    return [[labels[e] for e in x] for x in pd], signs


def crossing_lines(pd, signs):
    letters = "cdab"
    ends = {}
    for i, x in enumerate(pd):
        for q in range(4):
            ends.setdefault(x[q], []).append((i, letters[q]))
    lines = []
    for i, x in enumerate(pd):
        line = f"{i + 1}{'+' if signs[i] > 0 else '-'}"
        for q in (2, 3, 0, 1):
            two = ends[x[q]]
            other = two[1] if two[0] == (i, letters[q]) else two[0]
            line += f"{other[0] + 1}{other[1]}"
        lines.append(line)
    return lines


def random_word(strands, length, seed):
    rng = random.Random(seed)
    while True:
        word = [rng.choice([1, -1]) * rng.randint(1, strands - 1) for _ in range(length)]
        if all(any(abs(g) == k for g in word) for k in range(1, strands)):
            return word


def cable2(word):
    """The 2-cable of a braid closure: every strand doubled, each generator four
    crossings of the two pairs, and as many negative full twists of the first pair as
    the writhe, so that the cable has framing zero."""
    out = []
    for g in word:
        k = abs(g)
        e = 1 if g > 0 else -1
        out += [e * 2 * k, e * (2 * k - 1), e * (2 * k + 1), e * 2 * k]
    writhe = sum(1 if g > 0 else -1 for g in word)
    out += [-1 if writhe > 0 else 1] * (2 * abs(writhe))
    return out


def main():
    out, kind = sys.argv[1], sys.argv[2]
    if kind == "torus":
        p, q = int(sys.argv[3]), int(sys.argv[4])
        word = [g for _ in range(q) for g in range(1, p)]
        name, strands = f"T({p},{q})", p
    elif kind == "cable":
        p, q = int(sys.argv[3]), int(sys.argv[4])
        word = cable2([g for _ in range(q) for g in range(1, p)])
        name, strands = f"cable2-T({p},{q})", 2 * p
    else:
        strands, length, seed = (int(a) for a in sys.argv[3:6])
        word = random_word(strands, length, seed)
        name = f"braid-{strands}x{length}-s{seed}"
    pd, signs = braid_pd(strands, word)
    base = os.path.join(out, name)
    with open(base + ".poly", "w") as f:
        f.write(name + "\n" + "\n".join(crossing_lines(pd, signs)) + "\n\n")
    with open(base + ".pd", "w") as f:
        f.write(repr(pd) + "\n")
    print(name)


if __name__ == "__main__":
    main()
