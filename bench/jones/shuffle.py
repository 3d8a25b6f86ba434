#!/usr/bin/env python3
"""Writes each PD code of FILE with its crossings in a seeded random order, for the
benchmark's reordered copies (labels are kept, so they still rise along every component).

  shuffle.py FILE SEED
"""
import random
import re
import sys

rng = random.Random(int(sys.argv[2]))
with open(sys.argv[1]) as f:
    for line in f:
        xs = re.findall(r"X\[[^\]]*\]", line)
        if xs:
            rng.shuffle(xs)
            print("PD[" + ", ".join(xs) + "]")
