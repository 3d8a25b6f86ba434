# Makes reducer/tests/data/realisability.tsv: DT codes with and without a
# planar realisation, told apart by means that share nothing with the reducer:
#
#   * up to 12 crossings, Euler's formula by brute force: the code is
#     realisable exactly when some choice of the cyclic order at each crossing
#     (2^(n-1) up to reflection) gives a closed surface with n + 2 faces, since
#     V - E + F = n - 2n + F = 2 is the sphere;
#   * Regina (regina-python): Link.fromDT builds a knot whose 4-valent graph is
#     checked for a planar cell structure (graph().cells().isValid()).  fromDT
#     does not test planarity itself, and on codes whose chords fall into
#     several non-interlaced groups (kinks, connected sums) it may pick a
#     non-planar embedding of a realisable code, so only its "planar" is taken
#     as proof; it must never say so of a code Euler's formula refuses.
#
# Rows above 12 crossings are kept only when Regina proves them planar.
#
#   regina-python make-realisability.py census.tsv out.tsv
#
# Kinds of code (fixed seed):
#   random    a random pairing of odd with even points, random signs;
#   even      a random pairing in which any two chords that do not cross are
#             both crossed by an even number of chords: the codes that a
#             parity count alone cannot refuse;
#   swapped   a census code with two partners exchanged, so most are one
#             transposition away from planar;
#   enlarged  a census knot after random Reidemeister moves (Regina), so with
#             kinks, bigons and non-alternating passes;
#   composite two census codes joined into a connected sum, sometimes with the
#             second nested at a random point of the first;
#   kinked    a census code with a kink inserted at a random point (a
#             nugatory crossing that no other chord interlaces).
# Rows: kind <tab> realisable (1 or 0) <tab> crossings, 0, signed entries.
import random
import sys

import regina

census_path, out_path = sys.argv[1], sys.argv[2]
rng = random.Random(20240611)


def regina_verdict(entries):
    try:
        k = regina.Link.fromDT(entries)
    except regina.InvalidArgument:
        return False
    return k.graph().cells().isValid()


def partner_row(entries):
    np = 2 * len(entries)
    a = [0] * (np + 1)
    for k, e in enumerate(entries):
        i, p = 2 * k + 1, abs(e)
        a[i], a[p] = p, i
    return a


def euler_verdict(entries):
    """Brute force over the cyclic orders at the crossings."""
    a = partner_row(entries)
    np = len(a) - 1
    n = np // 2
    # Half-edges at point x: 4x+0 arriving (from edge x-1), 4x+1 leaving
    # (onto edge x).  A crossing joins the points x (odd) and a[x].  Its
    # cyclic order is (in_x, in_p, out_x, out_p) or (in_x, out_p, out_x, in_p).
    odd = list(range(1, np, 2))
    for bits in range(1 << (n - 1)):
        nxt = {}
        for k, x in enumerate(odd):
            p = a[x]
            flip = k > 0 and (bits >> (k - 1)) & 1
            order = [(x, 0), (p, 0), (x, 1), (p, 1)] if not flip else [(x, 0), (p, 1), (x, 1), (p, 0)]
            for j in range(4):
                nxt[order[j]] = order[(j + 1) % 4]
        # Each half-edge's other end: leaving x reaches point x+1 arriving.
        other = {}
        for x in range(1, np + 1):
            y = x % np + 1
            other[(x, 1)] = (y, 0)
            other[(y, 0)] = (x, 1)
        # A face: from a half-edge, cross the edge, then turn to the next
        # half-edge in the rotation at the far crossing.
        seen = set()
        faces = 0
        for h in nxt:
            if h in seen:
                continue
            faces += 1
            while h not in seen:
                seen.add(h)
                h = nxt[other[h]]
        if faces == n + 2:
            return True
    return False


def verdict(entries):
    """True or False, or None when neither means decides."""
    r = regina_verdict(entries)
    if len(entries) > 12:
        return True if r else None
    e = euler_verdict(entries)
    if r and not e:
        sys.exit("Regina finds a planar embedding of %s, Euler's formula none" % entries)
    return e


def census_codes():
    out = []
    with open(census_path) as f:
        for line in f:
            if line.startswith("name\t"):
                continue
            dt = line.split("\t")[2].split()
            out.append([int(v) for v in dt[2:]])
    return out


def to_entries(a, levels):
    return [a[i] * levels[i] for i in range(1, len(a), 2)]


def from_entries(entries):
    a = partner_row(entries)
    lv = [0] * len(a)
    for k, e in enumerate(entries):
        i = 2 * k + 1
        lv[i] = 1 if e > 0 else -1
        lv[abs(e)] = -lv[i]
    return a, lv


def insert_kink(entries, at):
    """A kink on edge `at` (two new consecutive points), renumbered."""
    a, lv = from_entries(entries)
    np = len(a) - 1
    walk = list(range(1, np + 1))
    walk = walk[:at] + ["k1", "k2"] + walk[at:]
    num = {w: i + 1 for i, w in enumerate(walk)}
    b = [0] * (np + 3)
    g = [0] * (np + 3)
    for x in range(1, np + 1):
        b[num[x]], g[num[x]] = num[a[x]], lv[x]
    b[num["k1"]], b[num["k2"]] = num["k2"], num["k1"]
    s = rng.choice([1, -1])
    g[num["k1"]], g[num["k2"]] = s, -s
    # Later points move on by two, so odd points keep even partners.
    return to_entries(b, g)


def compose(e1, e2, at):
    """e2's walk spliced into e1's walk after point `at` of e1."""
    a1, g1 = from_entries(e1)
    a2, g2 = from_entries(e2)
    n1, n2 = len(a1) - 1, len(a2) - 1
    walk = [("a", x) for x in range(1, at + 1)] + [("b", x) for x in range(1, n2 + 1)] + \
           [("a", x) for x in range(at + 1, n1 + 1)]
    num = {w: i + 1 for i, w in enumerate(walk)}
    b = [0] * (n1 + n2 + 1)
    g = [0] * (n1 + n2 + 1)
    for (side, x) in walk:
        arr, lev = (a1, g1) if side == "a" else (a2, g2)
        b[num[(side, x)]] = num[(side, arr[x])]
        g[num[(side, x)]] = lev[x]
    return to_entries(b, g)


def enlarge(entries, moves):
    L = regina.Link.fromDT(entries)
    done = tries = 0
    while done < moves and tries < 500:
        tries += 1
        c = L.crossing(rng.randrange(L.size()))
        s = c.upper() if rng.random() < 0.5 else c.lower()
        r = rng.random()
        if r < 0.2:
            ok = L.r1(s, rng.randrange(2), rng.choice([1, -1]))
        elif r < 0.6:
            c2 = L.crossing(rng.randrange(L.size()))
            ok = L.r2(s, rng.randrange(2), c2.upper() if rng.random() < 0.5 else c2.lower(), rng.randrange(2))
        else:
            ok = L.r3(L.crossing(rng.randrange(L.size())), rng.randrange(2))
        done += 1 if ok else 0
    return [int(v) for v in L.dt().split()]


census = census_codes()
small = [e for e in census if len(e) <= 6]
rows = []


def add(kind, entries):
    if not 1 <= len(entries) <= 49:
        return
    r = verdict(entries)
    if r is None:
        return
    rows.append((kind, 1 if r else 0, entries))


def swap_two(e):
    e = list(e)
    i, j = rng.sample(range(len(e)), 2)
    e[i], e[j] = abs(e[j]) * (1 if e[i] > 0 else -1), abs(e[i]) * (1 if e[j] > 0 else -1)
    return e


# random pairings of 3..12 crossings, most of the larger ones without a realisation
for _ in range(120):
    n = rng.randint(3, 12)
    evens = list(range(2, 2 * n + 1, 2))
    rng.shuffle(evens)
    add("random", [e * rng.choice([1, -1]) for e in evens])


def even_common_crossings(entries):
    a = partner_row(entries)
    np = len(a) - 1
    chords = [(i, a[i]) for i in range(1, np, 2)]

    def crossed(c):
        lo, hi = min(c), max(c)
        return {k for k, d in enumerate(chords) if (lo < d[0] < hi) != (lo < d[1] < hi)}

    sets = [crossed(c) for c in chords]
    return all(k in sets[l] or len(sets[k] & sets[l]) % 2 == 0
               for k in range(len(chords)) for l in range(k + 1, len(chords)))


wanted = {0: 25, 1: 10}
while any(wanted.values()):
    n = rng.randint(6, 10)
    evens = list(range(2, 2 * n + 1, 2))
    rng.shuffle(evens)
    entries = [e * rng.choice([1, -1]) for e in evens]
    if not even_common_crossings(entries):
        continue
    r = 1 if verdict(entries) else 0
    if wanted[r] > 0:
        wanted[r] -= 1
        rows.append(("even", r, entries))
# census codes with two partners exchanged
for _ in range(100):
    add("swapped", swap_two(rng.choice(census)))
# Reidemeister-enlarged census knots
for _ in range(40):
    add("enlarged", enlarge(rng.choice(census), rng.randint(3, 20)))
# connected sums of small knots, plain and nested, and with two partners
# exchanged; and a few larger ones
for _ in range(30):
    e1, e2 = rng.choice(small), rng.choice(small)
    add("composite", compose(e1, e2, rng.randrange(2 * len(e1) + 1)))
for _ in range(30):
    e1, e2 = rng.choice(small), rng.choice(small)
    add("composite", swap_two(compose(e1, e2, rng.randrange(1, 2 * len(e1)))))
for _ in range(10):
    e1, e2 = rng.choice(census), rng.choice(census)
    add("composite", compose(e1, e2, rng.randrange(2 * len(e1) + 1)))
# kinks on census codes, and on the same with two partners exchanged
for _ in range(20):
    e = rng.choice(census)
    add("kinked", insert_kink(e, rng.randrange(2 * len(e) + 1)))
for _ in range(20):
    e = rng.choice(census)
    add("kinked", swap_two(insert_kink(e, rng.randrange(2 * len(e) + 1))))

with open(out_path, "w") as f:
    f.write("kind\trealisable\tdt\n")
    for kind, r, entries in rows:
        f.write("%s\t%d\t%d 0 %s\n" % (kind, r, len(entries), " ".join(str(v) for v in entries)))
missed = sum(1 for _, r, e in rows if r and not regina_verdict(e))
print("%d rows, %d realisable; Regina found no planar embedding of %d of them"
      % (len(rows), sum(r for _, r, _ in rows), missed), file=sys.stderr)
