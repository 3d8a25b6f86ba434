#!/usr/bin/env python3
"""The module on four threads at once against one thread, on census knots:

    PYTHONPATH=build/release/python python3 examples/python/threads.py

Each of the four threads does the whole work of the one; the ratio is the work done per
second on four threads over that on one (4 when the threads run fully in parallel).
"""

import csv
import os
import threading
import time

import knottools

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")
with open(os.path.join(DATA, "knots-upto-11.tsv"), newline="") as f:
    ROWS = list(csv.DictReader(f, delimiter="\t"))
TEN = [r for r in ROWS if r["crossings"] == "10"][:6]


def cables():
    for r in TEN:
        knottools.cable_jones(r["gauss"], 4)


def reductions():
    for r in ROWS[-300:]:
        knottools.reduce_dt(r["dt"])


for name, work in [("4-cables of six 10-crossing knots", cables),
                   ("reduce_dt of the last 300 census knots", reductions)]:
    start = time.perf_counter()
    work()
    one = time.perf_counter() - start
    threads = [threading.Thread(target=work) for _ in range(4)]
    start = time.perf_counter()
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    four = time.perf_counter() - start
    print(f"{name}: one thread {one:.2f} s, four threads {four:.2f} s: {4 * one / four:.1f} x")
