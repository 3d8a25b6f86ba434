# Writes data/regina.tsv: codes and Jones polynomials made by Regina, for knotconv's tests.
# Run with regina-python (Debian package regina-normal) from this folder:
#   regina-python make-regina-fixtures.py
# Columns: kind (knot, link, braid), name, Regina's pdData, its gauss, orientedGauss, dt and
# alphabetical dt (knots; "-" otherwise), a braid word ("-" unless kind is braid), the
# Jones polynomial as "coef:exp" terms in Regina's variable x = t^(1/2) (= A^-2), and the
# Jones polynomials of what Regina reads back from its gauss and its dt (fromGauss,
# fromDT; knots), which its gauss() and dt() do not promise to be the same chirality.
import regina

E = regina.ExampleLink


def jones_terms(link):
    p = link.jones()
    return " ".join("%s:%d" % (p[e], e) for e in range(p.minExp(), p.maxExp() + 1) if p[e] != 0)


def row(kind, name, link, braid="-"):
    knot = link.countComponents() == 1
    cols = [kind, name, str(link.pdData()).replace("], [", "],[")]
    if knot:
        cols += [link.gauss(), link.orientedGauss(), link.dt(), link.dt(True) if link.size() <= 26 else "-"]
    else:
        cols += ["-"] * 4
    cols += [braid, jones_terms(link)]
    if knot:
        cols += [jones_terms(regina.Link.fromGauss(link.gauss())), jones_terms(regina.Link.fromDT(link.dt()))]
    else:
        cols += ["-", "-"]
    return "\t".join(cols)


rows = []
for name, link in [("trefoil", E.trefoil()), ("figureEight", E.figureEight()),
                   ("conway", E.conway()), ("kinoshitaTerasaka", E.kinoshitaTerasaka()),
                   ("torus(3,5)", E.torus(3, 5)), ("torus(2,7)", E.torus(2, 7)),
                   ("gst", E.gst())]:
    rows.append(row("knot", name, link))
# Composite and kinked diagrams, as Regina realises their DT codes.
for dt in ["4 6 2 10 12 8", "4 6 2 -10 -12 -8", "2 4 6", "4 2", "6 8 2 4 12 10"]:
    try:
        rows.append(row("knot", "fromDT(%s)" % dt, regina.Link.fromDT(dt)))
    except Exception:
        pass
for name, link in [("hopf", E.hopf()), ("whitehead", E.whitehead()),
                   ("borromean", E.borromean()), ("torus(2,4)", E.torus(2, 4)),
                   ("torus(3,3)", E.torus(3, 3)), ("torus(4,6)", E.torus(4, 6))]:
    rows.append(row("link", name, link))
# Torus links are braid closures: T(p, q) closes (s_1 ... s_{p-1})^q; Regina's have
# positive crossings, the generators' sign here.
for p, q in [(2, 3), (2, 4), (3, 4), (3, 3), (4, 3), (2, 5)]:
    link = E.torus(p, q)
    assert all(link.crossing(i).sign() > 0 for i in range(link.size()))
    word = " ".join(str(i) for _ in range(q) for i in range(1, p))
    rows.append(row("braid", "torus(%d,%d)" % (p, q), link, word))

with open("data/regina.tsv", "w") as out:
    out.write("# made by make-regina-fixtures.py with Regina %s\n" % regina.versionString())
    for r in rows:
        out.write(r + "\n")
