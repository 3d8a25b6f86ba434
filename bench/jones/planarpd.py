#!/usr/bin/env python3
"""Writes PD codes of random knot diagrams that are not braid closures, for the Jones
benchmarks and the order tests.

  planarpd.py walk V N SEED   N projections of closed random walks of V unit steps
  planarpd.py cube V N SEED   N projections of closed polygons of V points uniform in a cube

A closed polygon in space is projected to the plane along z; every pair of edges whose
shadows cross gives a crossing, over for the edge that is higher there.  The diagram is
a random 4-valent plane graph with random crossing choices: its crossings lie all over
the plane, its shape follows no braid axis.  Crossings are numbered in the order the
pairs of edges are examined (edge i against every later edge), not along the knot, and
the labels of the edges rise by one along the knot from a random edge, as PD codes
require.  A walk of V steps gives about V log V crossings and a thin diagram; a cube
polygon about V^2 / 10 crossings and a dense one.
"""
import math
import random
import sys


def walkpolygon(rng, v):
    """V unit steps in random directions, the last steps bent to close the walk."""
    pts = [(0.0, 0.0, 0.0)]
    for _ in range(v - 1):
        z = rng.uniform(-1, 1)
        t = rng.uniform(0, 2 * math.pi)
        r = math.sqrt(1 - z * z)
        x, y, w = pts[-1]
        pts.append((x + r * math.cos(t), y + r * math.sin(t), w + z))
    # Spread the closing gap over all points, so that no edge is much longer than 1.
    gx, gy, gz = pts[-1]
    return [(x - gx * i / v, y - gy * i / v, z - gz * i / v) for i, (x, y, z) in enumerate(pts)]


def cubepolygon(rng, v):
    return [(rng.random(), rng.random(), rng.random()) for _ in range(v)]


def crossings_of(pts):
    """(edge i, parameter on i, edge j, parameter on j, i over j) for every crossing."""
    v = len(pts)
    found = []
    for i in range(v):
        ax, ay, az = pts[i]
        bx, by, bz = pts[(i + 1) % v]
        for j in range(i + 2, v):
            if i == 0 and j == v - 1:
                continue  # neighbours around the closing point
            cx, cy, cz = pts[j]
            dx, dy, dz = pts[(j + 1) % v]
            den = (bx - ax) * (dy - cy) - (by - ay) * (dx - cx)
            if den == 0:
                continue
            s = ((cx - ax) * (dy - cy) - (cy - ay) * (dx - cx)) / den
            t = ((cx - ax) * (by - ay) - (cy - ay) * (bx - ax)) / den
            if 0 < s < 1 and 0 < t < 1:
                zi = az + s * (bz - az)
                zj = cz + t * (dz - cz)
                found.append((i, s, j, t, zi > zj))
    return found


def diagram_pd(pts, rng):
    v = len(pts)
    found = crossings_of(pts)
    # The crossings met along the knot, edge by edge, in order along each edge.
    along = []
    for k, (i, s, j, t, _) in enumerate(found):
        along.append((i, s, k))
        along.append((j, t, k))
    along.sort()
    if not along:
        return None
    shift = rng.randrange(len(along))
    along = along[shift:] + along[:shift]
    m = len(along)
    # Passage p runs into the crossing along[p] on edge label p + 1 and leaves it on label
    # p + 2 (wrapping): labels rise by one along the knot.
    into = {}
    for p, (_, _, k) in enumerate(along):
        into.setdefault(k, []).append(p)
    code = []
    for k, (i, s, j, t, i_over) in enumerate(found):
        p, q = into[k]
        # p and q: the passages along edges i and j (in the order met from the shift).
        pi, pj = (p, q) if along[p][0] == i and along[p][1] == s else (q, p)
        under, over = (pj, pi) if i_over else (pi, pj)
        eu, eo = (j, i) if i_over else (i, j)
        ux, uy = direction(pts, eu)
        ox, oy = direction(pts, eo)
        a, c = under % m + 1, (under + 1) % m + 1
        b_in, b_out = over % m + 1, (over + 1) % m + 1
        # Counter-clockwise from the incoming under-edge: the incoming over-edge comes next
        # when the over-strand runs to the left of the under-strand.
        if ux * oy - uy * ox > 0:
            code.append((a, b_in, c, b_out))
        else:
            code.append((a, b_out, c, b_in))
    return "PD[" + ", ".join("X[%d,%d,%d,%d]" % x for x in code) + "]"


def direction(pts, e):
    ax, ay, _ = pts[e]
    bx, by, _ = pts[(e + 1) % len(pts)]
    return bx - ax, by - ay


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in ("walk", "cube"):
        sys.exit("usage: planarpd.py walk|cube V N SEED")
    kind, v, n, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    rng = random.Random(seed)
    made = 0
    while made < n:
        pts = walkpolygon(rng, v) if kind == "walk" else cubepolygon(rng, v)
        code = diagram_pd(pts, rng)
        if code:
            print(code)
            made += 1


if __name__ == "__main__":
    main()
