"""PD codes numbered by Regina, for the pdjones benchmark.

  regina-python reginapd.py FILE [CABLES]

Reads one PD code per line of FILE and prints Regina's pd() of the code itself, or with
CABLES = n > 1 of its zero-framed (Seifert-framed) n-parallel cable.
"""
import sys

import regina

framing = getattr(regina.Framing, "Seifert", None) or getattr(regina.Framing, "FRAMING_SEIFERT")
cables = int(sys.argv[2]) if len(sys.argv) > 2 else 1
with open(sys.argv[1]) as f:
    for line in f:
        if line.strip():
            link = regina.Link.fromPD(line.strip())
            print((link.parallel(cables, framing) if cables > 1 else link).pd())
