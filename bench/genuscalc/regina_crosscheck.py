# Cross-check of genuscalc against Regina (run by hand, not part of the test suite;
# Regina is a peer, never a dependency):
#   regina-python bench/genuscalc/regina_crosscheck.py <build>/bin/genuscalc <count> <seed>
# For random braid words on 2 to 5 strands (written with spaces, or with commas
# and braces) and random pretzel lines with odd twists on 1 to 3 levels (every
# level present, so the diagram is one piece), the link is written as a PD code,
# Regina computes its HOMFLY-PT polynomial, a = 1 gives the Conway polynomial,
# z = s - 1/s (s^2 = t) the Alexander polynomial; it must equal genuscalc's
# printed polynomial up to a unit +-t^k.
import os
import random
import re
import subprocess
import sys
import tempfile

import regina

G = sys.argv[1]
N = int(sys.argv[2]); seed = int(sys.argv[3])
random.seed(seed)

# The closed braid as a PD code: X[a, b, c, d] lists the incoming under-strand
# first, then the others counterclockwise; the braid runs upwards and a positive
# generator takes the left strand under the right one.
def braid_pd(word, strands):
    lab = list(range(1, strands + 1))   # current label at each position (1-based index-1)
    nxt = strands + 1
    crossings = []
    for x in word:
        i = abs(x) - 1
        a, b = lab[i], lab[i + 1]
        c, d = nxt, nxt + 1; nxt += 2
        # strand a (left) goes to position i+1 (label d), b goes to position i (label c)
        if x > 0:
            crossings.append([a, b, d, c])     # a->d under
        else:
            crossings.append([b, d, c, a])     # b->c under
        lab[i], lab[i + 1] = c, d
    # close: final label at position p is identified with initial label p+1
    ident = {lab[p]: p + 1 for p in range(strands)}
    pd = [[ident.get(v, v) for v in X] for X in crossings]
    used = sorted({v for X in pd for v in X})
    ren = {v: k + 1 for k, v in enumerate(used)}
    return [[ren[v] for v in X] for X in pd]

# The surface of a pretzel line: a region of twist t on level l is a band with t
# half-twists between the discs l and l+1, whose two edges cross |t| times side by
# side (a horizontal twist of antiparallel strands).  Strand A enters from the
# lower left and leaves at the upper right, strand B from the lower right to the
# upper left; A zigzags up at odd and down at even crossings, and over and under
# alternate along it.  For t = +-1 this is the braid crossing of braid_pd.
def pretzel_pd(regions, strands):
    lab = list(range(1, strands + 1))
    nxt = strands + 1
    crossings = []
    for level, twist in regions:
        i = level - 1
        n = abs(twist)
        a = [lab[i]] + [nxt + k for k in range(n)]
        nxt += n
        b = [lab[i + 1]] + [nxt + k for k in range(n)]
        nxt += n
        for k in range(1, n + 1):
            a_in, a_out = a[k - 1], a[k]
            b_in, b_out = b[n - k], b[n - k + 1]
            if k % 2 == 1:
                crossings.append([a_in, b_in, a_out, b_out] if twist > 0 else [b_in, a_out, b_out, a_in])
            else:
                crossings.append([b_in, a_in, b_out, a_out] if twist > 0 else [a_in, b_out, a_out, b_in])
        lab[i], lab[i + 1] = b[n], a[n]
    ident = {lab[p]: p + 1 for p in range(strands)}
    pd = [[ident.get(v, v) for v in X] for X in crossings]
    used = sorted({v for X in pd for v in X})
    ren = {v: k + 1 for k, v in enumerate(used)}
    return [[ren[v] for v in X] for X in pd]


def parse_laurent2(text):
    terms = {}
    text = text.strip()
    if text == '0': return terms
    toks = re.split(r' (?=[+-] )', text)
    for t in toks:
        sign = 1
        t = t.strip()
        if t.startswith('- '): sign = -1; t = t[2:]
        elif t.startswith('+ '): t = t[2:]
        elif t.startswith('-'): sign = -1; t = t[1:]
        coef = 1; xp = 0; yp = 0
        for f in t.split(' '):
            m = re.fullmatch(r'([xy])(?:\^(-?\d+))?', f)
            if m:
                e = int(m.group(2)) if m.group(2) else 1
                if m.group(1) == 'x': xp = e
                else: yp = e
            else:
                coef = int(f)
        terms[(xp, yp)] = terms.get((xp, yp), 0) + sign * coef
    return terms

def alexander_from_homfly(h):
    # Conway: sum over terms with a = 1 -> coefficient of z^k
    conway = {}
    for (xp, yp), c in h.items():
        conway[yp] = conway.get(yp, 0) + c
    # z = s - s^-1 ; expand as Laurent polynomial in s
    total = {}
    for k, c in conway.items():
        if c == 0: continue
        # (s - 1/s)^k
        p = {0: 1}
        for _ in range(k):
            q = {}
            for e, v in p.items():
                q[e + 1] = q.get(e + 1, 0) + v
                q[e - 1] = q.get(e - 1, 0) - v
            p = q
        for e, v in p.items():
            total[e] = total.get(e, 0) + c * v
    total = {e: v for e, v in total.items() if v != 0}
    if not total: return []
    lo = min(total); hi = max(total)
    coeffs = [total.get(e, 0) for e in range(lo, hi + 1)]
    # only every second power of s occurs: these are powers of t
    assert all(coeffs[i] == 0 for i in range(1, len(coeffs), 2)), coeffs
    return coeffs[::2]

def normalise(c):
    c = list(c)
    while c and c[-1] == 0: c.pop()
    while c and c[0] == 0: c.pop(0)
    if c and c[-1] < 0: c = [-x for x in c]
    return c

def genuscalc_poly(line):
    with tempfile.NamedTemporaryFile('w', suffix='.txt', delete=False) as f:
        f.write(line + '\n'); name = f.name
    out = subprocess.run([G, name], capture_output=True, text=True).stderr
    os.unlink(name)
    m = re.search(r'Seifert matrix is: (.*)', out)
    d = m.group(1).count('[') - 1 if m.group(1) != '[]' else 0
    last = out.strip().splitlines()[-1]
    body = last[len('The Alexander polynomial is p(t) = '):-1]
    c = [0] * (d + 1)
    if body != '0':
        for term in body.split(' + '):
            mm = re.fullmatch(r'(-?\d+)(?: \* t(?:\^(\d+))?)?', term)
            k = 0
            if ' * t' in term: k = int(mm.group(2)) if mm.group(2) else 1
            c[k] = int(mm.group(1))
    return c

# Every second braid word is written the way the knot tables write it, with
# commas and braces; the form is picked by the input's number, so the words
# drawn for a seed do not depend on it.
def random_braid(table_form):
    strands = random.randint(2, 5)
    length = random.randint(strands - 1, 14)
    word = [random.choice([1, -1]) * (k + 1) for k in range(strands - 1)]
    word += [random.choice([1, -1]) * random.randint(1, strands - 1)
             for _ in range(length - len(word))]
    random.shuffle(word)
    if table_form:
        return '{' + ','.join(map(str, word)) + '}', braid_pd(word, strands)
    return ' '.join(map(str, word)), braid_pd(word, strands)


def random_pretzel():
    strands = random.randint(2, 4)
    count = random.randint(strands - 1, 7)
    levels = list(range(1, strands)) + [random.randint(1, strands - 1)
                                        for _ in range(count - strands + 1)]
    random.shuffle(levels)
    regions = [(l, random.choice([1, -1]) * random.choice([1, 1, 3, 3, 5])) for l in levels]
    # Upper-case letters keep the twist's sign.
    line = ''.join(chr(ord('A') + l - 1) + str(t) for l, t in regions)
    return line, pretzel_pd(regions, strands)


bad = 0
for n in range(N):
    line, pd = random_braid(n % 4 == 2) if n % 2 == 0 else random_pretzel()
    link = regina.Link.fromPD(pd)
    ours = normalise(genuscalc_poly(line))
    theirs = normalise(alexander_from_homfly(parse_laurent2(str(link.homflyAZ()))))
    if ours != theirs:
        bad += 1
        print('DIFFER', line, 'components', link.countComponents(), 'ours', ours, 'regina', theirs)
print('checked', N, 'inputs (braids and pretzels alternately), differences:', bad)
