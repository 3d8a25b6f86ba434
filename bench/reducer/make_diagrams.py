# Makes census diagrams larger with random Reidemeister moves, using Regina
# (regina-python).  For every knot of the census table: kinks (R1), bigons (R2
# pushing one arc across another of the same face) and triangle moves (R3,
# which turn bigons into passes that no bigon test sees).  Fixed seed.
#
#   regina-python make_diagrams.py census.tsv out.tsv seed moves
#
# Writes: name <tab> census crossings <tab> crossings, 0, signed DT entries.
import random
import sys

import regina

census, out, seed, moves = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
rng = random.Random(seed)


def strand(L):
    c = L.crossing(rng.randrange(L.size()))
    return c.upper() if rng.random() < 0.5 else c.lower()


def enlarge(L):
    done = 0
    tries = 0
    while done < moves and tries < 2000:
        tries += 1
        r = rng.random()
        if r < 0.15:
            ok = L.r1(strand(L), rng.randrange(2), rng.choice([1, -1]))
        elif r < 0.55:
            ok = L.r2(strand(L), rng.randrange(2), strand(L), rng.randrange(2))
        else:
            ok = L.r3(L.crossing(rng.randrange(L.size())), rng.randrange(2))
        if ok:
            done += 1
    # A final triangle move on a crossing of the last bigon keeps most
    # diagrams from ending on a plain bigon.
    for _ in range(50):
        if L.r3(L.crossing(rng.randrange(L.size())), rng.randrange(2)):
            break


with open(census) as f, open(out, "w") as g:
    for line in f:
        if line.startswith("name\t"):
            continue
        name, crossings, dt = line.rstrip("\n").split("\t")[:3]
        L = regina.Link.fromDT(" ".join(dt.split()[2:]))
        enlarge(L)
        if L.size() > 49:
            continue
        g.write("%s\t%s\t%d 0 %s\n" % (name, crossings, L.size(), L.dt()))
