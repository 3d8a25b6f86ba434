"""The knottools module under python3: every function on census knots and a few links,
text and list input, refusals as exceptions, and calls from several threads at once.

Expected values come from data/knots-upto-11.tsv and knots-upto-11.poly (Regina 7.3),
from Regina 7.3 run on the links named below, and from the knot tables (Rolfsen).
"""

import csv
import math
import os
import re
import threading
import unittest

import knottools

CENSUS = os.environ.get(
    "KNOT_CENSUS",
    os.path.join(os.path.dirname(__file__), "..", "..", "data", "knots-upto-11.tsv"))

# A few census rows: the trefoil, the figure eight, both five-crossing knots, a
# non-alternating eight-crossing knot and the last eleven-crossing one.
KNOTS = ["3at_1 (DT: 3a_1)", "4ah_1 (DT: 4a_1)", "5ah_1 (DT: 5a_1)", "5at_1 (DT: 5a_2)",
         "8nh_1 (DT: 8n_1)", "11nh_185 (DT: 11n_185)"]


def read_census():
    with open(CENSUS, newline="") as f:
        rows = {r["name"]: r for r in csv.DictReader(f, delimiter="\t")}
    blocks = {}
    with open(CENSUS[:-len(".tsv")] + ".poly") as f:
        for block in f.read().split("\n\n"):
            lines = block.strip().split("\n")
            blocks[lines[0]] = lines
    return rows, blocks


ROWS, BLOCKS = read_census()


def plain_poly(text):
    """{exponent: coefficient} of a polynomial in the plain form, "-A^-16+2A^-12+1"."""
    terms = {}
    for sign, number, a, exp in re.findall(r"([+-]?)(\d*)(A?)(?:\^(-?\d+))?", text):
        if not number and not a:
            continue
        c = int(number) if number else 1
        terms[(int(exp) if exp else 1) if a else 0] = -c if sign == "-" else c
    return terms


def census_homfly(text):
    """{(l, m): coefficient} of the census column "coef:lpow:mpow ..."."""
    return {(int(l), int(m)): int(c) for c, l, m in (t.split(":") for t in text.split())}


def pd_lists(text):
    """Regina's pdData() form of a PD text."""
    return [[int(x) for x in c.split(",")] for c in re.findall(r"X\[([^\]]*)\]", text)]


def unit_normal(terms):
    """A Laurent polynomial up to units +-t^k: lowest exponent 0, top coefficient positive."""
    low, top = min(terms), max(terms)
    sign = 1 if terms[top] > 0 else -1
    return {e - low: sign * c for e, c in terms.items()}


# Links, from Regina 7.3: ExampleLink.hopf(), whitehead(), borromean(); pdData() as
# given, jones() in x = t^(1/2) written here in A (x^k = A^(-2k)), homflyLM() in x = l,
# y = m.
LINKS = [
    ("Hopf", [[1, 4, 2, 3], [4, 1, 3, 2]], {-10: -1, -2: -1},
     {(-3, -1): 1, (-1, -1): 1, (-1, 1): -1}),
    ("Whitehead", [[1, 7, 2, 8], [3, 10, 4, 9], [5, 2, 6, 3], [8, 5, 9, 4], [10, 6, 7, 1]],
     {-6: -1, -2: 1, 2: -2, 6: 1, 10: -2, 14: 1},
     {(3, 1): 1, (1, 3): -1, (1, 1): 2, (1, -1): -1, (-1, 1): 1, (-1, -1): -1}),
    ("Borromean", [[1, 10, 2, 11], [3, 9, 4, 12], [5, 2, 6, 3], [7, 1, 8, 4], [9, 6, 10, 7],
                   [11, 5, 12, 8]], {-12: -1, -8: 3, -4: -2, 0: 4, 4: -2, 8: 3, 12: -1},
     {(2, 2): -1, (2, -2): 1, (0, 4): 1, (0, 2): -2, (0, -2): 2, (-2, 2): -1, (-2, -2): 1}),
]


class JonesTest(unittest.TestCase):
    def test_census_knots_as_text_and_as_lists(self):
        for name in KNOTS:
            with self.subTest(name):
                row = ROWS[name]
                expected = plain_poly(row["jones_a"])
                self.assertEqual(knottools.jones(row["pd"]), expected)
                self.assertEqual(knottools.jones(pd_lists(row["pd"])), expected)
                # The same knot by its Gauss code: the 1-cable is the knot itself.
                self.assertEqual(knottools.cable_jones(row["gauss"], 1), expected)

    def test_links(self):
        for name, pd, expected, _ in LINKS:
            with self.subTest(name):
                self.assertEqual(knottools.jones(pd), expected)

    def test_coefficients_beyond_128_bits(self):
        # 132 split kinks are 132 split unknots: (-A^2 - A^-2)^131, whose middle binomial
        # coefficients pass 2^127.
        kinks = [[2 * i + 1, 2 * i + 1, 2 * i + 2, 2 * i + 2] for i in range(132)]
        expected = {2 * (131 - 2 * j): -math.comb(131, j) for j in range(132)}
        self.assertEqual(knottools.jones(kinks), expected)

    def test_no_crossings(self):
        # The empty diagram is the unknot; Regina's pdData() of it is [].
        self.assertEqual(knottools.jones([]), {0: 1})


class CableJonesTest(unittest.TestCase):
    def test_census_two_cables(self):
        for name in KNOTS:
            with self.subTest(name):
                row = ROWS[name]
                got = knottools.cable_jones(row["gauss"], 2)
                self.assertEqual(got, plain_poly(row["cable2_jones_a"]))
                passages = re.findall(r"[OU]\d+[+-]", row["gauss"])
                self.assertEqual(knottools.cable_jones(passages, 2), got)

    def test_cable_of_a_knot_beyond_the_start_up_table(self):
        # 1300 positive kinks: the 2-cable has 7800 crossings, more crossing numbers than
        # the table the module starts with.  Zero-framed, it is the unlink of two circles.
        kinks = "".join(f"O{i}+U{i}+" for i in range(1, 1301))
        self.assertEqual(knottools.cable_jones(kinks, 2), {-2: -1, 2: -1})


class HomflyTest(unittest.TestCase):
    def test_census_knots(self):
        for name in KNOTS:
            with self.subTest(name):
                lines = BLOCKS[name]
                expected = census_homfly(ROWS[name]["homfly_lm"])
                self.assertEqual(knottools.homfly("\n".join(lines) + "\n"), expected)
                self.assertEqual(knottools.homfly(lines), expected)

    def test_links_from_crossing_lines_and_from_pd_codes(self):
        # The positive Hopf link written by hand as crossing lines, and every link of
        # LINKS from Regina's pdData() and its PD text.
        got = knottools.homfly(["Hopf link", "1+2b2a2d2c", "2+1b1a1d1c"])
        self.assertEqual(got, LINKS[0][3])
        for name, pd, _, expected in LINKS:
            with self.subTest(name):
                self.assertEqual(knottools.homfly(pd), expected)
                self.assertEqual(knottools.homfly(knottools.convert(pd, "pd")), expected)

    def test_coefficients_past_128_bits_are_exact(self):
        # T(2,201) drawn with negative crossings (an upward closure of 201 crossings in
        # each of which the strand from the left passes under), against the recurrence
        # l^-1 H(n) + l H(n-2) + m H(n-1) = 0 of its skein; its coefficients reach 136 bits.
        n = 201
        pd, at = [], [1, 2]
        for k in range(n):
            a, b = at
            c, d = 3 + 2 * k, 4 + 2 * k
            pd.append([a, b, c, d])
            at = [d, c]
        last = {at[0]: 1, at[1]: 2}
        pd = [[last.get(e, e) for e in x] for x in pd]
        h = [{(-1, -1): -1, (1, -1): -1}, {(0, 0): 1}]
        for k in range(2, n + 1):
            nxt = {}
            for (l, m), c in h[k - 2].items():
                nxt[(l + 2, m)] = nxt.get((l + 2, m), 0) - c
            for (l, m), c in h[k - 1].items():
                nxt[(l + 1, m + 1)] = nxt.get((l + 1, m + 1), 0) - c
            h.append({lm: c for lm, c in nxt.items() if c != 0})
        got = knottools.homfly(pd)
        self.assertEqual(got, h[n])
        self.assertEqual(max(abs(c) for c in got.values()).bit_length(), 136)

class FormatsTest(unittest.TestCase):
    def test_census_knots_in_every_format(self):
        # Each census PD code written by knotconv in every format that holds a knot, and
        # every invariant computed from that spelling.
        formats = [f for f in knottools.formats if f not in ("poly", "braid")]
        for name in KNOTS[:4] + KNOTS[-1:]:
            row = ROWS[name]
            jones = plain_poly(row["jones_a"])
            homfly = census_homfly(row["homfly_lm"])
            for f in formats:
                with self.subTest(name=name, format=f):
                    code = knottools.convert(row["pd"], f)
                    self.assertEqual(knottools.jones(code, f), jones)
                    self.assertEqual(knottools.homfly(code, f), homfly)
                    self.assertEqual(knottools.reduce_dt(code, f)["codes"][0][0],
                                     int(row["crossings"]))
            with self.subTest(name=name, format="oriented, cabled"):
                oriented = knottools.convert(row["gauss"], "oriented", "gauss")
                self.assertEqual(knottools.cable_jones(oriented, 2, "oriented"),
                                 plain_poly(row["cable2_jones_a"]))

    def test_recognised_spellings(self):
        cases = [("PD[X[1,5,2,4], X[3,1,4,6], X[5,3,6,2]]", "pd"),
                 ([[1, 5, 2, 4], [3, 1, 4, 6], [5, 3, 6, 2]], "pdlist"),
                 ("O1+U2+O3+U1+O2+U3+", "gauss"), ("+<1 ->2 +<3 ->1 +<2 ->3", "oriented"),
                 ("bca", "dtalpha"), ("3 0 4 6 2", "redukt")]
        for code, expected in cases:
            with self.subTest(code=code):
                self.assertEqual(knottools.detect_format(code), expected)

    def test_lists(self):
        # The tables' DT code and a braid word as lists of integers.
        self.assertEqual(knottools.jones([4, 6, 2], "dt"), plain_poly(ROWS[KNOTS[0]]["jones_a"]))
        self.assertEqual(knottools.jones([1, -2, 1, -2], "braid"),
                         plain_poly(ROWS[KNOTS[1]]["jones_a"]))


class ReduceDTTest(unittest.TestCase):
    def test_census_knots_keep_their_crossing_number(self):
        for name in KNOTS:
            with self.subTest(name):
                row = ROWS[name]
                got = knottools.reduce_dt(row["dt"])
                self.assertEqual(got["kind"], "reduced")
                [code] = got["codes"]
                self.assertEqual(code[0], int(row["crossings"]))
                self.assertEqual(len(code), code[0] + 1)
                # The text is redukt's "{%2d  " "%4d"... "}" of that code.
                self.assertEqual(got["text"],
                                 "{%2d  " % code[0] + "".join("%4d" % e for e in code[1:]) + "}")
                listed = [int(x) for x in row["dt"].split()]
                self.assertEqual(knottools.reduce_dt(listed), got)

    def test_unknot_and_connected_sum(self):
        # A kink; and the connected sum of the trefoil (DT 4 6 2 on points 1-6) and the
        # figure eight (DT 4 6 8 2, moved to points 7-14).
        self.assertEqual(knottools.reduce_dt("1 0 2"),
                         {"kind": "unknot", "text": "unknot", "codes": []})
        got = knottools.reduce_dt("7 0 4 6 2 10 12 14 8")
        self.assertEqual(got["kind"], "connected sum")
        self.assertEqual(sorted(c[0] for c in got["codes"]), [3, 4])


class SeifertTest(unittest.TestCase):
    # (braid, components, genus of the braid's Seifert surface, Alexander polynomial up
    # to units, census row of the knot): the polynomials from the knot tables (Rolfsen),
    # the Hopf link's and the split union's of two unknots by hand; the genus is
    # (crossings - strands + 2 - components) / 2, the knot's own for all but 5_2.
    CASES = [
        ("1 1 1", 1, 1, {0: 1, 1: -1, 2: 1}, "3at_1 (DT: 3a_1)"),
        ([1, -2, 1, -2], 1, 1, {0: 1, 1: -3, 2: 1}, "4ah_1 (DT: 4a_1)"),
        ("{1,1,1,1,1}", 1, 2, {0: 1, 1: -1, 2: 1, 3: -1, 4: 1}, "5at_1 (DT: 5a_2)"),
        ([1, 1, 1, 2, -1, 2], 1, 2, {0: 2, 1: -3, 2: 2}, "5ah_1 (DT: 5a_1)"),
        ("1 1", 2, 0, {0: -1, 1: 1}, None),
        ([1, 3], 2, 0, {}, None),
    ]

    def test_table_knots_and_links(self):
        for braid, components, genus, alexander, census in self.CASES:
            with self.subTest(str(braid)):
                got = knottools.seifert(braid)
                self.assertEqual(got["components"], components)
                self.assertEqual(got["genus"], genus)
                self.assertEqual(got["warnings"], [])
                if alexander:
                    self.assertEqual(unit_normal(got["alexander"]), alexander)
                    # One piece: a loop per generator of its first homology.
                    self.assertEqual(len(got["matrix"]), 2 * genus + components - 1)
                else:
                    self.assertEqual(got["alexander"], {})
                if census:
                    # |Alexander(-1)| = |Jones(-1)|, the determinant, against the census
                    # Jones polynomial: t = A^-4 = -1 puts (-1)^(e/4) at A^e.
                    jones = plain_poly(ROWS[census]["jones_a"])
                    det = abs(sum(c * (-1) ** (e // 4) for e, c in jones.items()))
                    self.assertEqual(abs(sum(c * (-1) ** e for e, c in got["alexander"].items())),
                                     det)

    def test_matrix_of_the_trefoil(self):
        # Two loops between the three discs of level 1 (by hand): linking numbers -1 on
        # the diagonal, one crossing between consecutive loops.
        self.assertEqual(knottools.seifert([1, 1, 1])["matrix"], [[-1, 0], [1, -1]])


class ChainComplexTest(unittest.TestCase):
    # The boundary of a triangle (1 face, 3 edges, 3 vertices, d_0: face -> edges) and
    # hand-reduced answers, as in the cplxshrink README.
    TRIANGLE_COUNTS = [1, 3, 3]
    TRIANGLE_DENSE = [[[1], [1], [1]], [[-1, 0, 1], [1, -1, 0], [0, 1, -1]]]
    TRIANGLE_SPARSE = [{(0, 0): 1, (1, 0): 1, (2, 0): 1},
                       {(0, 0): -1, (1, 0): 1, (1, 1): -1, (2, 1): 1, (0, 2): 1, (2, 2): -1}]

    def test_cases(self):
        cases = [
            (self.TRIANGLE_COUNTS, self.TRIANGLE_DENSE, 3, {"counts": [0, 0, 1], "maps": [[], []]}),
            (self.TRIANGLE_COUNTS, self.TRIANGLE_SPARSE, 3, {"counts": [0, 0, 1], "maps": [[], []]}),
            ([1, 1], [[[2]]], 3, {"counts": [1, 1], "maps": [[[2]]]}),
            ([3, 2], [{(1, 2): -1, (0, 0): 7}], 0,
             {"counts": [3, 2], "maps": [[[7, 0, 0], [0, 0, -1]]]}),
        ]
        for counts, maps, flags, expected in cases:
            with self.subTest(counts=counts, flags=flags):
                self.assertEqual(knottools.reduce_chain_complex(counts, maps, flags), expected)


class RefusalTest(unittest.TestCase):
    def test_bad_inputs_raise_with_the_tools_message(self):
        cases = [
            (knottools.jones, ("X[1,2,3]",), ValueError, "parsePD: crossing 1 has 3 labels"),
            (knottools.jones, ([[1, 2, 3, 3]],), ValueError, "checkPD"),
            (knottools.jones, ("no code here",), ValueError, "locatePD"),
            (knottools.jones, ([[1, -2, 1, 2]],), ValueError, "label -2 in crossing 1"),
            (knottools.jones, ([[1, 2, "3", 4]],), TypeError, "str found where an integer"),
            (knottools.cable_jones, ("O1+U2+", 2), ValueError, "parsecode"),
            (knottools.cable_jones, ("O1+U1+", 0), ValueError, "cable count 0 is below 1"),
            (knottools.cable_jones, ([1, 2], 2), TypeError, "not as text"),
            (knottools.homfly, ("title\nzz\n",), ValueError, "format of this knot is unreadable"),
            (knottools.homfly, (["h", "1+2b2a2d2c", "2-1b1a1d1c"],), ValueError,
             "oriented backwards"),
            (knottools.reduce_dt, ("3 0 4 6",), ValueError, "the input ends before entry 3"),
            (knottools.reduce_dt, ("3 0 4 6 2 7",), ValueError, "followed by \"7\""),
            (knottools.reduce_dt, ([3, 0, 4, 6, 2 ** 40],), ValueError, "lies outside"),
            (knottools.reduce_dt, ([3, 0, 4, 6, 2, 8],), ValueError, "followed by \"8\""),
            (knottools.seifert, ("1 x 2",), ValueError, "cannot be read from character 3"),
            (knottools.seifert, ("a2",), ValueError, "twist numbers are odd"),
            (knottools.reduce_chain_complex, ([3, 2], [{(5, 0): 1}], 1), ValueError,
             "wrong matrix indices"),
            (knottools.reduce_chain_complex, ([], [], 3), ValueError,
             "the number of groups is not positive"),
            (knottools.convert, ("4 6 2", "nope"), ValueError, "no format \"nope\" to write"),
            (knottools.jones, ("4 6 2", "poly"), ValueError, "no format \"poly\" to read"),
            (knottools.jones, ("4 6 3", "dt"), ValueError, "DT entry 3 (3) is not an even number"),
            (knottools.homfly, ("1 -2 3 -1 2 -3", "auto"), ValueError, "ambiguous"),
            (knottools.convert, (3, "pd"), TypeError, "a code is given as int"),
        ]
        for function, args, error, message in cases:
            with self.subTest(function=function.__name__, args=args):
                with self.assertRaises(error) as caught:
                    function(*args)
                self.assertIn(message, str(caught.exception))


class ThreadsTest(unittest.TestCase):
    def test_threads_get_the_answers_of_serial_calls(self):
        calls = []
        for name in KNOTS:
            row = ROWS[name]
            calls += [(knottools.jones, (row["pd"],)), (knottools.cable_jones, (row["gauss"], 2)),
                      (knottools.homfly, (BLOCKS[name],)), (knottools.reduce_dt, (row["dt"],)),
                      (knottools.homfly, (row["pd"],)), (knottools.jones, (row["gauss"], "gauss"))]
        calls += [(knottools.seifert, (c[0],)) for c in SeifertTest.CASES]
        calls += [(knottools.reduce_chain_complex,
                   (ChainComplexTest.TRIANGLE_COUNTS, ChainComplexTest.TRIANGLE_DENSE))]
        # One cable that makes the crossing table grow while the others read it.
        calls.append((knottools.cable_jones, ("".join(f"O{i}+U{i}+" for i in range(1, 1301)), 2)))
        serial = [f(*args) for f, args in calls]
        results = {}

        def run(worker):
            # Every worker runs every call, starting at a different one.
            for k in range(len(calls)):
                i = (k + worker * 7) % len(calls)
                f, args = calls[i]
                results[(worker, i)] = f(*args)

        threads = [threading.Thread(target=run, args=(w,)) for w in range(4)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        for (worker, i), got in sorted(results.items(), key=lambda kv: kv[0]):
            self.assertEqual(got, serial[i], f"worker {worker}, call {i}")
        self.assertEqual(len(results), 4 * len(calls))


if __name__ == "__main__":
    unittest.main()
