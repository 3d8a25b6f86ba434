#!/usr/bin/env python3
"""Writes PD codes of braid closures, one per line, for the Jones benchmarks.

  braidpd.py torus P Q          the torus link T(P,Q): (s1 s2 ... s_{P-1})^Q on P strands
  braidpd.py random S C N SEED  N random braids on S strands with C crossings each
  braidpd.py word S w1 w2 ...   one braid word (generator i > 0 or its inverse -i)

Strands run upward; generator i crosses the strands at positions i and i+1 (1-based).
Edges are relabelled afterwards so that labels rise by one along every component, as
PD codes require.
"""
import random
import sys


def braid_pd(strands, word):
    label = list(range(strands))  # the edge now at each position
    nxt = strands
    crossings = []  # (pos0, pos1, pos2, pos3) of edge ids
    for g in word:
        i = abs(g) - 1
        a, b = label[i], label[i + 1]       # bottom-left, bottom-right
        na, nb = nxt, nxt + 1               # top-left, top-right
        nxt += 2
        if g > 0:   # bottom-right strand passes under, to the top-left
            crossings.append((b, nb, na, a))
        else:       # bottom-left strand passes under, to the top-right
            crossings.append((a, b, nb, na))
        label[i], label[i + 1] = na, nb
    # Close the braid: the top edge at each position is the bottom edge there.
    same = {label[p]: p for p in range(strands)}
    crossings = [tuple(same.get(e, e) for e in x) for x in crossings]
    # succ[e]: the edge that follows edge e through the crossing it runs into.
    succ = {}
    for g, x in zip(word, crossings):
        # under: x[0] -> x[2]; over: for g > 0 the over-strand goes bottom-left (x[3])
        # to top-right (x[1]); for g < 0 bottom-right (x[1]) to top-left (x[3]).
        succ[x[0]] = x[2]
        if g > 0:
            succ[x[3]] = x[1]
        else:
            succ[x[1]] = x[3]
    new = {}
    count = 0
    for start in sorted(succ):
        if start in new:
            continue
        e = start
        while e not in new:
            new[e] = count
            count += 1
            e = succ[e]
    return "PD[" + ", ".join(
        "X[%d,%d,%d,%d]" % tuple(new[e] + 1 for e in x) for x in crossings) + "]"


def main():
    kind = sys.argv[1]
    if kind == "torus":
        p, q = int(sys.argv[2]), int(sys.argv[3])
        print(braid_pd(p, list(range(1, p)) * q))
    elif kind == "random":
        s, c, n, seed = (int(v) for v in sys.argv[2:6])
        rng = random.Random(seed)
        for _ in range(n):
            word = [rng.randint(1, s - 1) * rng.choice((1, -1)) for _ in range(c)]
            print(braid_pd(s, word))
    elif kind == "word":
        s = int(sys.argv[2])
        print(braid_pd(s, [int(v) for v in sys.argv[3:]]))
    else:
        sys.exit("usage: braidpd.py torus P Q | random S C N SEED | word S w...")


if __name__ == "__main__":
    main()
